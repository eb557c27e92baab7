// The test programs' own machinery: answering modal dialogs, the watchdog that ends a test that
// hangs, read-only folders for root, what JACK servers leave behind, the list ctest registers,
// the count of a run, and how a failure shows Qt's strings.

#include "support/ModalAnswer.h"
#include "support/OwnProcess.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestUtil.h"
#include "support/TestWatchdog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include <csignal>
#include <cstring>
#include <sys/sem.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the events for a while, as code does that works before it opens its dialog.
void busyFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// False once the process has ended (or is a zombie nobody reaped yet), waiting up to 10 s.
bool stillRunningAfterAWhile(qint64 pid)
{
    auto running = [pid] {
        const QByteArray stat = rmtest::readAll(QString("/proc/%1/stat").arg(pid));
        const qsizetype close = stat.lastIndexOf(')');
        return close > 0 && stat.size() > close + 2 && stat.at(close + 2) != 'Z';
    };
    QElapsedTimer clock;
    clock.start();
    while (running() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return running();
}

TEST(ModalAnswer, ADialogThatComesUpLateIsStillAnswered)
{
    // Given a watch made well before the dialog, whose first looks find nothing
    QString seen;
    rmtest::ModalAnswer<QDialog> answer([&](QDialog *dialog) {
        seen = dialog->objectName();
        dialog->done(7);
    });
    busyFor(300);
    EXPECT_FALSE(answer.answered());
    // When the dialog runs, it is answered
    QDialog dialog;
    dialog.setObjectName("spät");
    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_EQ(seen, "spät");
    EXPECT_TRUE(answer.answered());
}

TEST(ModalAnswer, APopupMenuIsAnsweredToo)
{
    QMenu menu;
    menu.addAction("Eins");
    QAction *two = menu.addAction("Zwei");
    rmtest::ModalAnswer<QMenu> answer([&](QMenu *shown) {
        shown->setActiveAction(shown->actions().at(1));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &enter);
    });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), two);
}

// The failures the watch reports, and that the modal loop returns all the same.
TEST(ModalAnswer, WhatNeverComesOrStaysOpenFailsTheTestAndEndsTheLoop)
{
    struct Case {
        const char *what;
        bool showDialog;
        const char *failure;
    };
    for (const Case &c : {Case{"a box of another kind", true, "no QMessageBox was shown within"},
                          Case{"no dialog at all", false, "no QMessageBox was shown to answer"}}) {
        SCOPED_TRACE(c.what);
        int result = -1;
        EXPECT_NONFATAL_FAILURE(
            {
                rmtest::ModalAnswer<QMessageBox> answer([](QMessageBox *box) { box->accept(); }, 300);
                if (c.showDialog) {
                    QDialog other;
                    result = other.exec();
                }
            },
            c.failure);
        if (c.showDialog)
            EXPECT_EQ(result, QDialog::Rejected);
    }
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            rmtest::ModalAnswer<QDialog> answer([](QDialog *) {}, 300);
            QDialog dialog;
            result = dialog.exec();
        },
        "the answer left the QDialog open");
    EXPECT_EQ(result, QDialog::Rejected);
}

// ---- the watchdog --------------------------------------------------------------------------

