/*
 * Keeps the arranger pane's widgets in step with the arrangement and with one another. The
 * constructor looks the widgets up by name and connects them; their signals then lead to
 * timeViewChanged, trackViewChanged, selectionChanged or the locator methods, which pass the
 * values on to the widgets that show them. Changes in the arrangement arrive through notify, while
 * setDoc swaps it and resets the views. Time is counted in samples, the vertical view in
 * thousandths of a track. A widget the form lacks leaves a null pointer, hence the tests before
 * use.
 */
#include "arranger/MTArrangerControl.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPanel.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/ArrangerRequestLog.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/gui/QtColor.h"
#include "basic/log.h"
#include "basic/timetext.h"
#include "control/IArrangerHost.h"
#include "control/IClipMixerHost.h"
#include "control/IMixdownTools.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandGroup.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/TrackDoc.h"
#include "doc/track/TrackEvents.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/FocusControl.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/PositionBar.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The smallest track height in pixels.
constexpr int kMinTrackHeight = 26;

// The longest track view a height can show, in thousandths of a track, with the tracks at their
// smallest: 260 pixels give 10000, which is ten tracks. A negative height counts as 0.
int64_t fittingLength(int height)
{
    return int64_t(std::max(height, 0)) * 1000 / kMinTrackHeight;
}

void logRequest(const QString &line)
{
    logMessage("arranger: %s", qPrintable(line));
}

} // namespace

// Rounds the length up to a unit that grows by a minute for each ten minutes of content. 25
// minutes give k 3 and a unit of three minutes, so the result is 27. A length already on a unit
// gets a whole one more, 5 minutes becoming 6, so below the upper limit there is room after the
// content. An empty arrangement gets one minute.
LocatorDiff arrangerDocLength(int64_t len, int sampleRate)
{
    const int64_t rate = std::max(sampleRate, 1);
    len = std::max<int64_t>(len, 0);
    const int64_t k = len / (600 * rate) + 1;
    const int64_t unit = k * 60 * rate;
    // A recording past about eleven hours at 48 kHz would wrap a 32-bit sum.
    return LocatorDiff(std::min<int64_t>(len + unit - len % unit, MaximumLocatorPosition));
}

// Both name and type must match, so a widget of the right name but another class counts as missing
// and gives null.
template <class T> T *MTArrangerControl::widget(const char *name) const
{
    if (!_box)
        return nullptr;
    // The cutter panes hold widgets of the same names (play and stop buttons, time lines):
    // the arranger pane's own come first.
    if (auto *pane = _box->findChild<QWidget *>(QStringLiteral("ArrangerFrame")))
        if (T *w = pane->findChild<T *>(QLatin1String(name)))
            return w;
    return _box->findChild<T *>(QLatin1String(name));
}

MTArrangerControl::MTArrangerControl(IArrangerHost *host, QWidget *box, QObject *parent)
    : QObject(parent), _host(host), _box(box), _maxLocator(maxTimeLength())
{
    _tracks = widget<ArrangerEdit>("tracks");
    _trackHeads = widget<TrackHeadScrollView>("trackHeads");
    _timePositionBar = widget<ArrangerPositionBar>("timePositionBar");
    _timeLine = widget<AxisLine>("timeLine");
    _markerLine = widget<TextMarkerBar>("markerLine");
    _trackPositionBar = widget<PositionBar>("trackPositionBar");
    _trackFrame = widget<QFrame>("TrackFrame");
    _captionFrame = widget<QFrame>("CaptionFrame");
    _playButton = widget<Q4PixmapButton>("playButton");
    _stopButton = widget<Q2PixmapButton>("stopButton");
    _loopButton = widget<Q3PixmapButton>("loopButton");
    _recButton = widget<Q3PixmapButton>("recButton");
    _otoneButton = widget<Q2PixmapButton>("otoneButton");
    _trackRecButton = widget<Q2PixmapButton>("trackRecButton");
    _maximizeButton = widget<Q2PixmapButton>("maximizeButton");
    _resetTrackRecord = widget<QPushButton>("resetTrackRecord");
    _resetTrackMute = widget<QPushButton>("resetTrackMute");
    _resetTrackSolo = widget<QPushButton>("resetTrackSolo");
    _locatorDisplay = widget<QTimeDisplay>("LocatorTimeDisplay");
    _selectionDisplay = widget<QTimeDisplay>("SelectionTimeDisplay");
    _totalDisplay = widget<QTimeDisplay>("TotalTimeDisplay");
    if (_selectionDisplay)
        _selectionDisplay->installEventFilter(this);
    _speedSlider = widget<MTSlider>("speedSlider");
    _speedEdit = widget<WheelLineEdit>("speedEdit");
    _speedmode = widget<QLabel>("speedmode");
    if (_host)
        _trackRecorder = _host->createTrackRecorder();
    // The order matters: connectWidgets tests the pointers found above and skips what is null, so
    // a widget looked up later would stay unconnected.
    connectWidgets();
    applyStartSettings();
    if (_otoneButton)
        connect(_otoneButton, &QPushButton::toggled, this, &MTArrangerControl::otoneChanged);
    if (_trackFrame) {
        _focusControl = std::make_unique<FocusControl>(_trackFrame, this);
        connect(_focusControl.get(), &FocusControl::setFocus, this, &MTArrangerControl::displayFocus);
    }
    displayFocus(false);
    // From here on notify also hears about the audio devices; the destructor has to detach again.
    Globals::AudioConfig().attach(this);
}

