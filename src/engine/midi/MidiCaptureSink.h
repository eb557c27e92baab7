#pragma once
// A MIDI output that keeps every message with the device time at which it was written:
// what tests and rmtool check the engine's time code and marker commands against. It
// allocates per message, so it is no stand-in where allocations are counted.

#include "engine/midi/MidiOutput.h"

#include <atomic>
#include <mutex>
#include <vector>

class MidiCaptureSink : public IMidiOutput {
public:
    struct Message {
        double time = 0.0;               // device seconds when it was written
        std::vector<unsigned char> bytes; // a short message as long as its status says
    };

    // The device time stamped on the following writes (the writer's "now").
    void setDeviceTime(double seconds) { _time.store(seconds, std::memory_order_relaxed); }
    double deviceTime() const { return _time.load(std::memory_order_relaxed); }

    void reserve(size_t messages);

    int writeShort(uint32_t message) override;
    // A message without 0xF7 within 64 KiB is refused with -971.
    int writeSysEx(const unsigned char *message) override;

    // A copy, safe while the writer goes on.
    std::vector<Message> messages() const;
    size_t count() const;
    void clear();

private:
    std::atomic<double> _time{0.0};
    mutable std::mutex _mutex;
    std::vector<Message> _messages;
};