TEST(TestWatchdog, EndsOnlyWhatOutlivesItsLimit)
{
    using namespace std::chrono_literals;
    rmtest::TestWatchdog watchdog(1s);
    std::promise<std::string> expired;
    auto fired = expired.get_future();
    watchdog.setOnExpiry([&](const std::string &what) { expired.set_value(what); });
    // Armed anew before each limit runs out, and disarmed: it stays quiet.
    for (int i = 0; i < 5; ++i) {
        watchdog.arm("kurz " + std::to_string(i));
        EXPECT_EQ(fired.wait_for(200ms), std::future_status::timeout);
    }
    watchdog.disarm();
    EXPECT_EQ(fired.wait_for(1500ms), std::future_status::timeout);
    // Left armed, it names what outlived the limit.
    watchdog.arm("lang");
    ASSERT_EQ(fired.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(fired.get(), "lang");
}

TEST(TestWatchdog, ProgressStartsTheLimitOfTheSamePhaseAnew)
{
    using namespace std::chrono_literals;
    rmtest::TestWatchdog watchdog(2s);
    std::promise<std::string> expired;
    auto fired = expired.get_future();
    watchdog.setOnExpiry([&](const std::string &what) { expired.set_value(what); });
    // Progress made while disarmed arms nothing.
    watchdog.madeProgress();
    EXPECT_EQ(fired.wait_for(2500ms), std::future_status::timeout);
    // One phase that gets on for longer than the limit stays unended
    watchdog.arm("Schritte");
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fired.wait_for(250ms), std::future_status::timeout) << "step " << i;
        watchdog.madeProgress();
    }
    // until it makes no more, and is named by the name it was armed with.
    ASSERT_EQ(fired.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(fired.get(), "Schritte");
}

TEST(TestWatchdog, KillsTheProcessesTheProgramStartedAndTheirs)
{
    QProcess shell;
    shell.start("sh", {"-c", "sleep 300 & echo $!; wait"});
    ASSERT_TRUE(shell.waitForStarted(10000));
    ASSERT_TRUE(shell.waitForReadyRead(10000));
    const pid_t sleeper = pid_t(shell.readLine().trimmed().toInt());
    ASSERT_GT(sleeper, 0);
    EXPECT_GE(rmtest::killChildProcesses(), 2);
    EXPECT_TRUE(shell.waitForFinished(10000));
    // The orphaned sleep too.
    EXPECT_FALSE(stillRunningAfterAWhile(sleeper));
}

// The whole way: a test of this program that hangs is ended, named, with the exit code ctest
// reports, and the processes it started end with it.
TEST(TestWatchdog, AHangingTestEndsItsProgramAndIsNamed)
{
    if (qEnvironmentVariableIsSet("RM_WATCHDOG_CHILD")) {
        QProcess *sleeper = new QProcess;
        sleeper->start("sleep", {"300"});
        sleeper->waitForStarted(10000);
        std::printf("sleeper: %lld\n", static_cast<long long>(sleeper->processId()));
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RM_WATCHDOG_CHILD", "1");
    env.insert("RM_TEST_TIMEOUT", "5");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TestWatchdog.AHangingTestEndsItsProgramAndIsNamed"});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(120000)) << "the watchdog did not end the program";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 124);
    EXPECT_TRUE(child.readAllStandardError().contains(
        "[ TIMEOUT  ] the test TestWatchdog.AHangingTestEndsItsProgramAndIsNamed did not end within 5 s"));
    const qint64 sleeper = rmtest::lineValue(child.readAllStandardOutput(), "sleeper").toLongLong();
    ASSERT_GT(sleeper, 0);
    EXPECT_FALSE(stillRunningAfterAWhile(sleeper));
}

TEST(TestWatchdog, TheLimitComesFromTheEnvironment)
{
    struct Case {
        const char *value;
        int seconds;
    };
    const QByteArray saved = qgetenv("RM_TEST_TIMEOUT");
    const bool wasSet = qEnvironmentVariableIsSet("RM_TEST_TIMEOUT");
    for (const Case &c : {Case{nullptr, rmtest::kDefaultTestTimeoutSeconds}, Case{"", rmtest::kDefaultTestTimeoutSeconds},
                          Case{"600", 600}, Case{"0", 0}, Case{"-5", rmtest::kDefaultTestTimeoutSeconds},
                          Case{"10s", rmtest::kDefaultTestTimeoutSeconds}}) {
        if (c.value)
            qputenv("RM_TEST_TIMEOUT", c.value);
        else
            qunsetenv("RM_TEST_TIMEOUT");
        EXPECT_EQ(rmtest::testTimeoutSeconds(), c.seconds) << (c.value ? c.value : "(unset)");
    }
    if (wasSet)
        qputenv("RM_TEST_TIMEOUT", saved);
    else
        qunsetenv("RM_TEST_TIMEOUT");
}

// ---- read-only folders ---------------------------------------------------------------------

TEST(ReadOnlyFolder, NothingIsMadeRenamedOrDeletedUntilItIsUnlocked)
{
    rmtest::TempDir dir;
    const QString folder = dir.file("fest");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(rmtest::writeAll(folder + "/da.txt", "da"));
    {
        rmtest::ReadOnlyFolder lock(folder);
        ASSERT_TRUE(lock.locked()) << lock.reason().toStdString();
        EXPECT_FALSE(rmtest::writeAll(folder + "/neu.txt", "neu"));
        EXPECT_FALSE(QFile::remove(folder + "/da.txt"));
        EXPECT_FALSE(QFile::rename(folder + "/da.txt", folder + "/anders.txt"));
        EXPECT_FALSE(QDir(folder).mkdir("unter"));
        EXPECT_EQ(rmtest::readAll(folder + "/da.txt"), "da");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"da.txt"});
    }
    // Writable again once the object is gone.
    EXPECT_TRUE(rmtest::writeAll(folder + "/neu.txt", "neu"));
    EXPECT_TRUE(QFile::remove(folder + "/da.txt"));
}