MTArrangerControl::~MTArrangerControl()
{
    // A gesture still open when the control goes is rolled back, innermost group first.
    while (!_groups.empty())
        _groups.pop_back();
    Globals::AudioConfig().detach(this);
    // The mixer window asks this control for its arrangement: it goes first.
    if (_mixerObject) {
        // Disconnected first, so that nothing the mixer window emits while it is being deleted
        // reaches this half-dismantled control.
        disconnect(_mixerObject.data(), nullptr, this, nullptr);
        delete _mixerObject.data();
    }
    _mixer = nullptr;
    // Detaches from the arrangement and still hands the empty one to the recorder, so it has to
    // run before the recorder is released.
    setDoc(nullptr);
    _focusControl.reset();
    _trackRecorder.reset();
}

void MTArrangerControl::connectWidgets()
{
    if (_trackPositionBar)
        connect(_trackPositionBar, &PositionBar::ViewChanged, this,
                [this](LocatorPos s, LocatorDiff l) { trackViewChanged(s, l); });
    if (_timePositionBar) {
        connect(_timePositionBar, &PositionBar::ViewChanged, this,
                [this](LocatorPos s, LocatorDiff l) { timeViewChanged(s, l); });
        connect(_timePositionBar, &PositionBar::modeChanged, this, &MTArrangerControl::timePositionBarGrabbed);
    }
    if (_timeLine)
        connect(_timeLine, qOverload<LocatorPos, LocatorDiff>(&AxisLine::ViewChanged), this,
                [this](LocatorPos s, LocatorDiff l) { timeViewChanged(s, l); });
    if (_tracks) {
        connect(_tracks, &ArrangerEdit::resized, this, &MTArrangerControl::trackViewResized);
        connect(_tracks, &TimeViewBase::ViewChanged, this, [this](LocatorPos s, LocatorDiff l) { timeViewChanged(s, l); });
        connect(_tracks, &TimeViewBase::SelectionChanged, this, &MTArrangerControl::selectionChanged);
        connect(_tracks, &TimeViewBase::LocatorChanged, this, &MTArrangerControl::locatorChanged);
        connect(_tracks, &TimeViewBase::LocatorChangedFinished, this, &MTArrangerControl::locatorChangedFinished);
        connect(_tracks, &ArrangerEdit::changeTrackView, this, &MTArrangerControl::setTrackView);
        connect(_tracks, qOverload<ref_ptr<ClipDoc>>(&ArrangerEdit::editClip), this,
                [this](ref_ptr<ClipDoc> clip) { editClip(clip); });
        connect(_tracks, &ArrangerEdit::propertiesClip, this, [this](ref_ptr<ClipDoc> clip) { propertiesClip(clip); });
        connect(_tracks, &ArrangerEdit::updatePropertiesClip, this,
                [this](ref_ptr<ClipDoc> clip) { updatePropertiesClip(clip); });
    }
    // The transport buttons act on pressed, at mouse down, and do not wait for the release.
    if (_playButton)
        connect(_playButton, &QPushButton::pressed, this, [this] { startPlay(); });
    if (_recButton)
        connect(_recButton, &QPushButton::pressed, this, &MTArrangerControl::startRecord);
    if (_stopButton)
        connect(_stopButton, &QPushButton::pressed, this, &MTArrangerControl::clickedStopButton);
    if (_loopButton)
        connect(_loopButton, &QPushButton::pressed, this, &MTArrangerControl::loopModeChanged);
    if (_speedSlider) {
        // sliderMoved comes from the user's dragging, so setting the slider's value from code does
        // not end up in speedChanged.
        connect(_speedSlider, &QSlider::sliderMoved, this, &MTArrangerControl::speedChanged);
        connect(_speedSlider, &MTSlider::doubleClicked, this, &MTArrangerControl::speedChanged);
    }
    if (_speedEdit)
        connect(_speedEdit, &WheelLineEdit::textEditFinished, this, &MTArrangerControl::speedTextChanged);
    // The requests the control runs go to its slots; the log shows the others, whose
    // operations come later.
    const auto arrangement = [this] { return _doc; };
    // These lists hold signal names as plain strings. A request that gets a slot must be added to
    // the list of its widget too, or the log goes on reporting it as not handled.
    const QStringList groups = {QStringLiteral("startCommandGroup"), QStringLiteral("endCommandGroup")};
    const QStringList viewHandled = groups + QStringList{
        QStringLiteral("moveClips"), QStringLiteral("trimClipStart"), QStringLiteral("trimClipEnd"),
        QStringLiteral("splitClips"), QStringLiteral("duplicateClips"), QStringLiteral("setClipCrossFadeIn"),
        QStringLiteral("setClipCrossFadeOut"), QStringLiteral("setClipDuckin"), QStringLiteral("setClipDuckout"),
        QStringLiteral("setClipDuckDepth"), QStringLiteral("deleteTrack"), QStringLiteral("duplicateTrack"),
        QStringLiteral("insertTrack"), QStringLiteral("mixClips"), QStringLiteral("copyClipsToClipboard"),
        QStringLiteral("cutArrangerSelection"), QStringLiteral("copyArrangerSelection"),
        QStringLiteral("merge2DBArrangerSelection"), QStringLiteral("merge2FileArrangerSelection"),
        QStringLiteral("dropClips"), QStringLiteral("trackMenu"),
        QStringLiteral("clipMenu"), QStringLiteral("selectionMenu")}
        + clipActionRequests() + markerRequests();
    const QStringList headsHandled = groups + QStringList{
        QStringLiteral("setTrackName"), QStringLiteral("setTrackMute"), QStringLiteral("setTrackSolo"),
        QStringLiteral("setTrackRecord"), QStringLiteral("setTrackInput"), QStringLiteral("setTrackOutput"),
        QStringLiteral("setTrackGain"), QStringLiteral("setTrackRecordGain"), QStringLiteral("setTrackPan")};
    connectEditRequests();
    connectClipActions();
    if (_tracks)
        connect(_tracks, &ArrangerEdit::dropClips, this,
                [this](ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorPos pos, int track, bool sameTrack,
                       ErrorCode &code, bool nameTakes) { dropClips(arr, clips, pos, track, sameTrack, code, nameTakes); });
    connectMenus();
    if (_tracks) {
        arrangerlog::connectRequests(_tracks, this, logRequest, false, viewHandled);
        connect(_tracks, &ArrangerEdit::otoneTrackSelected, this, &MTArrangerControl::otoneTrackSelected);
    }
    if (_markerLine) {
        // The log gets a function and not the arrangement itself, because setDoc can replace the
        // arrangement long after this connection is made.
        arrangerlog::connectMarkerBar(_markerLine, arrangement, this, logRequest, groups + markerRequests());
        connect(_markerLine, &TimeViewBase::LocatorChanged, this, &MTArrangerControl::locatorChanged);
        connect(_markerLine, &TimeViewBase::LocatorChangedFinished, this, &MTArrangerControl::locatorChangedFinished);
        connect(_markerLine, &TimeViewBase::ViewChanged, this,
                [this](LocatorPos s, LocatorDiff l) { timeViewChanged(s, l); });
        connect(_markerLine, &TimeViewBase::SelectionChanged, this, &MTArrangerControl::selectionChanged);
    }
    if (_trackHeads) {
        arrangerlog::connectTrackHeads(_trackHeads, arrangement, this, logRequest, headsHandled);
        connect(_trackHeads, &TrackHeadScrollView::trackHeadsMoving, this, &MTArrangerControl::trackHeadsMoving);
        connect(_trackHeads, &TrackHeadScrollView::setLocator, this, &MTArrangerControl::setLocator);
    }
    if (_trackRecButton) {
        connect(_trackRecButton, &QPushButton::toggled, this, &MTArrangerControl::trackRecordChanged);
        _trackRecButton->setPixmapState(0);
    }
    if (_speedSlider) {
        _speedSlider->setOrientation(Qt::Horizontal);
        _speedSlider->setRange(-5000, 5000);
        _speedSlider->setDisplayMode(MTSlider::Percent);
        _speedSlider->blockedSetValue(0);
    }
    if (_speedEdit)
        _speedEdit->setText(QStringLiteral("100"));
}

