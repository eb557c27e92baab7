/*
 * Arranges the arranger, the two cutters and the clipboard in nested splitters and keeps buttons,
 * menu actions and focus in step with them. Clicks and stored settings lead to the methods that
 * maximise, close or rearrange parts; these change the splitters first and then call
 * updateLayoutControls, which reads the result back from the sizes. What is maximised is recorded
 * only in the pixmap state of the maximise buttons, and _savedStates keeps the splitter states to
 * return to. The master gain slider, the level meter and the effect rack's dock are set up here as
 * well.
 */
#include "box/MTBox.h"

#include "box/RackKeeper.h"
#include "control/ControllerInterfaces.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditor.h"
#include "basic/gui/guiscale.h"
#include "basic/levels.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/TextRoom.h"
#include "gui/widgets/VUMeterDisplay.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSplitter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

MasterRackFactory &installedRackFactory()
{
    static MasterRackFactory factory;
    return factory;
}

// Base64 turns the binary state into plain ASCII, so it survives as a settings string and
// restoreStateText can decode it again.
QString stateText(const QSplitter *splitter)
{
    return QString::fromLatin1(splitter->saveState().toBase64());
}

// Garbage in the settings leaves the splitter as it is.
void restoreStateText(QSplitter *splitter, const QString &text)
{
    if (!text.isEmpty())
        splitter->restoreState(QByteArray::fromBase64(text.toLatin1()));
}

// An index past the splitter's parts gives 0, so callers see a part that is not there as closed.
int partSize(const QSplitter *splitter, int index)
{
    const QList<int> sizes = splitter->sizes();
    return index < sizes.size() ? sizes.at(index) : 0;
}

} // namespace

// Racks already built stay as they are: showMasterFXRack asks for the factory only when it makes a
// new one. The returned factory lets a caller put the previous one back.
MasterRackFactory setMasterRackFactory(MasterRackFactory factory)
{
    MasterRackFactory previous = std::move(installedRackFactory());
    installedRackFactory() = std::move(factory);
    return previous;
}

MTBox::MTBox(QWidget *parent, const char *name) : MTBoxBase(parent, name ? name : "MTBox")
{
    // The placeholders are replaced before anything is connected, because cutterPane() casts these
    // two members to MTClipEditor and the loop below needs its buttons. A null result leaves the
    // member as it was.
    if (auto *pane = MTClipEditor::replacePlaceholder(clipEditor1))
        clipEditor1 = pane;
    if (auto *pane = MTClipEditor::replacePlaceholder(clipEditor2))
        clipEditor2 = pane;
    trackSplitter->setChildrenCollapsible(false);

    // The arranger docks its tool bar here.
    if (!trackHeadSpacer->layout()) {
        auto *dock = new QHBoxLayout(trackHeadSpacer);
        dock->setObjectName(QStringLiteral("DockFrameLayout"));
        dock->setContentsMargins(1, 1, 1, 1);
        dock->setSpacing(0);
        dock->setAlignment(Qt::AlignVCenter);
        trackHeadSpacer->setSizePolicy(QSizePolicy::Expanding, trackHeadSpacer->sizePolicy().verticalPolicy());
    }

    if (auto *b = ClipboardFrame->findChild<QPushButton *>(QStringLiteral("clipboardLayoutButton")))
        connect(b, &QPushButton::clicked, this, &MTBox::clipboardLayoutChanged);
    if (auto *b = ClipboardFrame->findChild<QPushButton *>(QStringLiteral("clipboardCloseButton")))
        connect(b, &QPushButton::clicked, this, &MTBox::clipboardCloseClicked);
    connect(maximizeButton, &QPushButton::clicked, this, &MTBox::maximizeArrangerClicked);
    for (int i = 0; i < 2; ++i) {
        MTClipEditor *pane = cutterPane(i);
        if (!pane)
            continue;
        connect(pane->maximizeButton, &QPushButton::clicked, this,
                i == 0 ? &MTBox::_maximizeCutter1Clicked : &MTBox::_maximizeCutter2Clicked);
        connect(pane->closeButton, &QPushButton::clicked, this,
                i == 0 ? &MTBox::closeCutter1Clicked : &MTBox::closeCutter2Clicked);
        connect(pane, &MTClipEditor::resized, this, &MTBox::cutterResized);
        setMaximizeButton(pane->maximizeButton, false);
    }
    setMaximizeButton(maximizeButton, false);
    // The box and the arranger's frame keep their erase: where no child covers them they
    // would show whatever the buffer held; the views that paint every pixel skip it.
    ClipboardFrame->installEventFilter(this);
    // Called once by hand for a first minimum width; later calls come from the event filter on the
    // frame's layout requests.
    keepPoolNarrowable();
}

