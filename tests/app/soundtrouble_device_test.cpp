// The sound-card watch over the application engine on a card the test unplugs: the stream
// stops calling back and no stream opens until the card is back. Every check must
// reinitialise again by the user's policy, for as long as the card is gone; the UI ticks and
// the 3000 ms checks are driven by the test.

#include "ControllerFixture.h"

#include "app/shell/window/SoundProblemWatch.h"
#include "app/engine/ApplicationProjectEngine.h"
#include "dialogs/settings/SettingsDialog.h"
#include "engine/device/AudioStreamDevice.h"

#include <QLabel>
#include <QTabWidget>

namespace {

// The null device, which the test can unplug: its stream then stands still, and opening
// one fails as PortAudio fails without its server.
class UnpluggableCard : public NullStreamDevice {
public:
    int open(const Params &params, Callback callback, void *user) override
    {
        return unplugged ? -9999 : NullStreamDevice::open(params, callback, user);
    }
    bool isActive() override { return !unplugged && NullStreamDevice::isActive(); }
    bool unplugged = false;
};

// The application engine on that card, counting the configurations it is given.
class EngineOnCard : public ApplicationProjectEngine {
public:
    using ApplicationProjectEngine::ApplicationProjectEngine;
    int setDeviceConfig(const AudioDeviceConfig &config) override
    {
        ++configurations;
        lastResult = ApplicationProjectEngine::setDeviceConfig(config);
        return lastResult;
    }

    int configurations = 0;
    int lastResult = 0;
};

class SoundTroubleOnACard : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        setProjectEngineFactory([this](MT *owner) {
            auto dev = std::make_unique<UnpluggableCard>();
            card = dev.get();
            auto e = std::make_unique<EngineOnCard>(owner, std::move(dev));
            onCard = e.get();
            return e;
        });
    }
    bool red() const
    {
        QLabel *l = mt->sampleRateLabel();
        return l->autoFillBackground() && l->palette().color(QPalette::Window) == QColor(Qt::red);
    }
    // One block of the card, then one UI tick.
    void playingTick()
    {
        ASSERT_TRUE(card->pump(nullptr, 0, nullptr));
        mt->timer();
    }

    UnpluggableCard *card = nullptr;
    EngineOnCard *onCard = nullptr;
};

} // namespace

TEST_F(SoundTroubleOnACard, WhileTheCardIsGoneEveryCheckReinitialisesAgain)
{
    struct Case {
        const char *what;
        int mode;
        bool asks;
    };
    for (const Case &c : {Case{"automatisch", 2, false}, Case{"nachfragen, Reinitialisieren", 1, true}}) {
        SCOPED_TRACE(c.what);
        settings([&c](MTSettings &s) {
            s.soundProblemMode = c.mode;
            s.audioDeviceConfig.inputDevice = 0;
            s.audioDeviceConfig.outputDevice = 0;
            s.audioDeviceConfig.framesPerBuffer = 512;
        });
        dialogs.clear();
        make();
        ASSERT_EQ(onCard->lastResult, 0) << "the settings do not open the card";
        EXPECT_EQ(mt->settingsDialog(), nullptr);

        // Given a card that plays,
        playingTick();
        EXPECT_FALSE(red());
        EXPECT_FALSE(mt->soundProblemWatch()->checkPending());

        // when it is unplugged,
        card->unplugged = true;
        mt->timer();
        EXPECT_TRUE(red());
        ASSERT_TRUE(mt->soundProblemWatch()->checkPending());

        // then every check reinitialises (after asking, when the user wants to be asked);
        // each one fails, the label stays red and the next tick schedules the next check.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            if (c.asks)
                dialogs.answerButton(SoundProblemWatch::Reinitialise);
            const int before = onCard->configurations;
            mt->soundProblems(); // the check of 3000 ms is due
            EXPECT_EQ(onCard->configurations, before + 1);
            EXPECT_NE(onCard->lastResult, 0);
            mt->timer();
            EXPECT_TRUE(red());
            EXPECT_TRUE(mt->soundProblemWatch()->checkPending());
        }
        EXPECT_EQ(dialogs.calls().size(), c.asks ? 3u : 0u);
        EXPECT_EQ(dialogs.unexpectedCalls(), 0);

        // Plugged in again, the next check brings the stream back and the label goes normal.
        card->unplugged = false;
        if (c.asks)
            dialogs.answerButton(SoundProblemWatch::Reinitialise);
        mt->soundProblems();
        EXPECT_EQ(onCard->lastResult, 0);
        playingTick();
        EXPECT_FALSE(red());
        EXPECT_FALSE(mt->soundProblemWatch()->checkPending());
        mt.reset();
    }
}

TEST_F(SoundTroubleOnACard, AFirstStartWithoutAnyCardAsksNothingUntilOneIsChosen)
{
    // Given a machine on which no sound card can be seen (no sound server runs) and a user
    // who has chosen none, who wants to be asked about trouble,
    soundCards.cards.clear();
    settings([](MTSettings &s) {
        s.soundProblemMode = 1;
        s.audioDeviceConfig.inputDevice = -1;
        s.audioDeviceConfig.outputDevice = -1;
    });
    // when the program starts and its UI ticks on for longer than a check takes,
    make();
    ASSERT_NE(onCard->lastResult, 0) << "the engine was given a card";
    for (int tick = 0; tick < 5; ++tick)
        mt->timer();
    // then the settings dialog waits on its audio page for a card to be chosen,
    ASSERT_NE(mt->settingsDialog(), nullptr);
    EXPECT_EQ(mt->settingsDialog()->tabWidget->currentIndex(), int(SettingsDialog::AudioPage));
    // and no trouble is shown or asked about, not even at a click on the label: no card
    // has stopped talking, and reinitialising a configuration without one cannot help.
    EXPECT_FALSE(red());
    EXPECT_FALSE(mt->soundProblemWatch()->checkPending());
    mt->soundProblems();
    EXPECT_TRUE(dialogs.calls().empty());

    // Once a card is chosen that does not open, its trouble is shown and asked about; the
    // answer "Nichts tun" is the last question while the trouble lasts.
    card->unplugged = true;
    mt->Settings()->audioDeviceConfig.outputDevice = 0;
    mt->Settings()->audioDeviceConfig.disableInput = true;
    EXPECT_NE(mt->applyAudioIOSettings(), 0);
    mt->timer();
    EXPECT_TRUE(red());
    ASSERT_TRUE(mt->soundProblemWatch()->checkPending());
    dialogs.answerButton(SoundProblemWatch::DoNothing);
    mt->soundProblems();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    for (int tick = 0; tick < 5; ++tick)
        mt->timer();
    EXPECT_TRUE(red());
    EXPECT_FALSE(mt->soundProblemWatch()->checkPending());
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}
