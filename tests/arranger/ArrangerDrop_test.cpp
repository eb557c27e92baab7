// Drops on the arranger view: the decoding of database entry lists and URI lists, the clips
// made from files, and the queue the UI timer empties one placement per tick.

#include "ArrangerFixture.h"

#include "arranger/DropDecode.h"
#include "basic/Globals.h"
#include "file/AudioFile.h"
#include "doc/clip/ClipRegion.h"
#include "gui/view/ClipDrag.h"
#include "doc/ClipTestFiles.h"

#include "CountingMime.h"
#include "TestUtil.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using arrtest::ViewUnderTest;

// Gives one string per entry, empty titles included, so a list compared with a table row also
// shows which file a title went to.
QStringList titlesOf(const QList<DroppedFile> &entries)
{
    QStringList out;
    for (const DroppedFile &e : entries)
        out << e.title;
    return out;
}

QStringList filesOf(const QList<DroppedFile> &entries)
{
    QStringList out;
    for (const DroppedFile &e : entries)
        out << e.file;
    return out;
}

// The nth title found goes to the nth file found, wherever they stand in the text. In the second
// row C is the second title and so lands on /b, leaving /c without one. The leading x keeps the
// first key away from the start of the text, where it would be missed.
TEST(DropDecode, SectionStringTable)
{
    const struct {
        const char *text;
        QStringList files;
        QStringList titles;
    } cases[] = {
        {"x[FILENAME]/a.wav[TITLE]A[FILENAME]/b.wav[TITLE]B", {"/a.wav", "/b.wav"}, {"A", "B"}},
        // A missing title shifts the later ones: titles are counted on their own.
        {"x[FILENAME]/a[TITLE]A[FILENAME]/b[FILENAME]/c[TITLE]C", {"/a", "/b", "/c"}, {"A", "C", ""}},
        // The file key in any case, the title key exactly.
        {"x[filename]/a[title]A", {"/a"}, {""}},
        // A text that starts with the key loses its first entry; titles keep their count.
        {"[FILENAME]/a[TITLE]A[FILENAME]/b[TITLE]B", {"/b"}, {"A"}},
        // Other keys end a value; white space is stripped.
        {"x[FILENAME] /a.wav [ID]7[TITLE] Morning news [LENGTH]3", {"/a.wav"}, {"Morning news"}},
        {"no keys at all", {}, {}},
    };
    for (const auto &c : cases) {
        const QList<DroppedFile> entries = sectionStringEntries(QString::fromUtf8(c.text));
        EXPECT_EQ(filesOf(entries), c.files) << c.text;
        EXPECT_EQ(titlesOf(entries), c.titles) << c.text;
    }
}

// Entries are separated by any white space, as the row with two hosts shows, and that row also
// loses the file on a foreign host while localhost counts as local. Paths are percent-decoded and
// cleaned, so /d//x/../y.wav becomes /d/y.wav. The title is the file name without its last
// extension only.
TEST(DropDecode, FileListTable)
{
    const struct {
        QString text;
        QStringList files;
        QStringList titles;
    } cases[] = {
        {"file:///d/a.wav\r\nfile:///d/b.wav\n", {"/d/a.wav", "/d/b.wav"}, {"a", "b"}},
        {"FILE:///d/Interview.final.wav", {"/d/Interview.final.wav"}, {"Interview.final"}},
        {"file:///d/My%20Take.wav", {"/d/My Take.wav"}, {"My Take"}},
        {"file:///d//x/../y.wav", {"/d/y.wav"}, {"y"}},
        {"file://host/d/a.wav file://localhost/d/b.wav", {"/d/b.wav"}, {"b"}},
        {"just text", {}, {}},
        {"file:///" + QString(4000, 'x'), {"/" + QString(4000, 'x')}, {QString(4000, 'x')}},
    };
    for (const auto &c : cases) {
        const QList<DroppedFile> entries = fileListEntries(c.text);
        // The message is cut to 60 characters because one row holds a name of 4000.
        EXPECT_EQ(filesOf(entries), c.files) << c.text.left(60).toStdString();
        EXPECT_EQ(titlesOf(entries), c.titles) << c.text.left(60).toStdString();
    }
}