MTBox::~MTBox()
{
    // The rack goes first, while DockFrame and the other child widgets still exist; they are
    // deleted only in the base classes' destructors.
    _rack.reset();
}

// Either action may be null; updateLayoutControls tests each one before it sets the check mark.
void MTBox::setLayoutActions(QAction *showClipboard, QAction *twoCutters)
{
    _showClipboardAction = showClipboard;
    _twoCuttersAction = twoCutters;
}

// The two hooks count differently: the query answers 1 or 2 for a focused cutter, while
// focusCutter takes the index 0 or 1. They are used only when both are set.
void MTBox::setFocusHooks(FocusedPaneQuery focused, std::function<void(int)> focusCutter)
{
    _focused = std::move(focused);
    _focusCutter = std::move(focusCutter);
}

void MTBox::setMasterGain(double gain)
{
    _masterGain = gain;
    // Passing the present orientation back in leaves the slider's direction alone and moves its
    // handle to the new gain.
    setGainSliderOrientation(GainSlider, GainSlider->orientation() == Qt::Horizontal);
}

// Null for an index other than 0 and 1, and for a member that is no MTClipEditor, so callers have
// to test the result.
MTClipEditor *MTBox::cutterPane(int index) const
{
    return qobject_cast<MTClipEditor *>(index == 0 ? clipEditor1 : index == 1 ? clipEditor2 : nullptr);
}

bool MTBox::isClipboardFullRight() const
{
    // There is no flag for this layout. The clipboard has the full height when cbSplitter is the
    // outer splitter, sitting directly in the box; otherwise trackSplitter is the outer one and
    // cbSplitter lies inside it, beside the cutters' frame.
    return cbSplitter->parentWidget() == this;
}

bool MTBox::isArrangerMaximized() const
{
    return maximizeButton->pixmapState() == 1;
}

bool MTBox::isCutter1Maximized() const
{
    const MTClipEditor *pane = cutterPane(0);
    return pane && pane->maximizeButton->pixmapState() == 1;
}

bool MTBox::isCutter2Maximized() const
{
    const MTClipEditor *pane = cutterPane(1);
    return pane && pane->maximizeButton->pixmapState() == 1;
}

// Gives one digit each for the clipboard, the first and the second cutter, 1 meaning out of sight:
// "0 0 1" says that only the second cutter cannot be seen.
QString MTBox::layoutState() const
{
    // A splitter collapses a part by moving it out of its own area, keeping its size.
    const auto hidden = [](const QWidget *w) {
        const bool outside = w->parentWidget() && !w->parentWidget()->rect().intersects(w->geometry());
        return !w->isVisible() || w->width() <= 0 || w->height() <= 0 || outside ? QStringLiteral("1")
                                                                                 : QStringLiteral("0");
    };
    return hidden(ClipboardFrame) + QLatin1Char(' ') + hidden(ClipEdit1Frame) + QLatin1Char(' ') + hidden(ClipEdit2Frame);
}

bool MTBox::isCutterOpen(int index) const
{
    // The row of cutters and the cutter's own part both need room. With trackSplitter at {600,
    // 200} and clipSplitter at {800, 0}, cutter 0 is open and cutter 1 is not.
    return !isArrangerMaximized() && partSize(trackSplitter, 1) >= 2 && partSize(clipSplitter, index) > 1;
}

bool MTBox::areBothCuttersOpen() const
{
    return isCutterOpen(0) && isCutterOpen(1);
}

