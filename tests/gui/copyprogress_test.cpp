// The copy progress over a merge controller, on a clock of the test's, and the save
// dialog's start, filters and check box through scripted dialogs.

#include "basic/gui/ScriptedUserDialogs.h"
#include "control/IMergeController.h"
#include "gui/CopyProgress.h"
#include "gui/CustomFileDialog.h"

#include "TestUtil.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Records what the progress display is asked to do. The tests set cancelled, and the copy learns
// of it through the answer of setProgress(); the remaining overrides give fixed answers so that
// the class can be created.
class ProgressSpy : public IMergeController {
public:
    bool startProgress(const QString &text, const QString &caption) override
    {
        ++starts;
        lastText = text;
        lastCaption = caption;
        return true;
    }
    void stopProgress() override { ++stops; }
    bool setProgress(int percent) override
    {
        percents.push_back(percent);
        return !cancelled;
    }
    // Shares lastText with startProgress(), so the field holds whichever text came last.
    void setProgressText(const QString &text, const QString &) override { lastText = text; }
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return {}; }
    int mpegBitrate() override { return 192; }
    int sampleFormat() override { return 1; }

    int starts = 0;
    int stops = 0;
    std::vector<int> percents;
    bool cancelled = false;
    QString lastText;
    QString lastCaption;
};

// Replaces the static clock of CopyProgress with a counter in milliseconds that the tests advance
// by hand, so no test has to wait. The lambda captures the fixture, so TearDown must remove it
// before the fixture is gone.
class CopyProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopyProgress::clock = [this] { return now; };
    }
    void TearDown() override { CopyProgress::clock = nullptr; }
    qint64 now = 36000000;
    ProgressSpy spy;
};

// The first report comes 500 ms after construction and is still swallowed; the second, at 501 ms,
// opens the display and sends 600 of 1000 as 60. The 50 percent of the hidden report is not sent
// later.
TEST_F(CopyProgressTest, StaysHiddenForHalfASecond)
{
    CopyProgress p(&spy, "Dateien kopieren...", 1000);
    // Leaves the millisecond of construction, in which a report would open the display at once.
    now += 1;
    EXPECT_TRUE(p.nextFile("a.wav", "b.wav"));
    now += 499;
    EXPECT_TRUE(p.progress(500));
    EXPECT_EQ(spy.starts, 0);
    EXPECT_TRUE(spy.percents.empty());
    now += 1;
    EXPECT_TRUE(p.progress(600));
    EXPECT_EQ(spy.starts, 1);
    EXPECT_EQ(spy.lastCaption, "Dateien kopieren...");
    EXPECT_EQ(spy.percents, std::vector<int>({60}));
    p.finish();
    EXPECT_EQ(spy.stops, 1);
}

TEST_F(CopyProgressTest, AReportInTheStartsMillisecondOpensAtOnce)
{
    CopyProgress p(&spy, "Datei kopieren...", 100);
    EXPECT_TRUE(p.progress(1));
    EXPECT_EQ(spy.starts, 1);
    EXPECT_EQ(spy.percents, std::vector<int>({1}));
}

// 100 and 105 of 1000 are both 10 percent, so the second report does not call setProgress() and
// still returns true. 110 is 11 percent, which asks again and gets the cancel.
TEST_F(CopyProgressTest, CancelComesAtTheNextPercentageChange)
{
    CopyProgress p(&spy, "x", 1000);
    now += 600;
    EXPECT_TRUE(p.progress(100));
    spy.cancelled = true;
    // The same percentage asks nothing and cannot learn of the cancel yet.
    EXPECT_TRUE(p.progress(105));
    EXPECT_FALSE(p.progress(110));
    // Done counts add up over files.
    spy.cancelled = false;
    // Banks the 110 of the file before, so 100 of the next file make 210 of 1000, which is 21
    // percent.
    EXPECT_TRUE(p.nextFile("2", "2"));
    EXPECT_TRUE(p.progress(100));
    EXPECT_EQ(spy.percents.back(), 21);
}

