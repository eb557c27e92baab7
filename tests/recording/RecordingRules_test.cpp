// The recording window's rules: gain law, channel entries, split points, the free-time
// estimate, file names that stay in their folder, and the log's repeat rule.

#include "recording/RecordLog.h"
#include "recording/RecordingRules.h"
#include "recording/SplitPlan.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace recording;

namespace {

// Checks the recording rules row by row against tables of inputs and expected results. Most are
// plain functions whose clock, folder or free space is passed in, so the results do not depend on
// the machine. SplitPlan and RecordLog do hold state, and in their tests the order of calls
// matters: a publish replaces the settings before it, and a log entry is judged against the one
// before it. SCOPED_TRACE names the failing row.
TEST(RecordingGain, LawRowsAndPlus6)
{
    struct Row {
        int value;
        double gain;
    };
    // The rows fit two curves that meet near unity. Below 2000 the gain is 2 * 2^(-value/2000), so
    // 1000 gives 1.414214. From 2000 on it is ((9999 - value) / 8000) squared, so 5999 gives 0.5 *
    // 0.5 = 0.25 and 9999 gives silence.
    const Row rows[] = {{0, 2.0},       {1000, 1.414214}, {1999, 1.000347}, {2000, 0.99975},
                        {5999, 0.25},   {7999, 0.0625},   {9999, 0.0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_NEAR(gainForSlider(r.value, false), r.gain, 1e-6);
        // The flag doubles the gain, about 6 dB, and the tolerance doubles with it.
        EXPECT_NEAR(gainForSlider(r.value, true), 2 * r.gain, 2e-6);
    }
    // Values outside the slider's range are those of its ends.
    EXPECT_DOUBLE_EQ(gainForSlider(12000, false), 0.0);
    EXPECT_DOUBLE_EQ(gainForSlider(-5, false), 2.0);
}

TEST(RecordingChannels, EntriesByInputCount)
{
    EXPECT_EQ(channelEntries(0), QStringList());
    EXPECT_EQ(channelEntries(1), QStringList({"Kanal 1"}));
    EXPECT_EQ(channelEntries(2), QStringList({"Links", "Rechts", "Links+Rechts"}));
    // A pair entry follows every second channel, so an odd last channel stays single: three inputs
    // make four entries, four make six.
    EXPECT_EQ(channelEntries(3), QStringList({"Kanal 1", "Kanal 2", "Kanal 1+2", "Kanal 3"}));
    EXPECT_EQ(channelEntries(4),
              QStringList({"Kanal 1", "Kanal 2", "Kanal 1+2", "Kanal 3", "Kanal 4", "Kanal 3+4"}));
}

TEST(RecordingChannels, EntryToChannels)
{
    // Entries come in threes per pair: first channel, second channel, both. Entry 4 is in the
    // second pair and its second channel, so it starts at channel 3, counted from 0, with a count
    // of 1. No selection, -1, falls back to the first channel.
    const struct {
        int entry;
        ChannelChoice choice;
    } rows[] = {{0, {0, 1}}, {1, {1, 1}}, {2, {0, 2}}, {3, {2, 1}}, {4, {3, 1}}, {5, {2, 2}}, {-1, {0, 1}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.entry);
        const ChannelChoice c = channelOfEntry(r.entry);
        EXPECT_EQ(c.first, r.choice.first);
        EXPECT_EQ(c.count, r.choice.count);
    }
}

TEST(RecordingChannels, NamedPorts)
{
    // The name is shortened only if both parts end in a number after the same text; otherwise both
    // are joined in full, as with "In" and "In 2".
    EXPECT_EQ(combinedChannelName("Analog In 1", "Analog In 2"), "Analog In 1+2");
    EXPECT_EQ(combinedChannelName("Mic", "Mic"), "Mic+Mic");
    EXPECT_EQ(combinedChannelName("Left", "Right"), "Left+Right");
    EXPECT_EQ(combinedChannelName("In", "In 2"), "In+In 2");
    // Two ports whose names differ only in case are told apart as left and right, in the first
    // one's spelling.
    EXPECT_EQ(namedChannelEntries({"Mic", "mic"}), QStringList({"Mic L", "Mic R", "Mic Stereo"}));
    EXPECT_EQ(namedChannelEntries({"capture_1", "capture_2", "solo"}),
              QStringList({"capture_1", "capture_2", "capture_1+2", "solo"}));
    // The listing ends at the first port without a name.
    EXPECT_EQ(namedChannelEntries({"a1", "a2", "", "x"}), QStringList({"a1", "a2", "a1+2"}));
}

TEST(RecordingSplit, IntervalOfEveryComboEntry)
{
    const struct {
        const char *text;
        int minutes;
    } rows[] = {{"1 min", 1},  {"2 min", 2},   {"3 min", 3},   {"5 min", 5},   {"10 min", 10}, {"20 min", 20},
                {"30 min", 30}, {"1 h", 60},   {"2 h", 120},   {"3 h", 180},   {"4 h", 240},   {"", 0},
                {"bald", 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(splitIntervalMinutes(QString::fromUtf8(r.text)), r.minutes);
        // Texts that are not an interval give 0, which has no text to go back to, so only real
        // intervals are checked both ways.
        if (r.minutes > 0)
            EXPECT_EQ(splitIntervalText(r.minutes), QString::fromUtf8(r.text));
    }
}

TEST(RecordingSplit, FixedTimesWithInjectedClock)
{
    const QTimeZone utc = QTimeZone::utc();
    const auto at = [&](const char *text) {
        QDateTime t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
        // The parsed text carries no zone. Setting one keeps the clock reading, so the rows do not
        // depend on the machine's zone or on daylight saving.
        t.setTimeZone(utc);
        return t;
    };
    // The frame counts reach beyond the boundary. 12:07:30.250 lies 149.75 s before 12:10 but
    // expects 150.25 s, half a second more. A time on a whole second gets 1.5 s more: 12:07:59.000
    // is 1 s away and expects 2.5 s, or 120000 frames.
    const struct {
        const char *now;
        int minutes;
        const char *boundary;
        int64_t frames; // at 48 kHz
    } rows[] = {
        {"2026-12-13T12:07:30.250", 10, "2026-12-13T12:10:00.000", 7212000},  // 150.25 s
        {"2026-12-13T12:59:59.999", 60, "2026-12-13T13:00:00.000", 24048},    // 0.501 s
        {"2026-12-13T23:30:00.000", 120, "2026-12-14T00:00:00.000", 86472000}, // over midnight
        {"2026-12-13T12:10:00.000", 10, "2026-12-13T12:20:00.000", 28872000}, // on a boundary: the next
        {"2026-12-13T13:00:00.000", 60, "2026-12-13T14:00:00.000", 172872000},
        {"2026-12-13T12:07:59.000", 1, "2026-12-13T12:08:00.000", 120000},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.now);
        EXPECT_EQ(nextSplitBoundary(at(r.now), r.minutes), at(r.boundary));
        EXPECT_EQ(fixedSplitFrames(at(r.now), r.minutes, 48000), r.frames);
    }
}

TEST(RecordingSplit, PlanPublishesAllFieldsTogether)
{
    SplitPlan plan;
    const SplitSettings byLength{false, 10, 1, 48000};
    plan.publish(byLength);
    EXPECT_EQ(plan.current(), byLength);
    // Without fixed times the maximum file length counts and the clock does not: 1 min * 60 *
    // 48000 = 2880000. The interval of 10 plays no part.
    EXPECT_EQ(plan.nextSplitFrames(QDateTime::currentDateTime()), 2880000);
    const SplitSettings fixed{true, 10, 240, 44100};
    plan.publish(fixed);
    EXPECT_EQ(plan.current(), fixed);
    QDateTime now = QDateTime::fromString("2026-12-13T12:07:30.250", Qt::ISODateWithMs);
    now.setTimeZone(QTimeZone::utc());
    // The same 150.25 s as in the table of fixed times, now at 44100 Hz. The LL is needed because
    // the product, about 6.6 billion, does not fit in 32 bits.
    EXPECT_EQ(plan.nextSplitFrames(now), 150250LL * 44100 / 1000);
    // Out-of-range values are held at the field's limits rather than spilling into the next.
    plan.publish({false, 0, 100000, 2000000});
    // The upper limits are the largest values of 16 and 20 bits. An interval of 0 is raised to 1,
    // as there is no next boundary for 0 minutes.
    const SplitSettings held = plan.current();
    EXPECT_FALSE(held.fixedTimes);
    EXPECT_EQ(held.intervalMinutes, 1);
    EXPECT_EQ(held.maxFileMinutes, 65535);
    EXPECT_EQ(held.sampleRate, 1048575);
}

TEST(RecordingFreeTime, BytesPerSecondCountChannels)
{
    const int64_t gib = int64_t(1) << 30;
    // Linear rows ignore the bit rate and compressed rows the sample width. One kbit/s is 125
    // bytes per second, so 128 kbit/s in stereo use 32000 bytes per second and 1 GiB lasts about
    // 33554 s.
    const struct {
        const char *format;
        int channels;
        int bytesPerSample;
        int kbits;
        double seconds;
    } rows[] = {
        // Linear formats: channels x rate x sample width.
        {"Linear PCM 16 Bit", 2, 2, 96, double(gib) / (2 * 48000 * 2)},
        {"Linear PCM 16 Bit", 1, 2, 96, double(gib) / (48000 * 2)},
        {"Linear PCM 24 Bit", 2, 3, 96, double(gib) / (2 * 48000 * 3)},
        // Compressed: the bit rate is per channel, so stereo lasts half as long as mono.
        {"MPEG Layer 2", 2, 0, 128, double(gib) / (128 * 125 * 2)},
        {"MPEG Layer 2", 1, 0, 128, double(gib) / (128 * 125)},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.format) + " " + std::to_string(r.channels));
        EXPECT_DOUBLE_EQ(freeRecordSeconds(gib, r.format, r.channels, 48000, r.bytesPerSample, r.kbits),
                         r.seconds);
    }
    // A negative amount of free space gives no time at all rather than a negative one.
    EXPECT_EQ(freeRecordSeconds(-1, "Linear PCM 16 Bit", 2, 48000, 2, 96), 0.0);
}