void MTArrangerControl::applyStartSettings()
{
    if (!_host)
        return;
    const MTSettings &s = _host->settings();
    if (_tracks) {
        _tracks->setSnapMarker(s.arrangerSnapMarker);
        _tracks->setSnapSample(s.arrangerSnapSample);
        _tracks->setTrimSingleClip(s.arrangerTrimSingleClip);
        _tracks->setFadeSingleClip(s.arrangerTrimSingleClip);
        _tracks->setShowCDMarkers(true);
    }
    _host->setCutterSnapMarker(s.arrangerSnapMarker);
}

// Asks the host on each call and keeps no copy. Without a host the result is null, so callers test
// it before use.
CommandManager *MTArrangerControl::CmdMgr()
{
    return _host ? _host->arrangerCmdMgr() : nullptr;
}

UIRealtimeEngineInterface *MTArrangerControl::Player()
{
    return _host ? _host->player() : nullptr;
}

// Also serves to let go of the arrangement, with null. The old one is detached before _doc
// changes. Setting the same one again attaches it anew and resets the views, but leaves locator
// and selection alone.
void MTArrangerControl::setDoc(ref_ptr<ArrangerDoc> doc)
{
    if (_doc) {
        _doc->detach(this);
        if (_markerLine)
            _markerLine->setMarkerLists(nullptr, QColor(Qt::cyan));
        otoneTrackSelected(-1);
    }
    const bool another = doc != _doc;
    if (another)
        _doc = doc;
    if (_tracks)
        _tracks->setArrangement(_doc);
    if (another && _doc) {
        // Locator and selection belong to the arrangement they were set in: another one
        // starts at its beginning without a selection, until its stored view is applied.
        // Letting go of the arrangement (closing) leaves the engine's ranges alone.
        selectionChanged(-1, -1);
        _locator = 0;
        showLocator();
    }
    if (_trackHeads)
        _trackHeads->setArrangement(_doc);
    if (_doc)
        _doc->attach(this);
    updateTrackIODevices();
    // The length goes to the widgets before timeViewChanged sets a view over it further down.
    updateDocLength();
    _maxLocator = maxTimeLength();
    if (_doc) {
        _trackCount = _doc->TrackCount();
        if (_tracks) {
            trackViewResized(_tracks->size());
            // All tracks are shown at first, as long as they fit at the smallest height: with 520
            // pixels the limit is 20000, so 5 tracks give a view of 5000, while 30 tracks give
            // 20000 and the rest is reached by scrolling.
            const int64_t fit = fittingLength(_tracks->height());
            trackViewChanged(0, int(std::clamp<int64_t>(int64_t(_trackCount) * 1000, 1000, std::max<int64_t>(fit, 1000))));
        }
        if (_markerLine && _host) {
            const ColorSettings &c = _host->settings().colorSettings;
            _markerLine->setMarkerLists(_doc->TextMarkers(), toQColor(c.color(6)));
            _markerLine->addMarkerList(_doc->CDMarkers(), toQColor(c.color(7)));
        }
        timeViewChanged(0, docLength());
    } else {
        _trackCount = 0;
        // timeViewChanged turns this into a view of length 100 at 0, so the widgets do not get an
        // empty one.
        timeViewChanged(0, 0);
    }
    if (_trackRecorder)
        _trackRecorder->setArrangement(_doc);
}

