// The clip pool list: row texts and colours, selection, the band of row widgets, visibility,
// filter and order, the drop queue and the clip drags that leave it.

#include "box/ClipBoardPane.h"
#include "arranger/ArrangerEdit.h"
#include "box/ClipBoardView.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/QPixmapButton.h"
#include "gui/view/ClipDrag.h"

#include "CountingMime.h"
#include "TestUtil.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Builds a detached clip with just the properties the list sorts and filters by. created counts
// seconds since the epoch, so calls that leave it out produce clips of the same age, and a date
// sort then has to fall back on its tie rule.
ref_ptr<ClipDoc> clipOf(const QString &title, int32_t length = 48000, qint64 created = 1000, bool take = false)
{
    ref_ptr<ClipDoc> c(new FadeClipDoc(length));
    c->setTitle(title);
    c->setCreationTime(QDateTime::fromSecsSinceEpoch(created));
    c->setIsTake(take);
    return c;
}

// Appends by inserting at the current count, so pool order equals vector order; tests in sort mode
// 6 rely on that. A clip may stand in the vector twice and then takes two places in the pool.
ref_ptr<ClipBoardDoc> poolOf(const std::vector<ref_ptr<ClipDoc>> &clips)
{
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    for (const auto &c : clips)
        pool->insertClip(pool->ClipCount(), c);
    return pool;
}

// Gives each test a fresh view of fixed size. The third constructor argument, 20, is the row
// height that the band calculation of the ten thousand row test divides by, so the two numbers
// must change together.
struct ListFixture : ::testing::Test {
    ClipBoardView view{nullptr, "clipBoard", 20, true, true};
    void SetUp() override
    {
        // With this attribute show() runs the real layout and creates row widgets without a window
        // appearing. The size is set before show() because the number of row widgets follows from
        // the viewport height.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(300, 200);
        view.show();
    }
    ClipBoard &board() { return *view.board(); }
    // The titles of the shown rows, in order.
    QStringList shown()
    {
        // Walks the rows in list order and leaves out hidden ones. It reads the clip of each shown
        // row unconditionally, so it suits lists without an empty row.
        QStringList out;
        for (int i = 0; i < board().rowCount(); ++i)
            if (board().row(i)->isShown())
                out << board().row(i)->clip()->Title();
        return out;
    }
    // Finds a row by its displayed number, which starts at 1 and is given by the layout, not by
    // its index in the board. Returns null when no shown row has that number; the callers
    // dereference the result directly, so they must ask for numbers that exist.
    ClipListItem *shownRow(int number)
    {
        for (int i = 0; i < board().rowCount(); ++i)
            if (board().row(i)->isShown() && board().row(i)->listIndex() == number)
                return board().row(i);
        return nullptr;
    }
};