TEST(DropDecode, PayloadLimitAndInvalidUtf8)
{
    QMimeData big;
    // One byte over the limit is enough for the payload to be refused.
    big.setData("DigasSectionString", QByteArray(kMaxDropPayload + 1, 'x'));
    QString text;
    EXPECT_FALSE(sectionStringText(&big, text));
    QMimeData bad;
    // The two bytes are not valid UTF-8. They do not make the text unreadable but turn into
    // replacement characters, so the resulting path names no existing file and is turned away at
    // the file check.
    bad.setData("text/plain", QByteArray("file:///tmp/\xff\xfe.wav"));
    ASSERT_TRUE(dropText(&bad, text));
    EXPECT_TRUE(text.contains(QChar(0xFFFD)));
    EXPECT_FALSE(isDroppableFile(fileListEntries(text).value(0).file));
    // Both paths exist, but one is a device and the other a directory. Reading the device would
    // never come to an end.
    EXPECT_FALSE(isDroppableFile("/dev/zero"));
    EXPECT_FALSE(isDroppableFile("/tmp"));
}

// Lists near the largest payload taken (1 MiB): every entry is read, in order, with the
// titles counted on their own.
TEST(DropDecode, ListsOfAMegabyteGiveEveryEntry)
{
    // Without this first character the list would begin with the key and lose its first entry, and
    // the count below would be one short.
    QString section = QStringLiteral("x");
    QString uris;
    int n = 0;
    // An entry adds 31 characters plus its number twice, at most 41 with five digits, so stopping
    // 64 short keeps the finished text below the limit.
    while (section.size() < kMaxDropPayload - 64) {
        section += QStringLiteral("[FILENAME]/d/f%1.wav[TITLE]Titel %1").arg(n);
        uris += QStringLiteral("file:///d/u%1.wav\r\n").arg(n);
        ++n;
    }
    const QList<DroppedFile> entries = sectionStringEntries(section);
    ASSERT_EQ(entries.size(), n);
    const QList<DroppedFile> files = fileListEntries(uris);
    ASSERT_EQ(files.size(), n);
    // Both ends and the middle are sampled. A title that slipped by one place anywhere would still
    // be off at the last entry, so checking all of them is not needed.
    for (int i : {0, 1, n / 2, n - 1}) {
        EXPECT_EQ(entries[i].file, QStringLiteral("/d/f%1.wav").arg(i));
        EXPECT_EQ(entries[i].title, QStringLiteral("Titel %1").arg(i));
        EXPECT_EQ(files[i].file, QStringLiteral("/d/u%1.wav").arg(i));
        EXPECT_EQ(files[i].title, QStringLiteral("u%1").arg(i));
    }
}

// Gives each test a view of 1000 by 400 pixels on an arrangement of four tracks, with files made
// on demand in a temporary directory. Nothing runs the UI timer here: tests call processDropQueue
// themselves for each tick.
struct DropFixture : cliptest::ClipFixture {
    static constexpr int kRate = 48000;
    QTemporaryDir tmp;
    ref_ptr<ArrangerDoc> arr{new ArrangerDoc};
    ViewUnderTest view{1000, 400};

    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(kRate);
        // A new arrangement has no tracks, and a drop on such a one is refused, so the tracks have
        // to be there before a test drops anything.
        for (int t = 0; t < 4; ++t)
            arr->insertNewTrack(t);
        view.shows(arr, 0, 10 * kRate, 0, 4000);
        // The files are written at this same rate, so a clip's length is simply its seconds times
        // kRate.
        view.setDropSampleRate(kRate);
    }
    void TearDown() override
    {
        // Queued clips hold files of the fixture's factory: they go before it does.
        while (view.dropQueueLength() > 0)
            view.processDropQueue();
        // The view lets go of the arrangement before the base fixture is torn down, for the same
        // reason as the queue.
        view.setArrangement(nullptr);
        cliptest::ClipFixture::TearDown();
    }
    QString wav(const QString &name, double seconds)
    {
        const QString path = tmp.filePath(name);
        // This has to be an EXPECT, since an ASSERT can only be used in a function that returns
        // nothing. After a failure the path is still returned and the test goes on to fail at its
        // use.
        EXPECT_EQ(rmtest::run("sox", {"-n", "-r", QString::number(kRate), "-c", "1", path, "synth",
                                      QString::number(seconds), "sine", "440"})
                      .exitCode,
                  0);
        return path;
    }
    // The caller owns the returned object. The paths go in as plain text with one URI per line,
    // the form that the list decoding reads.
    static QMimeData *uris(const QStringList &paths)
    {
        auto *mime = new QMimeData;
        QString text;
        for (const QString &p : paths)
            text += QUrl::fromLocalFile(p).toString() + "\n";
        mime->setText(text);
        return mime;
    }
};