TEST(RecordingNames, EveryTitleStaysInTheFolder)
{
    const QString dir = QStringLiteral("/tmp/rec-dir");
    // Slashes and colons become underscores, and then a leading dot does too: "../x" turns into
    // ".._x" and then "_._x". A blank title becomes "Aufnahme", and placeholders such as %D are
    // kept.
    const struct {
        QString title;
        QString fileName;
    } rows[] = {
        {"Aufnahme %D %T", "Aufnahme %D %T.wav"},
        {"../x", "_._x.wav"},
        {"../../Sendung", "_._.._Sendung.wav"},
        {"a/b %c", "a_b %c.wav"},
        {"News 10:00", "News 10_00.wav"},
        {".hidden", "_hidden.wav"},
        {"", "Aufnahme.wav"},
        {"   ", "Aufnahme.wav"},
        {"..", "_..wav"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.title.toStdString());
        const QString pattern = recordingFilePattern(dir, r.title, ".wav");
        EXPECT_EQ(pattern, dir + "/" + r.fileName);
        EXPECT_TRUE(liesDirectlyIn(pattern, dir));
    }
    // The character takes two bytes in UTF-8, so 300 of them make 600 bytes and the name must be
    // cut by bytes, not characters, with the extension kept. An extension given without its dot
    // gets one.
    const QString longName = recordingFilePattern(dir, QString(300, QChar(0x00e4)), "wav");
    EXPECT_TRUE(liesDirectlyIn(longName, dir));
    EXPECT_TRUE(longName.endsWith(".wav"));
    EXPECT_LE(QFileInfo(longName).fileName().toUtf8().size(), 200);
}

