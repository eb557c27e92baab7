// The catalogue scan through scanner processes: the report they hand back (and what counts
// as no report), and a scan over plug-ins that crash or hang while they load, which must
// give the very file a scan in one process gives when those libraries simply do not load.

#include "VstTestUtil.h"
#include "VST/ScanReport.h"
#include "VST/ScanWorkers.h"
#include "VST/vnVSTHost.h"
#include "basic/progressFileCallBack.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

using vsttest::install;

namespace {

ScanReport::Plugin published(const QByteArray &name, int channels, int uniqueID, int flags)
{
    ScanReport::Plugin p;
    p.name = name;
    p.loaded = true;
    p.channels = channels;
    p.uniqueID = uniqueID;
    p.flags = flags;
    return p;
}

// A shell script that stands in for the scanner program: body behind "#!/bin/sh".
bool writeScanner(const QString &path, const QByteArray &body)
{
    QFile::remove(path);
    return rmtest::writeAll(path, "#!/bin/sh\n" + body) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

void expectSame(const ScanReport::Plugin &a, const ScanReport::Plugin &b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.loaded, b.loaded);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.uniqueID, b.uniqueID);
    EXPECT_EQ(a.flags, b.flags);
}

TEST(ScanReport, EveryKindReadsBackAsWritten)
{
    ScanReport failed;
    failed.loads = 1;
    ScanReport effect;
    effect.kind = ScanReport::Kind::Effect;
    effect.effect = published({}, 2, -1234567, 0x31);
    effect.loads = 1;
    ScanReport shell;
    shell.kind = ScanReport::Kind::Shell;
    // Names with blanks, line breaks, umlauts, none at all: the line format must carry them.
    shell.entries = {published("Hall mit Ümlaut", 2, 42, 16), ScanReport::Plugin{"zwei\nZeilen"},
                     published({}, 0, 0, 0), published(" end 1\n", -1, 7, 1)};
    shell.loads = 4;
    for (const ScanReport &r : {failed, effect, shell}) {
        const std::optional<ScanReport> back = parseScanReport(formatScanReport(r));
        ASSERT_TRUE(back) << formatScanReport(r).constData();
        EXPECT_EQ(back->kind, r.kind);
        EXPECT_EQ(back->loads, r.loads);
        expectSame(back->effect, r.effect);
        ASSERT_EQ(back->entries.size(), r.entries.size());
        for (size_t i = 0; i < r.entries.size(); ++i)
            expectSame(back->entries[i], r.entries[i]);
    }
}

TEST(ScanReport, AnythingElseIsNoReport)
{
    // What a scanner that crashed halfway, a plug-in that wrote into the report, or another
    // program leaves on the output.
    const char *const garbage[] = {
        "",
        "rmvstscan 1\n",
        "rmvstscan 1\neffect 2 5 16\n",                       // ended before its last line
        "rmvstscan 1\neffect 2 5 16\nend 1",                  // last line cut
        "rmvstscan 2\neffect 2 5 16\nend 1\n",                // another version
        "hallo\nrmvstscan 1\neffect 2 5 16\nend 1\n",          // plug-in output in front
        "rmvstscan 1\neffect 2 5 16\nend 1\nhallo\n",          // behind
        "rmvstscan 1\neffect 2 5\nend 1\n",
        "rmvstscan 1\neffect 2 5 16 0\nend 1\n",
        "rmvstscan 1\neffect 2 x 16\nend 1\n",
        "rmvstscan 1\neffect 2 5 +16\nend 1\n",
        "rmvstscan 1\neffect 2 5 99999999999\nend 1\n",
        "rmvstscan 1\neffect 2 5 16\nsub x41 2 5 16\nend 1\n",
        "rmvstscan 1\nfailed\nfailed\nend 1\n",
        "rmvstscan 1\nfailed\nend -1\n",
        "rmvstscan 1\nfailed\nend\n",
        "rmvstscan 1\nshell\nsub 41 2 5 16\nend 1\n",          // name without its mark
        "rmvstscan 1\nshell\nsub x4 2 5 16\nend 1\n",          // half a byte
        "rmvstscan 1\nshell\nsub x4g 2 5 16\nend 1\n",
        "rmvstscan 1\nshell\nsub x41 -\nsub x42\nend 1\n",
        "rmvstscan 1\nshell\nsub x41 2 5\nend 1\n",
        "rmvstscan 1\nshell\neffect 2 5 16\nend 1\n",
        "rmvstscan 1\nsomething\nend 1\n",
        "rmvstscan 1\r\nfailed\r\nend 1\r\n",
    };
    for (const char *text : garbage)
        EXPECT_FALSE(parseScanReport(text)) << text;
    EXPECT_TRUE(parseScanReport("rmvstscan 1\nshell\nend 1\n")) << "a shell that offers nothing";
}