TEST_F(ListFixture, RowTextWithAndWithoutLengthColumnAndEmptyRow)
{
    ref_ptr<ClipDoc> c = clipOf("News", 48000 * 3);
    board().addItem(c, 0, true);
    ClipListItem *row = board().row(0);
    ASSERT_NE(row->titleLabel(), nullptr);
    EXPECT_EQ(row->titleLabel()->text(), "News");
    // Without the length column the title label has to carry the length itself, in brackets after
    // the title. The label is fetched from the row again for each check instead of being kept
    // across the change.
    view.setShowLength(false);
    EXPECT_TRUE(row->titleLabel()->text().startsWith("News ["));
    EXPECT_TRUE(row->titleLabel()->text().endsWith("]"));

    board().addItem(nullptr, 1, true);
    // The place of the row without a clip depends on the sort order, so it is recognised by its
    // null clip and not by the index passed to addItem.
    ClipListItem *empty = board().row(0)->clip() ? board().row(1) : board().row(0);
    ASSERT_NE(empty->titleLabel(), nullptr);
    EXPECT_TRUE(empty->titleLabel()->text().startsWith("<empty>"));
    // Qt::gray is 160, 160, 164, a channel sum of 484. That is above the turning point of 384
    // pinned by the next test, hence black text.
    EXPECT_EQ(empty->baseColor(), QColor(Qt::gray));
    EXPECT_EQ(empty->titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST(ClipListColours, ContrastTurnsAt384)
{
    // The two backgrounds differ by a single step of blue. Moving the limit by one in either
    // direction, or making it exclusive, breaks one of the two lines.
    EXPECT_EQ(contrastTextColor(QColor(128, 128, 127)), QColor(Qt::white)); // 383
    EXPECT_EQ(contrastTextColor(QColor(128, 128, 128)), QColor(Qt::black)); // 384
}

TEST_F(ListFixture, SelectionTable)
{
    std::vector<ref_ptr<ClipDoc>> clips;
    for (int i = 0; i < 8; ++i)
        clips.push_back(clipOf(QStringLiteral("c%1").arg(i)));
    view.setClipBoard(poolOf(clips));
    // Pool order makes row n show clip c(n-1), so the numbers below can be read as positions. The
    // layout call is needed because setSortMode alone does not reorder the rows.
    view.setSortMode(6);
    board().layoutItems(0);
    QSignalSpy prop(&view, &ClipListView::updatePropClip);

    // Without multi-selection clicks select nothing, yet tell the properties.
    board().itemPressed(shownRow(3), 0);
    EXPECT_FALSE(shownRow(3)->isSelected());
    EXPECT_EQ(prop.count(), 1);

    // From here the selection goes {6}, then {2..6} by the range click (0x100) from 6 back to 2,
    // then {2,3,5,6} and {2,3,5,6,8} by the control clicks (0x200), and finally {1}.
    view.setMultiSelection(true);
    board().itemPressed(shownRow(6), 0);
    board().itemPressed(shownRow(2), 0x100);
    // Entry n-1 belongs to row n. The range includes both ends and also works upwards, from the
    // earlier click on row 6 to the later one on row 2.
    std::vector<bool> expected{false, true, true, true, true, true, false, false};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(shownRow(n)->isSelected(), expected[std::size_t(n - 1)]) << "row " << n;
    // Control toggles a selected row off, and adds an unselected one without clearing.
    board().itemPressed(shownRow(4), 0x200);
    EXPECT_FALSE(shownRow(4)->isSelected());
    board().itemPressed(shownRow(8), 0x200);
    EXPECT_TRUE(shownRow(8)->isSelected());
    // Row 3 was selected by the range click, so this shows that adding row 8 left the earlier
    // selection alone.
    EXPECT_TRUE(shownRow(3)->isSelected());
    // A plain click keeps only the clicked row.
    board().itemPressed(shownRow(1), 0);
    int selected = 0;
    for (int n = 1; n <= 8; ++n)
        selected += shownRow(n)->isSelected();
    EXPECT_EQ(selected, 1);
    // Six clicks were made in total: rows 3, 6, 2, 4, 8 and 1. Each one reports to the properties
    // exactly once, whether it selects, deselects or changes nothing.
    EXPECT_EQ(prop.count(), 6);
}

TEST_F(ListFixture, PlayingRowAsksToStop)
{
    ref_ptr<ClipDoc> c = clipOf("a");
    board().addItem(c, 0, true);
    // The same signal serves for start and stop: it carries the clip to start, or a null reference
    // to stop. The row learns that it is playing through setPlayState between the two presses,
    // which also switches its button to pixmap state 1.
    QSignalSpy play(&view, &ClipListView::playClip);
    board().row(0)->playPressed();
    view.setPlayState(c);
    EXPECT_EQ(board().row(0)->playButton()->pixmapState(), 1);
    board().row(0)->playPressed();
    ASSERT_EQ(play.count(), 2);
    EXPECT_EQ(play.at(0).at(0).value<ref_ptr<ClipDoc>>(), c);
    EXPECT_FALSE(play.at(1).at(0).value<ref_ptr<ClipDoc>>());
}

TEST_F(ListFixture, TenThousandRowsKeepOneBandOfWidgets)
{
    std::vector<ref_ptr<ClipDoc>> clips;
    // Padding the number to five digits makes name order and pool order agree, so "clip 00000"
    // belongs in the first row by either. Unpadded, "clip 10" would sort before "clip 2" in a
    // plain text comparison.
    for (int i = 0; i < 10000; ++i)
        clips.push_back(clipOf(QStringLiteral("clip %1").arg(i, 5, 10, QLatin1Char('0'))));
    view.setClipBoard(poolOf(clips));
    // The rows that fit, plus two for rows cut off at the top and bottom edges. A viewport 200
    // pixels high gives 200 / 20 + 2 = 12 widgets for ten thousand rows.
    const int band = view.viewport()->height() / 20 + 2;
    EXPECT_LE(board().liveWidgetCount(), band);
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    EXPECT_LE(board().liveWidgetCount(), band);
    // Widgets that scrolled out may be kept for reuse, but live and cached ones together stay
    // within two bands, 24 in the example. Without this bound, scrolling could pile up hidden
    // widgets while the live count still looked right.
    EXPECT_LE(board().liveWidgetCount() + board().cachedWidgetCount(), 2 * band);
    bar->setValue(0);
    EXPECT_LE(board().liveWidgetCount(), band);
    // After the jump to the middle and back, the first row must have a widget again, and one
    // filled for this row: title, number and object name are all checked because a reused widget
    // could still show those of another row. Numbers start at 1 while row indexes start at 0.
    ClipListItem *first = board().row(0);
    ASSERT_NE(first->widget(), nullptr);
    EXPECT_EQ(first->titleLabel()->text(), "clip 00000");
    EXPECT_EQ(first->widget()->findChild<QLabel *>("indexText")->text(), "1");
    EXPECT_EQ(first->widget()->objectName(), "item1");
}

TEST_F(ListFixture, VisibilityTable)
{
    // One clip of each kind: an ordinary pool clip, a take in the pool, and a clip that lies on a
    // track but not in the pool. The last is governed by the arranger switch alone, so it stays
    // visible in the third case although ordinary clips are off.
    ref_ptr<ClipDoc> clip = clipOf("clip"), take = clipOf("take", 48000, 1000, true), onTrack = clipOf("track");
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc);
    arr->insertNewTrack(0);
    arr->Track(0)->_addClip(onTrack, 0);
    view.setClipBoard(poolOf({clip, take}));
    view.setArrangement(arr);
    struct Case {
        int clips, takes, arranged;
        QStringList expected;
    } cases[] = {
        {1, 1, 1, {"clip", "take", "track"}},
        {1, 0, 1, {"clip", "track"}},
        {0, 0, 1, {"track"}},
        {0, 1, 0, {"take"}},
        {1, 1, 0, {"clip", "take"}},
    };
    // Each case sets all three switches, so no result depends on the case before it. Setting a
    // switch takes effect at once; no layout call is needed here, unlike after setSortMode.
    for (const Case &c : cases) {
        view.showClips(c.clips);
        view.showTakes(c.takes);
        view.showArrangerClips(c.arranged);
        EXPECT_EQ(shown(), c.expected) << c.clips << c.takes << c.arranged;
    }
}

TEST_F(ListFixture, FilterWordsAnyCase)
{
    view.setClipBoard(poolOf({clipOf("Morning NEWS"), clipOf("News"), clipOf("morning")}));
    // The doubled space must not yield an empty word, and the words keep their typed case; case is
    // ignored in the comparison with the title. A title has to contain every word, in any order,
    // so "News" and "morning" drop out for lacking one each.
    view.setFilter("news  Morning");
    EXPECT_EQ(board().filterWords(), (QStringList{"news", "Morning"}));
    EXPECT_EQ(shown(), QStringList{"Morning NEWS"});
    view.setFilter("");
    EXPECT_EQ(shown().size(), 3);
}

TEST_F(ListFixture, SortTable)
{
    // Lengths, dates and names are chosen so that the orders differ: b is longest, a is older than
    // b and c, and b and c share the creation second 2000 to force a tie. The clip "z" is the
    // shortest and oldest and lies only on the track.
    ref_ptr<ClipDoc> b = clipOf("b", 300, 2000), a = clipOf("a", 200, 1000), c = clipOf("c", 100, 2000);
    ref_ptr<ClipDoc> arranged = clipOf("z", 50, 500);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc);
    arr->insertNewTrack(0);
    arr->Track(0)->_addClip(arranged, 0);
    view.setClipBoard(poolOf({b, a, c}));
    view.setArrangement(arr);
    // The pairs are 0 and 3 for date, 1 and 4 for name, 2 and 5 for length. Modes 0 and 3 both
    // list b before c: reversing the date direction does not reverse the name order within equal
    // seconds.
    const struct {
        int mode;
        QStringList expected;
    } cases[] = {
        {0, {"b", "c", "a", "z"}}, // newest first, equal seconds by name
        {1, {"a", "b", "c", "z"}},
        {2, {"z", "c", "a", "b"}},
        {3, {"z", "a", "b", "c"}},
        {4, {"z", "c", "b", "a"}},
        {5, {"b", "a", "c", "z"}},
        {6, {"z", "b", "a", "c"}}, // arrangement-only first, then pool order
    };
    for (const auto &c : cases) {
        view.setSortMode(c.mode);
        board().layoutItems(0);
        EXPECT_EQ(shown(), c.expected) << "mode " << c.mode;
    }
    // The sort buttons toggle between their two directions; date after name is newest first.
    view.sortByName();
    EXPECT_EQ(view.sortMode(), 1);
    view.sortByName();
    EXPECT_EQ(view.sortMode(), 4);
    view.sortByDate();
    EXPECT_EQ(view.sortMode(), 0);
    // The mode is 0 before these calls, so the first selects ascending length, mode 2, and the
    // second turns it round to 5.
    view.sortByLen();
    view.sortByLen();
    EXPECT_EQ(view.sortMode(), 5);
    // setSortMode alone waits for the next layout.
    const QStringList before = shown();
    view.setSortMode(1);
    EXPECT_EQ(shown(), before);
    board().layoutItems(0);
    EXPECT_EQ(shown(), (QStringList{"a", "b", "c", "z"}));
}

