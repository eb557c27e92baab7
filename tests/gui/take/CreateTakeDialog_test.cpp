// The take dialog: what prepare() shows for a clip, what the user's choices come to, and the
// result of each button, also when a caller runs it through the scripted dialogs.

#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/timetext.h"
#include "gui/take/CreateTakeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// At this rate the default length of 3 * kRate is 144000 samples, which the clock mode writes as
// "0:03.000".
constexpr int kRate = 48000;

// Fills what both variants need and leaves the effect stack fields at their defaults; a test that
// wants a stack sets them on the returned value before prepare(). The cutter caption is given for
// both variants, so a take dialog that showed it would be noticed.
CreateTakeDialog::Setup takeSetup(int channels, bool asCutter, LocatorPos length = 3 * kRate)
{
    CreateTakeDialog::Setup s;
    s.name = "Interview (1)";
    s.channels = channels;
    s.length = length;
    s.rate = kRate;
    s.asCutter = asCutter;
    s.cutterCaption = "Zeitbereich in Cutter zusammenführen";
    return s;
}

// The time mode belongs to the whole program, and texts such as "0:03.000" are written and read in
// it. The fixture fixes it for each test and puts the old mode back, so tests in the same process
// do not depend on their order.
class TakeDialogClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come before setTimeMode(), or TearDown() would restore the clock mode
        // instead of the old one.
        _mode = timeMode();
        setTimeMode(TimeModeClock);
    }
    void TearDown() override { setTimeMode(_mode); }

private:
    int _mode = 0;
};

