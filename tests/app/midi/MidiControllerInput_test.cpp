/*
 * Checks how a packed MIDI message is turned into text and how incoming messages become action
 * calls. The text tests call formatMIDIMessage directly, while the fixture wires a scripted
 * backend, the ports and a hot key list to a MidiControllerInput and serves as its action target.
 * Messages go in either straight through handleMessage or through the backend, a clock tick and
 * pollMIDIInput. What the input then does is read from the recorded actions and from the last
 * message it remembers.
 */
#include "app/midi/MidiControllerInput.h"
#include "app/midi/MidiMessageText.h"
#include "app/midi/MidiPorts.h"
#include "app/midi/ScriptedMidiBackend.h"
#include "basic/HotKey.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Packs a message with the status in the low byte: msg(0x90, 60, 100) gives 0x643C90. Nothing is
// masked, so a data argument above 255 would spill into its neighbour.
uint32_t msg(unsigned status, unsigned d1 = 0, unsigned d2 = 0)
{
    return status | d1 << 8 | d2 << 16;
}

TEST(MidiMessageText, EveryStatusRow)
{
    struct Case {
        uint32_t message;
        const char *withoutValue;
        const char *withValue;
    };
    // Channels print as the low nibble plus one, so 0x9F is Ch 16. Pitch joins two 7-bit halves,
    // low half first, and subtracts 8192: (0, 64) is 64 * 128 - 8192 = 0. SongPosition joins them
    // without the offset: (1, 2) is 1 + 2 * 128 = 257. A NoteOn with velocity 0 reads as NoteOff.
    const Case cases[] = {
        {msg(0x00), "<ungültig>", "<ungültig>"},
        {msg(0x7F, 0x90), "<ungültig>", "<ungültig>"},
        {msg(0x80, 60, 64), "Ch 1 NoteOff 60", "Ch 1 NoteOff 60 Vel 64"},
        {msg(0x9F, 60, 100), "Ch 16 NoteOn 60", "Ch 16 NoteOn 60 Vel 100"},
        {msg(0x90, 60, 0), "Ch 1 NoteOff 60", "Ch 1 NoteOff 60 Vel 0"},
        {msg(0xA2, 61, 5), "Ch 3 KeyAT 61", "Ch 3 KeyAT 61 Val 5"},
        {msg(0xB0, 7, 99), "Ch 1 Ctrl 7", "Ch 1 Ctrl 7 Val 99"},
        {msg(0xC4, 12, 77), "Ch 5 Prg 12", "Ch 5 Prg 12"},
        {msg(0xD1, 33), "Ch 2 AT 33", "Ch 2 AT 33"},
        {msg(0xE0, 0, 64), "Ch 1 Pitch", "Ch 1 Pitch 0"},
        {msg(0xE0, 0, 0), "Ch 1 Pitch", "Ch 1 Pitch -8192"},
        {msg(0xEF, 0x7F, 0x7F), "Ch 16 Pitch", "Ch 16 Pitch 8191"},
        {msg(0xF0, 1, 2), "Sysex", "Sysex"},
        {msg(0xF1, 0x21), "MTC", "MTC"},
        {msg(0xF2, 1, 2), "SongPosition", "SongPosition 257"},
        {msg(0xF3, 9), "SongSelect", "SongSelect 9"},
        {msg(0xF4), "<undefined f4>", "<undefined f4>"},
        {msg(0xF5), "<undefined f5>", "<undefined f5>"},
        {msg(0xF6), "TuningRequest", "TuningRequest"},
        {msg(0xF7), "end of Sysex", "end of Sysex"},
        {msg(0xF8), "MIDI Clock", "MIDI Clock"},
        {msg(0xF9), "<undefined f9>", "<undefined f9>"},
        {msg(0xFA), "Start playback", "Start playback"},
        {msg(0xFB), "Continue playback", "Continue playback"},
        {msg(0xFC), "Stop playback", "Stop playback"},
        {msg(0xFD), "<undefined fd>", "<undefined fd>"},
        {msg(0xFE), "Active sensing", "Active sensing"},
        {msg(0xFF), "Reset", "Reset"},
    };
    // The texts contain umlauts, hence fromUtf8. The hex message names the row that failed.
    for (const Case &c : cases) {
        EXPECT_EQ(formatMIDIMessage(c.message, false, nullptr, nullptr), QString::fromUtf8(c.withoutValue))
            << std::hex << c.message;
        EXPECT_EQ(formatMIDIMessage(c.message, true, nullptr, nullptr), QString::fromUtf8(c.withValue))
            << std::hex << c.message;
    }
}

// A MIDI input without devices: messages are fed as the queue would hand them over.
class ControllerInput : public ::testing::Test, public IMidiActionTarget {
protected:
    void midiAction(int index, double value) override { actions.emplace_back(index, value); }

    // Members are built in this order and destroyed in reverse, so the input goes before the ports
    // and bindings it was given.
    ScriptedMidiBackend backend;
    MidiPorts ports{backend};
    HotKeyList bindings{false};
    MidiControllerInput input{ports, &bindings, this};
    std::vector<std::pair<int, double>> actions;
};

