/*
 * Checks each MIDI message, copies its bytes together with the device time, and appends the copy
 * to a list guarded by a mutex. The copy is built before the lock is taken, so the mutex is held
 * only for the append.
 */
#include "engine/midi/MidiCaptureSink.h"

#include "basic/resultcodes.h"

void MidiCaptureSink::reserve(size_t messages)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _messages.reserve(messages);
}

int MidiCaptureSink::writeShort(uint32_t message)
{
    const int length = midiShortMessageLength(message & 0xFF);
    if (length == 0)
        return rc::INVALID_ARGUMENT;
    Message m;
    m.time = deviceTime();
    // The status is the lowest byte and goes first: 0x403C90 is stored as 90 3C 40.
    for (int i = 0; i < length; ++i)
        m.bytes.push_back(static_cast<unsigned char>(message >> (8 * i)));
    std::lock_guard<std::mutex> lock(_mutex);
    _messages.push_back(std::move(m));
    return 0;
}

int MidiCaptureSink::writeSysEx(const unsigned char *message)
{
    const int length = midiSysExLength(message);
    // The length is also 0 for a null pointer and is tested first, so message[0] is not read then.
    if (length == 0 || message[0] != 0xF0)
        return rc::INVALID_ARGUMENT;
    Message m;
    m.time = deviceTime();
    m.bytes.assign(message, message + length);
    std::lock_guard<std::mutex> lock(_mutex);
    _messages.push_back(std::move(m));
    return 0;
}

std::vector<MidiCaptureSink::Message> MidiCaptureSink::messages() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _messages;
}

size_t MidiCaptureSink::count() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _messages.size();
}

void MidiCaptureSink::clear()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _messages.clear();
}
