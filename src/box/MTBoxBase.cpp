/*
 * Builds the widget tree of the editor box and fills in its translated texts. The outer splitter
 * holds the track splitter on the left and the clipboard pane on the right; the track splitter
 * stacks the arranger (controller bar over track area) above a splitter with the two cutter panes.
 * The constructor runs the three build methods in a fixed order, since each hangs its widgets
 * under a frame or splitter made before it, then scales the tree, sets the texts and fits the
 * frames to their contents. PaneSplitter corrects the minimum size of these splitters when a pane
 * is pushed shut, so that a closed pane does not keep the window wide.
 */
#include "box/MTBoxBase.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "box/ClipBoardPane.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/PositionBar.h"
#include "gui/widgets/TextRoom.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"

#include <algorithm>

#include <QBoxLayout>
#include <QChildEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>

#include <algorithm>

namespace {

QPixmap picture(const char *name)
{
    return MimeSourceFactory::defaultFactory()->pixmap(QString::fromLatin1(name));
}

// Hands back the same pointer in its own type, so a widget can be created, named and assigned in
// one expression. The names matter beyond debugging: buildCutters finds the clipboard list by its
// object name.
template <class T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Constructing the layout with w installs it as that widget's layout, and a widget takes only one,
// so call this once per widget. The cell spacing is 2 pixels whatever the margin; callers whose
// rows must meet without a gap set it to 0 afterwards.
QGridLayout *gridOf(QWidget *w, const char *name, int margin = 0)
{
    auto *l = new QGridLayout(w);
    l->setObjectName(QString::fromLatin1(name));
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(2);
    return l;
}

// Starts from a copy of the widget's current font, so size and weight stay and just the family
// changes. Where Arial is not installed, Qt substitutes another face, which may be wider.
QFont arial(const QWidget *w)
{
    QFont f = w->font();
    f.setFamily(QStringLiteral("Arial"));
    return f;
}

QTimeDisplay *timeDisplay(QWidget *parent, const char *name)
{
    auto *d = new QTimeDisplay(parent, name);
    // 100 pixels where the bar has them; on a narrow screen (1024 pixels) the three give way
    // down to what their texts need, so that the window, the pool and the status bar fit.
    d->setMaximumWidth(100);
    d->setLineWidth(3);
    // Split and header font have to be set before the minimum height is taken below, because that
    // height follows the header's share of the split. Set later, they would leave a height
    // measured with the earlier values.
    d->setSplit(-36);
    d->setHeaderFont(arial(d));
    // At least 30 pixels high, and as high as the header's share of the split needs.
    d->setMinimumHeight(std::max(30, d->minimumSizeHint().height()));
    return d;
}

// The minimum a splitter counts for one of its panes along its orientation: the pane's own
// minimum where it has one, else what its contents need (the pane frames of the box shrink).
int paneMinimum(const QWidget *pane, Qt::Orientation along)
{
    const bool horizontal = along == Qt::Horizontal;
    // An explicit minimum wins over the size hint. A cutter frame with a minimum width of 380
    // counts as 380 here, whatever its contents ask for.
    const int own = horizontal ? pane->minimumWidth() : pane->minimumHeight();
    if (own > 0)
        return own;
    const QSizePolicy::Policy policy =
        horizontal ? pane->sizePolicy().horizontalPolicy() : pane->sizePolicy().verticalPolicy();
    // An Ignored policy tells layouts to disregard the hint along this direction, so the pane
    // counts for nothing.
    if (policy == QSizePolicy::Ignored)
        return 0;
    // The hint is capped by the pane's maximum: a hint of 300 with a maximum of 200 counts as 200.
    // Without a maximum set, Qt's very large default lets the hint through unchanged.
    const QSize hint = pane->minimumSizeHint();
    return std::min(horizontal ? hint.width() : hint.height(),
                    horizontal ? pane->maximumWidth() : pane->maximumHeight());
}

// A splitter whose panes pushed to nothing claim no room. QSplitter counts the minimum of a
// collapsed pane in its own: the second cutter, closed, kept the window its 480 pixels wider
// than all it shows, past the right edge of a 1024 pixel screen (and a closed pool its 130).
class PaneSplitter : public QSplitter {
public:
    PaneSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
    {
        // This covers the user dragging a handle. Moves made by code do not emit splitterMoved and
        // are noticed through the event filter on the panes instead.
        connect(this, &QSplitter::splitterMoved, this, [this] { noteCollapsed(); });
    }

