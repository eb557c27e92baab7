// The box and the real CD dialog: the box connects the dialog's requests to the arranger,
// so that the dialog's remove, up and down, reached by the arranger's CD actions while the
// dialog is open, change the arrangement's CD tracks, and the dialog's own buttons and row
// double-click reach the arranger as well.

#include "BoxFixture.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "cd/MTCDRDialog.h"
#include "control/IMergeController.h"
#include "doc/actions/CDRAction.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 48000;

class NoMerge : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return {}; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return 1; }
};

class CdHost : public ICdDialogHost {
public:
    explicit CdHost(CommandManager *mgr) : _mgr(mgr) {}
    MTSettings *settings() override { return &values; }
    IMergeController *mergeHost() override { return &merge; }
    CommandManager *arrangerCmdMgr() override { return _mgr; }
    QString cdTitle() override { return title; }
    void setCdTitle(const QString &t) override { title = t; }
    QWidget *mainWindow() override { return nullptr; }

    MTSettings values;
    NoMerge merge;
    QString title = QStringLiteral("Sendung");

private:
    CommandManager *_mgr;
};

class BoxCdDialog : public BoxFixture {
protected:
    void SetUp() override
    {
        _oldRate = Globals::AudioConfig().sampleRate();
        Globals::AudioConfig().setSampleRate(kRate);
        BoxFixture::SetUp();
        dialog = std::make_unique<MTCDRDialog>(cdHost);
        host.installedCd = dialog.get();
        arr = bindTracks();
        // Two CD tracks: 0 .. 10 s "Eins" and 20 s .. 30 s "Zwei".
        CDRAction cd(arr->CDMarkers(), &mgr());
        ASSERT_EQ(cd.addCDTrack(0, 0, 10 * kRate - 1, QStringLiteral("Eins")), 0);
        ASSERT_EQ(cd.addCDTrack(1, 20 * kRate, 10 * kRate - 1, QStringLiteral("Zwei")), 0);
        mgr().clear();
        control->openCDDialog();
        settle();
    }
    void TearDown() override
    {
        host.arrangerHost_.openDialog = nullptr;
        host.installedCd = nullptr;
        BoxFixture::TearDown();
        dialog.reset();
        arr = nullptr;
        Globals::AudioConfig().setSampleRate(_oldRate);
    }
    CommandManager &mgr() { return host.arrangerHost_.mgr; }
    // "START TITLE" per CD track, in number order.
    QStringList cdTracks() const
    {
        CDRAction cd(arr->CDMarkers(), nullptr);
        QStringList out;
        for (int i = 0; i < cd.trackCount(); ++i)
            out << QStringLiteral("%1 %2").arg(cd.trackStart(i)).arg(cd.trackTitle(i));
        return out;
    }
    QStringList visibleSteps()
    {
        QStringList steps;
        for (int n = 0; !mgr().undoText(n).isEmpty(); ++n)
            steps << mgr().undoText(n);
        return steps;
    }
    void selectRow(int row)
    {
        dialog->trackView()->setCurrentItem(dialog->trackView()->topLevelItem(row));
    }

    CdHost cdHost{&host.arrangerHost_.mgr};
    std::unique_ptr<MTCDRDialog> dialog;
    ref_ptr<ArrangerDoc> arr;

private:
    int _oldRate = 0;
};

TEST_F(BoxCdDialog, TheArrangersRemoveUpAndDownActOnTheTrackSelectedInTheOpenDialog)
{
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->trackView()->topLevelItemCount(), 2);
    host.arrangerHost_.openDialog = dialog.get();
    // The locator lies in neither track: without the dialog nothing would change.
    control->arrangerControl()->setLocator(15 * kRate);
    const QString one = QStringLiteral("0 Eins"), two = QStringLiteral("%1 Zwei").arg(20 * kRate);
    struct Case {
        const char *what;
        int row;
        int (MTArrangerControl::*action)();
        QStringList expected;
        const char *step;
    };
    const Case cases[] = {
        {"up on the first row", 0, &MTArrangerControl::actionUpCDTrack, {two, one}, "CD-Spur Index setzen"},
        {"down on the second row", 1, &MTArrangerControl::actionDownCDTrack, {two, one}, "CD-Spur Index setzen"},
        {"remove the second row", 1, &MTArrangerControl::actionRemoveCDTrack, {one}, "CD-Spur entfernen"},
    };
    for (const Case &c : cases) {
        selectRow(c.row);
        EXPECT_EQ((control->arrangerControl()->*c.action)(), 0) << c.what;
        settle();
        EXPECT_EQ(cdTracks(), c.expected) << c.what;
        EXPECT_EQ(visibleSteps(), QStringList{QString::fromUtf8(c.step)}) << c.what;
        // One step: undoing it gives the tracks back.
        ASSERT_EQ(mgr().undo(), 0);
        mgr().clear();
        settle();
        EXPECT_EQ(cdTracks(), (QStringList{one, two})) << c.what;
    }
}

TEST_F(BoxCdDialog, TheDialogsOwnRequestsReachTheArranger)
{
    MTArrangerControl *arranger = control->arrangerControl();
    // A new track at the locator (on the frame grid), from the dialog's button.
    arranger->setLocator(40 * kRate + 100);
    emit dialog->actionNewCDTrack();
    settle();
    ASSERT_EQ(cdTracks().size(), 3);
    EXPECT_TRUE(cdTracks().at(2).startsWith(QString::number(40 * kRate) + QLatin1Char(' '))) << cdTracks().join('|').toStdString();
    EXPECT_EQ(visibleSteps().size(), 1);
    // A double-click on a row selects the track's range in the arrangement.
    emit dialog->trackView()->itemDoubleClicked(dialog->trackView()->topLevelItem(1), 0);
    EXPECT_EQ(arranger->selectionStart(), 20 * kRate);
    EXPECT_EQ(arranger->selectionLength(), 10 * kRate - 1) << "up to the track's last sample";
    // The dialog's own removal, without going through the arranger's action.
    selectRow(0);
    EXPECT_EQ(dialog->remove(), 0);
    settle();
    EXPECT_EQ(cdTracks().size(), 2);
    EXPECT_FALSE(cdTracks().contains(QStringLiteral("0 Eins")));
}

} // namespace
