#pragma once
// The serial fader-start box of the main controller: opened once at start-up when the
// setting "faderStartPorts" names ports, polled with the UI timer's rhythm, its lamp
// following playback, and its inputs reaching an open recording window.

class FaderStart;
class MT;

// Null when the setting is empty or no listed port holds a box.
FaderStart *openFaderStartBox(MT &mt);
// The box opened by openFaderStartBox, or null.
FaderStart *faderStartBox(MT &mt);
// One poll: the inputs, then the lamp on exactly while the arrangement plays.
void pollFaderStartBox(MT &mt);
