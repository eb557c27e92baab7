// rmtool runs the subcommands that need neither windows nor sound cards without loading a
// window or sound library: the dynamic loader's own account of the files it maps
// (LD_DEBUG=files) names every shared library of the process. The others still run, through
// rmtool-window, which has them.

#include "support/TestUtil.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct LoadedRun {
    int exitCode = -1;
    QByteArray out;
    QStringList libraries; // the file names the loader mapped, in order
    QSet<QByteArray> processes; // the process ids the loader's lines carry
};

LoadedRun runCountingLibraries(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_DEBUG", "files");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(rmtest::rmtool(), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    LoadedRun r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    // "     12345:	file=libQt6Core.so.6 [0];  needed by ./rmtool [0]"
    for (const QByteArray &line : p.readAllStandardError().split('\n')) {
        const qsizetype at = line.indexOf("file=");
        if (at < 0)
            continue;
        r.processes.insert(line.left(line.indexOf(':')).trimmed());
        QByteArray name = line.mid(at + 5, line.indexOf(' ', at) - at - 5);
        if (name.endsWith(';'))
            name.chop(1);
        const QString file = QString::fromUtf8(name).section('/', -1);
        if (!r.libraries.contains(file))
            r.libraries.append(file);
    }
    return r;
}

// The window system, the sound cards and CD burning.
const char *const kLayerLibraries[] = {"libQt6Gui.so", "libQt6Widgets.so", "libportaudio.so", "libjack.so",
                                       "libasound.so", "libportmidi.so", "libburn.so", "libQt6SerialPort.so"};

QStringList layerLibrariesIn(const QStringList &libraries)
{
    QStringList found;
    for (const QString &l : libraries)
        for (const char *layer : kLayerLibraries)
            if (l.startsWith(QLatin1String(layer)))
                found.append(l);
    return found;
}

TEST(RmtoolLayers, SubcommandsWithoutWindowsOrSoundCardsLoadNoWindowOrSoundLibrary)
{
    rmtest::TempDir dir;
    const QString wav = dir.file("a.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "0.1", "sine", "440"}).exitCode, 0);
    const QString settingsIn = dir.file("in.pjxset");
    rmtest::writeAll(settingsIn, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MTSettings><timermsec>20</timermsec></MTSettings>\n");

    const QStringList runs[] = {
        {"info", wav},
        {"settings", settingsIn, dir.file("out.pjxset")},
        {"unpack", dir.file("nothing.rmp"), dir.file("nowhere")},
    };
    for (const QStringList &args : runs) {
        const LoadedRun r = runCountingLibraries(args);
        // The loader's account is there: the program's own libraries are in it.
        ASSERT_TRUE(r.libraries.contains("libQt6Core.so.6")) << args.join(' ').toStdString() << "\n"
                                                             << r.libraries.join(' ').toStdString();
        const QStringList layers = layerLibrariesIn(r.libraries);
        EXPECT_TRUE(layers.isEmpty()) << args.join(' ').toStdString() << " loads " << layers.join(' ').toStdString();
        EXPECT_TRUE(r.out.contains("seconds: ")) << args.join(' ').toStdString();
    }
    const LoadedRun info = runCountingLibraries({"info", wav});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_EQ(rmtest::lineValue(info.out, "frames"), "4800");
}

TEST(RmtoolLayers, WindowSubcommandsRunThroughTheWindowProgram)
{
    // "text" lays out texts for the screen: it needs the window libraries, which rmtool
    // does not have; it answers as before, from the program that has them, in the same
    // process (whoever waits for rmtool or kills it meets the program doing the work).
    const LoadedRun r = runCountingLibraries({"text", "gain", "0"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("+0.0\n")) << r.out.constData();
    EXPECT_TRUE(r.libraries.contains("libQt6Widgets.so.6")) << r.libraries.join(' ').toStdString();
    EXPECT_EQ(r.processes.size(), 1);

    // The list of subcommands names those of both programs.
    const rmtest::ProcessResult usage = rmtest::run(rmtest::rmtool(), {});
    EXPECT_EQ(usage.exitCode, 2);
    for (const char *name : {"rmtool info ", "rmtool settings ", "rmtool arrctl ", "rmtool about "})
        EXPECT_TRUE(usage.err.contains(name)) << name << "\n" << usage.err.constData();
}

} // namespace