TEST_F(DropFixture, FilesBecomeClipsQueuedOnePerTick)
{
    const QString a = wav("a.wav", 1), b = wav("b.wav", 2);
    // The missing file and the directory are left out without spoiling the drop, so two clips
    // remain of four entries.
    std::unique_ptr<QMimeData> mime(uris({a, tmp.filePath("missing.wav"), tmp.path(), b}));
    DeliveringDragRunner runner(&view, QPoint(500, 10));
    QSignalSpy sent(&view, &ArrangerEdit::dropClips);
    // Copying is the answer even though moving is offered too, so the source is never told that
    // its files were moved away. Each delivery adds one queue entry, however many clips it holds.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(runner.deliver(mime.get(), Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    ASSERT_EQ(view.dropQueueLength(), 3);
    const ArrangerDropData *first = view.queuedDrop(0);
    ASSERT_EQ(first->clips.count(), 2);
    EXPECT_EQ(first->clips.at(0)->Title(), "a");
    EXPECT_EQ(first->clips.at(0)->Length(), kRate);
    EXPECT_EQ(first->clips.at(1)->Length(), 2 * kRate);
    EXPECT_EQ(first->clips.at(0)->Region(0)->File()->format().flags & 4, 0u);
    // Without Shift the clips of one drop go behind each other on one track, and files from a URI
    // list do not have their titles used as takes.
    EXPECT_TRUE(first->horizontal);
    EXPECT_FALSE(first->titleAsTake);
    EXPECT_EQ(first->track, 0);
    EXPECT_TRUE(view.previewClips().isEmpty());
    // One placement per tick, in drop order; nothing while one is being sent.
    for (int tick = 1; tick <= 3; ++tick) {
        view.processDropQueue();
        EXPECT_EQ(sent.count(), tick);
    }
    // A tick with an empty queue sends nothing, so the count stays at 3.
    view.processDropQueue();
    EXPECT_EQ(sent.count(), 3);
}