    // Takes QSplitter's sum of pane minimums and handles and removes the share of each collapsed
    // pane. With two panes of 380 and a handle of 5 the base gives 765; when the second is pushed
    // shut, 380 + 5 are taken off and 380 remain.
    QSize minimumSizeHint() const override
    {
        QSize hint = QSplitter::minimumSizeHint();
        const QList<int> parts = sizes();
        // A reference into hint, so the subtraction below changes the returned size directly. The
        // extent across the splitter stays as QSplitter computed it.
        int &along = orientation() == Qt::Horizontal ? hint.rwidth() : hint.rheight();
        for (int i = 0; i < count(); ++i)
            if (collapsed(parts, i))
                along -= paneMinimum(widget(i), orientation()) + handleWidth();
        // The amounts taken off are computed here and not by QSplitter, so the result is held at 0
        // rather than allowed to go negative.
        along = std::max(along, 0);
        return hint;
    }

protected:
    // Widgets constructed with the splitter as parent become panes through this event, without
    // addWidget. The base class goes first so that it can register the pane; then the filter is
    // installed, which is how later resizing, showing and hiding reach noteCollapsed.
    void childEvent(QChildEvent *event) override
    {
        QSplitter::childEvent(event);
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
    }
    // setSizes, a restored state and the cutters' buttons move the panes without telling
    // anyone: their resizing does.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide)
            noteCollapsed();
        // The filter only observes. The base class decides whether the event is consumed, so the
        // panes still receive their resize and show events.
        return QSplitter::eventFilter(watched, event);
    }

private:
    // A pane counts as pushed away only once the others have room: before the first layout
    // every pane has none.
    bool collapsed(const QList<int> &parts, int i) const
    {
        // A hidden pane is left out because QSplitter does not count it in its minimum either;
        // subtracting it would take its room off twice. The index check covers a size list shorter
        // than the pane count.
        QWidget *pane = widget(i);
        if (!pane || pane->isHidden() || i >= parts.size() || parts.at(i) != 0)
            return false;
        // With parts {600, 0} the second pane is collapsed; with {0, 0} neither is, since nothing
        // has been laid out yet.
        return std::any_of(parts.begin(), parts.end(), [](int part) { return part > 0; });
    }
    // Records the collapsed panes as one bit each, so {600, 0} gives mask 2, and asks for a new
    // layout only when the mask differs from the last one. That comparison is essential:
    // updateGeometry can resize the panes, which leads back here through the event filter. The
    // limit of 32 keeps the shift within the width of the mask.
    void noteCollapsed()
    {
        const QList<int> parts = sizes();
        unsigned mask = 0;
        for (int i = 0; i < count() && i < 32; ++i)
            if (collapsed(parts, i))
                mask |= 1u << i;
        if (mask != _collapsed) {
            _collapsed = mask;
            updateGeometry();
        }
    }

    // The mask last reported to the surrounding layout. Starting at 0, it makes the first collapse
    // count as a change.
    unsigned _collapsed = 0;
};

} // namespace

MTBoxBase::MTBoxBase(QWidget *parent, const char *name) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name ? name : "MTBoxBase"));
    auto *top = gridOf(this, "MTBoxBaseLayout");
    cbSplitter = named(new PaneSplitter(Qt::Horizontal, this), "cbSplitter");
    top->addWidget(cbSplitter, 0, 0);
    // Construction order fixes the pane indexes: this splitter becomes pane 0 of cbSplitter and
    // the clipboard frame from buildCutters pane 1. In the same way ArrangerFrame is pane 0 of
    // trackSplitter and ClipEditFrame pane 1.
    trackSplitter = named(new PaneSplitter(Qt::Vertical, cbSplitter), "trackSplitter");
    ArrangerFrame = named(new QFrame(trackSplitter), "ArrangerFrame");
    ArrangerFrame->setFrameShape(QFrame::NoFrame);
    buildControllerBar();
    buildTrackFrame();
    auto *arrangerLayout = gridOf(ArrangerFrame, "ArrangerFrameLayout");
    arrangerLayout->addWidget(MultitackControllerFrame, 0, 0);
    arrangerLayout->addWidget(TrackFrame, 1, 0);
    buildCutters();
    // Stretch factors go by pane index, so they can be set only after buildCutters has added the
    // second pane to both splitters. When the window grows, the arranger gains more height than
    // the cutters, while the clipboard keeps its width and the left side takes the difference.
    trackSplitter->setStretchFactor(0, 3);
    trackSplitter->setStretchFactor(1, 1);
    cbSplitter->setStretchFactor(0, 1);
    cbSplitter->setStretchFactor(1, 0);

    scaleWidgetTree(this);
    // Uses widgets from all three build methods without testing them, so it cannot move further
    // up. It also runs before the frames are fitted, so that they already hold their texts by
    // then.
    languageChange();
    // The form's sizes of the controller bar and the cutters' frames were made for a
    // narrower font and a rack of fewer pixels: they grow where what they hold needs more.
    keepWidthForContents(MultitackControllerFrame, 600);
    keepHeightForContents(MultitackControllerFrame, 50);
    for (QFrame *frame : {ClipEdit1Frame, ClipEdit2Frame})
        keepWidthForContents(frame, 380);
    // The pool's frame: its box keeps it as narrow as its narrowest header allows.
    ClipboardFrame->setMinimumWidth(130);
    // Read last, after scaling, texts and minimum sizes are in place. Each dimension takes the
    // larger value: a hint of 900 by 600 gives a start size of 1105 by 600.
    const QSize hint = minimumSizeHint();
    resize(std::max(hint.width(), 1105), std::max(hint.height(), 556));
}

