/*
 * Exercises packing a project folder into one WAV file and unpacking it again. The helpers at the
 * top build archives as raw bytes, so the reader is held to a fixed layout and can be fed entries
 * that a packer would not write. The fixture gives each test its own temporary folder and installs
 * the function that writes the empty WAV header, which packing depends on. The tests then go
 * through good and broken archives, links in the target, an unpack interrupted at each step,
 * cancelling, round trips, large files and packing errors. Failures are judged by the return code
 * and by what is left on disk.
 */
#include "basic/fileutil.h"
#include "basic/resultcodes.h"
#include "basic/singlefile.h"

#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// ---- archives written byte by byte, independently of the code under test ----------------

void be32(QByteArray &out, quint32 v)
{
    // The casts to char keep the low eight bits of each shift, so 44 becomes 00 00 00 2c whatever
    // the machine's own byte order.
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The 44 bytes of an empty one-channel 16-bit PCM WAV file at 48000 Hz.
QByteArray emptyWaveHeader()
{
    auto le32 = [](QByteArray &o, quint32 v) { o.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24)); };
    auto le16 = [](QByteArray &o, quint16 v) { o.append(char(v)).append(char(v >> 8)); };
    QByteArray h("RIFF");
    // The RIFF size counts what follows its own field: 44 - 8 = 36 for a file without samples.
    le32(h, 36);
    h += "WAVEfmt ";
    le32(h, 16);
    le16(h, 1);
    le16(h, 1);
    le32(h, 48000);
    // Bytes per second: 48000 frames of one 2-byte sample make 96000. The 2 after it is the frame
    // size.
    le32(h, 96000);
    le16(h, 2);
    le16(h, 16);
    h += "data";
    le32(h, 0);
    return h;
}

// One archive entry before it is turned into bytes. The size is kept apart from the content so
// that a test can make the two disagree, and nullName replaces the name's length with the null
// marker.
struct Entry {
    QString name;
    QDateTime time;
    qint32 size;
    QByteArray content;
    bool nullName = false;
};

