// The editor's key and MIDI tables through the box: the registration order of the box, the
// arranger and the cutters, actions made once and connected once however often the tables
// register, no key shared by two enabled actions, and the box's own plain and MIDI entries.

#include "BoxFixture.h"

#include "box/HotKeyAction.h"
#include "basic/HotKey.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "gui/widgets/MTSlider.h"

#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>

namespace {

class BoxHotKeys : public BoxFixture {
protected:
    void SetUp() override
    {
        Globals::AudioConfig().setSampleRate(48000);
        BoxFixture::SetUp();
        // One settings object for every table, as in the editor.
        control->setSettings(&S());
    }
    MTSettings &S() { return host.arrangerHost_.s; }
    void registerAll()
    {
        control->keyAction(-1);
        control->midiAction(-1, 0.0f);
        settle();
    }
    int keyIndex(const char *module, const char *command)
    {
        const HotKeyList &list = S().ShortCuts();
        return list.indexOf(list.find(QString::fromUtf8(module), QString::fromUtf8(command)));
    }
    int midiIndex(const char *module, const char *command)
    {
        const HotKeyList &list = S().MidiShortCuts();
        return list.indexOf(list.find(QString::fromUtf8(module), QString::fromUtf8(command)));
    }
    QAction *action(const char *command) const
    {
        for (QAction *a : control->hotKeyActions())
            if (a->objectName() == QString::fromUtf8(command))
                return a;
        return nullptr;
    }
    QStringList menuTexts(const char *title)
    {
        QStringList texts;
        for (QAction *a : host.hotKeyMenu(QString::fromUtf8(title))->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return texts;
    }
};

TEST_F(BoxHotKeys, TablesRegisterInTheirOrder)
{
    registerAll();
    const HotKeyList &keys = S().ShortCuts();
    // The box's action entries, its plain entries, then the arranger's rows and plain keys.
    struct Anchor {
        int index;
        const char *module;
        const char *command;
        const char *key;
    };
    const Anchor anchors[] = {
        {0, "Allgemein", "Clipboard Filter editieren", "Shift+F"},
        {4, "Allgemein", "Aufnahme Start/Stopp", "Ctrl+R"},
        {20, "Allgemein", "Zeitbereich in Clipboard kopieren", "Ctrl+Shift+C"},
        {26, "Dialoge", "Aufnahmedialog öffnen", "Ctrl+Space"},
        {31, "Ansicht", "Vertikalen Ausschnitt vergrößern", "Ctrl+-"},
        {32, "Allgemein", "Textfeld verlassen", "Esc"},
        {44, "Allgemein", "Abspielgeschwindigkeit steigern", "Ctrl+7"},
        {45, "Allgemein", "Abspielgeschwindigkeit senken", "Shift+/"},
        {56, "Ansicht", "Zum nächsten Fenster wechseln", "F7"},
        {57, "Arranger", "Clip editieren", "Ctrl+E"},
        {82, "Arranger", "Zeitbereich kopieren", "Ctrl+Alt+C"},
        {87, "CD Brennen", "CD erstellen", ""},
        {98, "Arranger", "Arranger/Cutter Tonkopf synchronisieren", ""},
        {99, "Arranger", "Nächsten Clip anspringen", "Ctrl+Right"},
        {100, "Arranger", "Vorherigen Clip anspringen", "Ctrl+Left"},
    };
    for (const Anchor &a : anchors) {
        SCOPED_TRACE(a.command);
        ASSERT_LT(a.index, keys.count());
        EXPECT_EQ(keys.at(a.index)->Module(), QString::fromUtf8(a.module));
        EXPECT_EQ(keys.at(a.index)->Command(), QString::fromUtf8(a.command));
        EXPECT_EQ(keys.at(a.index)->Key(), normalizeKeyText(QString::fromUtf8(a.key)));
    }
    // The cutter stand-ins register nothing.
    EXPECT_EQ(keys.count(), 101);

    const HotKeyList &midi = S().MidiShortCuts();
    ASSERT_EQ(midi.count(), 38 + 99);
    EXPECT_EQ(midi.at(0)->Command(), QStringLiteral("Aufnahmedialog öffnen"));
    EXPECT_EQ(midi.at(0)->Module(), QStringLiteral("Dialoge"));
    EXPECT_EQ(midi.at(16)->Command(), QStringLiteral("Aufnahmedialog öffnen"));
    EXPECT_EQ(midi.at(16)->Module(), QStringLiteral("Allgemein"));
    EXPECT_EQ(midi.at(37)->Command(), QStringLiteral("Nächstes Fenster fokussieren"));
    EXPECT_EQ(midi.at(38)->Command(), QStringLiteral("Nächsten Clip anspringen"));
    EXPECT_EQ(midi.at(midi.count() - 1)->Command(), QStringLiteral("Spur 16: Aufnahme"));
}

TEST_F(BoxHotKeys, RegisteringTwiceKeepsOneActionAndOneConnectionEach)
{
    registerAll();
    const QList<QAction *> first = control->hotKeyActions();
    const int keys = S().ShortCuts().count();
    const QStringList edit = menuTexts("&Bearbeiten");
    registerAll();
    EXPECT_EQ(control->hotKeyActions(), first);
    EXPECT_EQ(S().ShortCuts().count(), keys);
    EXPECT_EQ(menuTexts("&Bearbeiten"), edit);
    int most = 0;
    for (QAction *a : first) {
        auto *h = dynamic_cast<HotKeyAction *>(a);
        ASSERT_NE(h, nullptr);
        most = std::max(most, h->mostConnectionsPerSlot());
    }
    EXPECT_EQ(most, 1);
}

TEST_F(BoxHotKeys, MenusAndToolBarsHoldTheEntries)
{
    registerAll();
    const QStringList arranger = menuTexts("&Arranger");
    ASSERT_FALSE(arranger.isEmpty());
    EXPECT_EQ(arranger.first(), QStringLiteral("Clip editieren")) << "no separator in front of an empty menu";
    EXPECT_FALSE(arranger.contains(QStringLiteral("Clips einfrieren"))) << "rows without a menu stay out";
    EXPECT_EQ(arranger.count(QStringLiteral("-")), 4);
    EXPECT_EQ(menuTexts("CD&R").size(), 8);
    EXPECT_EQ(menuTexts("An&sicht").size(), 4 + 4 + 1) << "box zoom, separator, four view toggles";
    const QStringList edit = menuTexts("&Bearbeiten");
    EXPECT_EQ(edit.first(), QStringLiteral("Ausschneiden"));
    EXPECT_TRUE(edit.contains(QStringLiteral("O-Ton-Modus (de-)aktivieren")));

    // The arranger's own tool bar sits in the box's dock layout.
    QToolBar *bar = control->arrangerControl()->toolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), box->trackHeadSpacer);
    QStringList onBar;
    for (QAction *a : bar->actions())
        onBar << a->objectName();
    EXPECT_EQ(onBar, (QStringList{"Position nachfolgender Clips anpassen", "Clips einfrieren/auftauen",
                                  "Clips in Take zusammenführen", "Clips in Datei exportieren",
                                  "Clips in Datenbank exportieren"}));
    // Tool tips carry the keys; the loop button names the box's loop keys.
    EXPECT_TRUE(action("Ausschneiden")->toolTip().contains(QStringLiteral("Ctrl+X")));
    const QString loopTip = box->loopButton->toolTip();
    EXPECT_TRUE(loopTip.startsWith(QStringLiteral("-> Alles ab Tonkopf abspielen"))) << loopTip.toStdString();
    EXPECT_EQ(loopTip.count(QLatin1Char('\n')), 3);
}