TEST_F(DropFixture, ADragReadsItsPayloadOnceWhateverItsMoves)
{
    // Given a database entry list and a URI list of two files each
    const QString a = wav("a.wav", 1), b = wav("b.wav", 2);
    // These payloads count how often their data is asked for, which is how a repeated decoding
    // during the moves would show.
    CountingMime digas, files;
    digas.setData(sectionStringFormat(), ("x[FILENAME]" + a + "[TITLE]A[FILENAME]" + b + "[TITLE]B").toUtf8());
    files.setText(QUrl::fromLocalFile(a).toString() + "\n" + QUrl::fromLocalFile(b).toString());
    for (CountingMime *mime : {&digas, &files}) {
        // When a drag enters, moves over the view many times and drops
        QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        // This makes seven moves, at x from 110 to 530. With the enter and the drop that is nine
        // events for a single read, while the preview follows each of them.
        for (int x = 110; x < 600; x += 70) {
            QDragMoveEvent move(QPoint(x, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &move);
            EXPECT_TRUE(move.isAccepted());
            EXPECT_EQ(view.previewClips().count(), 2);
            EXPECT_EQ(view.previewPos(), view.locatorAtX(x));
        }
        // The drop is at 640 and the last move was at 530, so the position checked below can only
        // come from the drop event and not from the last preview.
        QDropEvent drop(QPointF(640, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &drop);
        // Then the payload was read once, and the drop placed both clips where it ended
        EXPECT_EQ(mime->reads, 1);
        ASSERT_EQ(view.dropQueueLength(), 1);
        EXPECT_EQ(view.queuedDrop(0)->clips.count(), 2);
        EXPECT_EQ(view.queuedDrop(0)->position, view.locatorAtX(640));
        // The queue is emptied so that the second payload also finds exactly one entry after its
        // drop.
        view.processDropQueue();
    }
}

TEST_F(DropFixture, ShiftPlacesOnePerTrackAndDatabaseFlag)
{
    const QString a = wav("a.wav", 1);
    QMimeData digas;
    digas.setData("DigasSectionString", ("head[FILENAME]" + a + "[TITLE]Beitrag").toUtf8());
    // The point lies at y 150, below the first track, which is why the track is expected to be
    // greater than 0. Shift puts the clips one per track instead of behind each other.
    DeliveringDragRunner runner(&view, QPoint(500, 150), Qt::ShiftModifier);
    EXPECT_EQ(runner.deliver(&digas, Qt::CopyAction), Qt::CopyAction);
    ASSERT_EQ(view.dropQueueLength(), 1);
    EXPECT_FALSE(view.queuedDrop(0)->horizontal);
    EXPECT_TRUE(view.queuedDrop(0)->titleAsTake);
    EXPECT_EQ(view.queuedDrop(0)->clips.at(0)->Title(), "Beitrag");
    EXPECT_GT(view.queuedDrop(0)->track, 0);
    EXPECT_TRUE(view.dropFromDatabase());
    // The next drag starts with the database flag cleared.
    std::unique_ptr<QMimeData> files(uris({a}));
    // The first placement has not been sent yet, so this one is at index 1. The runner still holds
    // Shift, but only the payload decides about the database flag and the take titles.
    runner.deliver(files.get(), Qt::CopyAction);
    EXPECT_FALSE(view.dropFromDatabase());
    EXPECT_FALSE(view.queuedDrop(1)->titleAsTake);
}

TEST_F(DropFixture, BadInputLeavesNothingQueued)
{
    const QString text = tmp.filePath("notes.txt");
    ASSERT_TRUE(rmtest::writeAll(text, "not audio at all"));
    QByteArray packedBytes(64, '\0');
    // Four bytes are replaced by four, so the file keeps its 64 bytes and carries the mark at
    // offset 44. A file like this exists and is regular, so it gets past the path check and has to
    // be refused when a clip is made from it.
    packedBytes.replace(44, 4, "DAVD");
    const QString packed = tmp.filePath("packed.wav");
    ASSERT_TRUE(rmtest::writeAll(packed, packedBytes));
    DeliveringDragRunner runner(&view, QPoint(500, 10));
    std::unique_ptr<QMimeData> files(uris({text, tmp.path(), "/dev/zero"}));
    // If no entry gives a clip, the whole drop is answered as ignored, so the source learns that
    // nothing was taken.
    EXPECT_EQ(runner.deliver(files.get(), Qt::CopyAction), Qt::IgnoreAction);
    QMimeData digas;
    digas.setData("DigasSectionString",
                  ("x[FILENAME]" + packed + "[TITLE]p[FILENAME]/dev/zero[TITLE]z[FILENAME]" + tmp.path() + "[TITLE]d")
                      .toUtf8());
    EXPECT_EQ(runner.deliver(&digas, Qt::CopyAction), Qt::IgnoreAction);
    QMimeData clip;
    clip.setData(clipMimeType(), clipDragPayload("x"));
    EXPECT_EQ(runner.deliver(&clip, Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_EQ(view.dropQueueLength(), 0);
    // The flag is shared by all regions, so a drop that fails must not leave it set for whatever
    // is loaded next.
    EXPECT_FALSE(ClipRegion::usePlaceholders.load());
}

TEST_F(DropFixture, NoArrangementAndNoSizeTakeNothingOrNoCrash)
{
    const QString a = wav("a.wav", 1);
    std::unique_ptr<QMimeData> mime(uris({a}));
    ref_ptr<ArrangerDoc> empty(new ArrangerDoc);
    view.setArrangement(empty);
    DeliveringDragRunner runner(&view, QPoint(500, 10));
    EXPECT_EQ(runner.deliver(mime.get(), Qt::CopyAction), Qt::IgnoreAction);
    view.setArrangement(arr);
    // With no width or height there is no scale to turn pixels into a position, yet the drop is
    // still taken. The single entry at the end also shows that the refused drop before it queued
    // nothing.
    view.resize(0, 0);
    DeliveringDragRunner corner(&view, QPoint(0, 0));
    EXPECT_EQ(corner.deliver(mime.get(), Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(view.dropQueueLength(), 1);
}

TEST_F(DropFixture, PlacementWaitingWhileTheArrangementChangesIsSentWithTheNewOne)
{
    const QString a = wav("a.wav", 1);
    std::unique_ptr<QMimeData> mime(uris({a}));
    DeliveringDragRunner runner(&view, QPoint(100, 10));
    runner.deliver(mime.get(), Qt::CopyAction);
    ref_ptr<ArrangerDoc> other(new ArrangerDoc);
    other->insertNewTrack(0);
    // The exchange happens between the drop and the tick. A queued placement does not carry its
    // arrangement: the signal's first argument is the one the view shows when the tick comes.
    view.setArrangement(other);
    QSignalSpy sent(&view, &ArrangerEdit::dropClips);
    view.processDropQueue();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).value<ref_ptr<ArrangerDoc>>(), other);
}

TEST_F(DropFixture, HangingClipsAreQueuedByAClick)
{
    // A hanging clip waits at the view without any drag, and a click then queues it like a drop:
    // the click's x gives the position, and Shift again asks for one clip per track.
    view.addDropClip(arrtest::silentClip(1000, "h"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 20), view.mapToGlobal(QPointF(300, 20)), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &press);
    // The button list is empty here because Qt gives the buttons still held after the event, while
    // the press above includes its own.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 20), view.mapToGlobal(QPointF(300, 20)),
                        Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &release);
    ASSERT_EQ(view.dropQueueLength(), 1);
    EXPECT_FALSE(view.queuedDrop(0)->horizontal);
    EXPECT_EQ(view.queuedDrop(0)->position, view.locatorAtX(300));
    EXPECT_TRUE(view.hangingClips().isEmpty());
}

} // namespace
