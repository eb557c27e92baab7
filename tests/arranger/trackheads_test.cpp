// Track heads: the flow layout, the head bound to its track and the column of heads.

#include "arranger/TrackHead.h"
#include "arranger/TrackHeadControl.h"
#include "arranger/TrackHeadLabels.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"
#include "basic/levels.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<int>>;

// The shared column state, restored after each test.
class HeadColumns : public ::testing::Test {
protected:
    void TearDown() override
    {
        TrackHead::setMultiIO(false);
        TrackHead::setPlaybackColumns(0xffffffffu);
        TrackHead::setRecordColumns(0xffffffffu);
    }
};

TEST_F(HeadColumns, FlowPlacesColumnsByWidthHeightAndMask)
{
    struct Case {
        int w, h;
        uint32_t mask;
        bool multiIO;
        Rows rows;
        std::vector<int> hidden;
    };
    const uint32_t all = 0xffffffffu;
    const Case cases[] = {
        // Lower than one row: nothing.
        {200, 24, all, false, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        // A width not above 22 shows no column at all.
        {22, 200, all, false, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        // One row: what does not fit is cut.
        {200, 25, all, false, {{0, 2, 3, 4, 1, 5}}, {6, 7, 8, 9, 10, 11}},
        {200, 49, all, false, {{0, 2, 3, 4, 1, 5}}, {6, 7, 8, 9, 10, 11}},
        // Two rows: the gain is broken off into the second row.
        {200, 50, all, false, {{0, 2, 3, 4, 1}, {5, 6, 11}}, {7, 8, 9, 10}},
        // A full first row hides the clip count rather than moving it down.
        {60, 100, all, false, {{0, 2}, {3}, {1}, {5}}, {4, 6, 7, 8, 9, 10, 11}},
        // Masked columns are not shown.
        {200, 25, all & ~(1u << 1) & ~(1u << 4), false, {{0, 2, 3, 5, 6, 11}}, {1, 4, 7, 8, 9, 10}},
        // Several streams: the record button stands beside the number.
        {400, 25, all, true, {{0, 8, 2, 3, 4, 1, 5, 6, 11, 7, 10}}, {9}},
    };
    for (const Case &c : cases) {
        TrackHead::setMultiIO(c.multiIO);
        TrackHead::setPlaybackColumns(c.mask);
        TrackHead head;
        TrackHead::relayoutAll();
        head.relayout(QSize(c.w, c.h));
        EXPECT_EQ(head.rowIds(), c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(head.hiddenIds(), c.hidden) << c.w << "x" << c.h;
    }
}

TEST_F(HeadColumns, MenuChoiceRelayoutsEveryHeadOfTheMode)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    TrackHead a, b;
    a.resize(300, 25);
    b.resize(300, 25);
    a.relayout(QSize(300, 25));
    b.relayout(QSize(300, 25));
    const auto menu = a.columnMenu();
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu[0].text, "Stumm");
    EXPECT_EQ(menu[6].text, "Lautstärke-Anzeige");
    EXPECT_TRUE(menu[0].checkable && menu[0].checked);
    TrackHead::setMultiIO(true);
    EXPECT_EQ(a.columnMenu().size(), 10u);
    TrackHead::setMultiIO(false);

    // Switching the mute column off through the menu takes it from both heads.
    dialogs.answerMenu(TrackHead::ColMute);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), a.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&a, &event);
    EXPECT_EQ(TrackHead::playbackColumns() & (1u << TrackHead::ColMute), 0u);
    for (TrackHead *h : {&a, &b}) {
        const auto hidden = h->hiddenIds();
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), int(TrackHead::ColMute)), hidden.end());
    }
    // A head in record mode keeps its own mask.
    b.setRecordMode(true);
    EXPECT_TRUE(b.columnMenu()[0].checked);
}