bool MTBox::isClipboardShown() const
{
    const bool wide = partSize(cbSplitter, 1) > 1;
    // A maximised cutter hides arrangerHolder(). Unless the clipboard has the full height, it sits
    // inside that holder and disappears with it, although its part of the splitter keeps its size.
    if (isCutter1Maximized() || isCutter2Maximized())
        return isClipboardFullRight() && wide;
    return wide;
}

// The direct child of trackSplitter that contains the arranger, which is what has to be hidden to
// give a cutter the whole height.
QWidget *MTBox::arrangerHolder() const
{
    return ArrangerFrame->parentWidget() == cbSplitter ? static_cast<QWidget *>(cbSplitter)
                                                       : static_cast<QWidget *>(ArrangerFrame);
}

void MTBox::setSplitterLayout(bool fullRight)
{
    // Sizes are somebody's choice only once the box has been laid out on the screen. Before
    // that they are the splitters' empty start; given back, they would collapse the
    // clipboard, which then starts at the built-in layout instead.
    const bool laidOut = isVisible();
    // Read by role before the swap: afterwards cbSplitter and trackSplitter name the other
    // objects, and each role is to get its own sizes back.
    const QList<int> cbSizes = cbSplitter->sizes();
    const QList<int> trackSizes = trackSplitter->sizes();
    QWidget *const frames[] = {ClipEditFrame, ClipboardFrame};
    bool hidden[2];
    // Moving a widget to another parent changes its hidden state, so the state of both frames is
    // noted here and given back after the move.
    for (int i = 0; i < 2; ++i)
        hidden[i] = frames[i]->isHidden();

    setUpdatesEnabled(false);
    if (isClipboardFullRight() != fullRight) {
        // The splitter in the grid and the one holding the arranger trade roles, names and
        // orientations, and only the cutters and the clipboard change splitter: the arranger,
        // by far the largest tree of the box, keeps its parent, and is neither hidden nor
        // shown again with all its track heads.
        QSplitter *top = cbSplitter->parentWidget() == this ? cbSplitter : trackSplitter;
        QSplitter *holder = top == cbSplitter ? trackSplitter : cbSplitter;
        // Both widgets are fetched before either moves, as addWidget takes a widget out of its old
        // splitter. Coming from full height, top holds {holder, ClipboardFrame} and holder
        // {ArrangerFrame, ClipEditFrame}; afterwards top holds {holder, ClipEditFrame} and holder
        // {ArrangerFrame, ClipboardFrame}.
        QWidget *movingOut = holder->widget(1);
        QWidget *movingIn = top->widget(1);
        top->addWidget(movingOut);
        holder->addWidget(movingIn);
        // From here on the names follow the roles again: cbSplitter is the one with the clipboard,
        // and isClipboardFullRight() answers for the new layout.
        std::swap(cbSplitter, trackSplitter);
        cbSplitter->setObjectName(QStringLiteral("cbSplitter"));
        trackSplitter->setObjectName(QStringLiteral("trackSplitter"));
        cbSplitter->setOrientation(Qt::Horizontal);
        trackSplitter->setOrientation(Qt::Vertical);
        cbSplitter->setChildrenCollapsible(true);
        trackSplitter->setChildrenCollapsible(false);
        trackSplitter->setStretchFactor(0, 3);
        trackSplitter->setStretchFactor(1, 1);
        cbSplitter->setStretchFactor(0, 1);
        cbSplitter->setStretchFactor(1, 0);
    }
    for (int i = 0; i < 2; ++i)
        frames[i]->setVisible(!hidden[i]);
    cbSplitter->show();
    trackSplitter->show();
    // A maximised cutter keeps the arranger (and a clipboard beside it) out of sight.
    if (isCutter1Maximized() || isCutter2Maximized()) {
        // With fullRight the holder is ArrangerFrame itself. Otherwise it is cbSplitter, and the
        // frame inside must lose its own hidden flag, or showing the holder alone would not bring
        // the arranger back.
        ArrangerFrame->setVisible(!fullRight);
        arrangerHolder()->hide();
    }
    if (laidOut) {
        cbSplitter->setSizes(cbSizes);
        trackSplitter->setSizes(trackSizes);
    }
    setUpdatesEnabled(true);
    if (auto *b = ClipboardFrame->findChild<Q2PixmapButton *>(QStringLiteral("clipboardLayoutButton")))
        b->setPixmapState(fullRight ? 1 : 0);
    updateLayoutControls();
}

