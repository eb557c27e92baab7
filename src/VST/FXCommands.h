#pragma once
// Start-up registration of the effect slot commands, so that the effect stacks' edits are
// journalled and replayed like every other command.

// Appends "SetFXDLLName", "SetFXName" and "SetFXBypass" to the program's command registry,
// in this order. True when all three were taken; false at the first one refused (a second
// registration), leaving the rest alone.
bool registerFXCommands();

// Adds registerFXCommands to the start-up steps (registerClipTypesAndCodecs runs it). A
// refused registration is logged and does not end the start-up: the commands are there.
void addFXCommandsStartupHook();
