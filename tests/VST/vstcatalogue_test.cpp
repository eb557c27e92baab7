// The plug-in catalogue: scans of real plug-in trees built from the test plug-ins, the
// cache file, loads by name, and a plug-in that crashes the process that loads it (in a
// child rmtool: it would end the test program in a scan without scanner processes).

#include "VstTestUtil.h"
#include "VST/vnVSTHost.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <map>
#include <vector>

using vsttest::install;

namespace {

// Builds a small plug-in tree and a cache file of its own for each Catalogue test, then compares
// what a scan reports, what it loads and what it leaves in the cache. Cache path and plug-in
// directory are static settings of vnVSTHost, so they have to be set before a host is made. A new
// host starts from the cache file, which is why many tests make a second one to see what the first
// has written. LoadCount() tells libraries really loaded from entries taken over unchanged.
int32_t id(const char (&s)[5])
{
    // The parameter type admits only literals of four characters plus the terminating zero, so an
    // id of another length does not compile.
    return vst2::fourCC(s[0], s[1], s[2], s[3]);
}

struct Entry {
    QString submenu;
    int channels;
    int uniqueID;
    QString dllname;
};

// A multimap keeps entries of the same name apart, so a plug-in catalogued twice shows up in
// count() instead of being merged. The values are copies and stay valid without the host.
std::multimap<QString, Entry> entries(const vnVSTHost &host)
{
    std::multimap<QString, Entry> m;
    for (const auto &i : host.catalogue())
        m.emplace(i->name, Entry{i->submenu, i->channels, i->uniqueID, i->dllname});
    return m;
}

// The new time is counted from the file's own time and not from now, so it differs for certain,
// even right after the file was installed. setFileTime needs an open file, and ReadWrite opens it
// without truncating the library.
void touch(const QString &path, int secondsLater)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime t = QFileInfo(path).lastModified().addSecs(secondsLater);
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

class Catalogue : public ::testing::Test {
protected:
    rmtest::TempDir config;
    rmtest::TempDir plugins;
    QString root;
    void SetUp() override
    {
        // Comes before any host is made, so that no test reads or writes a cache outside its own
        // directory.
        vnVSTHost::setCacheFile(config.file("plugins.cache"));
        // The trailing slash lets tests append relative names and compare them with the full paths
        // in the catalogue.
        root = plugins.path() + "/";
        install("gain", plugins.path(), "gain.so");
        install("latency", plugins.path(), "Reverb/latency.so");
        install("chunk", plugins.path(), "Reverb/Hall/chunk.so");
        install("shell", plugins.path(), "Shells/suite.so");
        // Has the suffix of a library but cannot be loaded. It still gets an entry, with -1
        // channels, and does not count as a load.
        rmtest::writeAll(plugins.file("notes.so"), "keine Bibliothek\n");
        vnVSTHost::setPluginDirectory(plugins.path());
    }
    // The setting is static and outlives the fixture, so it must not go on pointing into this
    // test's directory.
    void TearDown() override { vnVSTHost::setCacheFile(QString()); }
};

// Records an automation report's effect on the slot.
struct FakeSlot : vnVSTEffectOwner {
    int changes = 0;
    void setParamsChanged(bool changed) override { changes += changed ? 1 : 0; }
};

// Records what a scan reports and cancels at a chosen file.
struct Progress : progressFileCallBack {
    qint64 total = -1;
    QStringList files;
    QString cancelAt;
    bool finished = false;
    // Returning false cancels the scan. The file is recorded first, so the list also holds the one
    // where the scan stopped. The isEmpty() test is needed because every name ends with an empty
    // string, and without it a scan with no cancelAt would stop at its first file.
    bool nextFile(const QString &source, const QString &) override
    {
        files.append(source);
        return !source.endsWith(cancelAt) || cancelAt.isEmpty();
    }
    bool progress(qint64) override { return true; }
    void start(const QString &, qint64 t) override { total = t; }
    void finish() override { finished = true; }
};

} // namespace