// Callers run this only on the way from the normal to a maximised layout. Run while something is
// maximised, it would overwrite the sizes to come back to.
void MTBox::storeSplitterStates()
{
    _savedStates[0] = stateText(trackSplitter);
    _savedStates[1] = stateText(trackHeadSplitter);
    _savedStates[2] = stateText(clipSplitter);
    _savedStates[3] = stateText(cbSplitter);
    if (_settings) {
        _settings->trackSplitterState = _savedStates[0];
        _settings->trackHeadSplitterState = _savedStates[1];
        _settings->clipSplitterState = _savedStates[2];
        _settings->cbSplitterState = _savedStates[3];
    }
}

void MTBox::restoreSplitterStates()
{
    // With settings present their strings replace the box's own copy, so a change made to them in
    // between takes effect here.
    if (_settings) {
        _savedStates[0] = _settings->trackSplitterState;
        _savedStates[1] = _settings->trackHeadSplitterState;
        _savedStates[2] = _settings->clipSplitterState;
        _savedStates[3] = _settings->cbSplitterState;
    }
    restoreStateText(trackSplitter, _savedStates[0]);
    restoreStateText(trackHeadSplitter, _savedStates[1]);
    restoreStateText(clipSplitter, _savedStates[2]);
    restoreStateText(cbSplitter, _savedStates[3]);
}

// More than looks: pixmap state 1 is what isArrangerMaximized() and the two cutter queries read,
// so this call is what records a pane as maximised.
void MTBox::setMaximizeButton(Q2PixmapButton *button, bool maximised)
{
    button->setPixmapState(maximised ? 1 : 0);
    button->setToolTip(maximised ? tr("Verkleinern") : tr("Maximieren"));
}

void MTBox::maximizeArranger(bool maximise)
{
    if (maximise) {
        // A maximised cutter is put back first, so that the states stored below are those of the
        // normal layout.
        if (isCutter1Maximized())
            maximizeCutter(0, false);
        if (isCutter2Maximized())
            maximizeCutter(1, false);
        if (!isArrangerMaximized())
            storeSplitterStates();
        ClipEditFrame->hide();
        ArrangerFrame->show();
    } else {
        ClipEditFrame->show();
        if (isArrangerMaximized())
            restoreSplitterStates();
    }
    // The button changes last, because the tests above still need the old state from it to decide
    // whether to store or restore.
    setMaximizeButton(maximizeButton, maximise);
    updateLayoutControls();
}

void MTBox::maximizeCutter(int index, bool maximise)
{
    MTClipEditor *pane = cutterPane(index);
    MTClipEditor *other = cutterPane(1 - index);
    if (!pane || !other)
        return;
    QFrame *frame = index == 0 ? ClipEdit1Frame : ClipEdit2Frame;
    QFrame *otherFrame = index == 0 ? ClipEdit2Frame : ClipEdit1Frame;
    // Guards the saved sizes: asking twice for the same state neither stores the maximised layout
    // over them nor restores them a second time.
    const bool wasMaximised = pane->maximizeButton->pixmapState() == 1;
    if (maximise) {
        // Whatever else is maximised goes back to normal before the states are stored. The nested
        // call passes false and so takes the other branch, which ends the recursion.
        if (isArrangerMaximized())
            maximizeArranger(false);
        else if (other->maximizeButton->pixmapState() == 1)
            maximizeCutter(1 - index, false);
        if (!wasMaximised)
            storeSplitterStates();
        otherFrame->hide();
        frame->show();
        arrangerHolder()->hide();
        ClipEditFrame->show();
    } else {
        ClipEdit1Frame->show();
        ClipEdit2Frame->show();
        // Both are shown, since it depends on the clipboard's layout whether the frame or the
        // splitter around it was hidden.
        ArrangerFrame->show();
        arrangerHolder()->show();
        if (wasMaximised)
            restoreSplitterStates();
    }
    setMaximizeButton(pane->maximizeButton, maximise);
    updateLayoutControls();
}