int MTArrangerControl::notify(ObservedSubject *subject, Event *event)
{
    // The subject is going away, so the pointer to it must be dropped here, and the code below,
    // which uses _doc, is not reached. The audio configuration reports here as well, hence the
    // comparison with the subject.
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        if (_doc && subject == _doc.get()) {
            _doc->detach(this);
            _doc = nullptr;
        }
        return 0;
    }
    // Added and removed tracks are recognised by the count and not by the kind of event.
    // trackViewChanged stores the new count, so the next event does not come in here again.
    if (_doc && _doc->TrackCount() != _trackCount) {
        if (_trackPositionBar)
            trackViewChanged(_trackPositionBar->viewStart(), _trackPositionBar->viewLength());
        else
            _trackCount = _doc->TrackCount();
        if (_host)
            shadeTrackHeads(_tracks ? _tracks->otoneTrack() : -1, _host->settings().colorSettings);
    }
    // What happens inside a track or a marker list arrives wrapped in an event of the arrangement,
    // so the inner event decides. These two kinds can move the end of the content.
    if (auto *child = dynamic_cast<ChildChangedEvent *>(event)) {
        if (dynamic_cast<TrackLengthChangedEvent *>(child->childEvent()) ||
            dynamic_cast<TextMarkerChangedEvent *>(child->childEvent()))
            updateDocLength();
    }
    if (dynamic_cast<RemovedTrackEvent *>(event))
        updateDocLength();
    if (dynamic_cast<ChangedDeviceIOConfigEvent *>(event))
        updateTrackIODevices();
    return 0;
}