TEST_F(BoxHotKeys, ArrangerActionsFollowTheFocus)
{
    registerAll();
    bindTracks();
    MTArrangerControl *arr = control->arrangerControl();
    arr->displayFocus(true);
    EXPECT_TRUE(action("Clip editieren")->isEnabled());
    EXPECT_FALSE(action("Clips in Datenbank exportieren")->isEnabled()) << "no database";
    arr->displayFocus(false);
    EXPECT_FALSE(action("Clip editieren")->isEnabled());
    EXPECT_TRUE(action("Auf Marker rasten")->isEnabled()) << "the toggles stay enabled";
    host.db = true;
    arr->displayFocus(true);
    EXPECT_TRUE(action("Clips in Datenbank exportieren")->isEnabled());
}

TEST_F(BoxHotKeys, PlainKeysDispatch)
{
    registerAll();
    ref_ptr<ArrangerDoc> arr = bindTracks();
    MTArrangerControl *a = control->arrangerControl();
    a->setLocator(48000);

    // Nothing runs while a multi-line text field has the cursor.
    QTextEdit notes(box.get());
    notes.show();
    notes.setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_TRUE(control->keyAction(keyIndex("Ansicht", "Ansicht an den Anfang")));
    EXPECT_EQ(a->locator(), 48000);
    notes.hide();
    focusOutside();
    box->setFocus(Qt::OtherFocusReason);
    settle();

    EXPECT_TRUE(control->keyAction(keyIndex("Ansicht", "Ansicht an den Anfang")));
    EXPECT_EQ(a->locator(), 0);
    EXPECT_TRUE(control->keyAction(keyIndex("Ansicht", "Zum nächsten Fenster wechseln")));
    EXPECT_EQ(host.topLevelSwitches, 1);
    // Entries of other tables and indexes beyond the list.
    EXPECT_FALSE(control->keyAction(keyIndex("Allgemein", "Ausschneiden"))) << "an action's key is its accelerator";
    EXPECT_FALSE(control->keyAction(S().ShortCuts().count()));
    EXPECT_FALSE(control->midiAction(S().MidiShortCuts().count() + 7, 64.0f));
}