TEST(ReadOnlyFolder, RootWorksInAMountNamespaceOfItsOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gets a mount namespace of its own";
    EXPECT_TRUE(rmtest::inOwnMountNamespace());
    // What this program mounts is not what the machine's first process sees.
    EXPECT_NE(QFile::symLinkTarget("/proc/self/ns/mnt"), QFile::symLinkTarget("/proc/1/ns/mnt"));
}

// ---- what JACK servers leave behind ---------------------------------------------------------

// A killed server left a segment and its entry in JACK's registry, and its slot among the
// servers. The cleanup waits for JACK's registry lock and then goes by what the registry says:
// a server that started meanwhile has taken the freed entry for a segment of the same name.
TEST(JackLeftovers, TheRegistryIsChangedOnlyUnderJacksLockAndAsItIsThen)
{
    rmtest::TempDir dir;
    QProcess ended;
    ended.start("true", {});
    ASSERT_TRUE(ended.waitForStarted(5000));
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(5000));

    // JACK's layout: a header of 24 bytes with eight server slots of 264 bytes behind it, then
    // entries of index, allocator, size and id.
    const qint64 header = 24 + 8 * 264, entry = 268;
    const qint64 slot = 24 + 2 * 264, segment = header + entry;
    QByteArray registry(int(header + 4 * entry), '\0');
    auto put32 = [&registry](qint64 at, int32_t v) { std::memcpy(registry.data() + at, &v, 4); };
    put32(16, int32_t(header));
    put32(20, int32_t(entry));
    put32(slot, int32_t(deadPid));
    const QByteArray slotName = "jack-" + QByteArray::number(::getuid()) + ":gone:";
    std::memcpy(registry.data() + slot + 4, slotName.constData(), size_t(slotName.size()));
    put32(segment + 4, int32_t(deadPid));
    put32(segment + 8, 4096);
    std::memcpy(registry.data() + segment + 12, "/jack-0-seg", 11);
    const QString registryFile = dir.file("jack-shm-registry");
    ASSERT_TRUE(rmtest::writeAll(registryFile, registry));
    ASSERT_TRUE(rmtest::writeAll(dir.file("jack-0-seg"), "segment"));

    // The test holds the lock: a semaphore of its own, at 0.
    const int semid = ::semget(IPC_PRIVATE, 1, 0600);
    ASSERT_GE(semid, 0);
    const auto removeSemaphore = qScopeGuard([semid] { ::semctl(semid, 0, IPC_RMID); });
    std::thread cleanup([&] { rmtest::removeJackLeftoversIn(dir.path(), semid, "gone", deadPid); });
    QElapsedTimer clock;
    clock.start();
    while (::semctl(semid, 0, GETNCNT) < 1 && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(::semctl(semid, 0, GETNCNT), 1) << "the cleanup does not wait for the registry's lock";
    EXPECT_TRUE(rmtest::readAll(registryFile) == registry) << "the registry changed while JACK held its lock";

    // Meanwhile a server started, freed the dead one's entry and took it for its own segment.
    QFile file(registryFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const int32_t live = int32_t(::getpid());
    ASSERT_TRUE(file.seek(segment + 4));
    ASSERT_EQ(file.write(reinterpret_cast<const char *>(&live), 4), 4);
    file.close();
    sembuf release{0, 1, 0};
    ASSERT_EQ(::semop(semid, &release, 1), 0);
    cleanup.join();

    const QByteArray after = rmtest::readAll(registryFile);
    int32_t allocator = 0, slotPid = -1;
    std::memcpy(&allocator, after.constData() + segment + 4, 4);
    std::memcpy(&slotPid, after.constData() + slot, 4);
    EXPECT_EQ(allocator, live) << "the live server's entry was freed";
    EXPECT_TRUE(QFile::exists(dir.file("jack-0-seg"))) << "the live server's segment was removed";
    EXPECT_EQ(slotPid, 0) << "the dead server's slot stays taken";
    EXPECT_EQ(::semctl(semid, 0, GETVAL), 1) << "the lock was not given back";
}

// JACK's metadata database as a killed creator leaves it: its first region without the mark
// written last. Only that one, and only once nobody has touched it for a while (a creator at
// work), is removed; a database made ready by JACK itself stays.
TEST(JackLeftovers, OnlyAMetadataDatabaseItsCreatorLeftUnfinishedIsRemoved)
{
    if (!rmtest::haveTool("jack_lsp") || !rmtest::haveTool("unshare"))
        GTEST_SKIP() << "jack_lsp or unshare is missing";
    rmtest::TempDir made;
    // A client without a server makes the database; in a /dev/shm of its own.
    const auto r = rmtest::run("unshare", {"-m", "-i", "sh", "-c",
                                           "mount -t tmpfs tmpfs /dev/shm && { JACK_NO_START_SERVER=1 jack_lsp; "
                                           "cp -r /dev/shm/jack_db-$(id -u) \"$0\"; }",
                                           made.file("ready")});
    if (!QFile::exists(made.file("ready/__db.001")))
        GTEST_SKIP() << "no mount namespace may be made here: " << r.err.constData();
    const QByteArray ready = rmtest::readAll(made.file("ready/__db.001"));
    ASSERT_GE(ready.size(), 4);
    QByteArray unmarked = ready;
    unmarked.replace(0, 4, QByteArray(4, '\0'));

    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        const char *what;
        const QByteArray *region;
        int secondsAgo;
        bool removed;
    } const cases[] = {
        {"ready, long untouched", &ready, 600, false},
        {"unmarked, long untouched", &unmarked, 600, true},
        {"unmarked, being made", &unmarked, 0, false},
        {"no database at all", nullptr, 600, false},
    };
    for (const Case &c : cases) {
        rmtest::TempDir shm;
        const QString folder = shm.file(QStringLiteral("jack_db-%1").arg(::getuid()));
        if (c.region) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(rmtest::writeAll(folder + "/__db.001", *c.region));
            ASSERT_TRUE(rmtest::writeAll(folder + "/metadata.db", "db"));
            QFile region(folder + "/__db.001");
            ASSERT_TRUE(region.open(QIODevice::ReadWrite));
            ASSERT_TRUE(region.setFileTime(now.addSecs(-c.secondsAgo), QFileDevice::FileModificationTime));
        }
        EXPECT_EQ(rmtest::removeUnfinishedJackMetadataIn(shm.path(), 5000), c.removed) << c.what;
        EXPECT_EQ(QFileInfo::exists(folder), c.region && !c.removed) << c.what;
    }
}