// Lays out one entry: name length, name in big-endian UTF-16, Julian day, milliseconds since
// midnight, content size, then the content. The numbers are 32 bits wide, so an entry takes 4 + 2
// * name length + 12 bytes before its content.
QByteArray entryBytes(const Entry &e)
{
    QByteArray out;
    if (e.nullName) {
        // QDataStream writes a null QString as this length with no characters behind it, which
        // differs from the length 0 of an empty string.
        be32(out, 0xffffffffu);
    } else {
        // The length counts bytes, not characters: "a.wav" gives 10.
        be32(out, quint32(e.name.size() * 2));
        for (QChar c : e.name)
            out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    be32(out, quint32(e.time.date().toJulianDay()));
    be32(out, quint32(e.time.time().msecsSinceStartOfDay()));
    // A negative size survives as its bit pattern: -3 is written as ff ff ff fd.
    be32(out, quint32(e.size));
    return out + e.content;
}

// Entries start at byte 52: 44 of WAV header, 4 of "DAVD" and 4 of a zero number. They follow each
// other with neither a count nor an end mark, so only the end of the file ends the list.
QByteArray archive(const QList<Entry> &entries)
{
    QByteArray out = emptyWaveHeader() + "DAVD";
    be32(out, 0);
    for (const Entry &e : entries)
        out += entryBytes(e);
    return out;
}

// Makes an entry whose size tells the truth. Tests that need a wrong one change the field
// afterwards.
Entry file(const QString &name, const QByteArray &content, const QDateTime &time)
{
    return Entry{name, time, qint32(content.size()), content};
}

// The odd milliseconds are deliberate ballast for the comparisons: a time rounded to whole seconds
// on its way through the archive would not be equal.
const QDateTime kTime = QDateTime(QDate(2019, 11, 23), QTime(14, 5, 6, 789));

// A progress callback that records the calls and can refuse to go on, either when a file is
// announced or while its bytes are copied. Returning false is what cancels.
struct Cancel : progressFileCallBack {
    int files = 0;
    QStringList targets;
    bool cancelInNextFile = false;
    bool cancelInProgress = false;
    bool nextFile(const QString &, const QString &target) override
    {
        // Counted before the answer is given, so a file that is refused here still counts as one.
        ++files;
        targets << target;
        return !cancelInNextFile;
    }
    bool progress(qint64) override { return !cancelInProgress; }
    void start(const QString &, qint64) override {}
    void finish() override {}
};

class SingleFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The header comes from a function set from outside. This one writes the same 44 bytes the
        // handmade archives begin with and reports success as 0.
        setEmptyWaveWriter([](const QString &path) {
            return rmtest::writeAll(path, emptyWaveHeader()) ? 0 : rc::FILE_WRITE;
        });
    }
    void TearDown() override { setEmptyWaveWriter({}); }

    rmtest::TempDir tmp;
    QString unpackDir() const { return tmp.file("out"); }
    // Hidden files are listed too, so a leftover with a leading dot would show up. QDir::Name
    // sorts by case, which puts "Take" before "project" in the expected lists.
    QStringList unpacked() const { return QDir(unpackDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(SingleFile, UnpacksNamesContentsAndTimes)
{
    const QByteArray big(70000, 'b'); // more than two copy blocks
    ASSERT_TRUE(rmtest::writeAll(tmp.file("p.wav"),
                                 archive({file("Projekt Übersicht.xml", "<x/>", kTime),
                                          file("leer.wav", "", kTime),
                                          file("Take (1) – Größe.wav", big, kTime.addDays(-400))})));
    EXPECT_TRUE(isDavdWave(tmp.file("p.wav")));
    // Plain files already in the target go; subfolders stay.
    ASSERT_TRUE(QDir().mkpath(unpackDir() + "/keep"));
    ASSERT_TRUE(rmtest::writeAll(unpackDir() + "/stale.xml", "old"));

    ASSERT_EQ(extractSingleFileProject(unpackDir(), tmp.file("p.wav")), 0);
    // leer.wav is missing on purpose: an entry without content makes no file. stale.xml is gone
    // because the unpack replaces the plain files of the target.
    EXPECT_EQ(unpacked(), (QStringList{"Projekt Übersicht.xml", "Take (1) – Größe.wav"}));
    EXPECT_EQ(rmtest::readAll(unpackDir() + "/Projekt Übersicht.xml"), "<x/>");
    EXPECT_EQ(rmtest::readAll(unpackDir() + "/Take (1) – Größe.wav"), big);
    EXPECT_EQ(QFileInfo(unpackDir() + "/Projekt Übersicht.xml").lastModified(), kTime);
    EXPECT_EQ(QFileInfo(unpackDir() + "/Take (1) – Größe.wav").lastModified(), kTime.addDays(-400));
    EXPECT_TRUE(QFileInfo(unpackDir() + "/keep").isDir());
}

// Each broken archive must be refused as a whole. Most of them carry a good entry first, so an
// unpack that put files in place while still reading would leave that one behind and be noticed.
TEST_F(SingleFile, BadEntriesAreRefusedAndNothingLandsOutside)
{
    // The place that "../x" leads to from the out folder, and also the name used by the absolute
    // case.
    const QString outside = tmp.file("x");
    struct Case {
        const char *what;
        QByteArray bytes;
        int rc;
    };
    const Entry ok = file("ok.xml", "fine", kTime);
    Entry negative = file("neg", "abc", kTime);
    negative.size = -3;
    Entry beyond = file("beyond", "abc", kTime);
    // Claims 4000 bytes where only 3 follow, far more than the whole archive holds.
    beyond.size = 4000;
    Entry nullName = file("", "abc", kTime);
    nullName.nullName = true;
    // 88 bytes in all: 52 before the entry, 4 + 10 for the name, 12 for times and size, 10 of
    // content. The cut cases below take pieces of it.
    const QByteArray full = archive({file("a.wav", "0123456789", kTime)});
    QByteArray hugeName = archive({});
    be32(hugeName, 0x7ffffffe); // a name longer than the file

    // The expected codes tell two kinds of damage apart. An entry that can be read but has a bad
    // name or size gives INVALID_ARGUMENT, also when its content is short: 85 bytes leave 7 of 10.
    // Data that ends inside a header gives COPY_READ: 72 bytes stop in the middle of the time, 50
    // in the number behind "DAVD".
    const Case cases[] = {
        {"parent", archive({ok, file("../x", "evil", kTime)}), rc::INVALID_ARGUMENT},
        {"absolute", archive({ok, file(outside, "evil", kTime)}), rc::INVALID_ARGUMENT},
        {"subdir", archive({ok, file("a/b", "evil", kTime)}), rc::INVALID_ARGUMENT},
        {"backslash", archive({ok, file("..\\x", "evil", kTime)}), rc::INVALID_ARGUMENT},
        {"dot", archive({ok, file(".", "evil", kTime)}), rc::INVALID_ARGUMENT},
        {"dotdot", archive({ok, file("..", "evil", kTime)}), rc::INVALID_ARGUMENT},
        {"empty name", archive({ok, file("", "evil", kTime)}), rc::INVALID_ARGUMENT},
        {"null name", archive({ok, nullName}), rc::INVALID_ARGUMENT},
        {"negative size", archive({ok, negative}), rc::INVALID_ARGUMENT},
        {"size beyond the end", archive({ok, beyond}), rc::INVALID_ARGUMENT},
        {"content cut short", full.left(full.size() - 3), rc::INVALID_ARGUMENT},
        {"header cut short", full.left(52 + 4 + 2 * 5 + 6), rc::COPY_READ},
        {"name longer than the file", hugeName, rc::COPY_READ},
        {"archive header cut short", full.left(50), rc::COPY_READ},
        {"bad entry behind a big good one", archive({file("big.wav", QByteArray(70000, 'b'), kTime), negative}),
         rc::INVALID_ARGUMENT},
    };
    for (const Case &c : cases) {
        // Given a target holding the user's project
        QDir(unpackDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(unpackDir()));
        ASSERT_TRUE(rmtest::writeAll(unpackDir() + "/project.xml", "mine"));
        ASSERT_TRUE(rmtest::writeAll(tmp.file("bad.wav"), c.bytes));
        // When a broken archive is unpacked into it
        EXPECT_EQ(extractSingleFileProject(unpackDir(), tmp.file("bad.wav")), c.rc) << c.what;
        // Then nothing lands anywhere and the project is as it was
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(tmp.file("evil"))) << c.what;
        EXPECT_EQ(unpacked(), QStringList{"project.xml"}) << c.what;
        EXPECT_EQ(rmtest::readAll(unpackDir() + "/project.xml"), "mine") << c.what;
    }
}

// Two links wait in the target under names the archive uses: one to an existing folder, one to a
// file that does not exist yet. Writing through the second would create elsewhere/f, so the empty
// folder at the end proves the links were replaced.
TEST_F(SingleFile, ASymlinkInTheTargetIsNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(unpackDir()));
    ASSERT_TRUE(QDir().mkpath(tmp.file("elsewhere")));
    ASSERT_TRUE(QFile::link(tmp.file("elsewhere"), unpackDir() + "/d"));
    ASSERT_TRUE(QFile::link(tmp.file("elsewhere/f"), unpackDir() + "/dangling"));
    ASSERT_TRUE(rmtest::writeAll(tmp.file("p.wav"), archive({file("d", "x", kTime), file("dangling", "y", kTime)})));
    // The entries take the links' places: nothing is written where the links pointed.
    EXPECT_EQ(extractSingleFileProject(unpackDir(), tmp.file("p.wav")), 0);
    EXPECT_TRUE(QDir(tmp.file("elsewhere")).isEmpty());
    // Checked separately because reading a file's content also works through a link.
    EXPECT_FALSE(QFileInfo(unpackDir() + "/d").isSymLink());
    EXPECT_EQ(rmtest::readAll(unpackDir() + "/d"), "x");
    EXPECT_EQ(rmtest::readAll(unpackDir() + "/dangling"), "y");
}