// Maximising one pane first restores the other, so at most one branch has work to do. The result
// is 0 in each case, also when nothing was maximised.
int MTBox::restoreArranger()
{
    if (isArrangerMaximized())
        maximizeArranger(false);
    else if (isCutter1Maximized())
        maximizeCutter(0, false);
    else if (isCutter2Maximized())
        maximizeCutter(1, false);
    return 0;
}

void MTBox::clipboardLayoutChanged()
{
    setSplitterLayout(!isClipboardFullRight());
}

void MTBox::clipboardCloseClicked()
{
    cbSplitter->setSizes({cbSplitter->width(), 0});
    updateLayoutControls();
}

void MTBox::clipboardCloseToggled(bool show)
{
    if (show) {
        const int width = cbSplitter->width();
        // A closed clipboard leaves no width to return to, so it opens at a fixed 240: a splitter
        // 1000 wide is asked for {760, 240}. Below 240 the first part is asked for 0 instead of a
        // negative size.
        cbSplitter->setSizes({std::max(0, width - 240), 240});
        updateLayoutControls();
    } else {
        clipboardCloseClicked();
    }
}

void MTBox::toggleCutter(int index)
{
    MTClipEditor *first = cutterPane(0);
    if (!first)
        return;
    const int width = clipSplitter->width();
    // State 1 on the close button means that the cutters are not both open, and a click then
    // splits the width evenly. Otherwise the clicked cutter closes: index 0 gives {0, width}. The
    // first pane's button can speak for both, as updateLayoutControls gives them the same state.
    if (first->closeButton->pixmapState() == 1)
        clipSplitter->setSizes({width / 2, width / 2});
    else if (index == 0)
        clipSplitter->setSizes({0, width});
    else
        clipSplitter->setSizes({width, 0});
    updateLayoutControls();
}

// Works everything out from the present splitter sizes and button states, so it has to run after
// they have changed, not before.
void MTBox::updateLayoutControls()
{
    const bool cutterMaximised = isCutter1Maximized() || isCutter2Maximized();
    const bool closeVisible =
        !cutterMaximised && partSize(cbSplitter, 0) > 0 && partSize(trackSplitter, 0) > 1;
    const bool open[2] = {isCutterOpen(0), isCutterOpen(1)};
    const bool both = open[0] && open[1];
    for (int i = 0; i < 2; ++i) {
        if (MTClipEditor *pane = cutterPane(i)) {
            pane->closeButton->setVisible(closeVisible);
            pane->closeButton->setPixmapState(both ? 0 : 1);
            pane->closeButton->setToolTip(both ? tr("Cutter schliessen") : tr("Zwei Cutter anzeigen"));
        }
    }
    if (_showClipboardAction) {
        // Without the blocker setChecked would emit toggled, and whatever is connected to the
        // action would take this update for a user's choice.
        const QSignalBlocker block(_showClipboardAction);
        _showClipboardAction->setChecked(isClipboardShown());
    }
    if (_twoCuttersAction) {
        const QSignalBlocker block(_twoCuttersAction);
        _twoCuttersAction->setChecked(both);
    }
    if (_focused && _focusCutter) {
        const int focused = _focused();
        // A cutter that closed while it had the focus passes it to the other one: with cutter 0
        // closed and the query answering 1, index 1 gets the focus.
        if (!open[0] && focused == 1)
            _focusCutter(1);
        else if (!open[1] && focused == 2)
            _focusCutter(0);
    }
}

