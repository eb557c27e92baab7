// The recording window while a device thread feeds the engine in 256-frame blocks and the
// recording splits into a new file about every second: the user takes the recording so far
// to the arrangement and the pool and deletes it, fifty times. Every sample carries its own
// frame number, so each file read back tells which stretch of the input it holds: a block
// lost or doubled at a take, a split or a deletion shows, as does a file shared by a take
// and the recording that goes on.

#include "app/engine/AppEngineFixture.h"

#include "app/engine/record/RecorderPort.h"
#include "control/settings/MTSettings.h"
#include "control/settings/TextFormat.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/markers/TextMarkerList.h"
#include "recording/RecordDialog.h"
#include "recording/RecordingRules.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Frame f of the input: channel 0 holds f mod 8192, channel 1 f / 8192, each in steps of
// four 16-bit units, so that a value scaled by the input gain and rounded still decodes.
constexpr int kFrameLow = 8192;

float frameCode(int64_t frame, int channel)
{
    const int64_t part = channel == 0 ? frame % kFrameLow : frame / kFrameLow;
    return float(part * 4 - 16384) / 32768.0f;
}

int64_t decodeFrame(float low, float high, double gain)
{
    const auto part = [gain](float v) { return std::llround((double(v) * 32768.0 / gain + 16384.0) / 4.0); };
    return part(high) * kFrameLow + part(low);
}

class RecWinThreadHost : public IRecordingHost {
public:
    explicit RecWinThreadHost(MTEngine *engine) : engine(engine) {}
    std::unique_ptr<IRecorder> createRecorder() override { return std::make_unique<RecorderPort>(engine); }
    QString projectDir() const override { return QString(); }
    MTSettings *settings() const override { return const_cast<MTSettings *>(&mtSettings); }
    int inputChannelCount() const override { return 2; }
    int sampleRate() const override { return 48000; }
    bool clipTitleUsed(const QString &, bool) const override { return false; }

    MTEngine *engine;
    MTSettings mtSettings;
};

class RecordWindowThreads : public apptest::AppEngineFixture {
protected:
    void SetUp() override
    {
        apptest::AppEngineFixture::SetUp();
        // Half a second before a ten-minute boundary, always: with splitting at fixed times
        // every file ends about a second after it began.
        RecordClipDoc::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 9, 59, 500)); });
        open(256, 2);
        // The feeder runs free; the disk pass follows on its own wake-ups.
        device->setAfterCallback(nullptr, nullptr);
        engine->setCallbacksPerWake(32);
        host = std::make_unique<RecWinThreadHost>(engine.get());
        host->mtSettings.audioInProjectDir = false;
        settings.diskDir = dir.path();
        settings.recordOutsideProjectDir = true;
        settings.recordFormat = "Linear Wave";
        settings.channel = 2;
        settings.splitByTime = true;
        settings.splitFileTime = 10;
    }
    void TearDown() override
    {
        stopFeeding();
        delete window;
        host.reset();
        libraryCmdMgr().clear();
        apptest::AppEngineFixture::TearDown();
    }
    void startFeeding()
    {
        feeder = std::thread([this] {
            std::vector<float> a(256), b(256);
            int64_t frame = 0;
            while (!quit.load()) {
                for (int k = 0; k < 256; ++k) {
                    a[std::size_t(k)] = frameCode(frame + k, 0);
                    b[std::size_t(k)] = frameCode(frame + k, 1);
                }
                const float *in[2] = {a.data(), b.data()};
                if (!device->pump(in, 2, nullptr, 256)) {
                    pumpFailed = true;
                    return;
                }
                frame += 256;
                fedFrames.store(frame);
                // Faster than real time, but never faster than the disk pass can follow.
                if ((frame / 256) % 64 == 0)
                    engine->waitForAsyncPass(5000);
            }
        });
    }
    void stopFeeding()
    {
        quit = true;
        if (feeder.joinable())
            feeder.join();
    }
    // The window's poll until the feeder has fed another frames frames.
    void pollFor(int64_t frames)
    {
        const int64_t until = fedFrames.load() + frames;
        while (fedFrames.load() < until && !pumpFailed.load()) {
            window->timer();
            QThread::usleep(500);
        }
    }
    // The first input frame of each file, checking that the file holds the input from there
    // on without a gap or a repeat.
    int64_t checkFile(const QString &path, int64_t &frames)
    {
        const apptest::Block b = readFile(path);
        EXPECT_EQ(b.size(), 2u) << path.toStdString();
        if (b.size() != 2 || b[0].empty()) {
            frames = 0;
            return -1;
        }
        const double gain = recording::gainForSlider(2000, false);
        const int64_t first = decodeFrame(b[0][0], b[1][0], gain);
        for (std::size_t k = 0; k < b[0].size(); ++k) {
            const int64_t f = decodeFrame(b[0][k], b[1][k], gain);
            if (f != first + int64_t(k)) {
                ADD_FAILURE() << path.toStdString() << ": frame " << k << " holds input frame " << f << ", not "
                              << first + int64_t(k);
                break;
            }
        }
        frames = int64_t(b[0].size());
        return first;
    }

    QString logText() const
    {
        QStringList log;
        for (const auto &e : window->log().entries())
            log << (e.error ? "error: " : "") + e.text;
        return log.join('\n');
    }

    std::unique_ptr<RecWinThreadHost> host;
    RecorderSettings settings;
    RecordDialog *window = nullptr;
    std::thread feeder;
    std::atomic<bool> quit{false};
    std::atomic<bool> pumpFailed{false};
    std::atomic<int64_t> fedFrames{0};
};

} // namespace