namespace {

// Reads the files directly in a folder into a map, so two folders compare as equal when names and
// contents match, whatever the listing order. Subfolders are left out.
QMap<QString, QByteArray> plainFiles(const QString &dir)
{
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        out[name] = rmtest::readAll(dir + "/" + name);
    return out;
}

} // namespace

TEST_F(SingleFile, AKillAtAnyStepLeavesTheOldFolderOrTheWholeProject)
{
    // Given a folder holding an older project, and an archive sharing one of its names
    const QMap<QString, QByteArray> before{{"project.xml", "<alt/>"}, {"Alt.wav", "alte Aufnahme"}};
    // QMap orders its keys by case, so the archive holds Project.wav, arranger.xml and project.xml
    // in that order.
    const QMap<QString, QByteArray> after{
        {"Project.wav", QByteArray(100000, 'a')}, {"arranger.xml", "<arranger/>"}, {"project.xml", "<neu/>"}};
    QList<Entry> entries;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        entries << file(it.key(), it.value(), kTime);
    ASSERT_TRUE(rmtest::writeAll(tmp.file("p.wav"), archive(entries)));
    ASSERT_TRUE(QDir().mkpath(unpackDir()));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        ASSERT_TRUE(rmtest::writeAll(unpackDir() + "/" + it.key(), it.value()));

    // When it is unpacked, with the folder copied at every step as a kill would leave it
    QStringList steps;
    // The hook runs in the middle of the unpack and copies the target as it stands. The number is
    // taken before the new path is added, so the copies are step0 to step6.
    setUnpackStepHook([&] {
        steps << tmp.file(QStringLiteral("step%1").arg(steps.size()));
        rmtest::copyTree(unpackDir(), steps.last());
    });
    ASSERT_EQ(extractSingleFileProject(unpackDir(), tmp.file("p.wav")), 0);
    // The hook refers to local variables of this test, so it is taken out once the unpack has
    // ended.
    setUnpackStepHook({});
    EXPECT_EQ(plainFiles(unpackDir()), after);
    // each file written, the unpack made whole, each file moved
    ASSERT_EQ(steps.size(), 3 + 1 + 3);

    int old = 0, whole = 0;
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        // Then at every step each plain file is the old one or a whole one of the archive
        const QMap<QString, QByteArray> seen = plainFiles(step);
        // A name that one of the maps lacks gives an empty array there, so Alt.wav can only match
        // its old content and Project.wav only its new one.
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            EXPECT_TRUE(it.value() == before.value(it.key()) || it.value() == after.value(it.key())) << it.key().toStdString();
        // and what the next start does first makes it the old folder or the whole project
        ASSERT_EQ(finishSingleFileUnpack(step), 0);
        const QMap<QString, QByteArray> finished = plainFiles(step);
        EXPECT_TRUE(finished == before || finished == after) << QStringList(finished.keys()).join(", ").toStdString();
        old += finished == before;
        whole += finished == after;
        QStringList left = QDir(step).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // QDir lists without regard to case by default, while the map's keys are ordered by case.
        // Sorting makes the two lists comparable.
        left.sort();
        EXPECT_EQ(left, QStringList(finished.keys())) << "nothing of the unpack stays behind";
    }
    // The turning point is the fourth step. step0 to step2 hold an unfinished unpack and go back
    // to the old folder; step3, where no file has been moved yet, and the three moves after it are
    // completed to the new project.
    EXPECT_EQ(old, 3);
    EXPECT_EQ(whole, 4);
}