// An explicit minimum width takes the place of the one the header's layout asks for. Without it a
// header laid out in one row would keep the splitter from making the frame narrow enough for the
// modes with more rows.
void MTBox::keepPoolNarrowable()
{
    const auto find = [this](const char *name) { return ClipboardFrame->findChild<QWidget *>(QLatin1String(name)); };
    // A missing or hidden widget needs no width, so the sums below work without further tests.
    const auto need = [](const QWidget *w) {
        return w && !w->isHidden() ? std::max(w->minimumSizeHint().width(), w->minimumWidth()) : 0;
    };
    QGridLayout *grid = ClipboardFrameLayout;
    if (!grid)
        return;
    const int spacing = std::max(grid->horizontalSpacing(), 0);
    const QMargins margins = grid->contentsMargins();
    // The narrowest header: the show buttons with the two small buttons in a row, then the
    // sort buttons, the filter and the list below each other.
    const int firstRow = need(find("showButtonGroup")) + need(find("clipboardLayoutButton")) +
                         need(find("clipboardCloseButton")) + 2 * spacing;
    const int widest = std::max({firstRow, need(find("sortButtonGroup")), need(find("filterFrame")), need(clipBoard)});
    // Not below 130. With a widest row of 200, margins of 2 on each side and a frame width of 1,
    // the result is 200 + 4 + 2 = 206.
    const int width = std::max(130, widest + margins.left() + margins.right() + 2 * ClipboardFrame->frameWidth());
    // This runs on every layout request of the frame, so an unchanged width is not set again and
    // causes no further layout work.
    if (ClipboardFrame->minimumWidth() != width)
        ClipboardFrame->setMinimumWidth(width);
}

bool MTBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ClipboardFrame && event->type() == QEvent::LayoutRequest)
        keepPoolNarrowable();
    if (watched == ClipboardFrame && event->type() == QEvent::Resize) {
        const int w = static_cast<QResizeEvent *>(event)->size().width();
        const float s = guiScale();
        // The limits grow with the scale: at 1.5 they are 465 and 345, so a width of 500 gives
        // mode 1, 400 mode 2 and 300 mode 3.
        const int wide = int(310 * s);
        const int narrow = int(230 * s);
        const int mode = w >= wide ? 1 : w >= narrow ? 2 : 3;
        if (mode != _headerMode)
            setHeaderMode(mode);
        updateLayoutControls();
    }
    return MTBoxBase::eventFilter(watched, event);
}

void MTBox::setHeaderMode(int mode)
{
    _headerMode = mode;
    QGridLayout *grid = ClipboardFrameLayout;
    const auto find = [this](const char *name) { return ClipboardFrame->findChild<QWidget *>(QLatin1String(name)); };
    QWidget *show = find("showButtonGroup");
    QWidget *filter = find("filterFrame");
    QWidget *sort = find("sortButtonGroup");
    QWidget *layoutButton = find("clipboardLayoutButton");
    QWidget *closeButton = find("clipboardCloseButton");
    QWidget *list = clipBoard;
    // All widgets or none: if one is missing, the grid stays as it was. _headerMode is already set
    // by then, so the event filter does not try again until the width asks for another mode.
    if (!grid || !show || !filter || !sort || !layoutButton || !closeButton || !list)
        return;
    for (QWidget *w : {show, filter, sort, layoutButton, closeButton, list})
        grid->removeWidget(w);
    if (mode == 1) {
        show->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        grid->addWidget(show, 0, 0);
        grid->addWidget(filter, 0, 1);
        grid->addWidget(sort, 0, 2);
        grid->addWidget(layoutButton, 0, 3);
        grid->addWidget(closeButton, 0, 4);
        grid->addWidget(list, 1, 0, 1, 5);
    } else if (mode == 2) {
        show->setSizePolicy(QSizePolicy::MinimumExpanding, show->sizePolicy().verticalPolicy());
        grid->addWidget(show, 0, 0);
        grid->addWidget(sort, 0, 1);
        grid->addWidget(layoutButton, 0, 2);
        grid->addWidget(closeButton, 0, 3);
        grid->addWidget(filter, 1, 0, 1, 4);
        grid->addWidget(list, 2, 0, 1, 4);
    } else {
        show->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        grid->addWidget(show, 0, 0);
        grid->addWidget(layoutButton, 0, 1);
        grid->addWidget(closeButton, 0, 2);
        grid->addWidget(sort, 1, 0);
        grid->addWidget(filter, 2, 0, 1, 3);
        grid->addWidget(list, 3, 0, 1, 3);
    }
    // Only the list's row grows; rows left over from another mode keep no stretch.
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowStretch(r, 0);
    // The mode is also the list's row, as mode 1 has one header row above the list, mode 2 two and
    // mode 3 three.
    grid->setRowStretch(mode, 1);
}

