// The player by direct calls of the audio callback on the null device: the play range
// walked piece by piece, the declick fades, the state table, the track mix with gain,
// pan, mute, solo and routing, monitoring, recording, and the codes of the interface.

#include "PlayerFixture.h"

#include "basic/DeviceIOConfig.h"
#include "doc/clip/WritableClipDoc.h"
#include "engine/device/EngineState.h"
#include "engine/gain/GainRamps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace playertest;

namespace {

class Player : public PlayerFixture {};

} // namespace

TEST_F(Player, LoopModeThreeWrapsInsideABlock)
{
    // Given an inner range of 1000 frames repeated, in 512-frame blocks,
    const QString file = rampFile("r.wav", 4000);
    open(512);
    player->setArrangement(arrangementOf(file, 1));
    PieceLog log;
    player->setBlockProcessor(&log);
    ASSERT_EQ(player->setInnerRange(0, 1000), 0);
    ASSERT_EQ(player->setOuterRange(0, 4000), 0);
    ASSERT_EQ(player->setLoopMode(3), 0);
    EXPECT_EQ(player->LoopMode(), 3);
    ASSERT_EQ(player->start(), 0);
    // when three blocks play,
    const Block out = pumpMany(3);
    // then the second is 488 frames up to the range end and 24 from its start, and every
    // piece is read at its own position.
    ASSERT_GE(log.pieces.size(), 4u);
    // Three blocks make four pieces: one for the first, two for the second because of the wrap,
    // one for the third. The size check above keeps these indexes valid.
    EXPECT_EQ(log.pieces[0].position, 0);
    EXPECT_EQ(log.pieces[0].count, 512);
    // offset counts frames inside the block, position counts frames in the source. The two pieces
    // of the second block share its 512 output frames as 0 to 487 and 488 to 511.
    EXPECT_EQ(log.pieces[1].offset, 0);
    EXPECT_EQ(log.pieces[1].position, 512);
    EXPECT_EQ(log.pieces[1].count, 488);
    EXPECT_EQ(log.pieces[2].offset, 488);
    EXPECT_EQ(log.pieces[2].position, 0);
    EXPECT_EQ(log.pieces[2].count, 24);
    // Output frame 512 + 487 = 999 is the last of the range, and the next output frame is source
    // frame 0 again, with no gap and no repeated frame.
    EXPECT_EQ(out[0][512 + 487], ramp(999));
    EXPECT_EQ(out[0][512 + 488], ramp(0));
    EXPECT_EQ(out[0][512 + 511], ramp(23));
    // Three blocks are 1536 frames. Less one pass of 1000, the player stands at 536.
    EXPECT_EQ(player->PlayLocator(2), 536);
    // log is a local, so the player must drop the pointer before the test body ends.
    player->setBlockProcessor(nullptr);
}

TEST_F(Player, StartAndStopFadeOverTheirFirstAndLastFrames)
{
    const QString file = rampFile("r.wav", 20000);
    open(512);
    player->setArrangement(arrangementOf(file, 1));
    // A first start and stop brings the monitor-gain ramp to its target.
    play(player, 20000);
    pumpMany(3);
    stopByPumping(player);

    ASSERT_EQ(player->setLocator(4000), 0);
    ASSERT_EQ(player->start(), 0);
    const Block in = pump();
    for (int i = 0; i < 512; ++i) {
        const float src = ramp(4000 + i);
        // The fade-in gain is i / 256: frame 0 is silent, frame 128 is at half, and from frame 256
        // the source comes through unchanged. The tolerance below grows with the source only where
        // that exceeds 1.
        const float expected = i < 256 ? src * float(i) / 256.0f : src;
        ASSERT_NEAR(in[0][std::size_t(i)], expected, 1e-6f * std::max(1.0f, std::fabs(src))) << i;
    }
    EXPECT_LT(in[0][1], ramp(4001));
    EXPECT_EQ(in[0][300], ramp(4300));

    // This only asks for the stop. The next callback plays one more block from 4512, where the
    // first block ended, and fades its second half.
    player->requestStop();
    const Block out = pump();
    EXPECT_TRUE(player->isStopped());
    EXPECT_EQ(out[0][255], ramp(4512 + 255));
    for (int i = 256; i < 512; ++i) {
        const float src = ramp(4512 + i);
        // The gain falls from 256/256 at frame 256 to 1/256 at frame 511. The tolerance of 2/256
        // of the source allows the fade to stand up to two steps off.
        const float expected = src * float(511 - i + 1) / 256.0f;
        ASSERT_NEAR(out[0][std::size_t(i)], expected, 2.0f / 256.0f * src + 1e-6f) << i;
    }
    // One fade step at the end is 1/256, about 0.004 of the source, so a bound of one hundredth
    // leaves room for two steps but not for three.
    EXPECT_LT(std::fabs(out[0][511]), ramp(4512 + 511) / 100.0f);
    // Stopped: silence.
    const Block after = pump();
    EXPECT_EQ(after[0][0], 0.0f);
    EXPECT_EQ(after[1][511], 0.0f);
}

