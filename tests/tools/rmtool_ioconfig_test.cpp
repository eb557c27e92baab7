// rmtool ioconfig: the real audio channel window on a project made by rmtool project new,
// whose tracks name the streams of a listed sound card.

#include "support/TestUtil.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::lineValue;
using rmtest::run;

// SetUp() makes a three-track project, gives its tracks known input names and writes a card list
// and settings that name the same card. Each test then passes one action to io() and reads the
// stream, track and result lines it prints. Later runs in a test expect the original names again,
// so an action must not leave its change in the files.
class RmtoolIOConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto made = run(rmtest::rmtool(), {"project", "new", dir.file("proj"), "--tracks", "3"});
        ASSERT_EQ(made.exitCode, 0) << made.err.constData();
        arr = dir.file("proj/arranger.xml");
        // Two tracks record from the first pair, one from the second.
        QString xml = QString::fromUtf8(rmtest::readAll(arr));
        int n = 0;
        // An input element may hold text or be empty and self-closed; both forms must match, or a
        // track would keep its old name.
        const QRegularExpression input(QStringLiteral("<inputDevice>[^<]*</inputDevice>|<inputDevice/>"));
        QString out;
        qsizetype last = 0;
        // The result is built in a second string, so the match offsets into xml stay valid. The
        // text between matches is copied unchanged, and the rest follows after the loop.
        for (auto it = input.globalMatch(xml); it.hasNext();) {
            const auto m = it.next();
            out += xml.mid(last, m.capturedStart() - last);
            // n is raised before the comparison: 1 and 2 get the first pair, 3 the second.
            out += QStringLiteral("<inputDevice>%1</inputDevice>").arg(++n < 3 ? "Kanal 1+2" : "Kanal 3+4");
            last = m.capturedEnd();
        }
        out += xml.mid(last);
        // Stops here if the project file does not hold one input element per track, since the
        // tests rely on tracks 0 to 2.
        ASSERT_EQ(n, 3);
        ASSERT_TRUE(rmtest::writeAll(arr, out.toUtf8()));
        ASSERT_TRUE(rmtest::writeAll(cards, "Studio\t4\t4\t48000\n"));
        ASSERT_TRUE(rmtest::writeAll(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MTSettings/>\n"
                                               "<SoundConfig><inputDevice>Studio</inputDevice>"
                                               "<outputDevice>Studio</outputDevice></SoundConfig>\n"));
    }
    rmtest::ProcessResult io(QStringList action)
    {
        return run(rmtest::rmtool(), QStringList{"ioconfig", arr, settings, "--devices", cards, "--input"} + action);
    }

    rmtest::TempDir dir;
    // dir must be declared before these members, because their initialisers call it and members
    // are initialised in declaration order.
    QString arr, cards = dir.file("cards.txt"), settings = dir.file("settings.pjxset");
};

TEST_F(RmtoolIOConfig, RenamesAndDeletesMoveTheTracksInOneStepThatUndoTakesBack)
{
    const auto renamed = io({"rename", "0", "Sprecher"});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.constData() << renamed.out.constData();
    EXPECT_TRUE(renamed.out.contains("stream: 0 Sprecher 0,1\n")) << renamed.out.constData();
    EXPECT_TRUE(renamed.out.contains("track: 1 Sprecher \n"));
    EXPECT_TRUE(renamed.out.contains("track: 2 Kanal 3+4 \n"));
    // Tracks 0 and 1 both used the renamed stream, yet the two changes count as one step.
    EXPECT_EQ(lineValue(renamed.out, "steps"), "1");
    EXPECT_EQ(lineValue(renamed.out, "undo"), "restored");

    // With adjusting off the tracks keep the old name, so there is no step to undo.
    const auto kept = io({"rename", "0", "Sprecher", "--adjust", "0"});
    EXPECT_TRUE(kept.out.contains("track: 0 Kanal 1+2 \n")) << kept.out.constData();
    EXPECT_EQ(lineValue(kept.out, "steps"), "0");

    const auto deleted = io({"delete", "1"});
    EXPECT_FALSE(deleted.out.contains("stream: 1 ")) << deleted.out.constData();
    // Track 2 used the deleted stream and falls to the one that remains.
    EXPECT_TRUE(deleted.out.contains("track: 2 Kanal 1+2 \n"));
    EXPECT_EQ(lineValue(deleted.out, "steps"), "1");
    EXPECT_EQ(deleted.exitCode, 0);
}

TEST_F(RmtoolIOConfig, PresetsAndMovedRows)
{
    const QString preset = dir.file("studio.io");
    const auto saved = io({"save", preset});
    ASSERT_EQ(saved.exitCode, 0) << saved.out.constData();
    EXPECT_EQ(rmtest::xmllintErrors(preset), QString());
    const auto moved = io({"move", "0", "1"});
    // The channels travel with their stream: the row now first still has 2,3.
    EXPECT_TRUE(moved.out.contains("stream: 0 Kanal 3+4 2,3\nstream: 1 Kanal 1+2 0,1\n")) << moved.out.constData();
    ASSERT_TRUE(rmtest::writeAll(dir.file("kaputt.io"), "<ioconfig><inputConfig>"));
    const auto broken = io({"load", dir.file("kaputt.io")});
    EXPECT_EQ(lineValue(broken.out, "rc"), "-947") << broken.out.constData();
    // A preset that cannot be parsed leaves the streams as they were.
    EXPECT_TRUE(broken.out.contains("stream: 0 Kanal 1+2 0,1\n"));
}

} // namespace