void MTBox::setVUMeterChannels(int n)
{
    if (n < 1)
        n = 2;
    // More than four channels give an upright meter with the slider beside it; up to four give a
    // horizontal meter with the slider below.
    const bool multi = n > 4;
    vuMeterDisplay->setHorizontal(!multi);
    vuMeterDisplay->setMulti(n);
    // Six channels allow a width from 30 (6 * 4 + 6) to 102 (6 * 16 + 6); the horizontal meter
    // takes at least 168 and has no upper limit.
    vuMeterDisplay->setMinimumWidth(multi ? n * 4 + 6 : 168);
    vuMeterDisplay->setMaximumWidth(multi ? n * 16 + 6 : QWIDGETSIZE_MAX);
    vuMeterDisplay->setMinimumHeight(multi ? 48 : 30);
    vuMeterDisplay->setBotSegments(multi ? 6 : 10);
    setGainSliderOrientation(GainSlider, !multi);
    // Never below the slider's own minimum of 17, or the layout would plan 10 pixels for a
    // slider that takes 17 and let it hang out of the bar.
    GainSlider->setMaximumHeight(std::max(multi ? 40 : 10, GainSlider->minimumHeight()));
    auto *grid = frame19_2->findChild<QGridLayout *>(QStringLiteral("vuMeterLayout"));
    if (!grid)
        return;
    if (QLayoutItem *item = grid->itemAtPosition(0, 0); item && item->spacerItem()) {
        // The upright meter is limited in width, so the spacer may take what is left over; beside
        // the horizontal one it stays fixed at one pixel.
        const QSizePolicy::Policy p = multi ? QSizePolicy::Expanding : QSizePolicy::Fixed;
        item->spacerItem()->changeSize(1, 1, p, p);
    }
    grid->removeWidget(vuMeterDisplay);
    grid->removeWidget(GainSlider);
    if (multi) {
        grid->addWidget(vuMeterDisplay, 0, 1, 2, 1);
        grid->addWidget(GainSlider, 0, 2, 2, 1);
    } else {
        grid->addWidget(vuMeterDisplay, 0, 1, 1, 1);
        grid->addWidget(GainSlider, 1, 1, 1, 1);
    }
    // Changing a spacer's size does not tell its layout, so the grid has to be invalidated to work
    // out its geometry anew.
    grid->invalidate();
}

void MTBox::setGainSliderOrientation(MTSlider *slider, bool horizontal)
{
    if (!slider)
        return;
    slider->setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
    slider->setDefValue(horizontal ? 8000 : 2000);
    const int p = gainToFaderPos(_masterGain);
    const QSignalBlocker block(slider);
    // The horizontal scale runs the other way: a fader position of 2000 becomes the value 8000,
    // which is also how the two default values above mirror each other. Signals are blocked so
    // that placing the handle does not report a change of gain.
    slider->setValue(horizontal ? 10000 - p : p);
}

void MTBox::showMasterFXRack(bool on)
{
    if (on) {
        if (_rack)
            return;
        // Made once and kept: a widget can have only one layout, and switching the rack off
        // deletes DockFrame's child widgets but not this layout.
        if (!_rackLayout) {
            _rackLayout = new QHBoxLayout(DockFrame);
            _rackLayout->setObjectName(QStringLiteral("MasterFXRackLayout"));
            _rackLayout->setContentsMargins(0, 0, 0, 0);
            _rackLayout->setSpacing(0);
        }
        // 120 to 200 pixels, and never less than the rack needs to show its slots.
        keepWidthForContents(DockFrame, 120);
        DockFrame->setMaximumWidth(200);
        if (installedRackFactory())
            _rack = installedRackFactory()(DockFrame, _rackLayout);
        else
            _rack = std::make_unique<RackKeeper>();
        DockFrame->show();
        return;
    }
    // The controller closes its effect windows before its widgets go.
    _rack.reset();
    // Direct children only, as each deletes its own subtree; a recursive list would make
    // qDeleteAll delete the inner widgets twice.
    const QList<QWidget *> rest = DockFrame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(rest);
}

