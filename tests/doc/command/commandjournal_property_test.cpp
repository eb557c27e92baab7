// Whatever the user does, the journal rebuilds the document: random sessions of edits,
// groups, cancels, undos and redos are replayed into a fresh document and compared byte for
// byte; journals cut at any byte, or left by a process killed at any moment, replay to the
// state after their last complete step.

#include "../CommandTestDoc.h"
#include "../RandomEditSession.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cmdtest;

namespace {

constexpr int kSteps = 2000;

// The document after each step at which no group was open, with the journal's size then.
struct Checkpoint {
    qint64 journalSize;
    QByteArray xml;
};

struct Session {
    std::vector<Checkpoint> checkpoints;
    QByteArray finalXml;
};

// Runs the seeded session with its journal at path; records checkpoints when asked.
Session runSession(uint32_t seed, const QString &path, bool record)
{
    Session s;
    CommandManager mgr;
    ref_ptr<Doc> doc = makeDoc(4, seed);
    if (mgr.startLogging(path, doc.get(), false) != 0)
        return s;
    RandomEditSession edits(seed, mgr, doc.get());
    auto checkpoint = [&] {
        if (record && mgr.depth() == 0)
            s.checkpoints.push_back({QFileInfo(path).size(), doc->xml()});
    };
    checkpoint();
    for (int i = 0; i < kSteps; ++i) {
        edits.step();
        checkpoint();
    }
    edits.closeAllGroups();
    checkpoint();
    s.finalXml = doc->xml();
    return s;
}

// The replayed document's XML, or the replay's code as text.
QByteArray replayXml(const QString &path)
{
    CommandManager mgr;
    int r = 0;
    ref_ptr<DocumentObject> d = mgr.replayDocument(path, docKind(), &r);
    if (!d)
        return "replay failed with " + QByteArray::number(r);
    return static_cast<Doc *>(d.get())->xml();
}

// What a journal of that length must replay to: the last checkpoint it holds whole.
const QByteArray &expectedAt(const Session &s, qint64 length)
{
    const Checkpoint *best = &s.checkpoints.front();
    for (const Checkpoint &c : s.checkpoints) {
        if (c.journalSize <= length)
            best = &c;
        else
            break;
    }
    return best->xml;
}

class JournalProperty : public ::testing::Test {
protected:
    void SetUp() override { registerTestCommands(); }
    rmtest::TempDir dir;
};

TEST_F(JournalProperty, ReplayOfARandomSessionGivesTheSameDocument)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        const QString path = dir.file(QStringLiteral("session%1.xml.log").arg(seed));
        const Session s = runSession(seed, path, false);
        ASSERT_FALSE(s.finalXml.isEmpty()) << seed;
        EXPECT_EQ(replayXml(path), s.finalXml) << "seed " << seed;
    }
}

TEST_F(JournalProperty, JournalCutAtAnyByteReplaysToTheLastCompleteStep)
{
    const uint32_t seed = 7;
    const QString path = dir.file("full.xml.log");
    const Session s = runSession(seed, path, true);
    ASSERT_GT(s.checkpoints.size(), 10u);
    const QByteArray journal = rmtest::readAll(path);
    const qint64 docEnd = s.checkpoints.front().journalSize;
    ASSERT_GT(journal.size(), docEnd);

    std::mt19937 rng(seed);
    const QString cutPath = dir.file("cut.xml.log");
    for (int i = 0; i < 150; ++i) {
        const qint64 length = docEnd + qint64(rng() % uint32_t(journal.size() - docEnd + 1));
        ASSERT_TRUE(rmtest::writeAll(cutPath, journal.left(length)));
        ASSERT_EQ(replayXml(cutPath), expectedAt(s, length)) << "cut at byte " << length;
    }
}

TEST_F(JournalProperty, ProcessKilledAtAnyMomentLeavesAJournalOfCompleteSteps)
{
    const uint32_t seed = 11;
    const Session s = runSession(seed, dir.file("reference.xml.log"), true);
    const QByteArray reference = rmtest::readAll(dir.file("reference.xml.log"));

    // How long a whole session takes here, to spread the kills over it.
    QElapsedTimer timer;
    timer.start();
    runSession(seed, dir.file("timing.xml.log"), false);
    const qint64 sessionUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);

    std::mt19937 rng(seed);
    int killedInTheMiddle = 0;
    for (int i = 0; i < 12; ++i) {
        const QString path = dir.file(QStringLiteral("killed%1.xml.log").arg(i));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            runSession(seed, path, false);
            _exit(0);
        }
        usleep(useconds_t(rng() % uint32_t(sessionUs)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!QFileInfo::exists(path))
            continue; // killed before the journal was created
        const QByteArray journal = rmtest::readAll(path);
        // The killed process wrote a prefix of what the whole session writes.
        ASSERT_EQ(reference.left(journal.size()), journal) << "kill " << i;
        if (WIFSIGNALED(status) && journal.size() < reference.size())
            ++killedInTheMiddle;
        if (journal.size() < s.checkpoints.front().journalSize)
            continue; // the document element itself was not complete yet
        EXPECT_EQ(replayXml(path), expectedAt(s, journal.size())) << "kill " << i << " at byte " << journal.size();
    }
    EXPECT_GT(killedInTheMiddle, 0) << "no kill landed inside a session";
}

TEST_F(JournalProperty, MangledJournalsNeverCrashTheReplay)
{
    const QString path = dir.file("mangled-source.xml.log");
    runSession(5, path, false);
    const QByteArray journal = rmtest::readAll(path);
    const QString mangled = dir.file("mangled.xml.log");
    std::mt19937 rng(5);
    int replayed = 0;
    for (int i = 0; i < 80; ++i) {
        QByteArray data = journal;
        for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) {
            const qsizetype at = qsizetype(rng() % uint32_t(data.size()));
            switch (rng() % 3) {
            case 0: data[at] = char(rng() % 256); break;
            case 1: data.remove(at, 1 + qsizetype(rng() % 40)); break;
            default: data.insert(at, data.mid(qsizetype(rng() % uint32_t(data.size())), 30)); break;
            }
        }
        ASSERT_TRUE(rmtest::writeAll(mangled, data));
        CommandManager mgr;
        int r = 1;
        ref_ptr<DocumentObject> d = mgr.replayDocument(mangled, docKind(), &r);
        // Either a document or a code from the table, never anything in between.
        ASSERT_LE(r, 0) << i;
        ASSERT_EQ(d.isNull(), r != 0) << i;
        EXPECT_FALSE(mgr.hasUidMap());
        replayed += r == 0;
    }
    // Most single-byte damage lands in values and still replays.
    EXPECT_GT(replayed, 0);
}

} // namespace