TEST_F(BoxHotKeys, EscapeLeavesAndClearsTheFilterLine)
{
    registerAll();
    auto *filter = box->findChild<QLineEdit *>(QStringLiteral("filterEdit"));
    ASSERT_NE(filter, nullptr);
    filter->setText(QStringLiteral("News"));
    filter->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_TRUE(filter->hasFocus());
    EXPECT_FALSE(control->keyAction(keyIndex("Allgemein", "Textfeld verlassen")));
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_FALSE(filter->hasFocus());
}

TEST_F(BoxHotKeys, SpeedKeys)
{
    registerAll();
    bindTracks();
    MTArrangerControl *a = control->arrangerControl();
    BoxRecordingEngine &engine = host.engines[0];
    engine.state = 2;

    // Faster while stopped at normal speed: playback starts on entry 2 at 1.1.
    EXPECT_TRUE(control->keyAction(keyIndex("Allgemein", "Abspielgeschwindigkeit steigern")));
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("start")));
    EXPECT_EQ(engine.speedIndex, 2);
    EXPECT_NEAR(engine.speeds[0], 1.1f, 1e-6);
    EXPECT_TRUE(control->keyAction(keyIndex("Allgemein", "Abspielgeschwindigkeit senken")));
    EXPECT_NEAR(engine.speeds[0], 1.0f, 1e-6);

    // In O-Ton mode the speed stays, but normal speed is always allowed.
    a->otoneTrackSelected(0);
    ASSERT_TRUE(a->otoneMode());
    engine.speedIndex = 1;
    EXPECT_TRUE(control->keyAction(keyIndex("Allgemein", "1,5 fache Abspielgeschwindigkeit")));
    EXPECT_EQ(engine.speedIndex, 1);
    engine.speedIndex = 3;
    EXPECT_TRUE(control->keyAction(keyIndex("Allgemein", "Normale Abspielgeschwindigkeit")));
    EXPECT_EQ(engine.speedIndex, 1);
}