// Counts the plug-ins announced, as the splash screen shows them.
struct Announced : progressFileCallBack {
    QStringList files;
    bool nextFile(const QString &source, const QString &) override
    {
        files.append(source);
        return true;
    }
    bool progress(qint64) override { return true; }
    void start(const QString &, qint64) override {}
    void finish() override {}
};

class ScanInChildren : public ::testing::Test {
protected:
    rmtest::TempDir config;
    rmtest::TempDir plugins;
    QString root;
    void SetUp() override
    {
        vnVSTHost::setCacheFile(config.file("plugins.cache"));
        vnVSTHost::setPluginDirectory(plugins.path());
        root = plugins.path() + "/";
    }
    void TearDown() override
    {
        vnVSTHost::setCacheFile(QString());
        vnVSTHost::setScanInChildren(true);
        vnVSTHost::setScanProcesses(0);
        vnVSTHost::setScannerProgram(QString());
    }
    // Puts a file that cannot load in the place of a library, with the library's time.
    void replaceByUnloadable(const QString &relative)
    {
        const QString path = plugins.file(relative);
        const QDateTime time = QFileInfo(path).lastModified();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(rmtest::writeAll(path, "keine Bibliothek\n"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
};

TEST_F(ScanInChildren, CrashingAndHangingPluginsGiveTheCatalogueOfLibrariesThatDoNotLoad)
{
    // Given good plug-ins (one a shell), two whose entry points crash and one that never
    // returns, spread over sub-directories.
    install("gain", plugins.path(), "gain.so");
    install("segv", plugins.path(), "b-segv.so");
    install("latency", plugins.path(), "Reverb/latency.so");
    install("hang", plugins.path(), "Reverb/haengt.so");
    install("crash", plugins.path(), "Reverb/Hall/abbruch.so");
    install("chunk", plugins.path(), "Reverb/Hall/chunk.so");
    install("shell", plugins.path(), "Shells/suite.so");

    // When the catalogue is built in scanner processes,
    Announced announced;
    vnVSTHost host;
    ASSERT_TRUE(vnVSTHost::scanInChildren());
    ASSERT_TRUE(QFileInfo(vnVSTHost::scannerProgram()).isExecutable()) << qPrintable(vnVSTHost::scannerProgram());
    ASSERT_EQ(host.scanPlugins(plugins.path(), &announced), 0);

    // then this process is still here, every plug-in was announced in order, the bad ones
    // are entries without effect,
    EXPECT_EQ(announced.files,
              QStringList({root + "b-segv.so", root + "gain.so", root + "Reverb/haengt.so", root + "Reverb/latency.so",
                           root + "Reverb/Hall/abbruch.so", root + "Reverb/Hall/chunk.so", root + "Shells/suite.so",
                           root + "Shells/suite.so:Shell Eins", root + "Shells/suite.so:Shell Zwei",
                           root + "Shells/suite.so:Shell Drei"}));
    for (const char *bad : {"b-segv", "haengt", "abbruch"}) {
        const auto *info = host.findPlugin(bad);
        ASSERT_NE(info, nullptr) << bad;
        EXPECT_EQ(info->channels, -1) << bad;
        EXPECT_EQ(info->uniqueID, 0) << bad;
        EXPECT_EQ(info->flags, 0) << bad;
    }
    EXPECT_EQ(host.findPlugin("Shell Zwei")->uniqueID, vst2::fourCC('R', 'm', 'S', '2'));
    EXPECT_EQ(host.findPlugin("chunk")->submenu, "Reverb/Hall/");
    // the loads are counted as if done here (the shell once and once per plug-in, each bad
    // library once),
    EXPECT_EQ(host.LoadCount(), 10);
    EXPECT_FALSE(QFile::exists(vnVSTHost::scanMarkerFile()));
    const QByteArray children = rmtest::readAll(config.file("plugins.cache"));
    EXPECT_EQ(rmtest::xmllintErrors(config.file("plugins.cache")), QString());

    // and the file is the one a scan in this process writes when those three simply do
    // not load.
    for (const char *bad : {"b-segv.so", "Reverb/haengt.so", "Reverb/Hall/abbruch.so"})
        replaceByUnloadable(bad);
    ASSERT_TRUE(QFile::remove(config.file("plugins.cache")));
    vnVSTHost::setScanInChildren(false);
    vnVSTHost serial;
    ASSERT_EQ(serial.scanPlugins(plugins.path(), nullptr), 0);
    EXPECT_EQ(serial.LoadCount(), 7);
    EXPECT_EQ(rmtest::readAll(config.file("plugins.cache")), children);

    // A second scan in children loads nothing: the bad ones stay out until they change.
    vnVSTHost::setScanInChildren(true);
    vnVSTHost again;
    ASSERT_EQ(again.scanPlugins(plugins.path(), nullptr), 0);
    EXPECT_EQ(again.LoadCount(), 0);
}

TEST_F(ScanInChildren, WithoutTheScannerProgramTheLibrariesLoadHere)
{
    install("gain", plugins.path(), "gain.so");
    install("shell", plugins.path(), "Shells/suite.so");
    vnVSTHost::setScannerProgram(config.file("fehlt/reelmonarch-vstscan"));
    vnVSTHost host;
    ASSERT_EQ(host.scanPlugins(plugins.path(), nullptr), 0);
    vnVSTHost::setScannerProgram(QString());
    EXPECT_EQ(host.catalogue().size(), 4u);
    EXPECT_EQ(host.findPlugin("gain")->channels, 2);
    EXPECT_EQ(host.LoadCount(), 5);
}

TEST_F(ScanInChildren, AScannerThatGivesNoReportLeavesAnEntryWithoutEffect)
{
    install("gain", plugins.path(), "gain.so");
    const char *const scanners[] = {
        "echo rmvstscan 1; echo effect 2 5 16",   // cut short
        "echo hallo",                             // something else
        "echo rmvstscan 1; echo failed; exit 1", // ends with a failure
        "kill -SEGV $$",                          // crashes
    };
    for (const char *body : scanners) {
        const QString script = config.file("scanner.sh");
        ASSERT_TRUE(writeScanner(script, QByteArray(body) + "\n"));
        vnVSTHost::setScannerProgram(script);
        QFile::remove(config.file("plugins.cache"));
        vnVSTHost host;
        EXPECT_EQ(host.scanPlugins(plugins.path(), nullptr), 0) << body;
        ASSERT_EQ(host.catalogue().size(), 1u) << body;
        EXPECT_EQ(host.findPlugin("gain")->channels, -1) << body;
        EXPECT_EQ(host.findPlugin("gain")->uniqueID, 0) << body;
    }

    // A scanner that ends after each library it answered: the next library goes to a fresh
    // one and is not blamed for the end.
    install("gain", plugins.path(), "zwei.so");
    const QString script = config.file("einmal.sh");
    ASSERT_TRUE(writeScanner(script, "read l\nprintf 'rmvstscan 1\\neffect 2 7 0\\nend 1\\n'\n"));
    vnVSTHost::setScannerProgram(script);
    vnVSTHost::setScanProcesses(1);
    QFile::remove(config.file("plugins.cache"));
    vnVSTHost host;
    EXPECT_EQ(host.scanPlugins(plugins.path(), nullptr), 0);
    for (const char *name : {"gain", "zwei"}) {
        ASSERT_NE(host.findPlugin(name), nullptr) << name;
        EXPECT_EQ(host.findPlugin(name)->uniqueID, 7) << name;
    }
    vnVSTHost::setScannerProgram(QString());
}

TEST_F(ScanInChildren, TheScannerReportsEachLibraryItIsGiven)
{
    install("shell", plugins.path(), "Zeile\numgebrochen/suite.so");
    const QString shell = plugins.file("Zeile\numgebrochen/suite.so");
    const QString missing = plugins.file("fehlt.so");

    // One library named on the command line.
    const auto one = rmtest::run(vnVSTHost::scannerProgram(), {"--rate", "48000", "--", shell});
    ASSERT_EQ(one.exitCode, 0) << one.err.constData();
    const std::optional<ScanReport> r = parseScanReport(one.out);
    ASSERT_TRUE(r) << one.out.constData();
    EXPECT_EQ(r->kind, ScanReport::Kind::Shell);
    ASSERT_EQ(r->entries.size(), 3u);
    EXPECT_EQ(r->entries[2].name, "Shell Drei");
    EXPECT_EQ(r->loads, 4);

    // Library after library on its input, a name with a line break among them; a line that
    // names none ends it.
    QProcess p;
    p.start(vnVSTHost::scannerProgram(), {});
    ASSERT_TRUE(p.waitForStarted());
    p.write(ScanWorkers::requestLine(missing) + ScanWorkers::requestLine(shell) + "kein Name\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype second = out.indexOf(scanReportHeader(), 1);
    ASSERT_GT(second, 0) << out.constData();
    const std::optional<ScanReport> first = parseScanReport(out.left(second));
    ASSERT_TRUE(first) << out.constData();
    EXPECT_EQ(first->kind, ScanReport::Kind::Failed);
    const std::optional<ScanReport> next = parseScanReport(out.mid(second));
    ASSERT_TRUE(next) << out.constData();
    EXPECT_EQ(next->entries.size(), 3u);
}

TEST(ScanWorkers, ALibraryThatTimedOutBesideOthersIsLoadedAgainAloneOnce)
{
    // Given two scanner processes, a time-out of 2 s, and a scanner on which "langsam" takes
    // 10 s the first time and no time the second, "haengt" forever, and every other library
    // 0.8 s (so that one is loading beside "langsam" when its time is up). The long sleeps
    // replace the shell: a killed scanner must leave no sleeping child behind that holds the
    // error channel it forwards, which kept the test's process open for 100 s after the test.
    rmtest::TempDir dir;
    const QByteArray slow = ScanWorkers::requestLine(dir.file("langsam.so")).trimmed();
    const QByteArray hangs = ScanWorkers::requestLine(dir.file("haengt.so")).trimmed();
    const QByteArray once = dir.file("einmal").toUtf8();
    const QString script = dir.file("scanner.sh");
    ASSERT_TRUE(writeScanner(script, "while read l; do\n"
                                     "  if [ \"$l\" = " + slow + " ]; then\n"
                                     "    [ -e " + once + " ] || { touch " + once + "; exec sleep 10; }\n"
                                     "  elif [ \"$l\" = " + hangs + " ]; then\n"
                                     "    exec sleep 100\n"
                                     "  else\n"
                                     "    sleep 0.8\n"
                                     "  fi\n"
                                     "  printf 'rmvstscan 1\\neffect 2 7 0\\nend 1\\n'\n"
                                     "done\n"));
    ScanWorkers workers(script, {}, 2, 2000);
    const QStringList names = {"langsam.so", "a.so", "b.so", "c.so", "d.so", "haengt.so"};
    for (const QString &name : names)
        workers.add(dir.file(name));

    // then the slow one gets a second chance alone and is answered, so is every one beside
    // it, and the hanging one, alone when its time is up, gets no second chance.
    const std::optional<ScanReport> langsam = workers.take(dir.file("langsam.so"));
    ASSERT_TRUE(langsam);
    EXPECT_EQ(langsam->effect.uniqueID, 7);
    EXPECT_TRUE(QFile::exists(dir.file("einmal")));
    for (const char *name : {"a.so", "b.so", "c.so", "d.so"})
        EXPECT_TRUE(workers.take(dir.file(name))) << name;
    EXPECT_FALSE(workers.take(dir.file("haengt.so")));
}

TEST(ScanWorkers, ScannersTakeTheHeapSettingsForLargePluginsYetTheUsersOwnWin)
{
    // The scanner processes' C library settings: ours first, so that a setting the user
    // made already (it comes later) decides.
    const QString heap =
        "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824";
    const struct {
        const char *own; // null: not set
        QString expected;
    } cases[] = {
        {nullptr, heap},
        {"", heap},
        {"glibc.malloc.check=3", heap + ":glibc.malloc.check=3"},
        {"glibc.malloc.hugetlb=0", heap + ":glibc.malloc.hugetlb=0"},
    };
    for (const auto &c : cases) {
        QProcessEnvironment base;
        base.insert("HOME", "/home/ich");
        if (c.own)
            base.insert("GLIBC_TUNABLES", c.own);
        const QProcessEnvironment env = ScanWorkers::scannerEnvironment(base);
        EXPECT_EQ(env.value("GLIBC_TUNABLES").toStdString(), c.expected.toStdString()) << (c.own ? c.own : "(none)");
        EXPECT_EQ(env.value("HOME"), "/home/ich");
    }

    // And the scanner processes do get them: this one tells by the unique id it reports.
    rmtest::TempDir dir;
    const QString script = dir.file("scanner.sh");
    ASSERT_TRUE(writeScanner(script, "case \"$GLIBC_TUNABLES\" in\n"
                                     "  glibc.malloc.hugetlb=1:*) id=1 ;;\n"
                                     "  *) id=0 ;;\n"
                                     "esac\n"
                                     "while read l; do printf 'rmvstscan 1\\neffect 2 %s 0\\nend 1\\n' $id; done\n"));
    ScanWorkers workers(script, {}, 1, 60000);
    workers.add(dir.file("gross.so"));
    const std::optional<ScanReport> report = workers.take(dir.file("gross.so"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->effect.uniqueID, 1);
}

} // namespace
