// The arranger's MIDI and plain key entries on a real arranger control: the fader law, the
// balance and switch thresholds, the locator from a controller, track entries beyond the
// arrangement, and indexes or values no controller should send.

#include "ArrangerFakes.h"

#include "arranger/MTArrangerControl.h"
#include "basic/HotKey.h"
#include "basic/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using arrfake::kTransportRate;
constexpr int kKeyRate = kTransportRate;

// Runs the key and MIDI entries on the shared control fixture. The tests address entries by
// command name, while the control takes positions in the settings' lists, so the helpers translate
// between the two.
class ArrangerHotKeys : public arrfake::ControlFixture {
protected:
    void SetUp() override
    {
        arrfake::ControlFixture::SetUp();
        // An index of -1 triggers no entry but makes the control register its commands. Without
        // these two calls the lists would lack the entries the helpers look up.
        control->keyAction(-1);
        control->midiAction(-1, 0.0f);
    }
    // Looks the position up on each call, as it depends on what is registered in the list.
    int midiIndex(const QString &command) const
    {
        const HotKeyList &list = host.s.MidiShortCuts();
        return list.indexOf(list.find(QStringLiteral("Arranger"), command));
    }
    int keyIndex(const QString &command) const
    {
        const HotKeyList &list = host.s.ShortCuts();
        return list.indexOf(list.find(QStringLiteral("Arranger"), command));
    }
    bool midi(const QString &command, float value) { return control->midiAction(midiIndex(command), value); }
};

TEST_F(ArrangerHotKeys, MidiListHoldsTheJumpsTheLocatorAndSixEntriesPerStrip)
{
    const HotKeyList &list = host.s.MidiShortCuts();
    QStringList arranger;
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i)->Module() == QLatin1String("Arranger"))
            arranger << list.at(i)->Command();
    // Three general entries plus six for each of 16 strips make 3 + 96 = 99. The first entry of
    // strip n is therefore at 3 + 6 * (n - 1), which gives 9 for strip 2.
    ASSERT_EQ(arranger.size(), 99);
    EXPECT_EQ(arranger.at(0), QStringLiteral("Nächsten Clip anspringen"));
    EXPECT_EQ(arranger.at(2), QStringLiteral("Tonkopf positionieren"));
    EXPECT_EQ(arranger.at(3), QStringLiteral("Spur 1: Lautstärke"));
    EXPECT_EQ(arranger.at(8), QStringLiteral("Spur 1: Aufnahme"));
    EXPECT_EQ(arranger.at(9), QStringLiteral("Spur 2: Lautstärke"));
    EXPECT_EQ(arranger.last(), QStringLiteral("Spur 16: Aufnahme"));
    // Registering again adds nothing.
    control->midiAction(-1, 0.0f);
    EXPECT_EQ(list.count(), 99);
}

// The rows run on one arrangement, so a row starts from the state earlier rows left. That is why
// an "off" row follows its "on" row, and why the out of range rows come after a different value of
// the same control.
TEST_F(ArrangerHotKeys, TrackEntriesMapTheControllerValue)
{
    rebind(3, {});
    struct Case {
        const char *command;
        float value;
        int track;
        char what; // g gain, p pan, m mute, s solo, R record gain, r record
        // Holds a level, or 0 and 1 for the switches.
        double expected;
    };
    // Switches turn on from 64. The faders run backwards: 0 gives the full gain of 4 and 127 gives
    // silence. The balance value at 127 equals (127 - 64) / 64 * 1.01 = 0.99421875, just short of
    // full right, while the same sum at 0 gives -1.01, where the limit of -1 is expected.
    const Case cases[] = {
        {"Spur 1: Stumm", 64.0f, 0, 'm', 1},
        {"Spur 1: Stumm", 63.9f, 0, 'm', 0},
        {"Spur 3: Solo", 127.0f, 2, 's', 1},
        {"Spur 3: Solo", 0.0f, 2, 's', 0},
        {"Spur 2: Balance", 0.0f, 1, 'p', -1.0},
        {"Spur 2: Balance", 64.0f, 1, 'p', 0.0},
        {"Spur 2: Balance", 127.0f, 1, 'p', 0.99421875},
        {"Spur 1: Lautstärke", 0.0f, 0, 'g', 4.0},
        {"Spur 1: Lautstärke", 127.0f, 0, 'g', 0.0},
        {"Spur 2: Aufnahmelautstärke", 0.0f, 1, 'R', 4.0},
        {"Spur 2: Aufnahme", 64.0f, 1, 'r', 1},
        // Out of the controller's range: held to it.
        {"Spur 2: Balance", -1.0f, 1, 'p', -1.0},
        {"Spur 2: Balance", 128.0f, 1, 'p', 0.99421875},
        {"Spur 1: Lautstärke", -1.0f, 0, 'g', 4.0},
    };
    for (const Case &k : cases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(k.command)).arg(k.value).toStdString());
        EXPECT_TRUE(midi(QString::fromUtf8(k.command), k.value));
        const ref_ptr<TrackDoc> t = arr->Track(k.track);
        switch (k.what) {
        case 'm':
            EXPECT_EQ(t->Muted(), k.expected != 0);
            break;
        case 's':
            EXPECT_EQ(t->Solo(), k.expected != 0);
            break;
        case 'r':
            EXPECT_EQ(t->Record(), k.expected != 0);
            break;
        case 'p':
            // The track's levels are compared with a tolerance because single precision cannot
            // hold values such as 0.99421875 times a factor exactly at every step.
            EXPECT_NEAR(t->Pan(), k.expected, 1e-5);
            break;
        case 'g':
            EXPECT_NEAR(t->Gain(), k.expected, 1e-5);
            break;
        default:
            EXPECT_NEAR(t->InputGain(), k.expected, 1e-5);
            break;
        }
    }
}