TEST_F(ListFixture, ARowOfEachOriginAndRemovalsKeepTheOther)
{
    // The same clip lies in the pool and on a track. It is not merged into one row, so each row
    // can come and go with its own source.
    ref_ptr<ClipDoc> both = clipOf("both");
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc);
    arr->insertNewTrack(0);
    arr->Track(0)->_addClip(both, 0);
    ref_ptr<ClipBoardDoc> pool = poolOf({both});
    view.setClipBoard(pool);
    view.setArrangement(arr);
    ASSERT_EQ(board().rowCount(), 2);
    // Taking the clip off its track leaves the pool's row.
    arr->Track(0)->_removeClip(0);
    ASSERT_EQ(board().rowCount(), 1);
    EXPECT_EQ(board().row(0)->origin(), ClipListItem::FromPool);
    view.setClipBoard({});
    EXPECT_EQ(board().rowCount(), 0);
}

// Letting go of a pool or an arrangement takes exactly their rows: a clip listed twice
// takes two rows, a clip of both keeps the row of the other.
TEST_F(ListFixture, LettingGoTakesExactlyTheRowsOfThePoolOrTheArrangement)
{
    ref_ptr<ClipDoc> a = clipOf("a"), b = clipOf("b"), shared = clipOf("shared"), twice = clipOf("twice");
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc);
    arr->insertNewTrack(0);
    arr->insertNewTrack(1);
    arr->Track(0)->_addClip(shared, 0);
    arr->Track(0)->_addClip(b, 96000);
    arr->Track(1)->_addClip(twice, 0);
    arr->Track(1)->_addClip(twice, 96000);
    // Describes each row by title and origin. The title alone could not tell a pool row of
    // "shared" from its arrangement row, which is the very mix-up this test looks for.
    auto rows = [&] {
        std::vector<std::pair<QString, int>> out;
        for (int i = 0; i < board().rowCount(); ++i)
            out.emplace_back(board().row(i)->clip()->Title(), int(board().row(i)->origin()));
        return out;
    };
    const int pool = ClipListItem::FromPool, track = ClipListItem::FromArrangement;
    const struct {
        const char *name;
        bool dropPool;
        std::vector<std::pair<QString, int>> left;
    } cases[] = {
        {"the pool goes", true, {{"shared", track}, {"b", track}, {"twice", track}, {"twice", track}}},
        {"the arrangement goes", false, {{"a", pool}, {"shared", pool}, {"twice", pool}, {"a", pool}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view.setClipBoard(poolOf({a, shared, twice, a}));
        view.setArrangement(arr);
        // Four rows come from the pool, where "a" stands twice, and four from the two tracks,
        // where "twice" lies twice.
        ASSERT_EQ(board().rowCount(), 8);
        if (c.dropPool)
            view.setClipBoard({});
        else
            view.setArrangement({});
        // The list keeps its rows in its sort order: compared as sets of rows.
        auto got = rows(), want = c.left;
        // Both sides are sorted but duplicates stay, so a result with one "twice" row instead of
        // two still fails.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        // Both sources are released so that the next case starts from an empty list; the view is
        // shared by the cases. It also checks that no row outlives its source.
        view.setClipBoard({});
        view.setArrangement({});
        EXPECT_EQ(board().rowCount(), 0);
    }
}

// The caller owns the returned object. Paths are turned into URLs without checking that they
// exist, which lets a test drop a missing file.
QMimeData *uriDrop(const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    return mime;
}

TEST_F(ListFixture, ThreeDroppedFilesThreeTicksAndAnEmptyFilter)
{
    QTemporaryDir dir;
    QStringList paths;
    for (const char *name : {"one.wav", "Interview.final.wav", "three.wav"}) {
        paths << dir.filePath(name);
        ASSERT_TRUE(rmtest::writeAll(paths.back(), QByteArray("RIFF")));
    }
    // Neither a missing file nor a directory may enter the queue: five paths are dropped, three
    // are queued. They do not make the whole drop fail either, which still counts as a copy.
    paths << dir.filePath("missing.wav") << dir.path();
    view.setFilter("x");
    std::unique_ptr<QMimeData> mime(uriDrop(paths));
    DeliveringDragRunner runner(&board(), QPoint(10, 10));
    EXPECT_EQ(runner.deliver(mime.get(), Qt::CopyAction), Qt::CopyAction);
    ASSERT_EQ(board().dropQueue().size(), 3u);
    // The spy starts after the drop, so it counts just the files handed over by processDrop, one
    // per call. The fourth call meets an empty queue and must emit nothing.
    QSignalSpy handed(&view, &ClipBoardView::addClipFromFile);
    for (int tick = 0; tick < 4; ++tick)
        view.processDrop();
    ASSERT_EQ(handed.count(), 3);
    // The title is the file name without its last suffix; the earlier dot stays. The signal
    // carries the path first and the title second, and the files arrive in the order in which they
    // were dropped.
    EXPECT_EQ(handed.at(1).at(1).toString(), "Interview.final");
    EXPECT_EQ(handed.at(1).at(0).toString(), paths[1]);
    // The filter "x" matches none of the new titles, so the dropped clips would be invisible if it
    // stayed.
    EXPECT_TRUE(board().filterText().isEmpty());
}

TEST_F(ListFixture, ADragReadsItsPayloadOnceWhateverItsMoves)
{
    // Given a database entry list of two files
    QTemporaryDir dir;
    const QString a = dir.filePath("a.wav"), b = dir.filePath("b.wav");
    ASSERT_TRUE(rmtest::writeAll(a, QByteArray("RIFF")));
    ASSERT_TRUE(rmtest::writeAll(b, QByteArray("RIFF")));
    // Counts how often the data is fetched. It has to outlive the events below, since a drag event
    // holds just a pointer to its mime data.
    CountingMime digas;
    digas.setData("DigasSectionString", ("x[FILENAME]" + a + "[TITLE]A[FILENAME]" + b + "[TITLE]B").toUtf8());
    // When it enters the list, moves over it many times and drops
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &digas, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    // Sends six moves, at y = 12, 20, 28, 36, 44 and 52. Each must be accepted from what the enter
    // event found; parsing the payload per move would raise the read count to seven or more.
    for (int y = 12; y < 60; y += 8) {
        QDragMoveEvent move(QPoint(10, y), Qt::CopyAction, &digas, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&board(), &move);
        EXPECT_TRUE(move.isAccepted());
    }
    // The drop also has to use the result kept since the enter event, which is why the events must
    // come in this order: enter, moves, drop.
    QDropEvent drop(QPointF(10, 60), Qt::CopyAction, &digas, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board(), &drop);
    // Then the payload was read once, and both files wait in the queue
    EXPECT_EQ(digas.reads, 1);
    ASSERT_EQ(board().dropQueue().size(), 2u);
    EXPECT_EQ(board().dropQueue()[1].file, b);
    EXPECT_EQ(board().dropQueue()[1].title, "B");
}

TEST_F(ListFixture, RefusedDrags)
{
    QTemporaryDir dir;
    const QString packed = dir.filePath("packed.wav");
    // replace() swaps four bytes for four, so the file stays 64 bytes long with the mark at offset
    // 44. The other file has the same size and lacks the mark.
    QByteArray bytes(64, '\0');
    bytes.replace(44, 4, "DAVD");
    ASSERT_TRUE(rmtest::writeAll(packed, bytes));
    ASSERT_TRUE(rmtest::writeAll(dir.filePath("plain.wav"), QByteArray(64, '\0')));
    DeliveringDragRunner runner(&board(), QPoint(10, 10));

    QMimeData digas;
    // The marked file is the second entry, so looking at the first alone would not find it. It
    // makes the list refuse the whole drag, already on entering, instead of queueing the other
    // file.
    digas.setData("DigasSectionString", QStringLiteral("head[FILENAME]%1[TITLE]a[FILENAME]%2[TITLE]b")
                                            .arg(dir.filePath("plain.wav"), packed)
                                            .toUtf8());
    EXPECT_EQ(runner.deliver(&digas, Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_FALSE(runner.enterAccepted());

    QMimeData huge;
    // One byte more than kMaxDropPayload, the smallest size beyond the limit.
    huge.setData("DigasSectionString", QByteArray(kMaxDropPayload + 1, 'x'));
    EXPECT_EQ(runner.deliver(&huge, Qt::CopyAction), Qt::IgnoreAction);

    QMimeData clip;
    // A drag in the list's own clip format is refused as well, so rows cannot be dropped back onto
    // the list they came from.
    clip.setData(clipMimeType(), clipDragPayload("a"));
    EXPECT_EQ(runner.deliver(&clip, Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_TRUE(board().dropQueue().empty());
}

// Starts a drag on a row label by pressing and moving it, with a runner that records what
// the drag carried.
struct RecordingRunner : IDragRunner {
    int drags = 0;
    QByteArray payload;
    ClipDocList clips;
    // Stands in for the blocking drag loop and returns at once, so the sendEvent call that started
    // the drag comes back to the test. Payload and clips are copied out here because the mime data
    // belongs to the QDrag and may not live longer than it.
    Qt::DropAction run(QDrag &drag, Qt::DropActions) override
    {
        ++drags;
        payload = drag.mimeData()->data(clipMimeType());
        clips = draggedClips(drag.mimeData(), drag.source());
        return Qt::CopyAction;
    }
};

TEST_F(ListFixture, DragStartsPastTheDistanceAndCarriesTheTitle)
{
    ref_ptr<ClipDoc> c = clipOf("Grüße");
    board().addItem(c, 0, true);
    QLabel *label = board().row(0)->titleLabel();
    ASSERT_NE(label, nullptr);
    RecordingRunner runner;
    // The runner is a local object installed globally, so the previous one is kept and put back at
    // the end; otherwise later drags would reach a destroyed object.
    IDragRunner *previous = setDragRunner(&runner);
    installClipDragLookups();
    const int d = QApplication::startDragDistance();
    auto press = [&](Qt::MouseButton b) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), b, b, {});
        QApplication::sendEvent(label, &e);
    };
    // A move event has no button of its own: the held one goes into the last but one argument, the
    // buttons state. The distance is measured from the press at x = 5.
    auto moveTo = [&](int dx, Qt::MouseButton b) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5 + dx, 5), label->mapToGlobal(QPointF(5 + dx, 5)), Qt::NoButton, b,
                      {});
        QApplication::sendEvent(label, &e);
    };
    // The middle button starts nothing even well past the distance. With the right button a move
    // of exactly d is still too short and d + 1 starts the drag, so the comparison is strict.
    press(Qt::MiddleButton);
    moveTo(d + 5, Qt::MiddleButton);
    EXPECT_EQ(runner.drags, 0);
    press(Qt::RightButton);
    moveTo(d, Qt::RightButton);
    EXPECT_EQ(runner.drags, 0);
    moveTo(d + 1, Qt::RightButton);
    EXPECT_EQ(runner.drags, 1);
    // The title travels as UTF-8 with a closing zero byte: five letters become seven bytes, as ü
    // and ß take two each, and eight with the zero. The literal is split before "e" because the
    // hex escape would otherwise swallow it as a further digit.
    EXPECT_EQ(runner.payload, QByteArray("Gr\xc3\xbc\xc3\x9f" "e", 7) + QByteArray(1, '\0'));
    ASSERT_EQ(runner.clips.count(), 1);
    EXPECT_EQ(runner.clips.at(0), c);
    setDragRunner(previous);
}

