// The clip property window on real WAV clips: normalising to the set level in one step and
// not again, the gain, level and pan fields with their refusals, the fader's law, the title
// question once per tick, the read-only pool take, the start of a clip on no track, the file
// list with its external files, silence left alone, and the arrangement it observes across
// a project change.

#include "doc/ClipTestFiles.h"

#include "basic/AudioConfiguration.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/levels.h"
#include "basic/resultcodes.h"
#include "basic/timetext.h"
#include "control/IClipPropertyHost.h"
#include "control/settings/MTSettings.h"
#include "cutter/ClipPropertyDialog.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFile.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class PropertyHost : public IClipPropertyHost {
public:
    MTSettings &settings() override { return s; }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    CommandManager *poolCmdMgr() override { return &pool; }
    QString projectDir() override { return project; }
    bool dbAvailable() override { return false; }
    bool clipTitleUsed(const QString &title, bool) override { return used.contains(title); }
    int copyExternalAudioFiles(const ref_ptr<ClipDoc> &) override { return 0; }
    int mergeClip2File(const ref_ptr<ClipDoc> &) override { return 0; }
    int mergeClip2DB(const ref_ptr<ClipDoc> &, const QString &) override { return 0; }

    MTSettings s;
    ref_ptr<ArrangerDoc> arr{new ArrangerDoc(2)};
    CommandManager mgr;
    CommandManager pool;
    QString project;
    QStringList used;
};

class PropertyFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        QDir(dir.path()).mkdir("project");
        host.project = dir.file("project") + "/";
    }
    void TearDown() override
    {
        host.mgr.clear();
        host.pool.clear();
        host.arr = nullptr;
        cliptest::ClipFixture::TearDown();
    }
    // A clip of a sox sine (or silence with db below -200) of a second, in the project folder
    // unless outside.
    ref_ptr<ClipDoc> clipOf(const QString &name, double db, bool outside = false)
    {
        const QString p = outside ? dir.file(name) : dir.file("project/" + name);
        QStringList args{"-n", "-r", "48000", "-b", "16", "-c", "2", p, "synth", "1", "sine", "440"};
        args << "gain" << QString::number(db < -200 ? -200 : db);
        if (db < -200)
            args = QStringList{"-n", "-r", "48000", "-b", "16", "-c", "2", p, "trim", "0", "1"};
        EXPECT_EQ(rmtest::run("sox", args).exitCode, 0);
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, p, 0, 48000), 0);
        EXPECT_EQ(c->setTitle(name), 0);
        return c;
    }

    PropertyHost host;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope{&dialogs};
};

} // namespace

TEST_F(PropertyFixture, NormalisingBringsTheClipToTheLevelInOneStepAndNotAgain)
{
    const auto clip = clipOf("minus9.wav", -9);
    ASSERT_EQ(host.arr->Track(0)->_addClip(clip, 48000), 0);
    ClipPropertyDialog w(host, nullptr);
    w.setClip(clip, &host.mgr);
    EXPECT_EQ(w.absGainEdit->text(), "-9.0");
    ASSERT_EQ(w.normalizeRc(), 0);
    EXPECT_NEAR(linearToDb(clip->Gain()), 6.0, 0.05);
    EXPECT_EQ(host.mgr.undoText(0), "Clip normalisieren");
    w.timer();
    EXPECT_EQ(w.absGainEdit->text(), "-3.0");
    EXPECT_EQ(w.gainEdit->text(), "6.0");
    const int steps = host.mgr.undoCount();
    ASSERT_EQ(w.normalizeRc(), 0);
    EXPECT_EQ(host.mgr.undoCount(), steps);
    // The start shows the placement
    EXPECT_FALSE(w.startDisplay->isHidden());
    EXPECT_EQ(w.startDisplay->text(), formatTime(48000, 0, true));
}

