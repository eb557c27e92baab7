// The box's live parts over its real form: the master meter's peak read-out and its colour,
// no repaint for a steady level, the master gain from slider and field (a field's own
// "-6.0dB" and a German "-6,5" are numbers; text without one changes nothing), the
// locators of arranger and cutters kept in step, and the marker dialog's edits as steps.

#include "BoxFixture.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/levels.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/TrackDoc.h"
#include "gui/control/TimeViewControl.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace boxtimertest {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    // The watched widget passes each of its events to this object first. Qt removes the filter
    // when the counter is destroyed, so a counter may live on the stack of a test.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // False passes the event on; true would swallow the paint.
        return false;
    }
};

// The output gain lives in the global configuration and outlasts the test, so SetUp notes it and
// starts from 1.0, and TearDown puts it back before the base takes the box down.
class BoxTimer : public BoxFixture {
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        previousGain = Globals::AudioConfig().outputGain();
        Globals::AudioConfig().setOutputGain(1.0);
    }
    void TearDown() override
    {
        Globals::AudioConfig().setOutputGain(previousGain);
        BoxFixture::TearDown();
    }
    void feed(double maximum, double level = 0.1)
    {
        // The second channel peaks at half the first: feed(1.0) gives 1.0 and 0.5, and a read-out
        // of 0.0dB proves that the louder channel was taken, since the other would read -6.0dB.
        host.engines[0].output = {LevelInfo{level, maximum, level}, LevelInfo{level, maximum / 2, level}};
    }
    bool red() const { return box->marginButton->palette().color(QPalette::Button) == QColor(Qt::red); }
    double gain() const { return Globals::AudioConfig().outputGain(); }

    double previousGain = 1.0;
};

TEST_F(BoxTimer, ThePeakReadOutShowsTheLoudestChannelSinceTheReset)
{
    EXPECT_EQ(box->marginButton->text(), QStringLiteral("-96dB"));
    struct Case {
        const char *name;
        double maximum;
        const char *text;
        bool red;
    } cases[] = {
        {"silence", 0.0, "-192dB", false},
        {"exactly 0 dB", 1.0, "0.0dB", true},
        {"just below", double(dbToLinear(-0.5)), "-0.5dB", false},
        {"ten below", double(dbToLinear(-10.0)), "-10dB", false},
        {"six below", 0.5, "-6.0dB", false},
        {"over", double(dbToLinear(12.0)), "12dB", true},
        {"back to quiet", double(dbToLinear(-30.0)), "-30dB", false},
    };
    // The rows run in order on one box. Below 10 dB in size the text has one decimal, from 10 on
    // none; 0.5 is 20 * log10(0.5) = -6.02 and reads -6.0dB. Red begins at exactly 1.0. The quiet
    // last row after the loud one shows that the box follows the engine's maximum and holds no
    // peak itself.
    for (const Case &c : cases) {
        feed(c.maximum);
        control->timer();
        EXPECT_EQ(box->marginButton->text(), QLatin1String(c.text)) << c.name;
        EXPECT_EQ(red(), c.red) << c.name;
    }
    control->resetMargin();
    EXPECT_TRUE(host.engines[0].calls.contains(QStringLiteral("resetMargins")));
}

TEST_F(BoxTimer, ASteadyLevelRepaintsNothing)
{
    // Paints still pending are worked off before the counters are attached.
    settle();
    PaintCounter meter(box->vuMeterDisplay);
    PaintCounter button(box->marginButton);
    feed(0.5, 0.25);
    control->timer();
    settle();
    // The first tick with a new level must paint; the count after it is the mark the five equal
    // ticks may not exceed.
    const int meterPaints = meter.paints, buttonPaints = button.paints;
    EXPECT_GT(meterPaints, 0);
    for (int i = 0; i < 5; ++i) {
        control->timer();
        settle();
    }
    EXPECT_EQ(meter.paints, meterPaints);
    EXPECT_EQ(button.paints, buttonPaints);
    // A change shows at once.
    feed(0.5, 0.9);
    // Just the level moved, from 0.25 to 0.9, with the peak still 0.5, so the meter is the one to
    // repaint.
    control->timer();
    settle();
    EXPECT_GT(meter.paints, meterPaints);
}