TEST_F(BoxHotKeys, BoxMidiEntries)
{
    registerAll();
    bindTracks();
    MTSlider *gain = box->GainSlider;
    struct Case {
        Qt::Orientation orientation;
        float value;
        int expected;
    };
    // v = 0 is the loudest: position 0 from the top, 10000 - 0 on a horizontal slider.
    const Case cases[] = {{Qt::Vertical, 0.0f, 0},
                          {Qt::Vertical, 127.0f, 9999},
                          {Qt::Horizontal, 127.0f, 0},
                          {Qt::Vertical, 63.5f, 63 * 10000 / 127},
                          {Qt::Vertical, -5.0f, 0},
                          {Qt::Vertical, 300.0f, 9999}};
    const int monitor = midiIndex("Allgemein", "Monitor Lautstärke");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        gain->setOrientation(k.orientation);
        gain->setRange(0, 9999);
        gain->setValue(5000);
        EXPECT_TRUE(control->midiAction(monitor, k.value));
        EXPECT_EQ(gain->value(), k.expected);
    }

    // Fader start: a value starts, zero stops, a value while playing does nothing.
    const int fader = midiIndex("Allgemein", "Faderstart/-stopp");
    BoxRecordingEngine &engine = host.engines[0];
    EXPECT_TRUE(control->midiAction(fader, 64.0f));
    ASSERT_EQ(control->playState(), 1);
    engine.calls.clear();
    EXPECT_TRUE(control->midiAction(fader, 64.0f));
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("start")));
    EXPECT_EQ(control->playState(), 1);
    EXPECT_TRUE(control->midiAction(fader, 0.0f));
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("stop")));
    EXPECT_NE(control->playState(), 1);

    // The MIDI speed entries neither ask the pane nor start playback.
    engine.calls.clear();
    EXPECT_TRUE(control->midiAction(midiIndex("Allgemein", "Doppelte Abspielgeschwindigkeit"), 127.0f));
    EXPECT_EQ(control->speedMode(), 3);
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("start")));
}

// With the real cutters: whichever pane holds the focus, no key belongs to two enabled
// actions or to an enabled action and a plain entry (Qt would run neither).
class BoxHotKeysWithCutters : public BoxHotKeys {
protected:
    void SetUp() override
    {
        previous = setCutterControlFactory([](QWidget *pane, int index, ICutterHost *h) {
            CutterParts parts;
            auto *form = qobject_cast<MTClipEditor *>(pane);
            if (!form)
                return parts;
            auto *cutter = new MTClipEditControl(h, form, index);
            parts.object.reset(cutter);
            parts.edit = cutter;
            parts.common = cutter;
            parts.focusView = [cutter] { cutter->setFocusToView(); };
            return parts;
        });
        BoxHotKeys::SetUp();
    }
    void TearDown() override
    {
        BoxHotKeys::TearDown();
        setCutterControlFactory(previous);
    }
    QStringList sharedKeys()
    {
        std::map<QString, QStringList> byKey;
        for (QAction *a : control->hotKeyActions())
            if (a->isEnabled() && !a->shortcut().isEmpty())
                byKey[a->shortcut().toString(QKeySequence::PortableText)] << a->objectName();
        const HotKeyList &keys = S().ShortCuts();
        for (int i = 0; i < keys.count(); ++i)
            if (!keys.at(i)->isBoundToAction() && !keys.at(i)->Key().isEmpty())
                byKey[keys.at(i)->Key()] << keys.at(i)->Command();
        QStringList shared;
        for (const auto &[key, names] : byKey)
            if (names.size() > 1)
                shared << key + QStringLiteral(": ") + names.join(QStringLiteral(", "));
        return shared;
    }
    CutterControlFactory previous;
};

TEST_F(BoxHotKeysWithCutters, NoKeyIsSharedByEnabledActions)
{
    registerAll();
    bindTracks();
    const HotKeyList &keys = S().ShortCuts();
    int cutterEntries = 0;
    for (int i = 0; i < keys.count(); ++i)
        if (keys.at(i)->Module() == QLatin1String("Cutter")) {
            ++cutterEntries;
            EXPECT_GT(i, keyIndex("Arranger", "Vorherigen Clip anspringen")) << "the cutters register after the arranger";
        }
    EXPECT_GT(cutterEntries, 0);

    control->arrangerControl()->displayFocus(true);
    settle();
    EXPECT_EQ(sharedKeys(), QStringList()) << "arranger focused";
    control->arrangerControl()->displayFocus(false);
    focusCutter(0);
    EXPECT_EQ(sharedKeys(), QStringList()) << "cutter focused";

    // Both cutters connect their own slot to a shared action, once each, however often.
    registerAll();
    int mostPerSlot = 0;
    for (QAction *a : control->hotKeyActions())
        mostPerSlot = std::max(mostPerSlot, dynamic_cast<HotKeyAction *>(a)->mostConnectionsPerSlot());
    EXPECT_EQ(mostPerSlot, 1);
}

} // namespace