void MTBox::storeLayout(MTSettings &settings) const
{
    const QList<int> track = trackSplitter->sizes();
    const QList<int> heads = trackHeadSplitter->sizes();
    const QList<int> clip = clipSplitter->sizes();
    const QList<int> cb = cbSplitter->sizes();
    // -1 marks a part the splitter does not have, and applyLayout skips a pair with a negative
    // value.
    const auto at = [](const QList<int> &l, int i) { return i < l.size() ? l.at(i) : -1; };
    // The head column is as wide as its heads, which are drawn at the widgets' scale: its
    // parts are stored at 100 % and applied at the scale, as a head column stored in pixels
    // at 100 % cut off the heads drawn at 150 %. (The other splitters share by proportion.)
    const float scale = widgetScale() > 0.0f ? widgetScale() : 1.0f;
    // At a scale of 1.5 a head part of 200 pixels is stored as 133, and applyLayout turns that
    // back into 200 (199.5 rounded).
    const auto unscaled = [&](int i) { return i < heads.size() ? int(std::lround(heads.at(i) / scale)) : -1; };
    settings.trackSplitterT = at(track, 0);
    settings.trackSplitterB = at(track, 1);
    settings.trackHeadSplitterL = unscaled(0);
    settings.trackHeadSplitterR = unscaled(1);
    settings.clipSplitterL = at(clip, 0);
    settings.clipSplitterR = at(clip, 1);
    settings.cbSplitterL = at(cb, 0);
    settings.cbSplitterR = at(cb, 1);
    settings.clipboardFullRight = isClipboardFullRight();
    // 0 is the normal layout, 1 the arranger, 2 and 3 the cutters; applyLayout subtracts 2 to get
    // the cutter's index.
    settings.maximizedWindow = isArrangerMaximized() ? 1 : isCutter1Maximized() ? 2 : isCutter2Maximized() ? 3 : 0;
}

void MTBox::scaleHeadColumn(float ratio)
{
    // Before the window shows, the splitter has no parts of its own yet: the layout applied
    // then scales them.
    if (!(ratio > 0.0f) || std::abs(ratio - 1.0f) < 0.001f || !trackHeadSplitter->isVisible())
        return;
    QList<int> sizes = trackHeadSplitter->sizes();
    for (int &size : sizes)
        size = int(std::lround(size * ratio));
    trackHeadSplitter->setSizes(sizes);
}

void MTBox::applyLayout(const MTSettings &settings)
{
    // The box leaves any maximised state first, since the sizes below belong to the normal layout.
    restoreArranger();
    // The layout comes before the sizes, because the swap decides which splitter each name stands
    // for.
    if (settings.clipboardFullRight != isClipboardFullRight())
        setSplitterLayout(settings.clipboardFullRight);
    const auto apply = [](QSplitter *splitter, int a, int b, float scale = 1.0f) {
        // Negative values are the "not yet stored" marks; anything else the user could set.
        if (a >= 0 && b >= 0 && a + b > 0)
            splitter->setSizes({int(std::lround(a * scale)), int(std::lround(b * scale))});
    };
    apply(trackSplitter, settings.trackSplitterT, settings.trackSplitterB);
    apply(trackHeadSplitter, settings.trackHeadSplitterL, settings.trackHeadSplitterR,
          widgetScale() > 0.0f ? widgetScale() : 1.0f);
    apply(clipSplitter, settings.clipSplitterL, settings.clipSplitterR);
    apply(cbSplitter, settings.cbSplitterL, settings.cbSplitterR);
    const int maximised = settings.maximizedWindow;
    if (maximised >= 1 && maximised <= 3) {
        // The sizes before maximising are the stored splitter states; the maximised pane
        // stores them again from there.
        _savedStates[0] = settings.trackSplitterState;
        _savedStates[1] = settings.trackHeadSplitterState;
        _savedStates[2] = settings.clipSplitterState;
        _savedStates[3] = settings.cbSplitterState;
        restoreStateText(trackSplitter, _savedStates[0]);
        restoreStateText(trackHeadSplitter, _savedStates[1]);
        restoreStateText(clipSplitter, _savedStates[2]);
        restoreStateText(cbSplitter, _savedStates[3]);
        if (maximised == 1)
            maximizeArranger(true);
        else
            maximizeCutter(maximised - 2, true);
    }
    updateLayoutControls();
}