// The return value tells whether the index belongs to an entry, not whether anything changed. A
// known entry without a track gives true, an index past the list gives false, and neither may
// leave an undo step.
TEST_F(ArrangerHotKeys, EntriesWithoutTargetOrValueDoNothing)
{
    rebind(3, {});
    const int before = host.mgr.undoCount();
    EXPECT_TRUE(midi(QStringLiteral("Spur 16: Lautstärke"), 0.0f)) << "its own entry, no track for it";
    EXPECT_TRUE(midi(QStringLiteral("Spur 4: Stumm"), 127.0f));
    // A NaN compares false with any threshold, so neither a mute nor a step may come from it.
    EXPECT_TRUE(midi(QStringLiteral("Spur 1: Stumm"), std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(host.mgr.undoCount(), before);
    EXPECT_FALSE(arr->Track(0)->Muted());

    const int count = host.s.MidiShortCuts().count();
    // The count itself is the first index past the end.
    EXPECT_FALSE(control->midiAction(count, 64.0f));
    EXPECT_FALSE(control->midiAction(count + 1000, 64.0f));
    EXPECT_FALSE(control->keyAction(host.s.ShortCuts().count()));
    EXPECT_EQ(host.mgr.undoCount(), before);

    // An arrangement taken away: the track entries find nothing to set.
    control->setDoc(nullptr);
    EXPECT_TRUE(midi(QStringLiteral("Spur 1: Stumm"), 127.0f));
    EXPECT_EQ(host.mgr.undoCount(), before);
}

TEST_F(ArrangerHotKeys, LocatorFromTheController)
{
    // An hour of content reaches far beyond the highest position a controller can ask for, about
    // 135 seconds.
    rebind(2, {{0, 0, 3600 * kKeyRate}});
    struct Case {
        float value;
        LocatorPos expected;
    };
    // Value times 128/120 seconds, the products in single precision.
    const Case cases[] = {{60.0f, 3072000}, {0.0f, 0}, {127.0f, LocatorPos(std::trunc(48000.0 * 16256.0 / 120.0))},
                          {128.0f, LocatorPos(std::trunc(48000.0 * 16256.0 / 120.0))}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        EXPECT_TRUE(midi(QStringLiteral("Tonkopf positionieren"), k.value));
        EXPECT_EQ(control->locator(), k.expected);
    }
    host.s.arrangerSyncLocator = true;
    // The loop left the locator at 6502400, so the first 60 below is a real change and must be
    // sent on once.
    host.cutterSyncs.clear();
    EXPECT_TRUE(midi(QStringLiteral("Tonkopf positionieren"), 60.0f));
    EXPECT_EQ(host.cutterSyncs, std::vector<LocatorPos>{3072000});
    EXPECT_TRUE(midi(QStringLiteral("Tonkopf positionieren"), 60.0f));
    EXPECT_EQ(host.cutterSyncs.size(), 1u) << "an unchanged locator is not sent again";
}

TEST_F(ArrangerHotKeys, PlainKeysJumpClipToClip)
{
    // The clips start at 0, 5 and 9 seconds, the middle one on the other track, so the jumps have
    // to look across tracks.
    rebind(2, {{0, 0, 2 * kKeyRate}, {1, 5 * kKeyRate, 2 * kKeyRate}, {0, 9 * kKeyRate, kKeyRate}});
    const int next = keyIndex(QStringLiteral("Nächsten Clip anspringen"));
    const int prev = keyIndex(QStringLiteral("Vorherigen Clip anspringen"));
    // An index of -1 would only register the entries again, and it is no valid position for at().
    ASSERT_GE(next, 0);
    ASSERT_GE(prev, 0);
    EXPECT_EQ(host.s.ShortCuts().at(next)->Key(), QStringLiteral("Ctrl+Right"));
    EXPECT_EQ(host.s.ShortCuts().at(prev)->Key(), QStringLiteral("Ctrl+Left"));
    // From 1 second, inside the first clip, the jumps go to clip starts: 5, then 9, then back to
    // 5.
    control->setLocator(kKeyRate);
    EXPECT_TRUE(control->keyAction(next));
    EXPECT_EQ(control->locator(), 5 * kKeyRate);
    EXPECT_TRUE(control->keyAction(next));
    EXPECT_EQ(control->locator(), 9 * kKeyRate);
    EXPECT_TRUE(control->keyAction(prev));
    EXPECT_EQ(control->locator(), 5 * kKeyRate);
    // The MIDI jumps are the same operations.
    EXPECT_TRUE(midi(QStringLiteral("Vorherigen Clip anspringen"), 127.0f));
    EXPECT_EQ(control->locator(), 0);
}

} // namespace