TEST(IOStreamLabel, ShorteningEndsForEveryLength)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // Names of one, two and three characters in a label too narrow for any candidate.
    EXPECT_EQ(IOStreamLabel::shortened("a", fm, 0), "a");
    EXPECT_EQ(IOStreamLabel::shortened("ab", fm, 0), "a...");
    EXPECT_EQ(IOStreamLabel::shortened("abc", fm, 0), "a...");
    const QString longName = "Ausgang Studio links 12";
    const QString cut = IOStreamLabel::shortened(longName, fm, fm.horizontalAdvance(longName) / 2);
    EXPECT_TRUE(cut.contains("...")) << qPrintable(cut);
    EXPECT_TRUE(cut.startsWith("Ausg")) << qPrintable(cut);
    EXPECT_LE(fm.horizontalAdvance(cut), fm.horizontalAdvance(longName) / 2);
    EXPECT_EQ(IOStreamLabel::shortened(longName, fm, 10000), longName);

    IOStreamLabel label;
    EXPECT_EQ(label.shownText(), "Standard");
    label.setLines({"Out 1", "Out 2"});
    EXPECT_EQ(label.shownText(), "Out 1");
    EXPECT_FALSE(label.unknownStream());
    label.setText("Out 9");
    EXPECT_TRUE(label.unknownStream());
    label.resize(60, 20);
    label.grab();
    EXPECT_FALSE(label.drawnText().isEmpty());
}

ref_ptr<ClipDoc> lengthClip(int32_t length, const QString &title)
{
    ref_ptr<ClipDoc> c(new FadeClipDoc(length));
    c->setTitle(title);
    return c;
}

class HeadColumnView : public HeadColumns {
protected:
    void SetUp() override
    {
        arrangement = ref_ptr<ArrangerDoc>(new ArrangerDoc(3));
        for (int i = 0; i < 3; ++i)
            arrangement->Track(i)->setName(QString("Spur %1").arg(i + 1));
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(200, 200);
        view.show();
        view.setArrangement(arrangement);
    }
    ref_ptr<ArrangerDoc> arrangement;
    TrackHeadScrollView view;
};

TEST_F(HeadColumnView, HeadsFollowTheirTracksWithoutSendingEdits)
{
    ASSERT_EQ(view.headCount(), 3);
    EXPECT_EQ(view.head(2)->numberLabel()->text(), "3");
    EXPECT_EQ(view.head(1)->nameEdit()->text(), "Spur 2");
    QSignalSpy gain(&view, &TrackHeadScrollView::setTrackGain);
    QSignalSpy mute(&view, &TrackHeadScrollView::setTrackMute);
    QSignalSpy solo(&view, &TrackHeadScrollView::setTrackSolo);
    arrangement->Track(0)->setGain(0.5f);
    EXPECT_EQ(view.head(0)->gainSlider()->value(), 10000 - gainToFaderPos(0.5));
    EXPECT_EQ(view.head(1)->gainSlider()->value(), 8000);

    // Another track's solo silences the others: the mute button shows it.
    arrangement->Track(1)->setSolo(true);
    EXPECT_EQ(view.head(0)->muteButton()->pixmapState(), 2);
    EXPECT_EQ(view.head(1)->muteButton()->pixmapState(), 0);
    EXPECT_EQ(view.head(2)->muteButton()->pixmapState(), 2);
    arrangement->Track(2)->setMute(true);
    EXPECT_EQ(view.head(2)->muteButton()->pixmapState(), 1);
    EXPECT_TRUE(view.head(2)->muteButton()->isChecked());
    arrangement->Track(1)->setSolo(false);
    EXPECT_EQ(view.head(0)->muteButton()->pixmapState(), 0);
    EXPECT_TRUE(gain.isEmpty());
    EXPECT_TRUE(mute.isEmpty());
    EXPECT_TRUE(solo.isEmpty());

    // Arming switches the head to the record mask at once.
    TrackHead::setRecordColumns(1u << TrackHead::ColNumber);
    arrangement->Track(0)->setRecord(true);
    EXPECT_TRUE(view.head(0)->recordMode());
    EXPECT_TRUE(view.head(0)->recordButton()->isChecked());
}

