#pragma once
// One counted initialisation of PortAudio for the whole process. The device list and the
// engines' streams share it: the first holder initialises the library, the last one
// terminates it. A stream whose server vanished under it cannot be closed (PortAudio's
// close and terminate then block for good), so once a stream was abandoned the library is
// never terminated: the process ends without it, which is clean.

namespace portaudio {

// 0, or PortAudio's error number; a failed acquire holds nothing.
int acquire();
void release();
// A stream handle was given up: terminating would block.
void markAbandoned();
bool abandoned();

// Runs init until it succeeds, fails for another reason than a host API's error, or three
// attempts failed, pausing with sleepMs between them. PortAudio fails as a whole when one
// host API cannot start; JACK's cannot when its server is busy for a moment, and then the
// machine seemed to have no sound card at all. acquire() initialises through it.
int initializeRetried(int (*init)(), void (*sleepMs)(int));

} // namespace portaudio