TEST_F(Catalogue, ProgressReportsEveryLoadAndCancelStillWritesTheCache)
{
    Progress all;
    {
        vnVSTHost host;
        host.scanPlugins(plugins.path(), &all);
    }
    // The total counts files, four libraries and the text file. The three shell plug-ins are
    // reported on top of that, so nextFile() is called eight times for a total of 5.
    EXPECT_EQ(all.total, 5);
    EXPECT_TRUE(all.finished);
    // Each directory's files before its sub-directories; shell plug-ins as "file:name".
    const QStringList expected = {root + "gain.so", root + "notes.so", root + "Reverb/latency.so",
                                  root + "Reverb/Hall/chunk.so", root + "Shells/suite.so",
                                  root + "Shells/suite.so:Shell Eins", root + "Shells/suite.so:Shell Zwei",
                                  root + "Shells/suite.so:Shell Drei"};
    EXPECT_EQ(all.files, expected);

    // With the cache in place the second scan would take its entries from there and load nothing
    // before the cancel.
    QFile::remove(config.file("plugins.cache"));
    Progress cancel;
    cancel.cancelAt = "latency.so";
    vnVSTHost host;
    host.scanPlugins(plugins.path(), &cancel);
    // The order is gain.so, notes.so, latency.so. The text file is no load, and the scan stops
    // before the third file is loaded.
    EXPECT_EQ(host.LoadCount(), 1) << "only the gain before the cancel";
    // The two are the gain and the text file, read back by a host that has not scanned.
    EXPECT_EQ(vnVSTHost().catalogue().size(), 2u) << "what was scanned is in the cache";
}

TEST_F(Catalogue, ScanCataloguesEveryLibraryByDirectory)
{
    vnVSTHost host;
    EXPECT_TRUE(host.catalogue().empty());
    ASSERT_EQ(host.scanPlugins(plugins.path(), nullptr), 0);
    const auto m = entries(host);
    ASSERT_EQ(m.size(), 7u);
    const struct {
        const char *name;
        QString submenu;
        int channels;
        int32_t uniqueID;
        QString dll;
    } expected[] = {
        {"gain", "", 2, id("RmGn"), "gain.so"},
        {"latency", "Reverb/", 2, id("RmLt"), "Reverb/latency.so"},
        {"chunk", "Reverb/Hall/", 2, id("RmCh"), "Reverb/Hall/chunk.so"},
        {"Shell Eins", "Shells/", 2, id("RmS1"), "Shells/suite.so"},
        {"Shell Zwei", "Shells/", 2, id("RmS2"), "Shells/suite.so"},
        {"Shell Drei", "Shells/", 2, id("RmS3"), "Shells/suite.so"},
        {"notes", "", -1, 0, "notes.so"},
    };
    for (const auto &e : expected) {
        // Has to be an ASSERT, since the next line dereferences the result of find().
        ASSERT_EQ(m.count(e.name), 1u) << e.name;
        const Entry &got = m.find(e.name)->second;
        EXPECT_EQ(got.submenu, e.submenu) << e.name;
        EXPECT_EQ(got.channels, e.channels) << e.name;
        EXPECT_EQ(got.uniqueID, e.uniqueID) << e.name;
        EXPECT_EQ(got.dllname, root + e.dll) << e.name;
    }
    EXPECT_TRUE(host.findPlugin("chunk")->flags & vst2::flag::ProgramChunks);
    // Sorted by submenu and name together, with capitals before small letters: "Shells/..." comes
    // before "gain", and Drei before Eins although the shell reports Eins first.
    EXPECT_EQ(host.names(), QStringList({"Reverb/Hall/chunk", "Reverb/latency", "Shells/Shell Drei",
                                         "Shells/Shell Eins", "Shells/Shell Zwei", "gain", "notes"}));
    // Four libraries, the shell once for itself and once per plug-in; the text file never.
    EXPECT_EQ(host.LoadCount(), 7);
    EXPECT_EQ(rmtest::xmllintErrors(config.file("plugins.cache")), QString());
    EXPECT_FALSE(QFile::exists(vnVSTHost::scanMarkerFile()));
}