// ---- the list ctest registers --------------------------------------------------------------

TEST(OwnProcessList, EveryTestIsListedAndMarksMustNameOne)
{
    std::ostringstream out, err;
    EXPECT_EQ(rmtest::listTestsForCtest({{"ModalAnswer", "Grund"}, {"TestWatchdog.TheLimitComesFromTheEnvironment", "x"}},
                                        out, err),
              0)
        << err.str();
    const std::string listed = out.str();
    EXPECT_NE(listed.find("test OwnProcessList.EveryTestIsListedAndMarksMustNameOne\n"), std::string::npos);
    EXPECT_NE(listed.find("test ModalAnswer.APopupMenuIsAnsweredToo\n"), std::string::npos);
    EXPECT_NE(listed.find("own ModalAnswer\tGrund\n"), std::string::npos);
    EXPECT_NE(listed.find("own TestWatchdog.TheLimitComesFromTheEnvironment\tx\n"), std::string::npos);
    EXPECT_TRUE(err.str().empty());

    for (const char *wrong : {"KeineSuite", "ModalAnswer.KeinTest", "Modal"}) {
        std::ostringstream o, e;
        EXPECT_EQ(rmtest::listTestsForCtest({{wrong, "Tippfehler"}}, o, e), 1) << wrong;
        EXPECT_NE(e.str().find(wrong), std::string::npos);
        EXPECT_EQ(o.str().find("own "), std::string::npos);
    }
}