TEST_F(SingleFile, PlainWaveIsNotUnpackedAndTargetStaysAsItWas)
{
    // A valid header followed by zeros, so only the missing "DAVD" mark at byte 44 tells this file
    // from an archive.
    ASSERT_TRUE(rmtest::writeAll(tmp.file("plain.wav"), emptyWaveHeader() + QByteArray(100, '\0')));
    ASSERT_TRUE(QDir().mkpath(unpackDir()));
    ASSERT_TRUE(rmtest::writeAll(unpackDir() + "/project.xml", "mine"));
    EXPECT_FALSE(isDavdWave(tmp.file("plain.wav")));
    EXPECT_EQ(extractSingleFileProject(unpackDir(), tmp.file("plain.wav")), rc::INVALID_ARGUMENT);
    EXPECT_EQ(rmtest::readAll(unpackDir() + "/project.xml"), "mine");
    EXPECT_EQ(extractSingleFileProject(unpackDir(), tmp.file("missing.wav")), rc::FILE_OPEN);
}

TEST_F(SingleFile, CancelStopsUnpacking)
{
    ASSERT_TRUE(rmtest::writeAll(tmp.file("p.wav"), archive({file("a.xml", "aaaa", kTime), file("b.xml", "b", kTime)})));
    Cancel inNext;
    inNext.cancelInNextFile = true;
    EXPECT_EQ(extractSingleFileProject(unpackDir(), tmp.file("p.wav"), &inNext), rc::COPY_CANCELLED);
    // One call shows that the refusal ended the run and the second entry was not announced.
    EXPECT_EQ(inNext.files, 1);
    EXPECT_TRUE(unpacked().isEmpty());
    Cancel inProgress;
    inProgress.cancelInProgress = true;
    EXPECT_EQ(extractSingleFileProject(unpackDir(), tmp.file("p.wav"), &inProgress), rc::COPY_CANCELLED);
    EXPECT_EQ(inProgress.files, 1);
}