TEST_F(Catalogue, RescanLoadsOnlyWhatChanged)
{
    {
        vnVSTHost first;
        first.scanPlugins(plugins.path(), nullptr);
    }
    // Kept as bytes, so that the comparison below notices any difference in the file and not just
    // in the entries.
    const QByteArray cache = rmtest::readAll(config.file("plugins.cache"));
    {
        vnVSTHost again;
        EXPECT_EQ(again.catalogue().size(), 7u) << "read from the cache";
        ASSERT_EQ(again.scanPlugins(plugins.path(), nullptr), 0);
        EXPECT_EQ(again.LoadCount(), 0);
        EXPECT_EQ(rmtest::readAll(config.file("plugins.cache")), cache) << "nothing changed, nothing written";
    }
    // Touched: loaded again. Moved to another directory: loaded again under its new submenu.
    // Deleted: dropped.
    touch(plugins.file("gain.so"), 5);
    // QFile::rename does not create the target directory.
    QDir().mkpath(plugins.file("Delay"));
    ASSERT_TRUE(QFile::rename(plugins.file("Reverb/latency.so"), plugins.file("Delay/latency.so")));
    ASSERT_TRUE(QFile::remove(plugins.file("Reverb/Hall/chunk.so")));
    vnVSTHost host;
    ASSERT_EQ(host.scanPlugins(plugins.path(), nullptr), 0);
    // The touched gain and the moved latency. The shell library and the text file are unchanged,
    // and the deleted chunk has nothing left to load.
    EXPECT_EQ(host.LoadCount(), 2);
    const auto m = entries(host);
    EXPECT_EQ(m.size(), 6u);
    EXPECT_EQ(m.count("chunk"), 0u);
    EXPECT_EQ(m.find("latency")->second.submenu, "Delay/");
    EXPECT_EQ(m.find("latency")->second.dllname, root + "Delay/latency.so");
    // Has not scanned, so it shows that the dropped entry is gone from the cache file and not only
    // from the memory of the other host.
    vnVSTHost reread;
    EXPECT_EQ(entries(reread).size(), 6u);
    EXPECT_EQ(reread.findPlugin("chunk"), nullptr);
}

TEST_F(Catalogue, ChangingTheDirectoryDropsEntriesOutsideIt)
{
    {
        vnVSTHost host;
        host.scanPlugins(plugins.path(), nullptr);
    }
    // Read against another directory setting, the old entries are not offered at all.
    vnVSTHost::setPluginDirectory(plugins.file("Reverb"));
    vnVSTHost host;
    for (const auto &i : host.catalogue())
        EXPECT_TRUE(i->dllname.startsWith(root + "Reverb/")) << qPrintable(i->dllname);
    // latency and chunk, the two libraries below Reverb.
    EXPECT_EQ(host.catalogue().size(), 2u);
    ASSERT_EQ(host.scanPlugins(plugins.file("Reverb"), nullptr), 0);
    EXPECT_EQ(host.LoadCount(), 2) << "the submenus are relative to the new root";
    EXPECT_EQ(host.findPlugin("chunk")->submenu, "Hall/");
    EXPECT_EQ(host.findPlugin("latency")->submenu, "");
    vnVSTHost::setPluginDirectory(plugins.path());
    // Setting the old directory again does not bring the other entries back; that takes another
    // scan of the whole tree.
    vnVSTHost back;
    EXPECT_EQ(back.catalogue().size(), 2u) << "the cache now holds only the Reverb tree";
}

TEST_F(Catalogue, SubmenuRemovesOnlyTheLeadingRootAndKeepsLetterCase)
{
    rmtest::TempDir tree;
    // The root is itself called "vst", so the name occurs twice in the path of a.so. Removing
    // every "vst/" would leave a with no submenu and c with "x/", and ignoring letter case would
    // lose the "VST/" of b.
    const QString r = tree.path() + "/vst";
    install("gain", r, "vst/a.so");
    install("gain", r, "VST/b.so");
    install("gain", r, "x/vst/c.so");
    vnVSTHost host;
    host.scanPlugins(r, nullptr);
    EXPECT_EQ(host.findPlugin("a")->submenu, "vst/");
    EXPECT_EQ(host.findPlugin("b")->submenu, "VST/");
    EXPECT_EQ(host.findPlugin("c")->submenu, "x/vst/");
}