// ---- the count of a run ----------------------------------------------------------------------

// A build tree as ctest and the test programs leave it: the commands ctest knows, the list of
// reports with the number of tests each process runs, the reports, and ctest's log.
TEST(CountTests, GoogleTestsAreCountedFromTheirReportsAndALostReportFailsAllItsTests)
{
    rmtest::TempDir build;
    const QString results = build.file("gtest-results");
    ASSERT_TRUE(QDir().mkpath(results));
    struct Entry {
        const char *name;
        const char *report; // empty: a script, not a test program
        int count;
    };
    const Entry entries[] = {
        {"A.*", "p.A.xml", 3},       // passed, one of them skipped
        {"A.*", "q.A.xml", 2},       // a suite of the same name in another program, one failure
        {"B.*", "p.B.xml", 4},       // crashed: no report
        {"C.*", "p.C.xml", 2},       // its tests passed, the process did not (a leak at its end)
        {"D.*", "p.D.xml", 5},       // hung: the report there is an older run's
        {"E.X", "p.E.X.xml", 1},     // a test of its own that skipped
        {"translations.complete", "", 1},
        {"fuzz_replay.x", "", 1},
    };
    QByteArray ctestFile, pList, qList;
    for (const Entry &e : entries) {
        if (*e.report) {
            const QString report = results + "/" + e.report;
            ctestFile += QStringLiteral("add_test([==[%1]==] /bin/true \"--gtest_output=xml:%2\")\n")
                             .arg(e.name, report).toUtf8();
            (e.report[0] == 'p' ? pList : qList) += QStringLiteral("%1\t%2\t%3\n").arg(e.name, report).arg(e.count).toUtf8();
        } else {
            ctestFile += QStringLiteral("add_test([==[%1]==] /bin/true)\n").arg(e.name).toUtf8();
        }
    }
    ASSERT_TRUE(rmtest::writeAll(build.file("CTestTestfile.cmake"), ctestFile));
    ASSERT_TRUE(rmtest::writeAll(results + "/p.list", pList));
    ASSERT_TRUE(rmtest::writeAll(results + "/q.list", qList));
    auto report = [&](const char *name, int tests, int failures, int skipped) {
        ASSERT_TRUE(rmtest::writeAll(results + "/" + name,
                                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                    "<testsuites tests=\"%1\" failures=\"%2\" disabled=\"0\" errors=\"0\" "
                                                    "time=\"1\" name=\"AllTests\">\n"
                                                    "  <testsuite name=\"S\" tests=\"%1\" failures=\"%2\" disabled=\"0\" "
                                                    "skipped=\"%3\" errors=\"0\" time=\"1\">\n  </testsuite>\n</testsuites>\n")
                                         .arg(tests)
                                         .arg(failures)
                                         .arg(skipped)
                                         .toUtf8()));
    };
    report("p.D.xml", 5, 0, 0);
    ASSERT_EQ(rmtest::run("touch", {"-d", "1 hour ago", results + "/p.D.xml"}).exitCode, 0);
    const QString marker = results + "/.run";
    ASSERT_TRUE(rmtest::writeAll(marker, ""));
    ASSERT_EQ(rmtest::run("touch", {"-d", "1 minute ago", marker}).exitCode, 0);
    report("p.A.xml", 3, 0, 1);
    report("q.A.xml", 2, 1, 0);
    report("p.C.xml", 2, 0, 0);
    report("p.E.X.xml", 1, 0, 1);
    const QByteArray log = "      Start 1: A.*\n"
                           "1/8 Test #1: A.* ......................   Passed    0.10 sec\n"
                           "2/8 Test #2: A.* ......................***Failed    0.10 sec\n"
                           "3/8 Test #3: B.* ......................***Exception: SegFault  0.20 sec\n"
                           "4/8 Test #4: C.* ......................***Failed    0.30 sec\n"
                           "5/8 Test #5: D.* ......................***Timeout 180.00 sec\n"
                           "6/8 Test #6: E.X ......................***Skipped   0.01 sec\n"
                           "7/8 Test #7: translations.complete ....   Passed    1.00 sec\n"
                           "8/8 Test #8: fuzz_replay.x ............***Failed    1.00 sec\n"
                           "\n63% tests passed, 3 tests failed out of 8\n";
    ASSERT_TRUE(rmtest::writeAll(build.file("ctest.log"), log));

    const auto r = rmtest::run(rmtest::dataDir() + "/../../scripts/count-tests.sh",
                               {build.path(), build.file("ctest.log"), marker});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // passed: A 2, q.A 1, translations 1; failed: q.A 1, B 4, C 2, D 5, fuzz 1; skipped: A 1, E.X 1
    EXPECT_EQ(r.out.trimmed(), "4 13 2");
    for (const char *named : {"B.*", "C.*", "D.*"})
        EXPECT_TRUE(r.err.contains(named)) << named << " " << r.err.constData();
}

