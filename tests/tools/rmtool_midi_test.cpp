// rmtool midi-in and sound-trouble, end to end on the built program.

#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// Blank lines are dropped and order is kept, so a test can compare a whole run with one exact
// list.
QStringList lines(const QByteArray &out)
{
    QStringList all = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    // The wall time varies.
    all.removeIf([](const QString &l) { return l.startsWith("seconds:"); });
    return all;
}

TEST(RmtoolMidi, MidiInRunsEventsThroughTheCallbackAndTheBindings)
{
    rmtest::TempDir tmp;
    // Eight events, but only six are queued: the clock and the data bytes without a status yield
    // no message, so 3C 40 does not inherit the 90 before it.
    ASSERT_TRUE(rmtest::writeAll(tmp.file("events.txt"), "# a keyboard\n"
                                                          "90 3C 7F\n"
                                                          "3C 40      # data without status\n"
                                                          "F8         # clock, filtered by the device\n"
                                                          "B0 65 00\nB0 64 07\nB0 06 40\n"
                                                          "E0 00 40\n"
                                                          "F0 7E 01 F7\n"));
    const auto r = rmtest::run(rmtest::rmtool(), {"midi-in", tmp.file("events.txt"), "--bind", "Ch 1 NoteOn 60=Box|Play",
                                                  "--bind", "Ch 1 RPN 7=Box|Data", "--bind", "Ch 1 Pitch=Aufnahme|Pegel"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Controllers 101 and 100 select RPN 0 * 128 + 7 = 7; data entry 0x40 then gives 64 * 128 =
    // 8192, which reaches the action as 64.0. Pitch 00 40 is the same 8192, the wheel's centre, so
    // it prints as 0 yet also acts as 64.0.
    EXPECT_EQ(lines(r.out), (QStringList{"msg: 90 3c 7f Ch 1 NoteOn 60 Vel 127", "action: Box|Play 127.0",
                                         "msg: b0 65 00 Ch 1 Ctrl 101 Val 0", "msg: b0 64 07 Ch 1 Ctrl 100 Val 7",
                                         "msg: b0 06 40 Ch 1 RPN 7 Val 8192", "action: Box|Data 64.0",
                                         "msg: e0 00 40 Ch 1 Pitch 0", "action: Aufnahme|Pegel 64.0",
                                         "msg: f0 7e 01 Sysex", "events: 8", "queued: 6", "dispatched: 3"}));
    EXPECT_TRUE(r.out.contains("seconds: "));

    // The note binding is one that fired above, so a missing action can only come from
    // --no-actions.
    const auto off = rmtest::run(rmtest::rmtool(), {"midi-in", tmp.file("events.txt"), "--bind",
                                                    "Ch 1 NoteOn 60=Box|Play", "--no-actions"});
    ASSERT_EQ(off.exitCode, 0) << off.err.toStdString();
    EXPECT_FALSE(off.out.contains("action:"));
    EXPECT_TRUE(off.out.contains("dispatched: 0"));

    ASSERT_TRUE(rmtest::writeAll(tmp.file("bad.txt"), "90 3C 7F 00 11\n"));
    EXPECT_NE(rmtest::run(rmtest::rmtool(), {"midi-in", tmp.file("bad.txt")}).exitCode, 0);
}

TEST(RmtoolMidi, SoundTroubleOnAVirtualClock)
{
    struct Case {
        QStringList args;
        QStringList expected;
    };
    // Status entries are time:value, in decimal or hex (256 is 0x100). A reaction follows its
    // check by 3000: in the first case 120 leads to 3120, and the check at 3160 to 6160, which
    // --until still includes. Mode 1 asks on 0x100 but reinitialises on 0x200 without asking; mode
    // 0 reacts only to the click.
    const std::vector<Case> cases = {
        {{"--mode", "2", "--status", "0:0,100:0x100", "--until", "6160"},
         {"120 red", "120 check", "3120 react", "3120 reinit", "3160 check", "6160 react", "6160 reinit"}},
        {{"--mode", "1", "--status", "0:256", "--until", "4000", "--answer", "Applikation beenden"},
         {"0 red", "0 check", "3000 react", "3000 question", "3000 answer Applikation beenden", "3000 exit 0"}},
        {{"--mode", "1", "--status", "0:256", "--until", "7000"},
         {"0 red", "0 check", "3000 react", "3000 question", "3000 answer Nichts tun"}},
        {{"--mode", "0", "--status", "0:256,200:0", "--until", "1000", "--click", "80"},
         {"0 red", "80 react", "200 normal"}},
        {{"--mode", "1", "--status", "0:0x200", "--until", "3000", "--tick", "100"},
         {"0 red", "0 check", "3000 react", "3000 reinit"}},
    };
    for (const Case &c : cases) {
        const auto r = rmtest::run(rmtest::rmtool(), QStringList{"sound-trouble"} + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Comparing the full list also proves silence: after "Nichts tun" at 3000, no further
        // check may appear up to 7000.
        EXPECT_EQ(lines(r.out), c.expected) << c.args.join(' ').toStdString();
    }
}

} // namespace
