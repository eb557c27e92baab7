#pragma once
// The text form of a MIDI message: what the MIDI page shows when it learns a message and
// what a MIDI binding stores (the form without value). A message is packed with its status
// in bits 0-7, data 1 in 8-15 and data 2 in 16-23.

#include <QString>

#include <cstdint>

// Per channel: the 14-bit RPN/NRPN parameter number, with bit 16 set for a registered
// parameter, and the 14-bit data-entry value.
constexpr int MIDI_RPN_FLAG = 0x10000;

// parameters and dataEntries: 16 entries each, or null (data entry then reads as a plain
// controller).
QString formatMIDIMessage(uint32_t message, bool withValue, const int *parameters, const int *dataEntries);