// Packs with the code under test and unpacks again. The folder also holds what must stay out: two
// excluded endings, an empty file and a file in a subfolder.
TEST_F(SingleFile, PackedProjectRoundTripsAndStaysAPlayableWave)
{
    const QString proj = tmp.file("proj");
    ASSERT_TRUE(QDir().mkpath(proj + "/sub"));
    const QByteArray audio(100000, 'a');
    ASSERT_TRUE(rmtest::writeAll(proj + "/Take Müller.wav", audio));
    ASSERT_TRUE(rmtest::writeAll(proj + "/project.xml", "<project/>"));
    ASSERT_TRUE(rmtest::writeAll(proj + "/arranger.xml.log", "journal"));
    ASSERT_TRUE(rmtest::writeAll(proj + "/x.rdd", "display"));
    ASSERT_TRUE(rmtest::writeAll(proj + "/empty.xml", ""));
    ASSERT_TRUE(rmtest::writeAll(proj + "/sub/inner.xml", "no"));
    ASSERT_TRUE(setFileTimes(proj + "/project.xml", kTime));

    const QString packed = tmp.file("ablage/packed.wav");
    Cancel counting;
    ASSERT_EQ(StoreAllFilesToSingleFile(proj, packed, &counting, "*.*", "*.rdd;*.log"), 0);
    // Two announcements for six files: the excluded ones, the empty one and the one in the
    // subfolder are not even reported.
    EXPECT_EQ(counting.targets, (QStringList{"Archive", "Archive"}));
    EXPECT_TRUE(isDavdWave(packed));
    EXPECT_EQ(rmtest::readAll(packed).left(44), emptyWaveHeader());
    if (rmtest::haveTool("soxi")) {
        // soxi -s prints the number of samples. It is 0 because the header still declares no audio
        // data, with the archive lying behind it.
        const auto r = rmtest::run("soxi", {"-s", packed});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), "0");
    }

    ASSERT_EQ(extractSingleFileProject(unpackDir(), packed), 0);
    EXPECT_EQ(unpacked(), (QStringList{"Take Müller.wav", "project.xml"}));
    EXPECT_EQ(rmtest::readAll(unpackDir() + "/Take Müller.wav"), audio);
    EXPECT_EQ(QFileInfo(unpackDir() + "/project.xml").lastModified(), kTime);

    // Default patterns: the .wav and .xml files; packing into the folder itself skips the archive.
    const QString inside = proj + "/self.wav";
    ASSERT_EQ(StoreAllFilesToSingleFile(proj, inside, QString(), QString()), 0);
    ASSERT_EQ(extractSingleFileProject(unpackDir(), inside), 0);
    EXPECT_EQ(unpacked(), (QStringList{"Take Müller.wav", "project.xml"}));
}