TEST_F(PropertyFixture, TheFieldsRefuseWhatIsNoNumberAndSilenceIsNotRaised)
{
    const auto clip = clipOf("c.wav", -6);
    const auto silent = clipOf("s.wav", -300);
    ClipPropertyDialog w(host, nullptr);
    w.setClip(clip, &host.mgr);
    struct Case {
        const char *field, *text;
        int rc;
        double db; // the clip's gain after
    };
    const Case cases[] = {
        {"gain", "abc", rc::INVALID_ARGUMENT, 0.0}, {"abs", "x", rc::INVALID_ARGUMENT, 0.0},
        {"gain", "-2.5", 0, -2.5},                   {"abs", "-3", 0, 3.0},
        {"gain", "0", 0, 0.0},
        // A decimal comma as typed on a German keyboard; what reads as a number but is no level.
        {"gain", "-1,5", 0, -1.5},                   {"gain", "nan", rc::INVALID_ARGUMENT, -1.5},
        {"gain", "inf", rc::INVALID_ARGUMENT, -1.5},
    };
    for (const Case &c : cases) {
        const int before = host.mgr.undoCount();
        const int r = QString(c.field) == "gain" ? w.gainText(c.text) : w.absGainText(c.text);
        EXPECT_EQ(r, c.rc) << c.field << " " << c.text;
        EXPECT_NEAR(linearToDb(clip->Gain()), c.db, 0.05) << c.field << " " << c.text;
        if (c.rc == 0)
            EXPECT_EQ(host.mgr.undoText(0), "Cliplautstärke ändern");
        else
            EXPECT_EQ(host.mgr.undoCount(), before);
        w.timer();
    }
    // Pan text: L 50 is -0.505, shown as L 50; an unreadable text changes nothing
    ASSERT_EQ(w.panText("L 50"), 0);
    EXPECT_FLOAT_EQ(clip->Pan(), -0.505f);
    w.timer();
    EXPECT_EQ(w.panEdit->text(), "L 50");
    EXPECT_EQ(host.mgr.undoText(0), "Clippanorama ändern");
    const int steps = host.mgr.undoCount();
    EXPECT_EQ(w.panText("links"), 0);
    EXPECT_EQ(host.mgr.undoCount(), steps);
    // Silence: neither normalising nor an absolute level
    w.setClip(silent, &host.mgr);
    EXPECT_LE(w.peakLevel(), 1.0f / 32767.0f);
    EXPECT_EQ(w.normalizeRc(), rc::NOTHING_TO_ACT_ON);
    EXPECT_EQ(w.absGainText("-3"), rc::NOTHING_TO_ACT_ON);
    EXPECT_FLOAT_EQ(silent->Gain(), 1.0f);
    EXPECT_EQ(host.mgr.undoCount(), steps);
}

TEST_F(PropertyFixture, AFaderDragIsOneStepOnTheFaderLaw)
{
    const auto clip = clipOf("c.wav", -6);
    ClipPropertyDialog w(host, nullptr);
    w.setClip(clip, &host.mgr);
    EXPECT_EQ(w.gainSlider->value(), 8000);
    const int before = host.mgr.undoCount();
    w.startGain();
    for (int v = 8500; v <= 10000; v += 500)
        ASSERT_EQ(w.gainValue(v), 0);
    w.endGain();
    EXPECT_NEAR(linearToDb(clip->Gain()), 12.04, 0.01);
    EXPECT_EQ(host.mgr.undoText(0), "Clipverstärkung ändern");
    host.mgr.undo();
    EXPECT_FLOAT_EQ(clip->Gain(), 1.0f);
    EXPECT_EQ(host.mgr.undoCount(), before);
    ASSERT_EQ(w.gainValue(0), 0);
    EXPECT_EQ(clip->Gain(), 0.0f) << "the left end silences the clip";
}