TEST_F(Player, StateTable)
{
    const QString file = rampFile("r.wav", 20000);
    open(512);
    EXPECT_EQ(player->State(), EngineState::Stopped);
    player->setArrangement(arrangementOf(file, 1));
    play(player, 20000);
    // starting: the stop request is withdrawn, the fade-in has not run yet
    EXPECT_TRUE(player->isStopped());
    EXPECT_FALSE(player->isStopRequested());
    // State follows the withdrawn stop request, not isStopped: right after start the player counts
    // as playing although no callback has run.
    EXPECT_EQ(player->State(), EngineState::Playing);
    pump();
    EXPECT_FALSE(player->isStopped());
    EXPECT_EQ(player->State(), EngineState::Playing);
    // start while playing changes nothing
    const LocatorPos before = player->locator();
    // A repeated start returns 0 as well. The locator can be compared exactly because nothing
    // moves it between pumps.
    EXPECT_EQ(player->start(), 0);
    EXPECT_EQ(player->locator(), before);
    player->startRecord(RecordTracks);
    // The change to Recording shows without a callback, and so does the way back: startRecord(0)
    // switches recording off while the player goes on.
    EXPECT_EQ(player->State(), EngineState::Recording);
    player->startRecord(0);
    // stopping: still playing until its fade-out ran
    player->requestStop();
    // requestStop leaves the state alone until the one pump below has run the fade-out.
    EXPECT_EQ(player->State(), EngineState::Playing);
    pump();
    EXPECT_EQ(player->State(), EngineState::Stopped);
    // no stream: 0
    base->_stopStream();
    EXPECT_EQ(player->State(), EngineState::NotRunning);
}