LocatorPos MTArrangerControl::contentLength() const
{
    return arrangementContentLength(_doc);
}

// Without an arrangement the length is 0; an empty one still gets a minute. The minimum set by
// setMinDocLength is rounded up in the same way as the content.
LocatorDiff MTArrangerControl::docLength() const
{
    if (!_doc)
        return 0;
    return arrangerDocLength(std::max<int64_t>(_minDocLength, contentLength()), ::sampleRate());
}

void MTArrangerControl::setMinDocLength(LocatorDiff len)
{
    _minDocLength = len;
    updateDocLength();
}

void MTArrangerControl::updateDocLength()
{
    const LocatorDiff D = docLength();
    // A document that got shorter may leave the locator behind its end, so it is pulled back and
    // the cutters follow if the setting asks for it. LocatorChanged is not emitted on this path.
    if (_locator > D) {
        _locator = D;
        showLocator();
        if (_host && _host->settings().arrangerSyncLocator)
            _host->syncCutterLocators(_locator);
        // A length of -1 makes the time a mere point, and -1 for both track values leaves the
        // track view as it is.
        ensureVisible(D, -1, -1, -1);
    }
    if (_timePositionBar)
        _timePositionBar->setDocLength(D);
    if (_tracks)
        _tracks->setDocLength(D);
    if (_markerLine)
        _markerLine->setLength(D);
    if (_timeLine) {
        _timeLine->setMinVal(0.0);
        _timeLine->setMaxVal(double(D));
    }
    showTotalTime();
    emit DocLengthChanged(D);
}

// The common way for the widgets that show time: whichever of them was scrolled or zoomed, they
// all get the same limited view. With D 1000, start 900 and length 300 the start moves back to
// 700. A length under 100 becomes 100.
void MTArrangerControl::timeViewChanged(LocatorPos start, LocatorDiff len)
{
    const int64_t D = docLength();
    const int64_t L = len < 100 ? 100 : std::min<int64_t>(len, D);
    // Without a document the length stays 100 while D - L is negative: the start must not be.
    const int64_t S = start < 0 ? 0 : std::max<int64_t>(std::min<int64_t>(start, D - L), 0);
    if (_tracks)
        _tracks->setView(LocatorPos(S), LocatorDiff(L));
    if (_timeLine)
        _timeLine->setView(LocatorPos(S), LocatorDiff(L));
    if (_timePositionBar)
        _timePositionBar->setView(LocatorPos(S), LocatorDiff(L));
    if (_markerLine)
        _markerLine->setView(LocatorPos(S), LocatorDiff(L));
}

