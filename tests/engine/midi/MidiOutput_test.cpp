#include "engine/midi/MidiCaptureSink.h"
#include "sound/PortMidiOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(MidiOutput, ShortMessageLengthFollowsTheStatus)
{
    struct Case {
        unsigned status;
        int length;
    };
    const Case cases[] = {{0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA0, 3}, {0xB3, 3}, {0xC0, 2},
                          {0xD5, 2}, {0xE0, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1},
                          {0xF7, 0}, {0xF8, 1}, {0xFA, 1}, {0xFE, 1}, {0xFF, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(midiShortMessageLength(c.status), c.length) << std::hex << c.status;
}

TEST(MidiOutput, CaptureKeepsBytesAndDeviceTime)
{
    // Given a sink at device time 0.25 s
    MidiCaptureSink sink;
    sink.setDeviceTime(0.25);
    // When a note-on, a program change, a quarter frame and a full-frame SysEx are written
    EXPECT_EQ(sink.writeShort(0x7F3C90), 0);
    EXPECT_EQ(sink.writeShort(0x0005C0), 0);
    sink.setDeviceTime(0.5);
    EXPECT_EQ(sink.writeShort(0x21F1), 0);
    const unsigned char fullFrame[] = {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x01, 0xF7, 0x55};
    EXPECT_EQ(sink.writeSysEx(fullFrame), 0);
    // Then each is kept as long as its status says, with the time it was written at
    const auto m = sink.messages();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].bytes, (Bytes{0x90, 0x3C, 0x7F}));
    EXPECT_DOUBLE_EQ(m[0].time, 0.25);
    EXPECT_EQ(m[1].bytes, (Bytes{0xC0, 0x05}));
    EXPECT_EQ(m[2].bytes, (Bytes{0xF1, 0x21}));
    EXPECT_DOUBLE_EQ(m[2].time, 0.5);
    EXPECT_EQ(m[3].bytes, Bytes(fullFrame, fullFrame + 10));
}

TEST(MidiOutput, CaptureRefusesWhatNoDeviceCouldSend)
{
    MidiCaptureSink sink;
    std::vector<unsigned char> unterminated(70000, 0x01);
    unterminated[0] = 0xF0;
    EXPECT_EQ(sink.writeShort(0x3C), -971);   // a data byte as status
    EXPECT_EQ(sink.writeShort(0xF0), -971);   // SysEx start as a short message
    EXPECT_EQ(sink.writeSysEx(nullptr), -971);
    EXPECT_EQ(sink.writeSysEx(unterminated.data()), -971);
    const unsigned char notSysEx[] = {0x90, 0x3C, 0xF7};
    EXPECT_EQ(sink.writeSysEx(notSysEx), -971);
    EXPECT_EQ(sink.count(), 0u);
}

TEST(MidiOutput, PortMidiFormWithoutStreamFails)
{
    PortMidiOutput output(nullptr);
    const unsigned char sysex[] = {0xF0, 0x7F, 0xF7};
    EXPECT_LT(output.writeShort(0x7F3C90), 0);
    EXPECT_LT(output.writeSysEx(sysex), 0);
}

} // namespace
