// Takes of a cutter's selection in the editor with the test gain plug-in in the cutter's own
// rack: the take dialog's "Effekte einrechnen" decides, sample by sample, whether the take is
// the source through the plug-in at the gain it runs at, or the source as it is, for a take
// into the pool and for one back into the cutter.

#include "EditorFixture.h"

#include "VST/FxTestUtil.h"

#include "VST/FXStackDoc.h"
#include "basic/resultcodes.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipRegion.h"
#include "gui/take/CreateTakeDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>

#include <cmath>

namespace {

class CutterTakeEffects : public rmtest::EditorFixture {
protected:
    QStringList takeFiles(const QString &dir) const
    {
        return QDir(dir).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    }
};

} // namespace

TEST_F(CutterTakeEffects, TheTakeGoesThroughTheCuttersRackExactlyWhenTheDialogSaysSo)
{
    fxtest::catalogue();
    startEditor();
    const QString dir = makeProject(QStringLiteral("Beitrag"), 2.0);
    const QString source = arrangementClip(0)->Region(0)->Filename();
    const std::vector<std::vector<float>> dry = readChannels(source);
    ASSERT_EQ(dry.size(), 1u);

    // Given the gain plug-in in the first slot of the first cutter's rack, which reports its
    // knob turned to 0.75 at the rack's first idle call (the test plug-in's stand-in for a
    // user at its editor): waited for, so that every take renders at that gain,
    const ref_ptr<FXStackDoc> stack = mt->Doc()->Cutter1FXStack();
    ASSERT_EQ(stack->Effects()[0]->setEffectDll(QStringLiteral("gain")), 0);
    const ref_ptr<FXDoc> slot = stack->Effects()[0];
    ASSERT_TRUE(slot->Loaded());
    QElapsedTimer clock;
    clock.start();
    while (slot->Effect()->EffGetParameter(0) != 0.75f && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(slot->Effect()->EffGetParameter(0), 0.75f) << "the cutter's rack gives its plug-in no idle calls";
    const float wet = 0.75f;
    mt->Settings()->askForCutterTakeName = true;

    struct Case {
        const char *what;
        bool asCutter;    // "Zeitbereich in Cutter zusammenführen" (effects ticked at first)
        bool withEffects; // the box as the user leaves it
        int button;
        float gain;       // of the take against the source
    };
    const Case cases[] = {
        {"into the pool with the effects", false, true, CreateTakeDialog::ToClipboard, wet},
        {"into the pool without them", false, false, CreateTakeDialog::ToClipboard, 1.0f},
        {"back into the cutter with the effects", true, true, CreateTakeDialog::ToCutter, wet},
        {"back into the cutter without them", true, false, CreateTakeDialog::ToCutter, 1.0f},
    };
    int track = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A clip of its own over the source for each take: one back into the cutter changes it.
        ref_ptr<ClipDoc> clip(new ClipDoc);
        ASSERT_EQ(clip->_insertRegion(0, source, 0, -1), 0);
        clip->setTitle(QStringLiteral("Quelle"));
        ASSERT_EQ(arranger()->insertClip(clip, track++, 0), 0);
        MTClipEditControl *cutter = this->cutter(0);
        cutter->setClip(clip);
        // The user clicks into the cutter (the take's progress window had the focus).
        QApplication::setActiveWindow(mt.get());
        cutter->setFocusToView();
        settle();
        const LocatorPos start = kRate / 2;
        cutter->setSelection(start, kRate);
        ASSERT_TRUE(cutter->isFocused());
        const QStringList before = takeFiles(dir);

        bool offered = false, tickedAtFirst = false;
        dialogs.clear();
        dialogs.answerDialog([&](QDialog &d) {
            auto &take = static_cast<CreateTakeDialog &>(d);
            offered = take.enableFX->isVisibleTo(&take) && take.enableFX->isEnabled();
            tickedAtFirst = take.enableFX->isChecked();
            take.enableFX->setChecked(c.withEffects);
            take.done(c.button);
            return take.result();
        });
        // When the take is made
        ASSERT_EQ(c.asCutter ? cutter->SelectionToTakeAsk() : cutter->SelectionToTake(), 0);
        settle();
        EXPECT_TRUE(offered) << "an active effect in the rack offers its effects";
        EXPECT_EQ(tickedAtFirst, c.asCutter);

        // Then its file is the selected range of the source at the case's gain, every sample.
        QStringList made = takeFiles(dir);
        for (const QString &f : before)
            made.removeOne(f);
        ASSERT_EQ(made.size(), 1) << made.join(", ").toStdString();
        const std::vector<std::vector<float>> take = readChannels(QDir(dir).filePath(made[0]));
        ASSERT_EQ(take.size(), 1u);
        ASSERT_EQ(int64_t(take[0].size()), int64_t(kRate));
        double peak = 0;
        for (std::size_t i = 0; i < take[0].size(); ++i) {
            const float expected = c.gain * dry[0][std::size_t(start) + i];
            peak = std::max(peak, double(std::fabs(take[0][i])));
            ASSERT_NEAR(take[0][i], expected, 1.5f / 32768.0f) << "frame " << i;
        }
        EXPECT_GT(peak, 0.3 * c.gain) << "the take holds the ramp, not silence";
    }
    // The plug-in ran at the same gain to the end.
    EXPECT_EQ(slot->Effect()->EffGetParameter(0), wet);
}