TEST_F(Player, GainPanMuteSoloAndExclusive)
{
    const QString file = rampFile("r.wav", 20000);
    open(512);
    ref_ptr<ArrangerDoc> arr = arrangementOf(file, 3);
    // Gains of 1, 2 and 4 give every set of audible tracks its own sum, so the factor in the
    // output tells which tracks were mixed: 7 is all three, 6 is the last two, 3 is the first two.
    arr->Track(0)->setGain(1.0f);
    arr->Track(1)->setGain(2.0f);
    arr->Track(2)->setGain(4.0f);
    player->setArrangement(arr);
    play(player, 20000);
    pumpMany(2); // past the fade-in and the monitor ramp

    struct Case {
        const char *what;
        std::function<void()> set;
        float left, right; // factors of the ramp
    };
    // The cases build on each other: each setter changes the state its predecessor left. In the
    // third the second track is still solo, which is what shows that exclusive wins over it.
    const Case cases[] = {
        {"all three", [] {}, 7, 7},
        {"second solo", [&] { arr->Track(1)->setSolo(true); }, 2, 2},
        {"exclusive over solo", [&] { player->setExclusiveTrack(arr->Track(2)); }, 4, 4},
        {"no exclusive, no solo, first muted",
         [&] {
             player->setExclusiveTrack(nullptr);
             arr->Track(1)->setSolo(false);
             arr->Track(0)->setMute(true);
         },
         6, 6},
        {"armed tracks muted",
         [&] {
             // The first track is unmuted again and the third armed, so 1 + 2 = 3 remains.
             arr->Track(0)->setMute(false);
             arr->Track(2)->setRecord(true);
             player->setMuteArmedTracks(true);
         },
         3, 3},
        {"pan -1 on the second, gain 0.5",
         [&] {
             // The third track stays armed, so the arming rule is switched off first and the track
             // is then silenced by its own mute. What remains is the second track alone.
             player->setMuteArmedTracks(false);
             arr->Track(0)->setMute(true);
             arr->Track(2)->setMute(true);
             arr->Track(1)->setGain(0.5f);
             arr->Track(1)->setPan(-1.0f);
         },
         0.5f, 0.0f},
    };
    for (const Case &c : cases) {
        c.set();
        // Gains ramp (from 0 to 4 in about 1600 frames): the fifth block stands still.
        pumpMany(4);
        const Block b = pump();
        // The locator already stands behind the block, so its first frame lies 512 earlier. Over
        // all six cases 2 + 6 * 5 = 32 blocks are pumped, 16384 frames, and the file of 20000 does
        // not end.
        const int64_t pos = player->locator() - 512;
        for (int i = 0; i < 512; i += 97) {
            EXPECT_NEAR(b[0][std::size_t(i)], c.left * ramp(pos + i), 4e-6) << c.what << " " << i;
            EXPECT_NEAR(b[1][std::size_t(i)], c.right * ramp(pos + i), 4e-6) << c.what << " " << i;
        }
        // Holds for the panned case alone. Full left keeps the gain of 0.5 there, and 20 *
        // log10(0.5) is -6.02 dB, so panning adds no boost or loss on that side.
        if (c.right == 0.0f)
            EXPECT_NEAR(20.0 * std::log10(b[0][500] / ramp(pos + 500)), -6.02, 0.01);
    }
}

TEST_F(Player, GainChangesRampOver694Frames)
{
    const QString file = rampFile("r.wav", 30000);
    open(256);
    ref_ptr<ArrangerDoc> arr = arrangementOf(file, 1);
    arr->Track(0)->setGain(0.0f);
    player->setArrangement(arr);
    play(player, 30000);
    // 1024 frames at gain 0 take the start fade and the monitor ramp out of the way, so the change
    // below is the only ramp in the measured blocks.
    pumpMany(4);
    arr->Track(0)->setGain(1.0f);
    // Taken before pumping, so b[0][i] belongs to source frame from + i. The ramp begins with the
    // first frame of the next block and runs on through three blocks of 256.
    const LocatorPos from = player->locator();
    const Block b = pumpMany(4);
    // 0 to 1 in 694 frames: the gain reaches 1 at the 694th frame, not before.
    EXPECT_LT(b[0][692], ramp(from + 692));
    EXPECT_EQ(b[0][693], ramp(from + 693));
    EXPECT_GT(b[0][346], 0.0f);
    // Frame 346 is the middle of the ramp, with a gain near 0.5. The bound of 0.75 leaves room for
    // the shape of the ramp but rules out a jump to full gain.
    EXPECT_LT(b[0][346], ramp(from + 346) * 0.75f);
}