TEST_F(HeadColumnView, ClickedControlsSendTheirRequests)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    QSignalSpy start(&view, &TrackHeadScrollView::startCommandGroup);
    QSignalSpy gain(&view, &TrackHeadScrollView::setTrackGain);
    QSignalSpy end(&view, &TrackHeadScrollView::endCommandGroup);
    TrackHeadControl *h = view.head(1);
    MTSlider *slider = h->gainSlider();
    slider->setVisible(true);
    slider->resize(100, 20);
    emit slider->sliderPressed();
    slider->setValue(7000);
    slider->setValue(6000);
    emit slider->sliderReleased();
    ASSERT_EQ(start.count(), 1);
    EXPECT_EQ(start[0][0].toString(), "Verstärkung ändern");
    ASSERT_EQ(gain.count(), 2);
    EXPECT_EQ(gain[0][0].value<ref_ptr<TrackDoc>>(), arrangement->Track(1));
    EXPECT_FLOAT_EQ(gain[1][1].toFloat(), float(faderPosToGain(4000)));
    ASSERT_EQ(end.count(), 1);
    EXPECT_FALSE(end[0][0].toBool());

    // The input menu: the names, a separator and "Standard", checked without a stream.
    view.setInputNames({"In 1", "In 2"});
    const auto menu = h->streamMenu(true);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[3].text, "Standard");
    EXPECT_EQ(menu[3].id, 2);
    EXPECT_TRUE(menu[3].checked);
    QSignalSpy input(&view, &TrackHeadScrollView::setTrackInput);
    arrangement->Track(1)->setInputDevice("In 2");
    EXPECT_TRUE(h->streamMenu(true)[1].checked);
    dialogs.answerMenu(2);
    h->trackInputClicked();
    ASSERT_EQ(input.count(), 1);
    EXPECT_EQ(input[0][1].toString(), QString());
    dialogs.answerMenu(-1);
    h->trackInputClicked();
    EXPECT_EQ(input.count(), 1);

    // The clip list puts the locator at the chosen clip.
    arrangement->Track(1)->_addClip(lengthClip(1000, "Eins"), 100);
    arrangement->Track(1)->_addClip(lengthClip(1000, "Zwei"), 5000);
    EXPECT_EQ(h->clipCountLabel()->text(), "2");
    EXPECT_EQ(h->clipMenu()[1].text, "2 Zwei");
    QSignalSpy locator(&view, &TrackHeadScrollView::setLocator);
    dialogs.answerMenu(1);
    h->sampleCountClicked();
    ASSERT_EQ(locator.count(), 1);
    EXPECT_EQ(locator[0][0].toInt(), 5000);
}

TEST_F(HeadColumnView, ColumnFollowsTrackCountAndGeometry)
{
    // A track inserted in the middle: one head more at the end, all rebound.
    ref_ptr<TrackDoc> inserted(new TrackDoc());
    inserted->setName("Neu");
    ASSERT_GE(arrangement->_addTrack(inserted, 1), 0);
    ASSERT_EQ(view.headCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.head(i)->numberLabel()->text(), QString::number(i + 1));
        EXPECT_EQ(view.head(i)->track(), arrangement->Track(i));
    }
    EXPECT_EQ(view.head(1)->nameEdit()->text(), "Neu");

    QSignalSpy resized(&view, &TrackHeadScrollView::trackHeadsResized);
    QSignalSpy moving(&view, &TrackHeadScrollView::trackHeadsMoving);
    view.setTrackGeometry(30, 60);
    view.setTrackGeometry(30, 60);
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(view.contentsY(), 30);
    EXPECT_EQ(view.head(2)->height(), 60);
    EXPECT_EQ(view.head(2)->y(), 2 * 60 - 30);
    EXPECT_TRUE(moving.isEmpty());

    // A scroll request moves nothing by itself.
    view.setContentsPos(0, 90);
    ASSERT_EQ(moving.count(), 1);
    EXPECT_EQ(moving[0][1].toInt(), 90);
    EXPECT_EQ(view.contentsY(), 30);

    view.setArrangement(nullptr);
    EXPECT_EQ(view.headCount(), 0);
    EXPECT_FALSE(view.anySolo());
}

} // namespace

namespace {

// A head over a black column still shows its texts: it paints its own window colour, so
// the track number is drawn in the window text colour on it, not on black.
TEST(HeadBackground, HeadPaintsItsOwnBackgroundOverADarkColumn)
{
    QWidget column;
    column.setAttribute(Qt::WA_DontShowOnScreen);
    QPalette dark = column.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::black);
    column.setPalette(dark);
    column.setAutoFillBackground(true);
    column.resize(200, 200);
    auto *head = new TrackHead(&column);
    QPalette own;
    own.setColor(QPalette::Window, QColor(0xd0, 0xd0, 0xd0));
    head->setPalette(own);
    head->setGeometry(10, 10, 180, 168);
    column.show();
    const QImage img = column.grab().toImage();
    EXPECT_EQ(img.pixel(5, 5) & 0xffffff, 0u) << "the column around the head";
    EXPECT_EQ(img.pixel(10 + 90, 10 + 165) & 0xffffff, 0xd0d0d0u) << "the head's own window colour";
}

} // namespace