// The widgets and layouts are owned through Qt's parent tree, which deletes them, so nothing is
// released here.
MTBoxBase::~MTBoxBase() = default;

// Lays the bar out as a single grid row: transport buttons in column 0, an expanding spacer in 1
// that takes up spare width, two more buttons in 2, the dock and level frame in 3, speed in 4 and
// the three time displays in 5. The inner layouts are made without a parent and become the bar's
// through addLayout, while their widgets are children of the frame from the start.
void MTBoxBase::buildControllerBar()
{
    MultitackControllerFrame = named(new QFrame(ArrangerFrame), "MultitackControllerFrame");
    // The height of 50 and the width of 600 are the same figures the constructor passes on when it
    // fits the bar to its contents, so change them in both places.
    MultitackControllerFrame->setFixedHeight(50);
    MultitackControllerFrame->setMinimumWidth(600);
    auto *bar = gridOf(MultitackControllerFrame, "MultitackControllerFrameLayout", 2);

    auto *layout6 = new QGridLayout;
    layout6->setObjectName(QStringLiteral("layout6"));
    trackRecButton = new Q2PixmapButton(MultitackControllerFrame, "trackRecButton");
    trackRecButton->setCheckable(true);
    trackRecButton->setMaximumSize(30, 30);
    trackRecButton->setPixmap(picture("recOff.png"));
    trackRecButton->setPixmap2(picture("recOn.png"));
    playButton = new Q4PixmapButton(MultitackControllerFrame, "playButton");
    playButton->setFixedSize(30, 30);
    playButton->setPixmap(picture("playOff.png"));
    playButton->setPixmap2(picture("playOn.png"));
    playButton->setPixmap3(picture("playOnX2.png"));
    playButton->setPixmap4(picture("playOnX3.png"));
    stopButton = new Q2PixmapButton(MultitackControllerFrame, "stopButton");
    stopButton->setFixedSize(30, 30);
    stopButton->setPixmap(picture("stopOff.png"));
    stopButton->setPixmap2(picture("stopOff.png"));
    loopButton = new Q3PixmapButton(MultitackControllerFrame, "loopButton");
    loopButton->setMaximumSize(30, 30);
    loopButton->setPixmap(picture("playAllOn.png"));
    loopButton->setPixmap2(picture("playOuterOn.png"));
    loopButton->setPixmap3(picture("playInnerOn.png"));
    int column = 0;
    for (QPushButton *b : {static_cast<QPushButton *>(trackRecButton), static_cast<QPushButton *>(playButton),
                           static_cast<QPushButton *>(stopButton), static_cast<QPushButton *>(loopButton)}) {
        // A click on a transport button leaves the keyboard focus where it was, for instance in
        // the arranger or a cutter.
        b->setFocusPolicy(Qt::NoFocus);
        layout6->addWidget(b, 0, column++);
    }
    bar->addLayout(layout6, 0, 0);
    bar->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);

    auto *layout5 = new QHBoxLayout;
    layout5->setObjectName(QStringLiteral("layout5"));
    otoneButton = new Q2PixmapButton(MultitackControllerFrame, "otoneButton");
    otoneButton->setCheckable(true);
    otoneButton->setFixedSize(30, 30);
    otoneButton->setPixmap(picture("otone.png"));
    otoneButton->setPixmap2(picture("otoneOn.png"));
    recButton = new Q3PixmapButton(MultitackControllerFrame, "recButton");
    recButton->setMaximumSize(30, 30);
    recButton->setPixmap(picture("recordDlg.png"));
    layout5->addWidget(otoneButton);
    layout5->addWidget(recButton);
    bar->addLayout(layout5, 0, 2);

    // Despite its name this is a frame, not a layout; the layout inside it is dockRow.
    layout5_1 = named(new QFrame(MultitackControllerFrame), "layout5_1");
    auto *dockRow = new QHBoxLayout(layout5_1);
    dockRow->setObjectName(QStringLiteral("layout5_1Layout"));
    dockRow->setContentsMargins(0, 0, 0, 0);
    DockFrame = named(new QFrame(layout5_1), "DockFrame");
    DockFrame->setFrameShape(QFrame::NoFrame);
    DockFrame->setContentsMargins(0, 0, 0, 0);
    frame19_2 = named(new QFrame(layout5_1), "frame19_2");
    frame19_2->setMaximumWidth(350);
    dockRow->addWidget(DockFrame);
    dockRow->addWidget(frame19_2);
    auto *levelGrid = gridOf(frame19_2, "frame19_2Layout");
    auto *vuLayout = new QGridLayout;
    vuLayout->setObjectName(QStringLiteral("vuMeterLayout"));
    vuLayout->addItem(new QSpacerItem(0, 0), 0, 0);
    vuMeterDisplay = new VUMeterDisplay(frame19_2, "vuMeterDisplay");
    vuMeterDisplay->setMinimumSize(168, 28);
    vuMeterDisplay->setFont(arial(vuMeterDisplay));
    vuMeterDisplay->setHorizontal(true);
    vuMeterDisplay->setMulti(2);
    vuMeterDisplay->setTopSegments(2);
    vuMeterDisplay->setMedSegments(6);
    vuMeterDisplay->setBotSegments(10);
    vuMeterDisplay->setTopdB(-2.0);
    vuMeterDisplay->setMeddB(-8.0);
    vuMeterDisplay->setShowdB(true);
    vuLayout->addWidget(vuMeterDisplay, 0, 1);
    GainSlider = new MTSlider(Qt::Horizontal, frame19_2, "GainSlider");
    GainSlider->setMinimumSize(50, 17);
    vuLayout->addWidget(GainSlider, 1, 1);
    // The meter and gain slider span both rows of the level grid, so the margin button and the
    // gain field stand one above the other beside them.
    levelGrid->addLayout(vuLayout, 0, 0, 2, 1);
    marginButton = named(new QPushButton(frame19_2), "marginButton");
    marginButton->setFlat(true);
    marginButton->setFont(arial(marginButton));
    // 36 pixels hold "-192dB" in Arial; where Arial is substituted by a wider face the
    // fields grow to their longest text rather than cut it.
    marginButton->setMaximumSize(std::max(36, buttonWidthFor(marginButton, {QStringLiteral("-192dB")})), 17);
    levelGrid->addWidget(marginButton, 0, 1);
    MasterGainLineEdit = new WheelLineEdit(frame19_2, "MasterGainLineEdit");
    // The font is set before fieldWidthFor is given the field, so that the sample text is measured
    // in the face really used. If it needs 44 pixels the maximum becomes 44; if it needs 30, the
    // 36 stay.
    MasterGainLineEdit->setFont(arial(MasterGainLineEdit));
    MasterGainLineEdit->setMaximumSize(
        std::max(36, fieldWidthFor(MasterGainLineEdit, {QStringLiteral("-192.0dB")})), 16);
    levelGrid->addWidget(MasterGainLineEdit, 1, 1);
    bar->addWidget(layout5_1, 0, 3);

    speedFrame = named(new QFrame(MultitackControllerFrame), "speedFrame");
    auto *speedGrid = gridOf(speedFrame, "speedFrameLayout");
    speedSlider = new MTSlider(Qt::Horizontal, speedFrame, "speedSlider");
    speedSlider->setFixedSize(50, 16);
    // Slider and mode label span both columns, so that the third row can hold the edit field and
    // its percent sign side by side.
    speedGrid->addWidget(speedSlider, 0, 0, 1, 2);
    speedmode = named(new QLabel(speedFrame), "speedmode");
    speedmode->setAlignment(Qt::AlignCenter);
    speedmode->setFont(arial(speedmode));
    speedGrid->addWidget(speedmode, 1, 0, 1, 2);
    speedEdit = new WheelLineEdit(speedFrame, "speedEdit");
    speedEdit->setMaximumSize(35, 16);
    speedGrid->addWidget(speedEdit, 2, 0);
    label_speed_percent = named(new QLabel(speedFrame), "label_speed_percent");
    label_speed_percent->setMaximumSize(16, 16);
    label_speed_percent->setAlignment(Qt::AlignCenter);
    speedGrid->addWidget(label_speed_percent, 2, 1);
    bar->addWidget(speedFrame, 0, 4);

    auto *layout8 = new QHBoxLayout;
    layout8->setObjectName(QStringLiteral("layout8"));
    LocatorTimeDisplay = timeDisplay(MultitackControllerFrame, "LocatorTimeDisplay");
    SelectionTimeDisplay = timeDisplay(MultitackControllerFrame, "SelectionTimeDisplay");
    TotalTimeDisplay = timeDisplay(MultitackControllerFrame, "TotalTimeDisplay");
    layout8->addWidget(LocatorTimeDisplay);
    layout8->addWidget(SelectionTimeDisplay);
    layout8->addWidget(TotalTimeDisplay);
    bar->addLayout(layout8, 0, 5);
}