TEST_F(Catalogue, CacheFileErrors)
{
    vnVSTHost host;
    EXPECT_EQ(host.readCatalogue("plugins", QString()), rc::EMPTY_NAME);
    EXPECT_EQ(host.readCatalogue("plugins", config.file("missing.cache")), rc::FILE_OPEN);
    // Cut off inside a closing tag, after a name was already complete. The entry begun must not
    // reach the catalogue.
    rmtest::writeAll(config.file("plugins.cache"), "<?xml version=\"1.0\"?>\n<plugins><plugin><name>x</plug");
    EXPECT_EQ(host.readCatalogue("plugins", config.file("plugins.cache")), rc::XML_SYNTAX);
    EXPECT_TRUE(host.catalogue().empty());

    // A corrupt cache is rebuilt by the next scan.
    vnVSTHost rebuilt;
    EXPECT_TRUE(rebuilt.catalogue().empty());
    ASSERT_EQ(rebuilt.scanPlugins(plugins.path(), nullptr), 0);
    EXPECT_EQ(rebuilt.LoadCount(), 7);
    EXPECT_EQ(rmtest::xmllintErrors(config.file("plugins.cache")), QString());
    EXPECT_EQ(vnVSTHost().catalogue().size(), 7u);
}

TEST_F(Catalogue, CacheEntriesWithoutTimeOrFlagsAndOfDeletedLibraries)
{
    // The two entries list their elements in different orders, so reading must go by element name
    // and not by position. The first lacks scanFileTime and flags, the second names a library that
    // does not exist. arg() fills in both places marked %1.
    const QString text = QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<plugins>
  <plugin><uniqueID>5</uniqueID><name>gain</name><dllname>%1gain.so</dllname><channels>2</channels><submenu></submenu></plugin>
  <plugin><name>weg</name><submenu></submenu><dllname>%1weg.so</dllname><scanFileTime>2020-01-01T00:00:00.000Z</scanFileTime><channels>2</channels><flags>1</flags><uniqueID>7</uniqueID></plugin>
</plugins>
)").arg(root);
    rmtest::writeAll(config.file("plugins.cache"), text.toUtf8());
    vnVSTHost host;
    ASSERT_EQ(host.catalogue().size(), 1u) << "the deleted library's entry is dropped";
    const auto *gain = host.findPlugin("gain");
    EXPECT_EQ(gain->flags, 0);
    // A made-up id, different from the one the library reports. The check after the scan can
    // therefore tell a fresh load from a kept entry.
    EXPECT_EQ(gain->uniqueID, 5);
    EXPECT_FALSE(gain->scanFileTime.isValid());
    host.scanPlugins(plugins.path(), nullptr);
    EXPECT_EQ(host.findPlugin("gain")->uniqueID, id("RmGn")) << "without a time the library is loaded again";
    EXPECT_FALSE(rmtest::readAll(config.file("plugins.cache")).contains("weg.so"));
}