TEST_F(SingleFile, LargeFilesPackByteForByteWhateverTheWayTheyAreCopied)
{
    // Given a file of more than one copy chunk, with every byte telling its place, and a small one behind it
    const QString proj = tmp.file("gross");
    ASSERT_TRUE(QDir().mkpath(proj));
    QByteArray big((8 << 20) + 12345, Qt::Uninitialized);
    // Since 7 * 256 is a multiple of 256, i * 7 alone would repeat every 256 bytes and hide a
    // block copied from the wrong place. The slow i / 251 breaks that: byte 0 is 0, byte 256 is 1.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7 + i / 251) & 0xff);
    ASSERT_TRUE(rmtest::writeAll(proj + "/A lang.wav", big));
    ASSERT_TRUE(rmtest::writeAll(proj + "/B kurz.xml", "<kurz/>"));
    struct Progress : Cancel {
        std::vector<qint64> seen;
        bool progress(qint64 done) override
        {
            seen.push_back(done);
            return true;
        }
    };

    // When it is packed into a file (the kernel copies) and into a file opened for appending
    // (read and write), both behind the same header
    Progress progress;
    const QString packed = tmp.file("gross.wav");
    ASSERT_EQ(StoreAllFilesToSingleFile(proj, packed, &progress, "*.*"), 0);
    const QString appended = tmp.file("angehaengt.bin");
    {
        // Starts the second file with the very bytes in front of the first one's entries, so any
        // difference found later comes from the entries.
        ASSERT_TRUE(rmtest::writeAll(appended, rmtest::readAll(packed).left(kSingleFileArchiveOffset)));
        // Closed at the end of this block, which puts buffered bytes on disk before the files are
        // compared.
        QFile out(appended);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Append));
        QDataStream stream(&out);
        stream.setByteOrder(QDataStream::BigEndian);
        ASSERT_EQ(DumpFileToStream(proj + "/A lang.wav", stream), 0);
        ASSERT_EQ(DumpFileToStream(proj + "/B kurz.xml", stream), 0);
    }

    // Then both archives are the same bytes, unpack to the files, and the progress rose to the size
    EXPECT_TRUE(rmtest::readAll(appended) == rmtest::readAll(packed));
    ASSERT_EQ(extractSingleFileProject(unpackDir(), packed), 0);
    EXPECT_TRUE(rmtest::readAll(unpackDir() + "/A lang.wav") == big);
    EXPECT_EQ(rmtest::readAll(unpackDir() + "/B kurz.xml"), "<kurz/>");
    // Progress counts anew for each file, so it is only sorted up to the first file's full size,
    // 8400953. The last value is the 7 bytes of "<kurz/>".
    const auto whole = std::find(progress.seen.begin(), progress.seen.end(), qint64(big.size()));
    ASSERT_NE(whole, progress.seen.end());
    EXPECT_TRUE(std::is_sorted(progress.seen.begin(), whole + 1));
    EXPECT_EQ(progress.seen.back(), 7);
}

TEST_F(SingleFile, PackingFailures)
{
    const QString proj = tmp.file("proj");
    ASSERT_TRUE(QDir().mkpath(proj));
    ASSERT_TRUE(rmtest::writeAll(proj + "/a.xml", "a"));
    ASSERT_TRUE(rmtest::writeAll(proj + "/b.xml", "b"));

    Cancel cancel;
    cancel.cancelInNextFile = true;
    EXPECT_EQ(StoreAllFilesToSingleFile(proj, tmp.file("c.wav"), QString(), QString(), &cancel), rc::COPY_CANCELLED);
    EXPECT_EQ(cancel.files, 1);

    // A file of 2 GiB or more does not fit the entry's size field: refused before writing.
    QFile sparse(proj + "/huge.wav");
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // 2147483648 bytes, one more than a signed 32-bit size can hold. Resizing leaves a hole
    // instead of data, so the test needs hardly any disk space.
    ASSERT_TRUE(sparse.resize(qint64(1) << 31));
    sparse.close();
    EXPECT_EQ(StoreAllFilesToSingleFile(proj, tmp.file("h.wav"), QString(), QString()), rc::FILE_WRITE);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("h.wav")));
    QByteArray buf;
    QDataStream s(&buf, QIODevice::WriteOnly);
    EXPECT_EQ(DumpFileToStream(proj + "/huge.wav", s), rc::FILE_WRITE);
    EXPECT_TRUE(buf.isEmpty());
    // With the huge file still there, the packs below would fail with the same FILE_WRITE for its
    // size and prove nothing about the header.
    ASSERT_TRUE(QFile::remove(proj + "/huge.wav"));

    // Without the audio layer's header writer, or with one that writes a different header,
    // no packed file can be made that isDavdWave would recognise.
    setEmptyWaveWriter({});
    EXPECT_EQ(StoreAllFilesToSingleFile(proj, tmp.file("n.wav"), QString(), QString()), rc::FILE_WRITE);
    // This writer reports success but leaves 46 bytes instead of 44, so the result must be judged
    // by the file and not by the return value.
    setEmptyWaveWriter([](const QString &path) { return rmtest::writeAll(path, QByteArray(46, 'h')) ? 0 : -984; });
    EXPECT_EQ(StoreAllFilesToSingleFile(proj, tmp.file("n.wav"), QString(), QString()), rc::FILE_WRITE);
    if (QFileInfo::exists("/dev/full")) {
        QFile full("/dev/full");
        // Writes to /dev/full fail for lack of space. Unbuffered lets the error appear at the
        // write itself, not at a later flush.
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QDataStream fs(&full);
        EXPECT_EQ(DumpFileToStream(proj + "/a.xml", fs), rc::COPY_WRITE);
    }
}

} // namespace