TEST_F(RecordWindowThreads, FiftyTakesAndDeletionsWhileRecordingAndSplitting)
{
    window = new RecordDialog("Aufnahme", nullptr, "recordDialog", Qt::Window);
    window->setAnswerer([](const QString &, const QStringList &buttons) { return int(buttons.indexOf("Ja")); });
    window->setRecorderSettings(host.get(), &settings);
    ASSERT_TRUE(window->fixedTimesButton->isChecked());
    std::vector<ref_ptr<const ClipDoc>> takes;
    QObject::connect(window, &RecordDialog::addToArrangement,
                     [&takes](ref_ptr<const ClipDoc> c, LocatorPos) { takes.push_back(c); });
    QObject::connect(window, &RecordDialog::addToClipBoard,
                     [&takes](ref_ptr<const ClipDoc> c, bool, bool) { takes.push_back(c); });
    window->play();
    ASSERT_EQ(window->recorder()->State(), IRecorder::Recording) << logText().toStdString();
    startFeeding();

    QStringList deleted;
    int deletions = 0;
    for (int i = 0; i < 50 && !pumpFailed.load(); ++i) {
        // Between 0.3 and 1.5 s of audio: takes fall before, on and after the splits.
        pollFor(14400 + (i * 7919) % 57600);
        switch (i % 3) {
        case 0:
            window->cutAndPlaceAudio();
            break;
        case 1:
            window->cutAndDropAudio();
            break;
        default: {
            ref_ptr<WritableClipDoc> clip = window->recorder()->Clip();
            QStringList before;
            {
                std::unique_lock<QMutex> lock = window->recorder()->lockClip();
                for (int r = 0; r < clip->RegionCount(); ++r)
                    before << clip->Region(r)->Filename();
            }
            window->deleteAudio();
            for (const QString &f : before)
                if (!QFileInfo::exists(f))
                    deleted << f;
            ++deletions;
            break;
        }
        }
    }
    pollFor(24000);
    stopFeeding();
    ASSERT_FALSE(pumpFailed.load());
    window->stop();

    const QString log = logText();
    // A take may be refused when the disk pass is late; most are not.
    EXPECT_GE(takes.size(), 25u) << log.toStdString();
    EXPECT_GE(deleted.size(), 1) << log.toStdString();

    // The splits fired: some takes hold more than one file.
    EXPECT_TRUE(std::any_of(takes.begin(), takes.end(), [](const auto &t) { return t->RegionCount() > 1; }));
    QStringList kept;
    for (const auto &t : takes)
        for (int r = 0; r < t->RegionCount(); ++r)
            kept << t->Region(r)->Filename();
    ref_ptr<WritableClipDoc> rest = window->recorder()->Clip();
    for (int r = 0; r < rest->RegionCount(); ++r)
        kept << rest->Region(r)->Filename();
    QStringList unique = kept;
    EXPECT_EQ(unique.removeDuplicates(), 0) << kept.join('\n').toStdString();
    // (A deleted file's name comes back with the next file made on the fixed clock: what
    // the kept files hold is checked by their contents below.)

    // In the order taken, the files hold ever later input; a gap is only where a deletion was.
    int64_t next = 0;
    int gaps = 0;
    for (const QString &f : kept) {
        EXPECT_EQ(QFileInfo(f).absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << f.toStdString();
        int64_t frames = 0;
        const int64_t first = checkFile(f, frames);
        ASSERT_GE(first, next) << f.toStdString() << " repeats input already kept";
        if (first > next)
            ++gaps;
        next = first + frames;
    }
    EXPECT_LE(gaps, deletions);
    EXPECT_GT(next, 0);
}