// A drag of pool rows onto the arranger: the selected rows travel, the drag is a copy for the
// list, and with "dragMovesClip" the placement learns which pool clips to take out once it
// succeeded, never a take.
TEST_F(ListFixture, ClipDragOntoTheArrangerMovesNothingYet)
{
    ref_ptr<ClipDoc> first = clipOf("a"), take = clipOf("b", 48000, 1000, true), third = clipOf("c");
    ref_ptr<ClipBoardDoc> pool = poolOf({first, take, third});
    view.setMultiSelection(true);
    // Set before the pool is assigned, so that its first layout already follows pool order and
    // rows 0, 1 and 2 are first, take and third.
    view.setSortMode(6);
    view.setClipBoard(pool);
    board().row(0)->setSelected(true);
    board().row(1)->setSelected(true);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc);
    arr->insertNewTrack(0);
    ArrangerEdit arranger;
    arranger.setAttribute(Qt::WA_DontShowOnScreen);
    arranger.resize(400, 100);
    arranger.show();
    arranger.setArrangement(arr);
    arranger.setDragMovesClip(true);
    installClipDragLookups();
    DeliveringDragRunner runner(&arranger, QPoint(10, 10));
    IDragRunner *previous = setDragRunner(&runner);
    // The press lands on the third row, which is not selected. What travels is the selection, rows
    // 0 and 1, and not the row under the pointer.
    QLabel *label = board().row(2)->titleLabel();
    // A move of 25 pixels, well over Qt's default drag distance of 10.
    const QPointF from(5, 5), to(30, 5);
    QMouseEvent press(QEvent::MouseButtonPress, from, label->mapToGlobal(from), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(label, &press);
    QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(label, &move);
    setDragRunner(previous);
    EXPECT_TRUE(runner.dropAccepted());
    ASSERT_EQ(arranger.dropQueueLength(), 1);
    const ArrangerDropData *drop = arranger.queuedDrop(0);
    ASSERT_EQ(drop->clips.count(), 2);
    EXPECT_EQ(drop->clips.at(0), first);
    EXPECT_EQ(drop->clips.at(1), take);
    // Both clips are to be placed, but just the ordinary one is noted for removal from the pool.
    // The pool still holds all three, because the drop is merely queued and nothing has been
    // placed yet.
    ASSERT_EQ(drop->movedPoolClips.count(), 1);
    EXPECT_EQ(drop->movedPoolClips.at(0), first);
    EXPECT_EQ(pool->ClipCount(), 3);
    // Without an arrangement there is nowhere to place the queued clips. The queue is then emptied
    // before the arranger is destroyed.
    arranger.setArrangement(nullptr);
    while (arranger.dropQueueLength() > 0)
        arranger.processDropQueue();
}