void MTArrangerControl::trackViewChanged(int start, int len)
{
    // The count is stored before the early returns below, so it is current even when the view
    // cannot be set.
    const int n = _doc ? _doc->TrackCount() : 0;
    _trackCount = n;
    if (n == 0 || !_tracks)
        return;
    const int h = _tracks->height();
    // A collapsed splitter leaves no room for one track: the view keeps what it had.
    if (h < kMinTrackHeight)
        return;
    const int64_t T = int64_t(n) * 1000;
    int64_t L = len < 1000 ? 1000 : std::min<int64_t>(len, T);
    int64_t S = start < 0 ? 0 : std::min<int64_t>(start, T - L);
    const int64_t fit = fittingLength(h);
    // The bar gets its limits before its view. The longest view is what fits at the smallest track
    // height, so dragging the bar cannot ask for flatter tracks.
    if (_trackPositionBar) {
        _trackPositionBar->setDocLength(LocatorDiff(T));
        _trackPositionBar->setMinViewLength(1000);
        _trackPositionBar->setMaxViewLength(int(fit));
    }
    // Pixels per track. 400 pixels over 5000 give 80. Over 20000 they would give 20, which is too
    // flat, so the height becomes 26, the length 15384, and the start moves back if the view would
    // run past the last track.
    int64_t th = int64_t(h) * 1000 / L;
    if (th < kMinTrackHeight) {
        th = kMinTrackHeight;
        L = std::max<int64_t>(fit, 1000);
        S = std::max<int64_t>(std::min<int64_t>(S, T - L), 0);
    }
    _tracks->setTrackView(int(S), int(L));
    // The heads scroll in pixels: S 2000 with tracks of 80 pixels gives 160. The height passed is
    // the one limited above, so heads and tracks line up.
    if (_trackHeads)
        _trackHeads->setTrackGeometry(int(S * th / 1000), int(th));
    if (_trackPositionBar)
        _trackPositionBar->setView(LocatorPos(S), LocatorDiff(L));
}

void MTArrangerControl::trackViewResized(const QSize &size)
{
    const int n = _doc ? _doc->TrackCount() : 0;
    _trackCount = n;
    if (n == 0 || !_trackHeads || !_trackPositionBar)
        return;
    const int th = _trackHeads->trackHeight();
    // Before the heads' first geometry, or with the view collapsed, there is nothing to keep.
    if (th <= 0 || size.height() < kMinTrackHeight)
        return;
    _trackPositionBar->setMaxViewLength(int(fittingLength(size.height())));
    const int64_t T = int64_t(n) * 1000;
    // A resize keeps the track height and changes how many tracks are seen: 400 pixels at 80 per
    // track give 5000. With only 3 tracks the length is cut to 3000, and trackViewChanged then
    // stretches them to 133 pixels to fill the view.
    const int64_t L = std::clamp<int64_t>(int64_t(size.height()) * 1000 / th, 1000, T);
    const int64_t S = std::max<int64_t>(std::min<int64_t>(_trackPositionBar->viewStart(), T - L), 0);
    _trackPositionBar->setView(LocatorPos(S), LocatorDiff(L));
    trackViewChanged(int(S), int(L));
}

void MTArrangerControl::trackHeadsMoving(int, int y)
{
    const int th = _trackHeads ? _trackHeads->trackHeight() : 0;
    if (th <= 0 || !_trackPositionBar)
        return;
    // Turns the pixel offset back into thousandths of a track, rounded to the nearest: 160 pixels
    // at a height of 80 give 2000. This reverses the conversion in trackViewChanged.
    trackViewChanged(int((int64_t(y) * 1000 + th / 2) / th), _trackPositionBar->viewLength());
}

void MTArrangerControl::setTrackView(int start, int len)
{
    trackViewChanged(start, len);
}