TEST_F(BoxTimer, TheMasterSliderSetsTheGainAndTheField)
{
    struct Case {
        const char *name;
        bool horizontal;
        int value;
        double gain;
        const char *field;
    } cases[] = {
        {"vertical unity", false, 2000, 1.0, "0.0dB"},
        {"horizontal unity", true, 8000, 1.0, "0.0dB"},
        {"vertical loud end", false, 0, 4.0, "12.0dB"},
        {"horizontal silent end", true, 0, 0.0, "-192.0dB"},
    };
    // The scale turns with the orientation, which therefore has to be set before the value:
    // vertical, 0 is the loud end and 2000 unity; horizontal, 0 is silence and 8000 unity. The
    // loud end is gain 4.0, or 20 * log10(4) = 12.04 dB. Gain 0 has no logarithm and shows the
    // floor of -192.0dB.
    for (const Case &c : cases) {
        box->setGainSliderOrientation(box->GainSlider, c.horizontal);
        box->GainSlider->setValue(c.value);
        EXPECT_NEAR(gain(), c.gain, 1e-3) << c.name;
        EXPECT_EQ(box->MasterGainLineEdit->text(), QLatin1String(c.field)) << c.name;
    }
}

TEST_F(BoxTimer, TheMasterFieldReadsItsNumberAndIgnoresText)
{
    box->setGainSliderOrientation(box->GainSlider, false);
    struct Case {
        const char *name;
        const char *text;
        double gain;       // < 0: unchanged
        const char *field; // what the field shows afterwards
        int slider;        // < 0: not checked
    } cases[] = {
        {"clamped loud", "30", 16.0, "24.1dB", 0},
        {"decimal comma", "-6,5", 0.473, "-6.5dB", -1},
        {"its own display", "-6.5dB", 0.473, "-6.5dB", -1},
        {"unity", "0", 1.0, "0.0dB", 2000},
        {"no number", "abc", -1, "-6.0dB", -1},
        {"empty", "", -1, "-6.0dB", -1},
        {"nan", "nan", -1, "-6.0dB", -1},
        {"inf", "inf", -1, "-6.0dB", -1},
        {"huge", "1e30", 16.0, "24.1dB", 0},
        {"largest double", "1e308", 16.0, "24.1dB", 0},
        // Text with digits in front of what is no number is no number, as in the other level
        // fields: neither the part before the thousands point nor the 0 of a hex prefix.
        {"thousands point and comma", "1.000,5", -1, "-6.0dB", -1},
        {"hex", "0x10", -1, "-6.0dB", -1},
        {"trailing words", "3 laut", -1, "-6.0dB", -1},
    };
    // Texts are read as decibels and clamped to a gain of 16.0: 30 would be 31.6 and becomes 16.0,
    // shown as 24.1dB. The slider ends at 4.0, so it stops at its loud end, 0. A comma counts as
    // decimal point: -6,5 gives 10^(-6.5 / 20) = 0.473.
    for (const Case &c : cases) {
        // A refused text must leave this 0.5 in force, which the field then shows as -6.0dB in
        // place of what was typed.
        Globals::AudioConfig().setOutputGain(0.5);
        box->MasterGainLineEdit->setText(QLatin1String(c.text));
        control->masterGainTextChanged(QLatin1String(c.text));
        if (c.gain < 0)
            EXPECT_DOUBLE_EQ(gain(), 0.5) << c.name;
        else
            EXPECT_NEAR(gain(), c.gain, 1e-3) << c.name;
        EXPECT_EQ(box->MasterGainLineEdit->text(), QLatin1String(c.field)) << c.name;
        if (c.slider >= 0)
            EXPECT_EQ(box->GainSlider->value(), c.slider) << c.name;
    }
    // Horizontal, the loud end is the other one.
    box->setGainSliderOrientation(box->GainSlider, true);
    control->masterGainTextChanged(QStringLiteral("30"));
    EXPECT_EQ(box->GainSlider->value(), box->GainSlider->maximum());
}

TEST_F(BoxTimer, TheArrangerPanesOwnButtonsPlayTheArrangement)
{
    // The cutter panes have play buttons of the same name: pressing the arranger's starts
    // the arrangement, not a cutter's clip.
    const ref_ptr<ArrangerDoc> arr = bindTracks(2);
    ASSERT_GE(arr->Track(0)->_addClip(ref_ptr<ClipDoc>(new FadeClipDoc(96000)), 0), 0);
    // The search starts at the arranger's frame: one from the box could return a cutter's
    // playButton.
    auto *pane = box->findChild<QWidget *>(QStringLiteral("ArrangerFrame"));
    ASSERT_TRUE(pane);
    auto *play = pane->findChild<QAbstractButton *>(QStringLiteral("playButton"));
    ASSERT_TRUE(play);
    host.engines[0].calls.clear();
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(control->arrangerControl()->playing());
    EXPECT_TRUE(host.engines[0].calls.contains(QStringLiteral("setArrangement")))
        << host.engines[0].calls.join(' ').toStdString();
    EXPECT_TRUE(host.engines[0].calls.contains(QStringLiteral("start")));
}

