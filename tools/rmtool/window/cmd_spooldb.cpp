// rmtool spooldb-mix IN.wav --title T [--start F] [--length F] [--timeout S] [--lock]
// The SPOOLdb hand-over of a clip as the editor runs it: a SpooldbServer with a console
// host announces the clip of IN.wav, works off its queue every 40 ms until the production
// is saved or cancelled (or the time-out), and renders the save through the merge tools in
// "Linear Wave", 16 bit, the source's rate and channels. --lock first queues "db"/"lock".
//
// Lines: "announce: RC", "save: ID<TAB>PATH" when a save arrives, "answer: Ok|Cancel DATA"
// as the peer logged it, "file: PATH<TAB>FRAMES", "pending: 0|1", "wait-dialog: 0|1".

#include "AudioToolSetup.h"
#include "ClipInput.h"
#include "Subcommand.h"

#include "basic/UserInterface.h"
#include "basic/resultcodes.h"
#include "control/IMergeController.h"
#include "dde/SpooldbServer.h"
#include "file/AudioFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <cstdio>

namespace {

class MixController : public IMergeController {
public:
    explicit MixController(const AudioFormat &format) : _format(format) {}
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return &_format; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return QString(); }
    QString projectDir() override { return QString(); }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return SampleFormatCode::Int16; }

private:
    AudioFormat _format;
};

class MixHost : public IDatabaseHost {
public:
    MixHost(IMergeController *ctrl, QWidget *window) : _ctrl(ctrl), _window(window) {}
    QWidget *mainWindow() override { return _window; }
    void showMainWindow() override {}
    void lowerMainWindow() override {}
    void closeMainWindow() override {}
    int loadProjectFromFile(const QString &, const QString &) override { return rc::NOT_SUPPORTED; }
    int addClipFromFile(const QString &, const QString &) override { return rc::NOT_SUPPORTED; }
    IMergeController *mergeController() override { return _ctrl; }
    QString digasServiceName() override { return QString(); }
    QString digasWindowName() override { return QString(); }

private:
    IMergeController *_ctrl;
    QWidget *_window;
};

// Prints the save command when the server takes it off the queue.
class WatchedServer : public SpooldbServer {
public:
    using SpooldbServer::SpooldbServer;
    bool ended = false;
    QString savedPath;

    void handle(const DDEData &e) override
    {
        if (e.topic == QLatin1String("mixer") && e.item == QLatin1String("save")) {
            const QStringList f = e.data.split(QLatin1Char(','));
            std::printf("save: %s\t%s\n", qPrintable(f.value(0)), qPrintable(f.value(1)));
            savedPath = f.value(1);
        }
        if (e.topic == QLatin1String("mixer") && (e.item == QLatin1String("save") || e.item == QLatin1String("cancel")))
            ended = true;
        SpooldbServer::handle(e);
    }
};

int spooldbMix(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage =
        QStringLiteral("spooldb-mix IN.wav --title T [--start F] [--length F] [--timeout S] [--lock]");
    const QString title = rmtool::takeOption(args, "--title");
    const int start = rmtool::wholeArg(rmtool::takeOption(args, "--start", "0"), "--start");
    const int length = rmtool::wholeArg(rmtool::takeOption(args, "--length", "-1"), "--length");
    const double timeout = rmtool::numberArg(rmtool::takeOption(args, "--timeout", "20"), "--timeout");
    const bool lock = rmtool::takeFlag(args, "--lock");
    rmtool::expectArgs(args, 1, usage);
    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(args.at(0));
    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    const AudioFormat format = rmtool::waveFormat(fab, clip->SampleRate(), clip->Channels(), SampleFormatCode::Int16);
    MixController ctrl(format);
    QWidget window;
    window.show();
    WatchedServer server(std::make_unique<MixHost>(&ctrl, &window));
    server.onAnswer = [](const QString &item, const QString &data) {
        std::printf("answer: %s %s\n", qPrintable(item), qPrintable(data));
    };
    if (lock) {
        ddePoke(QStringLiteral("SE"), QStringLiteral("db"), QStringLiteral("lock"), QString());
        server.processQueue();
    }
    DatabaseMergeRequest request;
    request.clip = clip;
    request.title = title;
    request.start = start;
    request.length = length < 0 ? int(clip->Length()) : length;
    const int announced = server.startMerge(request);
    std::printf("announce: %d\n", announced);
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    while (announced == 0 && !server.ended && t.elapsed() < qint64(timeout * 1000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 40);
        server.processQueue();
    }
    if (!server.savedPath.isEmpty()) {
        const QString file = server.savedPath + QString::fromStdString(format.extension());
        if (AudioFile *f = fab.open(file)) {
            std::printf("file: %s\t%lld\n", qPrintable(file), (long long)f->Length());
            fab.release(f);
        }
    }
    std::printf("pending: %d\n", server.hasPendingJob() ? 1 : 0);
    std::printf("wait-dialog: %d\n", DBWaitDialog::instance() ? 1 : 0);
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("spooldb-mix", "spooldb-mix IN.wav --title T [--start F] [--length F] [--timeout S] [--lock]",
                      spooldbMix);
