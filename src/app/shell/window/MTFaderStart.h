#pragma once
// The serial fader-start box of the main controller: searched for once at start-up when the
// setting "faderStartPorts" names ports (on a thread of its own: a port without a box takes
// a second to say nothing), opened where it answered, polled with the UI timer's rhythm, its
// lamp following playback, and its inputs reaching an open recording window.

class FaderStart;
class MT;

// The box when it is open already; else starts the search for it (unless one runs) and gives
// null: the box is opened when the search finds it.
FaderStart *openFaderStartBox(MT &mt);
// The box opened by openFaderStartBox, or null.
FaderStart *faderStartBox(MT &mt);
// One poll: the inputs, then the lamp on exactly while the arrangement plays.
void pollFaderStartBox(MT &mt);