TEST_F(Player, RoutingFallsBackAndMonoUsesOneChannel)
{
    DeviceStreamConfig routing(false);
    DeviceIOStream pair34, mono2;
    pair34.setName("out 4-5");
    // Channels count from 0 here and from 1 in the names: first channel 3 in stereo means 3 and 4,
    // named "out 4-5". A mix of 4 channels ends at index 3.
    pair34.setChannels(3, true);
    mono2.setName("out 3");
    mono2.setChannels(2, false);
    routing.insertStream(-1, pair34);
    routing.insertStream(-1, mono2);
    // A process-wide setting, so it is taken back below as soon as the measured block is pumped;
    // later tests would otherwise mix with this routing.
    Globals::AudioConfig().setStreamConfig(false, &routing);

    const QString file = rampFile("r.wav", 20000);
    open(512, 4, 4);
    ref_ptr<ArrangerDoc> arr = arrangementOf(file, 2);
    arr->Track(0)->setOutputDevice("out 4-5");
    arr->Track(1)->setOutputDevice("out 3");
    // The gain of 2 marks the second track. Channels 0 and 1 at exactly 1 times the ramp then
    // prove that none of it leaks there, and channel 2 at 2 times that nothing of the first track
    // is added.
    arr->Track(1)->setGain(2.0f);
    player->setArrangement(arr);
    play(player, 20000);
    pumpMany(2);
    const Block b = pump();
    Globals::AudioConfig().setStreamConfig(false, nullptr);
    const int64_t pos = player->locator() - 512;
    for (int i = 0; i < 512; i += 101) {
        // Channel 3 in stereo does not fit a 4-channel mix: channels 0 and 1.
        EXPECT_EQ(b[0][std::size_t(i)], ramp(pos + i)) << i;
        EXPECT_EQ(b[1][std::size_t(i)], ramp(pos + i)) << i;
        // The mono output takes channel 2 only, from its first channel.
        EXPECT_EQ(b[2][std::size_t(i)], 2.0f * ramp(pos + i)) << i;
        // Channel 3 stays silent: the stereo pair that does not fit is moved as a whole, and its
        // left half is not left on channel 3.
        EXPECT_EQ(b[3][std::size_t(i)], 0.0f) << i;
    }
}

TEST_F(Player, AStoppedEngineMonitorsTheInput)
{
    open(512);
    Globals::AudioConfig().setMonitorGain(0.5);
    player->setMonitorInput(true);
    Block in(2, std::vector<float>(512, 0.25f));
    pumpMany(1);
    pump(&in);
    // The second block with input is the measured one, after the ramp has had two blocks to
    // settle: 0.25 * 0.5 = 0.125. The player was never started and has no arrangement.
    const Block b = pump(&in);
    EXPECT_EQ(player->State(), EngineState::Stopped);
    EXPECT_FLOAT_EQ(b[0][100], 0.125f);
    EXPECT_FLOAT_EQ(b[1][511], 0.125f);
    player->setMonitorInput(false);
    pumpMany(3); // the ramp leaves the monitor gain where it was: the input is just not added
    const Block off = pump(&in);
    EXPECT_EQ(off[0][100], 0.0f);
}

TEST_F(Player, RecordInputFromARangeStartInsideABlock)
{
    if (!rmtest::haveTool("soxi"))
        GTEST_SKIP() << "soxi is missing";
    open(512);
    AudioFormat f(*fab.formatByName("Linear Wave"));
    f.sampleRate = 48000;
    f.channels = 2;
    // The samples are compared exactly after passing through 16 bits, so the ramp values must lie
    // on 16-bit steps.
    f.sampleFormat = SampleFormatCode::Int16;
    f.byteOrder = 0;
    const QString path = dir.file("rec.wav");
    ref_ptr<WritableClipDoc> target(new WritableClipDoc(f, path));
    target->setUseFilegen(false);
    target->setCreateDisplayData(false);
    ASSERT_EQ(player->setRecordFile(target, 0), 0);
    // The arguments are start and length: frames 700 to 1699. The second block gives its last 324
    // frames, the third all 512 and the fourth its first 164, together 1000.
    ASSERT_EQ(player->setRecordRange(700, 1000), 0);
    ASSERT_EQ(player->startRecord(RecordInput), 0);
    play(player, 100000);
    // Numbers the input frames in step with the player, which starts at 0, so a recorded sample
    // tells at which position it was taken.
    int64_t frame = 0;
    for (int b = 0; b < 6; ++b) {
        Block in(2, std::vector<float>(512));
        for (int i = 0; i < 512; ++i) {
            in[0][std::size_t(i)] = ramp(frame + i);
            // The right channel is the negated left one, so swapped or doubled channels show when
            // the file is read back.
            in[1][std::size_t(i)] = -ramp(frame + i);
        }
        pump(&in);
        frame += 512;
    }
    ASSERT_EQ(player->stopRecord(), 0);
    // Written completely by the time stopRecord returns.
    EXPECT_EQ(target->Length(), 1000);
    // The player lets go of the file before it is closed. Only after the close is it read by soxi,
    // whose -s prints the samples per channel as the header gives them.
    ASSERT_EQ(player->setRecordFile(nullptr, 0), 0);
    ASSERT_EQ(target->close(false), 0);
    const auto soxi = rmtest::run("soxi", {"-s", path});
    EXPECT_EQ(soxi.out.trimmed(), "1000");
    SampleBuffer back(2, 1000);
    ASSERT_EQ(target->readEx(0, 1000, back, 0, ClipReadOptions(0, -1, 0)), 1000);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(back.channel(0)[i], ramp(700 + i)) << i;
        ASSERT_EQ(back.channel(1)[i], -ramp(700 + i)) << i;
    }
}