void MTArrangerControl::ensureVisible(LocatorPos timePos, LocatorDiff timeLen, int trackPos, int trackLen)
{
    // One rule for both halves: the range comes to a quarter of the view when it lies before
    // it, ends at three quarters when it lies after it, and the view grows or shrinks to
    // fit a range much longer or much shorter than it.
    const auto half = [](int64_t pos, int64_t len, int64_t S, int64_t V, int64_t minimum, int64_t &newStart,
                         int64_t &newLen) {
        // Both values negative means that this direction is not wanted, so its view is left alone.
        if (pos < 0 && len < 0)
            return false;
        const int64_t d = len > 0 ? len : 0;
        int64_t N = V;
        // A range of 1200 in a view of 1000 gives a new length of 1800, so the range fills two
        // thirds. A range of 10 is under a twentieth of 1000, and the view shrinks to 200. A mere
        // point leaves the length unchanged.
        if (d > V)
            N = 3 * d / 2;
        else if (d > 0 && V / 20 > d)
            N = 20 * d;
        // A point is treated as if it had some width, 100 samples or one track, so that it does
        // not end up right at the edge.
        const int64_t m = std::max(d, minimum);
        newStart = S;
        if (pos >= 0) {
            // With S 1000 and N 400, position 600 gives start 500 and lies a quarter in. Position
            // 2000 with a width of 100 gives start 1800, so the range ends at 2100, three quarters
            // through.
            if (pos < S)
                newStart = pos - N / 4;
            else if (pos + m > S + N)
                newStart = pos + m - (3 * N) / 4;
        }
        newLen = N;
        return newStart != S || newLen != V;
    };
    // The computed start can be negative near the beginning. The clamps only keep the values
    // within 32 bits; the limits of the document are applied by the two view methods.
    int64_t s = 0, l = 0;
    if (_timePositionBar &&
        half(timePos, timeLen, _timePositionBar->viewStart(), _timePositionBar->viewLength(), 100, s, l))
        timeViewChanged(LocatorPos(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX)),
                        LocatorDiff(std::clamp<int64_t>(l, 0, INT32_MAX)));
    if (_trackPositionBar &&
        half(trackPos, trackLen, _trackPositionBar->viewStart(), _trackPositionBar->viewLength(), 1000, s, l))
        trackViewChanged(int(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX)), int(std::clamp<int64_t>(l, 0, INT32_MAX)));
}

void MTArrangerControl::selectionChanged(LocatorPos start, LocatorDiff len)
{
    // A track recording in progress keeps the range it records over.
    if (_trackRecorder && _trackRecorder->state() == 2)
        return;
    _selectionStart = start;
    _selectionLength = len;
    if (_tracks)
        _tracks->setSelection(start, len);
    if (_markerLine)
        _markerLine->setSelection(start, len);
    showSelection();
    UIRealtimeEngineInterface *engine = Player();
    // The engine hears of a new selection only during playback.
    if (_playing && engine) {
        engine->setInnerRange(start, len);
        if (_loopMode == 4 && _host) {
            // The outer range adds the play time from the settings on both sides and stays inside
            // the document: at 48000 Hz and 2 seconds, a selection from 50000 of length 100000
            // gives 0 to 246000. The max below keeps the length from turning negative.
            const int64_t pre = int64_t(Globals::AudioConfig().sampleRate()) * _host->settings().innerOuterPlayTime;
            const int64_t outerStart = std::max<int64_t>(0, int64_t(start) - pre);
            const int64_t outerEnd = std::min<int64_t>(docLength(), int64_t(start) + len + pre);
            engine->setOuterRange(LocatorPos(outerStart), LocatorDiff(std::max<int64_t>(outerEnd - outerStart, 0)));
        }
    }
}

// Runs for each step of a drag. The flag is already set when moveLocatorSnapped is called, and
// stays set until locatorChangedFinished clears it.
void MTArrangerControl::locatorChanged(LocatorPos pos)
{
    _locatorDragging = true;
    // While playing the drag only marks where playback will stop.
    moveLocatorSnapped(pos);
}

void MTArrangerControl::locatorChangedFinished(LocatorPos pos)
{
    // Playback stops before the locator is moved, so the place where the drag ended is set last.
    if (_playing)
        stopPlay(false);
    moveLocatorSnapped(pos);
    _locatorDragging = false;
    if (_tracks)
        _tracks->setStopLocator(-1);
}