TEST(ClipBoardPane, NamesUniqueAndOnlySortButtonsExclusive)
{
    std::unique_ptr<QWidget> pane(createClipBoardPane(nullptr));
    std::set<QString> names;
    // Searches all QObjects and not just widgets, so button groups and layouts with a name count
    // too. insert() reports false for a name already in the set.
    for (const QObject *o : pane->findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            EXPECT_TRUE(names.insert(o->objectName()).second) << o->objectName().toStdString();
    auto *view = findClipBoardView(pane.get());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->showLength());
    EXPECT_FALSE(view->showIndex());
    auto *date = pane->findChild<QPushButton *>("sortByDateButton");
    auto *name = pane->findChild<QPushButton *>("sortByNameButton");
    auto *takes = pane->findChild<QPushButton *>("showTakesButton");
    auto *clips = pane->findChild<QPushButton *>("showClipsButton");
    ASSERT_TRUE(date && name && takes && clips);
    EXPECT_EQ(date->text(), "123");
    EXPECT_EQ(takes->text(), "T");
    // The sort buttons exclude each other, while the show buttons may have no group at all or a
    // non-exclusive one. Checking takes and then clips below proves it in use: the first stays
    // checked.
    EXPECT_TRUE(date->group() && date->group()->exclusive());
    EXPECT_FALSE(takes->group() && takes->group()->exclusive());
    takes->setChecked(true);
    clips->setChecked(true);
    EXPECT_TRUE(takes->isChecked() && clips->isChecked());

    // The header drives the list once wired; applying a state sets the buttons.
    connectPoolViewControls(pane.get());
    // The values are clips, takes, arranger clips and sort mode. Mode 4 is descending name order,
    // so the name button is checked, and checking it must not count as a click that would toggle
    // the mode back to 1.
    applyPoolViewState(pane.get(), true, false, false, 4);
    EXPECT_TRUE(name->isChecked());
    EXPECT_EQ(view->sortMode(), 4);
    clips->setChecked(false);
    EXPECT_FALSE(view->board()->showClips());
    pane->findChild<QLineEdit *>("filterEdit")->setText("abc");
    EXPECT_EQ(view->board()->filterText(), "abc");
    bool c = false, t = false, a = false;
    // Starts at a value that is no sort mode, so 4 must have been written by the store call. The
    // takes button was checked by hand earlier, so the stored false also shows that applying the
    // state cleared it.
    int s = -1;
    ASSERT_TRUE(storePoolViewState(pane.get(), c, t, a, s));
    EXPECT_EQ(s, 4);
    EXPECT_FALSE(t);
}

} // namespace