TEST(QtPrinters, AFailedComparisonShowsQtStringsAsText)
{
    // Given texts the tests compare: German words, quotes, line ends, bytes that are no UTF-8
    struct Case {
        const char *what;
        std::string printed;
        std::string expected;
    };
    const Case cases[] = {
        {"QString", testing::PrintToString(QStringLiteral("Grüße \"an\"\tdich\n")),
         "\"Grüße \\\"an\\\"\\tdich\\n\""},
        {"null QString", testing::PrintToString(QString()), "null QString"},
        {"QStringView", testing::PrintToString(QStringView(u"Spur")), "\"Spur\""},
        {"QLatin1String", testing::PrintToString(QLatin1String("load: 0")), "\"load: 0\""},
        {"QChar", testing::PrintToString(QChar(u'ä')), "'\"ä\"' (U+e4)"},
        {"UTF-8 bytes", testing::PrintToString(QByteArray("Sendung mit Ümlaut\r\n")),
         "\"Sendung mit Ümlaut\\r\\n\""},
        {"binary bytes", testing::PrintToString(QByteArray("RIFF\xff\x00x", 7)), "\"RIFF\\xFF\\x00x\""},
        {"a list of texts", testing::PrintToString(QStringList{"a", "b"}), "{ \"a\", \"b\" }"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.printed, c.expected) << c.what;

    // When a comparison with a C string fails, then both sides read as text, not as an
    // address or as a row of character codes
    const QString title = QStringLiteral("Projekt");
    const QByteArray line("load: 0");
    const char *expected = "load: -936";
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(title, expected), "title\n    Which is: \"Projekt\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(title, expected), "expected\n    Which is: \"load: -936\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(line, expected), "line\n    Which is: \"load: 0\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(line, expected), "expected\n    Which is: \"load: -936\"");
}

} // namespace