// Without a total there is no percentage to work out, so setProgress() is not called and the
// cancel goes unnoticed. The clock is past the delay, which rules that out as the cause.
TEST_F(CopyProgressTest, ATotalOfZeroNeverMovesTheBar)
{
    CopyProgress p(&spy, "x", 0);
    now += 800;
    spy.cancelled = true;
    EXPECT_TRUE(p.progress(12345));
    EXPECT_TRUE(spy.percents.empty());
}

// Puts scripted dialogs in place of the installed ones and restores those afterwards, so later
// tests do not reach a destroyed script.
class SaveDialog : public ::testing::Test {
protected:
    void SetUp() override { previous = setUserDialogs(&dialogs); }
    void TearDown() override { setUserDialogs(previous); }
    ScriptedUserDialogs dialogs;
    IUserDialogs *previous = nullptr;
    rmtest::TempDir dir;
};

TEST_F(SaveDialog, StartDirectoryRules)
{
    // The folder has to exist on disk, since a start path in a missing folder is treated
    // differently.
    QDir().mkpath(dir.file("Projekte"));
    struct Case {
        QString start;
        QString dir;
        QString file;
    };
    // A path to a file is split into folder and name, and the name loses its angle brackets. A
    // file: prefix is dropped. If the folder is missing, the current directory is used and the
    // file name is given up as well.
    const Case cases[] = {
        {dir.file("Projekte"), dir.file("Projekte"), ""},
        {dir.file("Projekte/Neu <1>.wav"), dir.file("Projekte"), "Neu 1.wav"},
        {"file:" + dir.file("Projekte"), dir.file("Projekte"), ""},
        {dir.file("fehlt/x.wav"), QDir::currentPath(), ""},
    };
    for (const Case &c : cases) {
        const CustomFileDialog::Start s = CustomFileDialog::startOf(c.start);
        EXPECT_EQ(s.dir, c.dir) << c.start.toStdString();
        EXPECT_EQ(s.fileName, c.file) << c.start.toStdString();
    }
}

TEST_F(SaveDialog, ExtensionFromTheSelectedFilterAndTheCheckBox)
{
    QString filter = "MP3 (*.mp3)";
    // The scripted user types a name without extension, picks the filter at index 1 and ticks the
    // box. That filter supplies .wav, and both filter and check are written back.
    dialogs.answerSave(dir.file("Sendung"), 1, true);
    bool check = false;
    const QString path = CustomFileDialog::getSaveFileName(dir.path(), "MP3 (*.mp3);;Wave (*.wav)", nullptr, "x",
                                                           "Speichern", &filter, &check, "Kopieren");
    EXPECT_EQ(path, dir.file("Sendung.wav"));
    EXPECT_EQ(filter, "Wave (*.wav)");
    EXPECT_TRUE(check);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.calls()[0].save.checkEnabled);
    EXPECT_EQ(dialogs.calls()[0].save.selectedFilter, 0);
    // Without a state the box is shown disabled and keeps nothing.
    dialogs.clear();
    dialogs.answerSave(dir.file("Zwei.txt"), -1, true);
    // An extension the user typed is kept. An empty filter string still yields one filter, and an
    // empty caption becomes "Save As".
    EXPECT_EQ(CustomFileDialog::getSaveFileName(dir.path(), "", nullptr, "x", QString(), nullptr, nullptr, "Kopieren"),
              dir.file("Zwei.txt"));
    EXPECT_FALSE(dialogs.calls()[0].save.checkEnabled);
    EXPECT_EQ(dialogs.calls()[0].save.filters.size(), 1);
    EXPECT_EQ(dialogs.calls()[0].save.caption, "Save As");
    // A cancel still gives back the box's state.
    dialogs.clear();
    // An empty path stands for the cancel; check starts as true so that the false written back can
    // be seen.
    dialogs.answerSave(QString(), -1, false);
    check = true;
    EXPECT_TRUE(CustomFileDialog::getSaveFileName(dir.path(), "", nullptr, "x", "S", nullptr, &check, "K").isEmpty());
    EXPECT_FALSE(check);
}

} // namespace