class BoxLocatorSync : public BoxTimer {
protected:
    void SetUp() override
    {
        BoxTimer::SetUp();
        arr = bindTracks(2);
        onTrack = ref_ptr<ClipDoc>(new FadeClipDoc(96000));
        later = ref_ptr<ClipDoc>(new FadeClipDoc(48000));
        // onTrack covers 48000 to 144000 on track 1, later covers 200000 to 248000 on track 0; the
        // expected places in these tests are measured from those starts.
        ASSERT_GE(arr->Track(1)->_addClip(onTrack, 48000), 0);
        ASSERT_GE(arr->Track(0)->_addClip(later, 200000), 0);
        control->cutter(0)->setClip(onTrack);
        control->cutter(1)->setClip(later);
        // The link from arranger to cutters runs through the host; the check covers a call that
        // comes while there is no control.
        host.arrangerHost_.cutterSync = [this](LocatorPos p) {
            if (control)
                control->syncCutterLocators(p);
        };
    }
    TimeViewControl *time(int i) { return control->cutter(i)->timeControl(); }
    ref_ptr<ArrangerDoc> arr;
    ref_ptr<ClipDoc> onTrack, later;
};

TEST_F(BoxLocatorSync, TheCuttersFollowTheArrangerWithinTheirClips)
{
    host.arrangerHost_.s.arrangerSyncLocator = true;
    struct Case {
        LocatorPos arranger;
        LocatorPos cutter0;
        LocatorPos cutter1;
    } cases[] = {{100000, 52000, 0}, {0, 0, 0}, {210000, 96000, 10000}, {900000, 96000, 48000}};
    // A cutter gets the arranger's place less its clip's start, held between 0 and the clip's
    // length: 100000 - 48000 = 52000, 100000 - 200000 becomes 0, and 900000 becomes 96000 and
    // 48000. The signal is due once even for an unchanged place, as cutter 1 gets 0 twice in a
    // row.
    for (const Case &c : cases) {
        QSignalSpy s0(time(0), &TimeViewControl::LocatorChanged);
        QSignalSpy s1(time(1), &TimeViewControl::LocatorChanged);
        control->syncCutterLocators(c.arranger);
        ASSERT_EQ(s0.count(), 1) << c.arranger;
        ASSERT_EQ(s1.count(), 1) << c.arranger;
        EXPECT_EQ(s0.at(0).at(0).value<LocatorPos>(), c.cutter0) << c.arranger;
        EXPECT_EQ(s1.at(0).at(0).value<LocatorPos>(), c.cutter1) << c.arranger;
    }
    // A cutter whose clip lies on no track is left alone.
    control->cutter(1)->setClip(ref_ptr<ClipDoc>(new FadeClipDoc(1000)));
    // A new spy, made after setClip, so that signals from changing the clip are not counted.
    QSignalSpy s1(time(1), &TimeViewControl::LocatorChanged);
    control->syncCutterLocators(60000);
    EXPECT_EQ(s1.count(), 0);
}

TEST_F(BoxLocatorSync, TheArrangersLocatorReachesTheCuttersOnlyWithTheSettingOn)
{
    for (const bool on : {true, false}) {
        host.arrangerHost_.s.arrangerSyncLocator = on;
        QSignalSpy s0(time(0), &TimeViewControl::LocatorChanged);
        // The two passes use different places, so the silence with the setting off cannot come
        // from a locator that did not move.
        control->arrangerControl()->locatorChangedFinished(on ? 100000 : 120000);
        EXPECT_EQ(s0.count(), on ? 1 : 0) << on;
    }
}

TEST_F(BoxLocatorSync, ACutterMovesTheArrangerAndTheOtherCutterButNotItself)
{
    host.arrangerHost_.s.arrangerSyncLocator = true;
    QSignalSpy s0(time(0), &TimeViewControl::LocatorChanged);
    QSignalSpy s1(time(1), &TimeViewControl::LocatorChanged);
    // 1000 in a clip that starts at 200000 is 201000 in the arranger. For cutter 0 that is 153000
    // past its clip's start, held at the length of 96000. The cutter that sent the move gets no
    // signal back.
    control->syncLocatorFromCutter(1, 1000);
    EXPECT_EQ(control->arrangerControl()->locator(), 201000);
    ASSERT_EQ(s0.count(), 1);
    EXPECT_EQ(s0.at(0).at(0).value<LocatorPos>(), 96000);
    EXPECT_EQ(s1.count(), 0);
}