TEST_F(TakeDialogClock, TheTakeVariantShowsEveryTargetAndTheNameTheCutterVariantOnlyTheCutter)
{
    struct Case {
        bool asCutter;
        bool arranger, clipboard, cutter, name, again;
        const char *caption;
    };
    const Case cases[] = {
        {false, true, true, true, true, true, "Take erstellen"},
        {true, false, false, true, false, false, "Zeitbereich in Cutter zusammenführen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asCutter);
        CreateTakeDialog d;
        d.prepare(takeSetup(2, c.asCutter));
        // The dialog is never shown, so isVisible() would be false for every widget. isVisibleTo()
        // tells whether the widget would appear if the dialog did.
        EXPECT_EQ(d.buttonOkArranger->isVisibleTo(&d), c.arranger);
        EXPECT_EQ(d.buttonOkClipboard->isVisibleTo(&d), c.clipboard);
        EXPECT_EQ(d.buttonOkCutter->isVisibleTo(&d), c.cutter);
        EXPECT_EQ(d.takeNameFrame->isVisibleTo(&d), c.name);
        EXPECT_EQ(d.showAgain->isVisibleTo(&d), c.again);
        EXPECT_TRUE(d.buttonCancel->isVisibleTo(&d));
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        // Return starts the cutter button just in the cutter variant, where it is the one target
        // left.
        EXPECT_EQ(d.buttonOkCutter->isDefault(), c.asCutter);
        EXPECT_EQ(d.textEdit->text(), "Interview (1)");
        // The whole name is selected, so the first key typed replaces it.
        EXPECT_EQ(d.textEdit->selectedText(), "Interview (1)");
        EXPECT_EQ(d.timeStretchEnable->text(), "Zeitanpassung von 0:03.000 min auf");
        EXPECT_EQ(d.timeStretchDest->text(), "0:03.000");
        EXPECT_FALSE(d.timeStretchDest->isEnabled());
    }
}

// The field starts disabled, so the box is switched both ways to show that the field follows it
// back as well.
TEST_F(TakeDialogClock, TheStretchBoxEnablesTheDurationField)
{
    CreateTakeDialog d;
    d.prepare(takeSetup(2, false));
    d.timeStretchEnable->setChecked(true);
    EXPECT_TRUE(d.timeStretchDest->isEnabled());
    d.timeStretchEnable->setChecked(false);
    EXPECT_FALSE(d.timeStretchDest->isEnabled());
}

// The stack decides whether the box is visible, an active stack whether it is enabled, and the
// check mark needs an active stack and the cutter variant together. With an active stack the take
// variant therefore offers the box but leaves it unchecked.
TEST_F(TakeDialogClock, TheEffectsBoxFollowsTheStack)
{
    struct Case {
        bool hasStack, active, asCutter;
        bool visible, enabled, checked;
    };
    const Case cases[] = {
        {false, false, false, false, false, false}, {false, false, true, false, false, false},
        {true, false, false, true, false, false},   {true, false, true, true, false, false},
        {true, true, false, true, true, false},     {true, true, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hasStack << c.active << c.asCutter);
        CreateTakeDialog d;
        auto s = takeSetup(2, c.asCutter);
        s.hasFXStack = c.hasStack;
        s.fxActive = c.active;
        d.prepare(s);
        EXPECT_EQ(d.enableFX->isVisibleTo(&d), c.visible);
        // Without a stack the box is hidden, and its enabled state is left open.
        if (c.visible)
            EXPECT_EQ(d.enableFX->isEnabled(), c.enabled);
        EXPECT_EQ(d.enableFX->isChecked(), c.checked);
    }
}

// For two channels the items give -1 for stereo, 0 for mono, 1 for left and 2 for right. With one
// channel the result is 1 whatever item is set.
TEST_F(TakeDialogClock, TheChannelItemGivesTheSelectionAndAMonoClipAlwaysItsOnlyChannel)
{
    struct Case {
        int channels, item, selection;
    };
    const Case cases[] = {
        {2, CreateTakeDialog::ItemStereo, -1}, {2, CreateTakeDialog::ItemMono, 0},
        {2, CreateTakeDialog::ItemLeft, 1},    {2, CreateTakeDialog::ItemRight, 2},
        {1, CreateTakeDialog::ItemMono, 1},    {1, CreateTakeDialog::ItemStereo, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " " << c.item);
        CreateTakeDialog d;
        d.prepare(takeSetup(c.channels, false));
        if (c.channels < 2) {
            EXPECT_EQ(d.cbChannels->currentText(), "Mono");
            EXPECT_FALSE(d.cbChannels->isEnabled());
        } else {
            EXPECT_TRUE(d.cbChannels->isEnabled());
            EXPECT_EQ(d.cbChannels->currentText(), "Stereo");
        }
        // Disabling the box stops the user but not this call, so the mono cases really do reach
        // channelSelection() with different items.
        d.cbChannels->setCurrentIndex(c.item);
        EXPECT_EQ(d.channelSelection(c.channels), c.selection);
    }
}

// The ratio is the old duration divided by the new one: 3 s cut to 1.5 s gives 2.0, 3 s drawn out
// to 6 s gives 0.5. An empty, zero, negative or unreadable duration gives 1.0, and so does a clip
// of length 0, where the division would give 0.
TEST_F(TakeDialogClock, TheTempoRatioNeedsTheStretchOnAndAChangedPositiveDuration)
{
    struct Case {
        bool on;
        const char *text;
        LocatorPos length;
        double ratio;
    };
    const Case cases[] = {
        {true, "0:01.500", 3 * kRate, 2.0},  {true, "0:06", 3 * kRate, 0.5},
        {false, "0:01.500", 3 * kRate, 1.0}, {true, "0:03.000", 3 * kRate, 1.0},
        {true, "", 3 * kRate, 1.0},          {true, "0", 3 * kRate, 1.0},
        {true, "-1", 3 * kRate, 1.0},        {true, "abc", 3 * kRate, 1.0},
        {true, "0:01", 0, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CreateTakeDialog d;
        d.prepare(takeSetup(2, false, c.length));
        d.timeStretchEnable->setChecked(c.on);
        // The text is set after prepare(), which writes the clip's own length into the field.
        d.timeStretchDest->setText(c.text);
        EXPECT_DOUBLE_EQ(d.tempoRatio(c.length, kRate), c.ratio);
    }
    // A duration beyond any clock field still gives a finite, positive ratio.
    CreateTakeDialog d;
    d.prepare(takeSetup(2, false));
    d.timeStretchEnable->setChecked(true);
    d.timeStretchDest->setText("99:99:99");
    const double ratio = d.tempoRatio(3 * kRate, kRate);
    // Just the bounds are checked. A ratio of zero fails here, an infinite one fails at the upper
    // bound, and NaN fails at both.
    EXPECT_GT(ratio, 0.0);
    EXPECT_LT(ratio, 1.0);
}

// The script stands in for the user: it clicks the button and hands the result the dialog then has
// back to execDialog(). A button wired to the wrong target therefore gives the wrong number.
TEST_F(TakeDialogClock, EachButtonEndsTheDialogWithItsTarget)
{
    struct Case {
        // A pointer to member lets the table name a button before any dialog exists; each case
        // applies it to its own dialog.
        QPushButton *CreateTakeDialog::*button;
        int result;
    };
    const Case cases[] = {
        {&CreateTakeDialog::buttonCancel, CreateTakeDialog::Cancelled},
        {&CreateTakeDialog::buttonOkArranger, CreateTakeDialog::ToArranger},
        {&CreateTakeDialog::buttonOkClipboard, CreateTakeDialog::ToClipboard},
        {&CreateTakeDialog::buttonOkCutter, CreateTakeDialog::ToCutter},
    };
    for (const Case &c : cases) {
        CreateTakeDialog d;
        d.prepare(takeSetup(2, false));
        ScriptedUserDialogs dialogs;
        dialogs.answerDialog([&c](QDialog &dialog) {
            // The cast holds because the dialog passed to execDialog() below is a
            // CreateTakeDialog.
            auto &take = static_cast<CreateTakeDialog &>(dialog);
            (take.*c.button)->click();
            return take.result();
        });
        EXPECT_EQ(dialogs.execDialog(d), c.result);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].dialogName, "CreateTakeDialog");
        EXPECT_EQ(dialogs.calls()[0].caption, "Take erstellen");
    }
}

// prepare() is not called, so the shortcuts must be there from construction on.
TEST_F(TakeDialogClock, TheButtonsCarryTheirMnemonics)
{
    CreateTakeDialog d;
    EXPECT_EQ(d.buttonOkArranger->shortcut(), QKeySequence("Alt+A"));
    EXPECT_EQ(d.buttonOkClipboard->shortcut(), QKeySequence("Alt+B"));
    EXPECT_EQ(d.buttonOkCutter->shortcut(), QKeySequence("Alt+C"));
}

} // namespace