// Controllers 101/100 (RPN) or 99/98 (NRPN) select a parameter from two 7-bit halves, so 1 and 2
// give 1 * 128 + 2 = 130. Controller 6 then sets the high half of the value and 38 the low half: 1
// and 3 give 131. In the last row the new selection discards the earlier 2 * 128, which leaves 1
// instead of 257.
TEST_F(ControllerInput, DataEntryTextsFollowTheParameterState)
{
    struct Case {
        const char *what;
        std::vector<uint32_t> messages;
        const char *lastText;
        int dataEntry;
    };
    const std::vector<Case> cases = {
        {"RPN", {msg(0xB0, 101, 0), msg(0xB0, 100, 7), msg(0xB0, 6, 64)}, "Ch 1 RPN 7 Val 8192", 8192},
        {"NRPN", {msg(0xB0, 99, 1), msg(0xB0, 98, 2), msg(0xB0, 38, 5)}, "Ch 1 NRPN 130 Val 5", 5},
        {"both data entry bytes", {msg(0xB2, 101, 0), msg(0xB2, 100, 1), msg(0xB2, 6, 1), msg(0xB2, 38, 3)},
         "Ch 3 RPN 1 Val 131", 131},
        {"a new parameter clears the entry", {msg(0xB0, 99, 0), msg(0xB0, 98, 9), msg(0xB0, 6, 2), msg(0xB0, 98, 10),
                                              msg(0xB0, 38, 1)}, "Ch 1 NRPN 10 Val 1", 1},
    };
    for (const Case &c : cases) {
        // Parameter and data entry are state that outlasts a message, and several rows share
        // channel 1, so each row gets its own input.
        MidiControllerInput fresh(ports, &bindings, this);
        for (uint32_t m : c.messages)
            fresh.handleMessage(m);
        EXPECT_EQ(fresh.midiMessageText(fresh.lastMidiMessage(), true), QString::fromUtf8(c.lastText)) << c.what;
        // dataEntry takes the zero-based channel from the low nibble: 0xB2 asks for 2, while the
        // text says Ch 3.
        EXPECT_EQ(fresh.dataEntry(fresh.lastMidiMessage() & 0x0F), c.dataEntry) << c.what;
    }
}

TEST_F(ControllerInput, BoundMessagesRunTheirActionWithTheValue)
{
    // Given bindings in two modules, pitch bend and a controller among them
    bindings.add("Box", "Play", "Ch 1 NoteOn 60");
    bindings.add("Box", "Fader", "Ch 2 Ctrl 7");
    // Indices follow the order of the add calls across modules, so this binding is 2 although its
    // neighbours belong to another module.
    bindings.add("Aufnahme", "Pegel", "Ch 1 Pitch");
    bindings.add("Box", "Position", "SongPosition");
    bindings.add("Box", "Data", "Ch 1 RPN 7");
    // When the messages come in
    for (uint32_t m : {msg(0x90, 60, 100), msg(0xB1, 7, 33), msg(0xB1, 8, 33), msg(0xE0, 0, 64), msg(0xF2, 0, 2),
                       msg(0xB0, 101, 0), msg(0xB0, 100, 7), msg(0xB0, 6, 64)})
        input.handleMessage(m);
    // Then each bound one reaches its action with the binding's index and value
    const std::vector<std::pair<int, double>> expected = {{0, 100.0}, {1, 33.0}, {2, 64.0}, {3, 2.0}, {4, 64.0}};
    // Actions get the raw data byte, not the combined number shown in the text: 64 for the centred
    // pitch bend, 2 for song position (0, 2) and 64 for the RPN entry. Controller 8 and the two
    // parameter selections match no binding and leave no entry.
    EXPECT_EQ(actions, expected);
}

TEST_F(ControllerInput, NothingRunsWhileActionsAreOffAndClockNeverDoes)
{
    bindings.add("Box", "Takt", "MIDI Clock");
    bindings.add("Box", "Aktiv", "Active sensing");
    bindings.add("Box", "Play", "Ch 1 NoteOn 60");
    input.setMIDIActionsEnabled(false);
    input.handleMessage(msg(0x90, 60, 1));
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(input.lastMidiMessage(), msg(0x90, 60, 1)) << "learning still sees the message";
    input.setMIDIActionsEnabled(true);
    // Both messages have a binding, so an empty list shows they are ignored and not merely
    // unmatched. They must not replace the remembered note either, or learning a key would pick up
    // the clock.
    input.handleMessage(msg(0xF8));
    input.handleMessage(msg(0xFE));
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(input.lastMidiMessage(), msg(0x90, 60, 1));
}

TEST_F(ControllerInput, PollTakesTheQueueOnlyWhileOpen)
{
    bindings.add("Box", "Play", "Ch 1 NoteOn 60");
    backend.setDevices({{"Keys", true, false}});
    EXPECT_EQ(input.pollMIDIInput(), 0);
    // Mask 1 opens device 0 as input, and -1 asks for no output.
    ASSERT_EQ(ports.openMidiPorts(1, -1, nullptr), 0);
    backend.addInput(0, msg(0x90, 60, 90));
    backend.addInput(0, msg(0x90, 61, 90));
    // Input added to the backend reaches the queue on a clock tick, so the poll has to come after
    // it.
    backend.tickClock();
    // The result counts the messages taken, not the actions run: note 61 has no binding but is
    // counted.
    EXPECT_EQ(input.pollMIDIInput(), 2);
    EXPECT_EQ(actions, (std::vector<std::pair<int, double>>{{0, 90.0}}));
    EXPECT_EQ(input.pollMIDIInput(), 0);
}

} // namespace