class MarkerDialogEdits : public BoxFixture {
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        arr = bindTracks(2);
        list = ref_ptr<TextMarkerList>(arr->TextMarkers().get());
        // M0, M1 and M2 stand at 48000, 96000 and 144000. Going through the manager leaves steps,
        // cleared below so that the tests count their own edits.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(mgr().executeCommand(new AddMarkerCommand(list, 48000 * (i + 1), QStringLiteral("M%1").arg(i))), 0);
        mgr().clear();
        // The manager reads the time from now, so a test decides how far apart two edits lie
        // without waiting.
        mgr().setClock([this] { return now; });
    }
    CommandManager &mgr() { return host.arrangerHost_.mgr; }
    int steps()
    {
        int n = 0;
        // undoText is empty past the oldest step, so the first empty answer gives the number of
        // steps.
        while (!mgr().undoText(n).isEmpty())
            ++n;
        return n;
    }
    ref_ptr<ArrangerDoc> arr;
    ref_ptr<TextMarkerList> list;
    QDateTime now = QDateTime(QDate(2026, 5, 12), QTime(8, 0), Qt::UTC);
};

TEST_F(MarkerDialogEdits, EachEditIsOneNamedStepThatUndoes)
{
    control->deleteMarker(nullptr, list, 1);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(mgr().undoText(0), QStringLiteral("Marker löschen"));
    // The undone marker returns to index 1 with its text and place, not to the end of the list.
    ASSERT_EQ(mgr().undo(), 0);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Marker(1)->Text(), QStringLiteral("M1"));
    EXPECT_EQ(list->Marker(1)->Locator(), 96000);

    control->setMarkerText(nullptr, list, 0, QStringLiteral("Anfang"));
    EXPECT_EQ(list->Marker(0)->Text(), QStringLiteral("Anfang"));
    EXPECT_EQ(mgr().undoText(0), QStringLiteral("Marker Beschreibung ändern"));

    control->setMarkerLocator(nullptr, list, 2, 200000);
    EXPECT_EQ(list->Marker(2)->Locator(), 200000);
    EXPECT_EQ(mgr().undoText(0), QStringLiteral("Marker Position ändern"));

    control->setMarkerCommand(nullptr, list, 0, QStringLiteral("90 40 7f"));
    EXPECT_EQ(list->Marker(0)->Command(), QStringLiteral("90 40 7f"));
    EXPECT_EQ(mgr().undoText(0), QStringLiteral("Marker MIDI Ereignis ändern"));
    // The deletion was undone and no longer counts, which leaves text, position and MIDI command.
    EXPECT_EQ(steps(), 3);

    // An index beyond the list changes nothing and leaves no step.
    control->setMarkerText(nullptr, list, 7, QStringLiteral("x"));
    control->deleteMarker(nullptr, list, -1);
    EXPECT_EQ(steps(), 3);
    EXPECT_EQ(list->Count(), 3);
}

TEST_F(MarkerDialogEdits, QuickMidiCommandChangesJoinOneStep)
{
    struct Case {
        int secondsApart;
        int steps;
        const char *afterOneUndo;
    } cases[] = {{5, 1, ""}, {15, 2, "A"}};
    for (const Case &c : cases) {
        mgr().clear();
        control->setMarkerCommand(nullptr, list, 1, QStringLiteral("A"));
        // At 5 seconds the edits merge, and one undo goes back to the empty command; at 15 they
        // stay two steps, and it goes back to A.
        now = now.addSecs(c.secondsApart);
        control->setMarkerCommand(nullptr, list, 1, QStringLiteral("B"));
        EXPECT_EQ(list->Marker(1)->Command(), QStringLiteral("B"));
        EXPECT_EQ(steps(), c.steps) << c.secondsApart;
        ASSERT_EQ(mgr().undo(), 0);
        EXPECT_EQ(list->Marker(1)->Command(), QLatin1String(c.afterOneUndo)) << c.secondsApart;
        // The next case must neither join the last one nor find its command: the clock jumps 60
        // seconds and the command is emptied on the marker itself, without a step.
        now = now.addSecs(60);
        list->Marker(1)->setCommand(QString());
    }
}

} // namespace boxtimertest