// The caption runs across both grid columns. Below it the splitter with heads and tracks fills
// rows 1 and 2 of column 0, while column 1 has a spacer in row 1 and the vertical position bar in
// row 2, so that the bar begins level with the tracks.
void MTBoxBase::buildTrackFrame()
{
    TrackFrame = named(new QFrame(ArrangerFrame), "TrackFrame");
    TrackFrame->setFrameShape(QFrame::NoFrame);
    auto *grid = gridOf(TrackFrame, "TrackFrameLayout");
    // Replaces the spacing of 2 from gridOf: a gap between rows 1 and 2 would push the position
    // bar below the top of the tracks.
    grid->setSpacing(0);

    CaptionFrame = named(new QFrame(TrackFrame), "CaptionFrame");
    CaptionFrame->setFrameShape(QFrame::StyledPanel);
    CaptionFrame->setMinimumHeight(17);
    CaptionFrame->setMaximumHeight(18);
    auto *caption = new QHBoxLayout(CaptionFrame);
    caption->setObjectName(QStringLiteral("CaptionFrameLayout"));
    caption->setContentsMargins(0, 0, 0, 0);
    // The stretch before the button keeps it at the right end of the caption.
    caption->addStretch(1);
    maximizeButton = new Q2PixmapButton(CaptionFrame, "maximizeButton");
    maximizeButton->setFlat(true);
    maximizeButton->setFixedSize(16, 16);
    maximizeButton->setPixmap(picture("maximize.png"));
    maximizeButton->setPixmap2(picture("minimize.png"));
    caption->addWidget(maximizeButton);
    grid->addWidget(CaptionFrame, 0, 0, 1, 2);

    trackHeadSplitter = named(new QSplitter(Qt::Horizontal, TrackFrame), "trackHeadSplitter");
    // The heads can be dragged no narrower than their minimum width and never shut, so a plain
    // QSplitter is enough here.
    trackHeadSplitter->setChildrenCollapsible(false);
    trackHeadsFrame = named(new QFrame(trackHeadSplitter), "trackHeadsFrame");
    trackHeadsFrame->setMinimumWidth(28);
    auto *headsGrid = gridOf(trackHeadsFrame, "trackHeadsFrameLayout");
    headsGrid->setSpacing(0);
    frame19 = named(new QFrame(trackHeadsFrame), "frame19");
    // This height has to match the three bars above the tracks: 18 for timePositionBar, 20 for
    // timeLine and 15 for markerLine make 53. The heads then start level with the edit frame.
    // Whoever changes one of these heights must also change this one and the spacer beside the
    // splitter.
    frame19->setFixedHeight(53);
    auto *resetRow = new QHBoxLayout(frame19);
    resetRow->setObjectName(QStringLiteral("frame19Layout"));
    resetRow->setContentsMargins(2, 2, 2, 2);
    const auto resetButton = [this](const char *name) {
        auto *b = named(new QPushButton(frame19), name);
        b->setFixedSize(20, 20);
        b->setCheckable(false);
        return b;
    };
    resetTrackRecord = resetButton("resetTrackRecord");
    resetTrackMute = resetButton("resetTrackMute");
    resetTrackSolo = resetButton("resetTrackSolo");
    // The three buttons have a fixed size, so this frame takes the remaining width and keeps them
    // together on the left as the head column is widened.
    trackHeadSpacer = named(new QFrame(frame19), "trackHeadSpacer");
    for (QWidget *w : {static_cast<QWidget *>(resetTrackRecord), static_cast<QWidget *>(resetTrackMute),
                       static_cast<QWidget *>(resetTrackSolo), static_cast<QWidget *>(trackHeadSpacer)})
        resetRow->addWidget(w);
    headsGrid->addWidget(frame19, 0, 0);
    trackHeads = new TrackHeadScrollView(trackHeadsFrame, "trackHeads");
    trackHeads->setFocusPolicy(Qt::StrongFocus);
    headsGrid->addWidget(trackHeads, 1, 0);

    layout18 = named(new QWidget(trackHeadSplitter), "layout18");
    auto *column = new QVBoxLayout(layout18);
    // The layout bears the same object name as its widget, so a lookup by name needs the type as
    // well to tell them apart.
    column->setObjectName(QStringLiteral("layout18"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    timePositionBar = new ArrangerPositionBar(layout18, "timePositionBar");
    timePositionBar->setFixedHeight(18);
    timeLine = new AxisLine(layout18, "timeLine");
    timeLine->setFixedHeight(20);
    timeLine->setMinDist(60);
    timeLine->setTicksBelowText(true);
    timeLine->setTickFormat(QStringLiteral("%t"));
    markerLine = new TextMarkerBar(layout18, "markerLine");
    markerLine->setFixedHeight(15);
    ArrangerEditFrame = named(new QFrame(layout18), "ArrangerEditFrame");
    ArrangerEditFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *editBox = new QHBoxLayout(ArrangerEditFrame);
    editBox->setObjectName(QStringLiteral("ArrangerEditFrameLayout"));
    editBox->setContentsMargins(0, 0, 0, 0);
    tracks = new ArrangerEdit(ArrangerEditFrame, "tracks");
    tracks->setMinimumSize(200, 100);
    tracks->setFocusPolicy(Qt::StrongFocus);
    editBox->addWidget(tracks);
    column->addWidget(timePositionBar);
    column->addWidget(timeLine);
    column->addWidget(markerLine);
    // The bars above have fixed heights, so the edit frame receives all extra height.
    column->addWidget(ArrangerEditFrame, 1);
    // Resizing the window leaves the head column's width alone and gives the difference to the
    // tracks.
    trackHeadSplitter->setStretchFactor(0, 0);
    trackHeadSplitter->setStretchFactor(1, 1);
    // The heads start wide enough for their name, mute and solo columns; the user's width
    // comes back with the saved splitter state.
    trackHeadSplitter->setSizes({180, 820});
    grid->addWidget(trackHeadSplitter, 1, 0, 2, 1);

    // The same 53 pixels as the header above the heads, holding the position bar down to the first
    // row of tracks.
    grid->addItem(new QSpacerItem(20, 53, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
    trackPositionBar = new PositionBar(TrackFrame, "trackPositionBar");
    trackPositionBar->setHorizontal(false);
    trackPositionBar->setFixedWidth(20);
    grid->addWidget(trackPositionBar, 2, 1);
}

void MTBoxBase::buildCutters()
{
    ClipEditFrame = named(new QFrame(trackSplitter), "ClipEditFrame");
    ClipEditFrame->setFrameShape(QFrame::StyledPanel);
    auto *grid = gridOf(ClipEditFrame, "ClipEditFrameLayout");
    clipSplitter = named(new PaneSplitter(Qt::Horizontal, ClipEditFrame), "clipSplitter");
    grid->addWidget(clipSplitter, 0, 0);
    // Builds one cutter pane, returning its frame and writing the placeholder inside it to the
    // caller's editor pointer. Because the frame is created with clipSplitter as parent, the order
    // of the two calls below decides which cutter stands on the left.
    const auto cutter = [this](const char *frameName, const char *layoutName, const char *editorName,
                               QWidget *&editor) {
        auto *frame = named(new QFrame(clipSplitter), frameName);
        // The width of 380 is the figure the constructor later passes to keepWidthForContents for
        // both frames. It is also what PaneSplitter must discount when a cutter is pushed shut.
        frame->setMinimumSize(380, 150);
        auto *l = gridOf(frame, layoutName);
        // The clip editor takes this place when the cutter pane comes.
        auto *placeholder = named(new QFrame(frame), editorName);
        placeholder->setFocusPolicy(Qt::StrongFocus);
        l->addWidget(placeholder, 0, 0);
        editor = placeholder;
        return frame;
    };
    ClipEdit1Frame = cutter("ClipEdit1Frame", "ClipEdit1FrameLayout", "clipEditor1", clipEditor1);
    ClipEdit2Frame = cutter("ClipEdit2Frame", "ClipEdit2FrameLayout", "clipEditor2", clipEditor2);

    // The pool's pane is the whole clipboard frame: its header buttons, filter and list.
    ClipboardFrame = qobject_cast<QFrame *>(createClipBoardPane(cbSplitter));
    // createClipBoardPane has to return a QFrame: the cast yields null for another type, and the
    // code below and in the constructor uses the pointer directly. The assertion is active in
    // debug builds only.
    Q_ASSERT(ClipboardFrame);
    ClipboardFrameLayout = qobject_cast<QGridLayout *>(ClipboardFrame->layout());
    // Searches the whole subtree of the pane by object name, so renaming the list there without
    // changing this string leaves clipBoard null.
    clipBoard = ClipboardFrame->findChild<QWidget *>(QStringLiteral("clipBoard"));
}

// Qt sends LanguageChange when a translator is installed or removed, which is how the form changes
// its language while running. Each event still goes on to QWidget.
void MTBoxBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QWidget::changeEvent(event);
}

// Runs once during construction and again at each change of language, so whatever is added here
// must bear being repeated. The German literals are the lookup keys of the translations.
void MTBoxBase::languageChange()
{
    setWindowTitle(tr("MultiTrack"));
    resetTrackRecord->setText(tr("R"));
    resetTrackRecord->setToolTip(tr("Alle Spuraufnahmen ausschalten"));
    resetTrackMute->setText(tr("M"));
    resetTrackMute->setToolTip(tr("Alle Spuren nicht mehr stummschalten"));
    resetTrackSolo->setText(tr("S"));
    resetTrackSolo->setToolTip(tr("Alle Spuren Solo ausschalten"));
    // The two literals are joined into one key, double space included. Tidying the text would
    // detach it from existing translations until those are updated too.
    timeLine->setToolTip(tr("Rechte Maustaste für Kontextmenü und zum  Selektieren eines Bereichs. Linke Maustaste "
                            "zum Rollen."));
    maximizeButton->setText(QString());
    maximizeButton->setToolTip(tr("Maximieren"));
    trackRecButton->setText(QString());
    trackRecButton->setToolTip(tr("Spurenaufnahme anschalten"));
    playButton->setText(QString());
    stopButton->setText(QString());
    loopButton->setText(QString());
    otoneButton->setText(QString());
    otoneButton->setToolTip(tr("O-Ton-Modus aktivieren"));
    recButton->setText(QString());
    recButton->setToolTip(tr("Aufnahmedialog öffnen"));
    MasterGainLineEdit->setToolTip(tr("Wiedergabelautstärke"));
    marginButton->setText(tr("-96dB"));
    marginButton->setToolTip(tr("Maximalpegel zurücksetzen"));
    GainSlider->setToolTip(tr("Wiedergabelautstärke"));
    LocatorTimeDisplay->setHeader(tr("Tonkopf"));
    SelectionTimeDisplay->setHeader(tr("Auswahl"));
    TotalTimeDisplay->setHeader(tr("Gesamtlänge"));
    // Only an empty display receives the zero time. One already showing 00:01:30 keeps it when the
    // language changes, while its header is translated.
    for (QTimeDisplay *d : {LocatorTimeDisplay, SelectionTimeDisplay, TotalTimeDisplay})
        if (d->time().isEmpty())
            d->setTime(QStringLiteral("00:00:00"));
    speedSlider->setToolTip(tr("Abspielgeschwindigkeit (Rechts-Klick zum Zurücksetzen auf Standardeinstellung)"));
    speedEdit->setToolTip(tr("Abspielgeschwindigkeit"));
    label_speed_percent->setText(tr("%"));
}