// Takes the position without snapping, limits it to the document and emits LocatorChanged even if
// nothing changed. Code that writes _locator directly and calls showLocator emits no signal.
void MTArrangerControl::setLocator(LocatorPos pos)
{
    _locator = std::clamp<LocatorPos>(pos, 0, std::max<LocatorDiff>(docLength(), 0));
    showLocator();
    emit LocatorChanged(_locator);
}

void MTArrangerControl::showLocator()
{
    if (_tracks)
        _tracks->setLocator(_locator);
    if (_markerLine)
        _markerLine->setLocator(_locator);
    if (_timePositionBar)
        _timePositionBar->setLocator(_locator);
    showLocatorTexts();
}

void MTArrangerControl::showLocatorTexts()
{
    if (!_locatorDisplay || !_selectionDisplay)
        return;
    // The selection display shows either the remaining time or the selection, whichever was
    // written last. This flag records which, so that a language change can restore it.
    _selectionShown = false;
    if (!otoneMode() || !_doc) {
        _locatorDisplay->setHeader(tr("Tonkopf"));
        _locatorDisplay->setTime(formatTime(_locator));
        _selectionDisplay->setHeader(tr("Restzeit"));
        // Counted to the end of the content and not of the rounded document, so behind the last
        // clip it reads zero.
        _selectionDisplay->setTime(formatTime(std::max<int64_t>(int64_t(contentLength()) - _locator, 0)));
        return;
    }
    // The time into and the time left of the O-Ton block at the locator.
    int64_t begin = _locator, end = _locator;
    if (const ref_ptr<TrackDoc> track = _doc->Track(_tracks->otoneTrack())) {
        // Where no clip lies at the locator, begin and end both stay at the locator and the two
        // times read 0:00.
        int i = track->clipIndexAt(_locator);
        if (i >= 0 && i < track->ClipCount()) {
            begin = otoneBlockStart(*track, i);
            end = otoneBlockEnd(*track, i);
        }
    }
    const int rate = std::max(::sampleRate(), 1);
    const auto minutes = [rate](int64_t samples) {
        // Whole seconds, rounded down: 125 seconds read 2:05. Both times lose their fraction, so
        // together they can come to a second less than the block.
        const int64_t s = std::max<int64_t>(samples, 0) / rate;
        return QString::asprintf("%ld:%02d", long(s / 60), int(s % 60));
    };
    _locatorDisplay->setHeader(tr("OTon-Zeit"));
    _locatorDisplay->setTime(minutes(_locator - begin));
    _selectionDisplay->setHeader(tr("OTon-Restzeit"));
    _selectionDisplay->setTime(minutes(end - _locator));
}

void MTArrangerControl::showTotalTime()
{
    // What the arrangement holds, not the rounded length the views scroll over.
    const int64_t content = contentLength();
    if (_totalDisplay)
        _totalDisplay->setTime(formatTime(LocatorDiff(content)));
    // The time left depends on the content as much as on the locator: another project or a
    // longer track changes it where the locator stays.
    if (_selectionDisplay && _selectionDisplay->header() == tr("Restzeit"))
        _selectionDisplay->setTime(formatTime(LocatorDiff(std::max<int64_t>(content - _locator, 0))));
}

void MTArrangerControl::showSelection()
{
    if (!_selectionDisplay)
        return;
    _selectionShown = true;
    _selectionDisplay->setHeader(tr("Auswahl"));
    // No selection is stored as a length of -1 and shown as zero.
    _selectionDisplay->setTime(formatTime(std::max<LocatorDiff>(_selectionLength, 0)));
}

bool MTArrangerControl::eventFilter(QObject *watched, QEvent *event)
{
    // Only the selection display is watched. Qt hands it the change after its form, whose
    // own texts for the three displays are in place by then.
    if (event->type() == QEvent::LanguageChange && watched == _selectionDisplay) {
        // The flag is saved first because showLocatorTexts clears it. That call is needed in
        // either case, for the locator display; the selection is then written over the remaining
        // time.
        const bool selection = _selectionShown;
        showLocatorTexts();
        if (selection)
            showSelection();
    }
    return QObject::eventFilter(watched, event);
}