TEST_F(Player, CodesOfTheInterface)
{
    // No stream yet: levels -948, the state 0.
    auto dev = std::make_unique<NullStreamDevice>();
    // The engine has a device but no setDeviceConfig call yet, so no stream is open. Its two
    // players have the indexes 0 and 1; 2 and -1 give a null pointer, not an error code.
    BaseEngine idle(2, std::move(dev));
    LevelInfos levels;
    RealtimeEngine *p = idle.engine(0);
    EXPECT_EQ(p->State(), EngineState::NotRunning);
    EXPECT_EQ(p->OutputLevel(levels), -948);
    EXPECT_EQ(p->ClipLevel(levels), -948);
    EXPECT_EQ(p->TrackLevel(0, levels), -948);
    EXPECT_EQ(idle.WaveInputLevel(levels), -948);
    EXPECT_EQ(idle.WaveOutputLevel(levels), -948);
    EXPECT_EQ(idle.resetMargins(), -948);
    EXPECT_EQ(idle.UIEngine(2), nullptr);
    EXPECT_EQ(idle.UIEngine(-1), nullptr);
    EXPECT_NE(idle.UIEngine(1), nullptr);
    double in = 0, out = 0;
    EXPECT_FALSE(idle.StreamLatencies(in, out));

    open(512);
    const QString file = rampFile("r.wav", 2000);
    player->setArrangement(arrangementOf(file, 2));
    // With a stream open the codes become specific: -991 for a track index past the two tracks,
    // -990 for a clip level with no clip set.
    EXPECT_EQ(player->TrackLevel(2, levels), -991);
    EXPECT_EQ(player->TrackLevel(1, levels), 0);
    EXPECT_EQ(player->ClipLevel(levels), -990);
    EXPECT_EQ(player->pause(), -996);
    EXPECT_EQ(player->resume(), -996);
    EXPECT_EQ(player->setLoopMode(5), -971);
    EXPECT_EQ(base->WaveInputLevel(levels), 0);
    EXPECT_EQ(levels.size(), 2u);
    EXPECT_TRUE(base->StreamLatencies(in, out));
    // The output latency is in frames here and equals one block.
    EXPECT_EQ(out, 512.0);
}