TEST_F(Catalogue, ShellPluginLoadsByNameWithItsOwnId)
{
    vnVSTHost host;
    host.scanPlugins(plugins.path(), nullptr);
    EXPECT_EQ(host.dllNameOf("Shell Zwei"), root + "Shells/suite.so");
    EXPECT_EQ(host.dllNameOf("nichts"), QString());
    EXPECT_EQ(host.loadEffectByName("nichts"), nullptr);
    // Neither is the first plug-in of the shell, so a shell that ignored the requested id and gave
    // its first one would fail here.
    for (const char *name : {"Shell Zwei", "Shell Drei"}) {
        vnVSTEffect *fx = host.loadEffectByName(name);
        ASSERT_NE(fx, nullptr) << name;
        EXPECT_EQ(fx->UniqueId(), host.findPlugin(name)->uniqueID) << "the shell asked and got its id";
        EXPECT_EQ(fx->EffGetEffectName(), name);
        EXPECT_EQ(fx->inputs(), 2);
        EXPECT_EQ(host.GetAt(fx->index()), fx);
        host.unloadEffect(fx);
    }
    vnVSTEffect *gain = host.loadEffectByName("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->UniqueId(), id("RmGn"));
    EXPECT_EQ(host.OnAudioMasterCallback(gain->index(), vst2::hostop::GetNumAutomatableParameters, 0, 0, nullptr, 0),
              0x7FFF);
    EXPECT_TRUE(host.OnCanDo("supportShell"));
    EXPECT_FALSE(host.OnCanDo("sendVstMidiEvent"));
    char product[64] = {};
    EXPECT_TRUE(host.hostProductString(product));
    EXPECT_EQ(std::strlen(product), 4u);
}

TEST_F(Catalogue, AutomationReportsReachTheSlot)
{
    vnVSTHost host;
    vnVSTEffect *fx = host.loadEffect(plugins.file("gain.so"));
    ASSERT_NE(fx, nullptr);
    FakeSlot slot;
    fx->setOwner(&slot);
    // The test plug-in reports parameter 0 at 0.75 from its editor idle.
    fx->EffEditIdle();
    EXPECT_FLOAT_EQ(fx->EffGetParameter(0), 0.75f);
    EXPECT_EQ(slot.changes, 1);
    fx->EffEditIdle();
    EXPECT_EQ(slot.changes, 2) << "an unchanged value still marks the slot";
    // Without an owner the report still reaches the effect, but the slot is no longer told.
    fx->setOwner(nullptr);
    fx->EffEditIdle();
    EXPECT_EQ(slot.changes, 2);
    // Read before the unload, because fx must not be used after it.
    const int index = fx->index();
    host.unloadEffect(fx);
    EXPECT_EQ(host.GetAt(index), nullptr);
}

TEST_F(Catalogue, AutomationFromTheProcessCallReachesTheSlotOnTheGuiThreadOnly)
{
    // Given a plug-in that reports parameter 1 at 0.9 from every process call
    vnVSTHost host;
    // Needed only while the library loads. It is unset right afterwards so that plug-ins loaded
    // later do not report as well.
    qputenv("RM_VST_AUTOMATE_IN_PROCESS", "0.9");
    vnVSTEffect *fx = host.loadEffect(plugins.file("gain.so"));
    qunsetenv("RM_VST_AUTOMATE_IN_PROCESS");
    ASSERT_NE(fx, nullptr);
    FakeSlot slot;
    fx->setOwner(&slot);
    const float before = fx->EffGetParameter(1);
    // If the parameter already stood at 0.9, the checks below could not tell a delivered report
    // from a missing one.
    ASSERT_NE(before, 0.9f);
    // When it processes two blocks on the audio side
    std::vector<float> l(64, 0.5f), r(64, 0.5f);
    // The same buffers serve as input and output, so the effect processes in place.
    float *io[2] = {l.data(), r.data()};
    fx->EffProcessReplacing(io, io, 64);
    fx->EffProcessReplacing(io, io, 64);
    // Then nothing called it back or told the slot from inside the call
    EXPECT_FLOAT_EQ(fx->EffGetParameter(1), before) << "the host answered inside the process call";
    EXPECT_EQ(slot.changes, 0);
    // and the GUI thread hands both reports over
    EXPECT_EQ(host.deliverAutomation(), 2);
    EXPECT_FLOAT_EQ(fx->EffGetParameter(1), 0.9f);
    EXPECT_EQ(slot.changes, 2);
    EXPECT_EQ(host.deliverAutomation(), 0);
    // A report of an effect removed before the hand-over is dropped.
    fx->EffProcessReplacing(io, io, 64);
    fx->setOwner(nullptr);
    host.unloadEffect(fx);
    // The report is still taken from the queue and counted, although its effect no longer exists.
    EXPECT_EQ(host.deliverAutomation(), 1);
}

TEST_F(Catalogue, CrashingPluginIsRecordedAndSkippedAfterwards)
{
    const QString tool = rmtest::rmtool();
    ASSERT_TRUE(QFile::exists(tool));
    rmtest::TempDir tree, xdg, loads;
    // The prefixes fix the scan order: the crash comes before the gain is loaded, which the order
    // of lines in the log confirms at the end.
    install("crash", tree.path(), "a-crash.so");
    install("gain", tree.path(), "b-gain.so");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", xdg.path().toUtf8());
    qputenv("RM_VST_LOAD_LOG", loads.file("log").toUtf8());
    const QString cache = xdg.path() + "/reelMonarch/plugins.cache";
    const QString marker = xdg.path() + "/reelMonarch/plugins.scanning";

    // Loaded in the scanning process itself, the crash ends it; the marker names the library.
    const auto crashed = rmtest::run(tool, {"vst-scan", "--in-process", tree.path()});
    EXPECT_NE(crashed.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(rmtest::readAll(marker)).trimmed(), tree.path() + "/a-crash.so");
    // The process ended before it could write a cache, so the marker is all that the next run has
    // to go by.
    EXPECT_FALSE(QFile::exists(cache));

    // This run finds the marker, records the library named there with -1 channels without loading
    // it, and goes on to the gain. That is why it reports a single load.
    const auto next = rmtest::run(tool, {"vst-scan", "--in-process", tree.path()});
    EXPECT_EQ(next.exitCode, 0) << next.err.constData();
    EXPECT_TRUE(next.out.contains("a-crash\t\t-1\t0\t" + (tree.path() + "/a-crash.so").toUtf8())) << next.out.constData();
    EXPECT_TRUE(next.out.contains("b-gain\t\t2\t16\t")) << next.out.constData();
    EXPECT_TRUE(next.err.contains("loads: 1")) << next.err.constData();
    EXPECT_FALSE(QFile::exists(marker));

    const auto third = rmtest::run(tool, {"vst-scan", "--in-process", tree.path()});
    EXPECT_EQ(third.exitCode, 0);
    // The crasher's entry is now in the cache like any other, so the unchanged file is not tried
    // again even though the marker is gone.
    EXPECT_TRUE(third.err.contains("loads: 0")) << third.err.constData();
    EXPECT_EQ(rmtest::xmllintErrors(cache), QString());
    // Counted from inside the plug-ins: the crasher once, the gain once.
    EXPECT_EQ(rmtest::readAll(loads.file("log")), "crash\ngain\n");

    qunsetenv("RM_VST_LOAD_LOG");
    // A null value means the variable was not set before, so it is removed and not set to an empty
    // one. The environment belongs to the whole test program, and later tests would see what is
    // left in it.
    if (oldXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldXdg);
}

TEST_F(Catalogue, CrashingPluginInAScannerProcessIsRecordedAtOnce)
{
    const QString tool = rmtest::rmtool();
    rmtest::TempDir tree, xdg, loads;
    install("crash", tree.path(), "a-crash.so");
    install("segv", tree.path(), "c-segv.so");
    install("gain", tree.path(), "b-gain.so");
    // Given to the child processes only. The test program's own environment stays as it is, and
    // nothing has to be restored at the end.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", xdg.path());
    env.insert("RM_VST_LOAD_LOG", loads.file("log"));
    const QString cache = xdg.path() + "/reelMonarch/plugins.cache";

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(tool, {"vst-scan", tree.path()});
    ASSERT_TRUE(first.waitForFinished(60000));
    const QByteArray out = first.readAllStandardOutput();
    const QByteArray err = first.readAllStandardError();
    // The crashes hit the scanner processes, so the tool itself ends normally and catalogues all
    // three libraries in its first run.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << err.constData();
    EXPECT_TRUE(out.contains("a-crash\t\t-1\t0\t" + (tree.path() + "/a-crash.so").toUtf8())) << out.constData();
    EXPECT_TRUE(out.contains("c-segv\t\t-1\t0\t" + (tree.path() + "/c-segv.so").toUtf8())) << out.constData();
    EXPECT_TRUE(out.contains("b-gain\t\t2\t16\t")) << out.constData();
    // Here the two crashing libraries count as loads too, since each was tried in this run.
    EXPECT_TRUE(err.contains("loads: 3")) << err.constData();
    EXPECT_EQ(rmtest::xmllintErrors(cache), QString());

    QProcess again;
    again.setProcessEnvironment(env);
    again.start(tool, {"vst-scan", tree.path()});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(again.readAllStandardError().contains("loads: 0"));
    // Counted from inside the plug-ins (in whatever order the scanners got there).
    QList<QByteArray> lines = rmtest::readAll(loads.file("log")).split('\n');
    std::sort(lines.begin(), lines.end());
    // One line each after two scans, so neither library was loaded a second time. The segv plug-in
    // leaves no line, although its load was counted above.
    EXPECT_EQ(lines, QList<QByteArray>({"", "crash", "gain"}));
}