namespace {

// The order a layout gives, for every mode, is the order compareItems defines: names with
// umlauts, cases, digits, empty titles and equal creation seconds and lengths.
TEST_F(ListFixture, EveryLayoutOrderIsTheComparisonsOrder)
{
    const QStringList titles{"Ärger", "arger", "Zebra", "zebra", "", "Öl", "ol", "10 Uhr", "9 Uhr", "Beitrag",
                             "beitrag", "Ä", "", "Straße", "Strasse", "übel", "Ubel"};
    std::vector<ref_ptr<ClipDoc>> clips;
    // Lengths repeat every 3 clips and dates every 4, so clips 12 apart, such as the first and the
    // thirteenth, agree in both and must be ordered by a further rule. The reversal keeps the pool
    // from arriving in the order of the title list.
    for (int i = 0; i < titles.size(); ++i)
        clips.push_back(clipOf(titles[i], 48000 * (1 + i % 3), 1000 + i % 4));
    std::reverse(clips.begin(), clips.end());
    view.setClipBoard(poolOf(clips));
    for (int mode = 0; mode <= 6; ++mode) {
        view.setSortMode(mode);
        board().layoutItems(0);
        // A separate comparison object receives the same mode and pool; it needs the pool for mode
        // 6, which depends on pool positions. Checking neighbours is enough for a consistent
        // order, and 0 is allowed because equal rows, such as the two empty titles, may stand
        // either way.
        ClipListItems items;
        items.sortMode = mode;
        items.setDocument(board().clipBoard());
        for (int i = 1; i < board().rowCount(); ++i)
            EXPECT_LE(items.compareItems(board().row(i - 1), board().row(i)), 0)
                << "mode " << mode << " rows " << i - 1 << ", " << i;
    }
}

// Which rows count as arrangement-only follows the pool as clips join, leave and move in it.
TEST_F(ListFixture, ArrangementOnlyRowsFollowThePool)
{
    ref_ptr<ClipDoc> a = clipOf("a"), b = clipOf("b"), onTrack = clipOf("track");
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc);
    arr->insertNewTrack(0);
    arr->Track(0)->_addClip(onTrack, 0);
    arr->Track(0)->_addClip(a, 96000);
    ref_ptr<ClipBoardDoc> pool = poolOf({a, b});
    view.setClipBoard(pool);
    view.setArrangement(arr);
    // Hides clips that lie on a track and not in the pool. The track row of "a" stays, since its
    // clip is in the pool too: what counts is the clip's membership, not the row's origin.
    view.showArrangerClips(0);
    EXPECT_EQ(shown(), (QStringList{"a", "a", "b"})) << "a from the pool and from its track";
    // Joining the pool adds a pool row for "track" and also brings back its hidden track row, so
    // the title appears twice. The layout call applies the changed membership to the rows that
    // already exist.
    ASSERT_EQ(pool->insertClip(0, onTrack), 0);
    board().layoutItems(0);
    EXPECT_EQ(shown(), (QStringList{"a", "a", "b", "track", "track"}));
    // The reverse case: the pool row of "a" goes, and its remaining track row now falls under the
    // arranger switch and is hidden.
    ASSERT_TRUE(pool->removeClip(pool->indexOf(a.get())));
    board().layoutItems(0);
    EXPECT_EQ(shown(), (QStringList{"b", "track", "track"})) << "a lies only on its track now";
    view.setSortMode(6);
    board().layoutItems(0);
    // The pool is now track, b. The track row takes the pool position of its clip and stands
    // beside the pool row instead of leading as an arrangement-only one.
    EXPECT_EQ(shown(), (QStringList{"track", "track", "b"})) << "pool order";
}

} // namespace