TEST_F(Player, DeviceConfigurationsItRefusesOrCorrects)
{
    auto dev = std::make_unique<NullStreamDevice>();
    // Kept because dev is moved into the engine, while the opened block size and rate are read
    // from the device itself.
    NullStreamDevice *d = dev.get();
    BaseEngine engine(1, std::move(dev));
    LevelInfos levels;
    struct Case {
        int inputDevice, outputDevice, frames, rate;
        int rc, openedFrames, openedRate;
    };
    // The refused cases stand first on purpose of the check that the engine is not running: one
    // engine serves all cases, and up to there nothing has been opened. Later cases reopen a
    // running stream. Frames of 0 become 512, 20000 becomes 16384, and a rate of 7999 becomes
    // 8000.
    const Case cases[] = {
        {-1, 0, 512, 48000, -971, 0, 0},
        {0, 1, 512, 48000, -971, 0, 0},
        {0, -1, 512, 48000, -971, 0, 0},
        {0, 0, 0, 48000, 0, 512, 48000},
        {0, 0, 256, 48000, 0, 256, 48000}, // the null device takes small blocks as given
        {0, 0, 1024, 48000, 0, 1024, 48000},
        {0, 0, 20000, 48000, 0, 16384, 48000},
        {0, 0, 512, 7999, 0, 512, 8000},
    };
    for (const Case &c : cases) {
        AudioDeviceConfig config;
        config.inputDevice = c.inputDevice;
        config.outputDevice = c.outputDevice;
        config.framesPerBuffer = c.frames;
        config.sampleRate = c.rate;
        EXPECT_EQ(engine.setDeviceConfig(config), c.rc) << c.inputDevice << " " << c.outputDevice;
        if (c.rc) {
            EXPECT_FALSE(engine.running());
            EXPECT_EQ(engine.WaveOutputLevel(levels), -948);
            continue;
        }
        EXPECT_TRUE(engine.running());
        EXPECT_EQ(d->framesPerBuffer(), c.openedFrames);
        EXPECT_EQ(d->params().sampleRate, c.openedRate);
        // The engine reports the corrected rate, not the one asked for, so callers must read the
        // configuration back after setting it.
        EXPECT_EQ(engine.DeviceConfig().sampleRate, c.openedRate);
    }
    // Output only: no input channels, an empty input meter list.
    AudioDeviceConfig outputOnly;
    outputOnly.outputDevice = 0;
    outputOnly.disableInput = true;
    ASSERT_EQ(engine.setDeviceConfig(outputOnly), 0);
    EXPECT_EQ(engine.DeviceConfig().inputChannels, 0);
    // No input channels is not an error: the call returns 0 with an empty list, where a missing
    // stream would give -948.
    EXPECT_EQ(engine.WaveInputLevel(levels), 0);
    EXPECT_TRUE(levels.empty());
}

TEST(PlayerRules, BufferSizes)
{
    // The second and third arguments are times in seconds: 32 / 48000 s is 32 frames, raised to
    // 64. In the next two lines the flag chooses between them, false giving the third (512 frames)
    // and true the second (256).
    EXPECT_EQ(asioFramesPerBuffer(48000, 32.0 / 48000, 0.0, true), 64);
    EXPECT_EQ(asioFramesPerBuffer(48000, 256.0 / 48000, 512.0 / 48000, false), 512);
    EXPECT_EQ(asioFramesPerBuffer(48000, 256.0 / 48000, 512.0 / 48000, true), 256);
    // 512 acts as a lower bound: 0 and 256 are raised to it, 1024 stays.
    EXPECT_EQ(multimediaFramesPerBuffer(0), 512);
    EXPECT_EQ(multimediaFramesPerBuffer(256), 512);
    EXPECT_EQ(multimediaFramesPerBuffer(1024), 1024);
}

TEST_F(Player, HistoryLengthFollowsRateAndBuffer)
{
    open(512);
    // 48000 x 2 / 512 = 187 entries: two seconds of blocks. PlayLocator(0) finds the block
    // heard now once it was pumped.
    EXPECT_EQ(player->historyLength(), 187);
    const QString file = rampFile("r.wav", 100000);
    player->setArrangement(arrangementOf(file, 1));
    play(player, 100000);
    // 200 blocks are more than the 187 entries, so the lookup below works on a history filled past
    // its length.
    pumpMany(200);
    const LocatorPos heard = player->PlayLocator(0);
    // The block heard now must lie within the last ten pumped: 190 * 512 = 97280.
    EXPECT_GT(heard, 190 * 512);
    EXPECT_LE(heard, 200 * 512);
}