TEST(RecordingNames, RenameTargetsOutsideTheFolderAreRecognised)
{
    EXPECT_TRUE(liesDirectlyIn("/a/b/c.wav", "/a/b"));
    EXPECT_TRUE(liesDirectlyIn("/a/b/./c.wav", "/a/b/"));
    // A plain comparison of the path's beginning would accept this one; the ".." has to be
    // resolved first.
    EXPECT_FALSE(liesDirectlyIn("/a/b/../c.wav", "/a/b"));
    EXPECT_FALSE(liesDirectlyIn("/a/b/sub/c.wav", "/a/b"));
    EXPECT_FALSE(liesDirectlyIn("/a/c.wav", "/a/b"));
    // The folder does not lie in itself.
    EXPECT_FALSE(liesDirectlyIn("/a/b", "/a/b"));
}

TEST(RecordingLog, RepeatedErrorOnceRepeatedInformationEachTime)
{
    RecordLog log;
    EXPECT_TRUE(log.add("Zielverzeichnis /x existiert nicht.", true));
    EXPECT_FALSE(log.add("Zielverzeichnis /x existiert nicht.", true));
    EXPECT_TRUE(log.add("Datei angelegt: a.wav", false));
    EXPECT_TRUE(log.add("Datei angelegt: a.wav", false));
    // Another entry between lets the error through again.
    EXPECT_TRUE(log.add("Zielverzeichnis /x existiert nicht.", true));
    // Five calls but four entries, since the repeated error was not stored.
    ASSERT_EQ(log.entries().size(), 4);
    EXPECT_TRUE(log.entries()[3].error);
    // The message is escaped before the markup is put around it, so a "<" in a file name cannot be
    // read as a tag.
    EXPECT_EQ(RecordLog::formatLine("t", "a<b", true), "t : <font color=red><b>a&lt;b</b></font>");
    EXPECT_EQ(RecordLog::formatLine("t", "ok", false), "t : ok");
    // Escaped once; inner line breaks kept, one at the end dropped.
    EXPECT_EQ(RecordLog::formatLine("t", "A&B", false), "t : A&amp;B");
    EXPECT_EQ(RecordLog::formatLine("t", "a\nb", false), "t : a<br>b");
    EXPECT_EQ(RecordLog::formatLine("t", "Fehler.\n", true), "t : <font color=red><b>Fehler.</b></font>");
}

} // namespace