TEST_F(PropertyFixture, AUsedTitleIsAskedOncePerTickAndKeepsTheWindowOpen)
{
    const auto clip = clipOf("jingle.wav", -6);
    ASSERT_EQ(clip->setTitle("Jingle"), 0);
    host.used << "Nachrichten";
    ClipPropertyDialog w(host, nullptr);
    w.setClip(clip, &host.mgr);
    w.show();
    // "Titel ändern": declined, the window stays open; a second try within the tick asks nothing
    dialogs.answerButton(0);
    w.titleEdit->setText("Nachrichten");
    EXPECT_EQ(w.titleText("Nachrichten"), rc::DECLINED);
    w.accept();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Clip umbenennen");
    EXPECT_EQ(dialogs.calls()[0].message.buttons, (QStringList{"Titel ändern", "Bisheriger Titel"}));
    // Next tick, "Bisheriger Titel": the old title is back and nothing was changed
    w.timer();
    dialogs.answerButton(1);
    EXPECT_EQ(w.titleText("Nachrichten"), 0);
    EXPECT_EQ(w.titleEdit->text(), "Jingle");
    EXPECT_EQ(clip->Title(), "Jingle");
    EXPECT_EQ(host.mgr.undoCount(), 0);
    // A free title is one step
    w.titleEdit->setText("Jingle neu");
    EXPECT_EQ(w.titleText("Jingle neu"), 0);
    EXPECT_EQ(clip->Title(), "Jingle neu");
    EXPECT_EQ(host.mgr.undoText(0), "Cliptitel ändern");
    // The current title asks nothing
    EXPECT_EQ(w.titleText("Jingle neu"), 0);
    EXPECT_EQ(dialogs.calls().size(), 2u);
}

TEST_F(PropertyFixture, PoolTakesAreReadOnlyAndAClipOnNoTrackHasNoStart)
{
    const auto take = clipOf("take.wav", -6);
    ASSERT_EQ(take->setIsTake(true), 0);
    const auto outside = clipOf("ext.wav", -6, true);
    ClipPropertyDialog w(host, nullptr);
    w.setClip(take, &host.pool);
    for (QWidget *f : std::initializer_list<QWidget *>{w.gainEdit, w.gainSlider, w.absGainEdit, w.panSlider, w.panEdit,
                                                       w.titleEdit, w.normalizeButton})
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
    EXPECT_TRUE(w.startDisplay->isHidden());
    EXPECT_EQ(w.startText("0:01.000"), rc::NOTHING_TO_ACT_ON);
    ASSERT_EQ(w.takeList->topLevelItemCount(), 1);
    EXPECT_EQ(w.takeList->topLevelItem(0)->text(0), "take.wav");
    EXPECT_EQ(w.takeList->topLevelItem(0)->text(2), "2");
    EXPECT_FALSE(w.makeLocalButton->isEnabled());
    // The same take with the arrangement's manager is editable; a file outside the project
    // enables the copy
    w.setClip(outside, &host.mgr);
    EXPECT_TRUE(w.gainEdit->isEnabled());
    EXPECT_TRUE(w.makeLocalButton->isEnabled());
    // Placed: the typed start moves it
    ASSERT_EQ(host.arr->Track(1)->_addClip(outside, 0), 0);
    w.timer();
    ASSERT_EQ(w.startText(formatTime(96000)), 0);
    EXPECT_EQ(host.arr->Track(1)->ClipLocator(0), 96000);
    // No clip: dashes
    w.setClip(nullptr, nullptr);
    EXPECT_EQ(w.titleEdit->text(), "-");
    EXPECT_EQ(w.takeList->topLevelItemCount(), 0);
}

TEST_F(PropertyFixture, TheWindowObservesTheArrangementOfTheCurrentProject)
{
    const auto clip = clipOf("c.wav", -6);
    ref_ptr<ArrangerDoc> old = host.arr;
    ASSERT_EQ(old->Track(0)->_addClip(clip, 0), 0);
    {
        ClipPropertyDialog w(host, nullptr);
        w.setClip(clip, &host.mgr);
        EXPECT_EQ(w.observedArrangement(), old);
        // The project is replaced: the main controller shows no clip
        host.arr = new ArrangerDoc(2);
        w.setClip(nullptr, nullptr);
        EXPECT_EQ(w.observedArrangement(), host.arr);
        ASSERT_EQ(host.arr->Track(0)->_addClip(clip, 0), 0);
        w.setClip(clip, &host.mgr);
        EXPECT_FALSE(w.startDisplay->isHidden());
    }
    // The window is gone: events of both arrangements reach no dead observer
    EXPECT_EQ(old->Track(0)->setClipMuted(0, true), 0);
    EXPECT_EQ(host.arr->Track(0)->setClipMuted(0, true), 0);
}
