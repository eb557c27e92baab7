#pragma once
// The values the engine reports through its interfaces: the player state, the bits of the
// status word and the record modes.

namespace EngineState {
enum : int {
    NotRunning = 0, // the device stream of the owning engine does not run
    Playing = 1,
    Stopped = 2,    // a stop was requested and its fade-out has run
    Recording = 3,  // a record mode is set and the player is not stopped
};
}

namespace EngineStatus {
enum : int {
    // The device layer's callback flags, ORed over all callbacks.
    InputUnderflow = 0x01,
    InputOverflow = 0x02,
    OutputUnderflow = 0x04,
    OutputOverflow = 0x08,
    PrimingOutput = 0x10,
    // The engine's own.
    StreamShortfall = 0x20,  // a clip or track stream could not deliver its frames in time
    RecordRingFull = 0x40,   // a block did not fit into the record ring
    MeterFailed = 0x80,      // a stream's meters could not be updated
    CallbackStalled = 0x100, // no callback since the last query while the async thread ran on
    AsioRequest = 0x200,     // the driver asked for a reset, a resync or new latencies
    // Bits that accumulate while the stream is open; the others are reported, not stored.
    Accumulated = 0xff,
};
}

enum RecordMode : int {
    RecordNone = 0,
    RecordInput = 1,
    RecordTracks = 2,
    RecordClip = 4,
    RecordMix = 7,
};
