/*
 * Puts one strip per clip side by side and adds what concerns them all: changing gain or pan
 * together, measuring and normalising the level of their sum, and handing them on as one take.
 * SampleMixer lays out the window, ClipMixer wires it to the host and to the strips' change-all
 * signals. The four methods that change all strips run their commands between beginAll and endAll,
 * so that they undo as one step. Strips and mixer share _group, which tells beginAll whether a
 * slider's undo group is open. Merging and measuring both start from clipsRange.
 */
#include "recording/ClipMixer.h"

#include "basic/gui/MimeSourceFactory.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IClipMixerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "doc/track/TrackEvents.h"
#include "gui/widgets/OwnKeys.h"
#include "recording/DetectPeak.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton *imageButton(QWidget *parent, const char *name, const char *image)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(image))));
    b->setMaximumHeight(42);
    return b;
}

QLineEdit *levelRow(QWidget *parent, QVBoxLayout *column, const char *name)
{
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("dB"), parent));
    column->addLayout(row);
    return edit;
}

constexpr double kSilentDb = -96.0;
constexpr double kMinDb = -192.0;
constexpr double kMaxDb = 24.0;

// A mute may arrive wrapped in ChildChangedEvents. The loop peels them off one by one, looks at
// four events at most and stops at the first that is neither a mute nor a wrapper.
bool isMuteEvent(Event *event)
{
    for (int depth = 0; event && depth < 4; ++depth) {
        if (dynamic_cast<MuteClipEvent *>(event))
            return true;
        auto *child = dynamic_cast<ChildChangedEvent *>(event);
        event = child ? child->childEvent() : nullptr;
    }
    return false;
}

} // namespace

// Builds an arrangement with as many tracks as the given one, holding just the listed clips on
// their own tracks and positions. start and end receive the span they cover: clips at 100 with
// length 50 and at 300 with length 20 give 100 and 320. The walk goes over placements, so a clip
// placed twice is taken twice, while a duplicate in the list changes nothing. When nothing is
// placed the result is null, and start and end stay as they came in.
ref_ptr<ArrangerDoc> arrangementOfClips(const ArrangerDoc &arrangement, const ClipDocList &clips, LocatorPos &start,
                                        LocatorPos &end)
{
    ref_ptr<ArrangerDoc> copy(new ArrangerDoc(arrangement.TrackCount()));
    bool any = false;
    for (int t = 0; t < arrangement.TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement.Track(t);
        for (int i = 0; i < track->ClipCount(); ++i) {
            const ref_ptr<ClipDoc> clip = track->Clip(i);
            bool listed = false;
            for (int k = 0; k < clips.count() && !listed; ++k)
                listed = clips.at(k) == clip;
            if (!listed)
                continue;
            const LocatorPos at = track->ClipLocator(i);
            const ref_ptr<TrackDoc> target = copy->Track(t);
            // The placement's own settings (mute, fades, crossfades) come along.
            if (target->_addClip(clip, at, 0, track->clipData(i)) != 0)
                continue;
            const LocatorPos stop = at + clip->Length();
            start = any ? std::min(start, at) : at;
            end = any ? std::max(end, stop) : stop;
            any = true;
        }
    }
    return any ? copy : nullptr;
}

SampleMixer::SampleMixer(QWidget *parent, const char *name, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    if (name)
        setObjectName(QLatin1String(name));
    auto *outer = new QHBoxLayout(this);
    channelFrame = new QFrame(this);
    channelFrame->setObjectName(QStringLiteral("channelFrame"));
    channelFrame->setFrameShape(QFrame::StyledPanel);
    channelFrame->setFrameShadow(QFrame::Raised);
    channelLayout = new QHBoxLayout(channelFrame);
    channelLayout->setContentsMargins(0, 0, 0, 0);
    channelLayout->setSpacing(0);
    outer->addWidget(channelFrame);
    outer->addStretch(1);

    frame22 = new QFrame(this);
    frame22->setObjectName(QStringLiteral("frame22"));
    auto *column = new QVBoxLayout(frame22);
    detectPeakButton = new QPushButton(frame22);
    detectPeakButton->setObjectName(QStringLiteral("detectPeakButton"));
    column->addWidget(detectPeakButton);
    peakLevel = levelRow(frame22, column, "peakLevel");
    column->addSpacing(21);
    normLevel = levelRow(frame22, column, "normLevel");
    normalizeButton = new QPushButton(frame22);
    normalizeButton->setObjectName(QStringLiteral("normalizeButton"));
    column->addWidget(normalizeButton);
    column->addSpacing(70);
    merge2ClipButton = imageButton(frame22, "merge2ClipButton", "take2Clip.png");
    merge2DBButton = imageButton(frame22, "merge2DBButton", "take2db.png");
    merge2FileButton = imageButton(frame22, "merge2FileButton", "take2File.png");
    column->addWidget(merge2ClipButton);
    column->addWidget(merge2DBButton);
    column->addWidget(merge2FileButton);
    closeButton = new QPushButton(frame22);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    column->addWidget(closeButton);
    column->addStretch(1);
    outer->addWidget(frame22);
    languageChange();
    adjustSize();
    resize(std::max(width(), 145), std::max(height(), 400));
}

void SampleMixer::languageChange()
{
    setWindowTitle(tr("Clip Mixer"));
    detectPeakButton->setText(tr("Pegel ermitteln"));
    detectPeakButton->setToolTip(tr("Summenpegel der Clips ermitteln"));
    peakLevel->setToolTip(tr("Summenpegel der Clips für Normalisierung"));
    normLevel->setToolTip(tr("Zielpegel für Normalisierung der Clips"));
    normalizeButton->setText(tr("Normalisieren"));
    normalizeButton->setToolTip(tr("Clip normalisieren"));
    merge2ClipButton->setToolTip(tr("Aktuelle Clips als Take in das Clipboard oder den Arranger einstellen"));
    merge2DBButton->setToolTip(tr("Aktuelle Clips als Take in Datenbank exportieren"));
    merge2FileButton->setToolTip(tr("Aktuelle Clips als Take in Datei exportieren"));
    closeButton->setText(tr("Schliessen"));
}

ClipMixer::ClipMixer(IClipMixerHost &host, QWidget *parent, const char *name, Qt::WindowFlags flags)
    : SampleMixer(parent, name, flags), _host(host)
{
    // A tool window of the main window, whose own keys (Escape) come first.
    keepOwnKeys(this);
    // Closing destroys the mixer, so it has to be created with new, and a plain pointer to it must
    // not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(merge2FileButton, &QPushButton::clicked, this, &ClipMixer::merge2File);
    connect(merge2ClipButton, &QPushButton::clicked, this, &ClipMixer::merge2Clip);
    connect(normalizeButton, &QPushButton::clicked, this, &ClipMixer::normalize);
    connect(detectPeakButton, &QPushButton::clicked, this, &ClipMixer::detectPeak);
    connect(merge2DBButton, &QPushButton::clicked, this, &ClipMixer::merge2DB);
    normLevel->setText(gainText(host.settings().normalizeLevel));
    merge2DBButton->setEnabled(host.dbAvailable());
}

ClipMixer::~ClipMixer()
{
    if (_observed)
        _observed->detach(this);
    _observed = nullptr;
    // The strips go while _group, to which they hold a reference, still exists. They are also
    // children of channelFrame; deleted here they leave it, so Qt does not delete them a second
    // time.
    while (!_channels.empty())
        _channels.pop_back();
}

void ClipMixer::addStrip(const ClipDocList &clips)
{
    for (int i = 0; i < clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = clips.at(i);
        // Null entries and clips that already have a strip are passed over, so a clip has at most
        // one strip. setClips relies on this when it removes only the first match.
        if (!clip || std::any_of(_channels.begin(), _channels.end(), [&](const auto &s) { return s->Clip() == clip; }))
            continue;
        auto strip = std::make_unique<ClipChannelStrip>(_host, _group, channelFrame);
        strip->setClip(clip);
        connect(strip.get(), qOverload<ref_ptr<ClipDoc>, double>(&ClipChannelStrip::changeAllChannelsGain), this,
                qOverload<ref_ptr<ClipDoc>, double>(&ClipMixer::changeAllChannelsGain));
        connect(strip.get(), qOverload<double>(&ClipChannelStrip::changeAllChannelsGain), this,
                qOverload<double>(&ClipMixer::changeAllChannelsGain));
        connect(strip.get(), qOverload<ref_ptr<ClipDoc>, double>(&ClipChannelStrip::changeAllChannelsPan), this,
                qOverload<ref_ptr<ClipDoc>, double>(&ClipMixer::changeAllChannelsPan));
        connect(strip.get(), qOverload<double>(&ClipChannelStrip::changeAllChannelsPan), this,
                qOverload<double>(&ClipMixer::changeAllChannelsPan));
        channelLayout->addWidget(strip.get());
        if (isVisible())
            strip->show();
        _channels.push_back(std::move(strip));
    }
    channelLayout->update();
    refreshObserved();
}

// Removes the strips of the listed clips and adds none; clips without a strip are passed over.
// Erasing the pointer destroys the strip, which detaches itself from its clip.
void ClipMixer::setClips(const ClipDocList &clips)
{
    for (int i = 0; i < clips.count(); ++i) {
        const auto it = std::find_if(_channels.begin(), _channels.end(),
                                     [&](const auto &s) { return s->Clip() == clips.at(i); });
        if (it != _channels.end())
            _channels.erase(it);
    }
    refreshObserved();
}

void ClipMixer::clearStrips()
{
    while (!_channels.empty())
        _channels.pop_back();
    refreshObserved();
}

// Has to run after each change to _channels, as the arrangement is observed only while there are
// strips. It also switches over if the host returns another arrangement by then. The comparison
// keeps the mixer from attaching twice to the same one.
void ClipMixer::refreshObserved()
{
    const ref_ptr<ArrangerDoc> wanted = _channels.empty() ? ref_ptr<ArrangerDoc>() : _host.arrangement();
    if (wanted == _observed)
        return;
    if (_observed)
        _observed->detach(this);
    _observed = wanted;
    if (_observed)
        _observed->attach(this);
}

int ClipMixer::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event) && subject == _observed.get()) {
        _observed.release();
        return 0;
    }
    // The event is not asked which clip it concerns, so all strips read their state again. Gain,
    // pan and title changes reach each strip directly from its clip.
    if (!_channels.empty() && isMuteEvent(event))
        for (const auto &s : _channels)
            s->updateClip();
    return 0;
}

bool ClipMixer::event(QEvent *e)
{
    // A drag may lose its release when another window takes over; ending it here is meant to keep
    // its undo group from staying open on the shared manager.
    if (e->type() == QEvent::WindowDeactivate)
        ensureEndActions();
    return SampleMixer::event(e);
}

void ClipMixer::ensureEndActions()
{
    for (const auto &s : _channels)
        s->ensureEndActions();
}

// Collects the clips of all strips and lets the host build an arrangement from them. Without
// strips it returns null and leaves start and end alone.
ref_ptr<ArrangerDoc> ClipMixer::clipsRange(LocatorPos &start, LocatorPos &end)
{
    if (_channels.empty())
        return nullptr;
    ClipDocList clips;
    for (const auto &s : _channels)
        clips.append(s->Clip());
    return _host.createArrangementFromSelection(clips, start, end);
}

// The host gets position and length, not the end: a span from 100 to 320 is passed as 100 and 220.
// The two methods below differ only in the host call.
void ClipMixer::merge2DB()
{
    LocatorPos start = 0, end = 0;
    if (const ref_ptr<ArrangerDoc> copy = clipsRange(start, end))
        _host.merge2DBArrangerSelection(copy, start, end - start);
}

void ClipMixer::merge2File()
{
    LocatorPos start = 0, end = 0;
    if (const ref_ptr<ArrangerDoc> copy = clipsRange(start, end))
        _host.merge2FileArrangerSelection(copy, start, end - start);
}

void ClipMixer::merge2Clip()
{
    LocatorPos start = 0, end = 0;
    if (const ref_ptr<ArrangerDoc> copy = clipsRange(start, end))
        _host.merge2TakeArrangerSelection(copy, start, end - start);
}

int ClipMixer::detectPeakRc()
{
    LocatorPos start = 0, end = 0;
    const ref_ptr<ArrangerDoc> copy = clipsRange(start, end);
    if (!copy || end <= start)
        return rc::NO_OBJECT;
    float level = 0.0f;
    const int result = peakdetect::detectPeakOfArrangement(copy, start, end - start, level, _host.mergeController());
    if (result != 0) {
        RM_LOG_FAILURE("detectPeakOfArrangement( copy, start, end - start, level )", result);
        return result;
    }
    _lastPeak = level;
    peakLevel->setText(gainText(linearToDb(level)));
    return 0;
}

int ClipMixer::normalizeRc()
{
    // Measures anew each time, since gains may have changed after the last run. This also
    // overwrites whatever the peak field held before normalizeFactor reads it.
    int result = detectPeakRc();
    if (result != 0) {
        RM_LOG_FAILURE("detectPeak()", result);
        return result;
    }
    double factor = 1.0;
    if ((result = peakdetect::normalizeFactor(_lastPeak, peakLevel->text(), normLevel->text(), factor)) != 0)
        return result;
    if (factor == 1.0)
        return 0;
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!mgr)
        return rc::NO_OBJECT;
    CommandGroup grp(*mgr, tr("Clips normalisieren"));
    // One factor for all keeps the balance of the mix: with 2.0, gains of 0.5 and 0.25 become 1.0
    // and 0.5. A failed command is logged and the remaining clips still get theirs, unlike in the
    // changeAll methods, which stop.
    for (const auto &s : _channels) {
        const ref_ptr<ClipDoc> clip = s->Clip();
        if (const int r = grp.execute(new SetClipGainCommand(clip, float(clip->Gain() * factor))); r != 0)
            RM_LOG_FAILURE("grp.execute( SetClipGainCommand )", r);
    }
    peakLevel->setText(gainText(fieldNumber(normLevel->text(), nullptr)));
    return grp.end();
}

// Prepares the undo group for a change of all strips. If a slider's group is open, it is cancelled
// and reopened, so each slider value starts from the state before the drag. Take a clip at 22 dB
// and a drag by +5 and back to +1: the clip is held at 24, then goes to 23; without the rollback
// it would drop from 24 to 20. In this case *opened stays false, because the strip that opened the
// group also ends it.
int ClipMixer::beginAll(const QString &name, bool *opened)
{
    *opened = false;
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!mgr)
        return rc::NO_OBJECT;
    // Only the group this mixer's slider opened is rolled back: the manager is shared, and
    // an inner group of another editor is not the mixer's to cancel.
    if (_group.depth > 0 && mgr->depth() == _group.depth) {
        if (const int r = mgr->cancelGroup(); r != 0) {
            RM_LOG_FAILURE("mgr->cancelGroup()", r);
            return r;
        }
        const int r = mgr->startGroup(name, true);
        // The strip compares this depth when it ends the group; 0 after a failed restart tells it
        // that there is none to end.
        _group.depth = r == 0 ? mgr->depth() : 0;
        return r;
    }
    const int r = mgr->startGroup(name, true);
    *opened = r == 0;
    return r;
}

void ClipMixer::endAll(bool opened)
{
    if (opened)
        if (CommandManager *mgr = _host.arrangerCmdMgr())
            mgr->endGroup();
}

int ClipMixer::changeAllGainRelative(ref_ptr<ClipDoc> reference, double gain)
{
    if (!reference)
        return rc::NO_OBJECT;
    bool opened = false;
    int result = beginAll(ClipChannelStrip::tr("Clipverstärkung ändern"), &opened);
    if (result != 0)
        return result;
    CommandManager *mgr = _host.arrangerCmdMgr();
    // Read only after beginAll: its rollback may have put the reference back to its gain before
    // the drag, and the difference has to count from there.
    const double ref = linearToDb(reference->Gain());
    const double wanted = linearToDb(float(gain));
    const double delta = wanted - ref;
    for (const auto &s : _channels) {
        const ref_ptr<ClipDoc> clip = s->Clip();
        const double c = linearToDb(clip->Gain());
        // With an audible reference all clips move by the same difference: from -10 to -4 dB takes
        // a clip at -20 to -14. With a reference below -96 dB, clips that are silent too take its
        // new level, while an audible one keeps its own.
        double target = c;
        if (ref < kSilentDb && c < kSilentDb)
            target = wanted; // silent clips follow a silent reference's level
        else if (ref >= kSilentDb)
            target = std::clamp(c + delta, kMinDb, kMaxDb);
        if (target == c)
            continue;
        // The first failure ends the loop. Clips already changed are not put back here, and endAll
        // still runs.
        if ((result = mgr->executeCommand(new SetClipGainCommand(clip, dbToLinear(target)), true)) != 0) {
            RM_LOG_FAILURE("executeCommand( SetClipGainCommand )", result);
            break;
        }
    }
    endAll(opened);
    return result;
}

int ClipMixer::changeAllGain(double gain)
{
    bool opened = false;
    int result = beginAll(ClipChannelStrip::tr("Clipverstärkung ändern"), &opened);
    if (result != 0)
        return result;
    CommandManager *mgr = _host.arrangerCmdMgr();
    for (const auto &s : _channels) {
        const ref_ptr<ClipDoc> clip = s->Clip();
        // Compared as float, the form in which the command gets it; as a double, a value like 0.1
        // would differ and cause a command that changes nothing.
        if (clip->Gain() == float(gain))
            continue;
        if ((result = mgr->executeCommand(new SetClipGainCommand(clip, float(gain)), true)) != 0) {
            RM_LOG_FAILURE("executeCommand( SetClipGainCommand )", result);
            break;
        }
    }
    endAll(opened);
    return result;
}

int ClipMixer::changeAllPanRelative(ref_ptr<ClipDoc> reference, double pan)
{
    if (!reference)
        return rc::NO_OBJECT;
    bool opened = false;
    int result = beginAll(ClipChannelStrip::tr("Clippanorama ändern"), &opened);
    if (result != 0)
        return result;
    CommandManager *mgr = _host.arrangerCmdMgr();
    const double delta = pan - reference->Pan();
    for (const auto &s : _channels) {
        const ref_ptr<ClipDoc> clip = s->Clip();
        // Pan moves by a plain difference and stops at either end: if the reference goes from 0.2
        // to 0.5, -0.5 becomes -0.2 and 0.9 becomes 1.0.
        const float np = float(std::clamp(double(clip->Pan()) + delta, -1.0, 1.0));
        if (np == clip->Pan())
            continue;
        if ((result = mgr->executeCommand(new SetClipPanCommand(clip, np), true)) != 0) {
            RM_LOG_FAILURE("executeCommand( SetClipPanCommand )", result);
            break;
        }
    }
    endAll(opened);
    return result;
}

int ClipMixer::changeAllPan(double pan)
{
    bool opened = false;
    int result = beginAll(ClipChannelStrip::tr("Clippanorama ändern"), &opened);
    if (result != 0)
        return result;
    CommandManager *mgr = _host.arrangerCmdMgr();
    for (const auto &s : _channels) {
        const ref_ptr<ClipDoc> clip = s->Clip();
        if (clip->Pan() == float(pan))
            continue;
        if ((result = mgr->executeCommand(new SetClipPanCommand(clip, float(pan)), true)) != 0) {
            RM_LOG_FAILURE("executeCommand( SetClipPanCommand )", result);
            break;
        }
    }
    endAll(opened);
    return result;
}

void ClipMixer::enableDatabase(bool on)
{
    merge2DBButton->setEnabled(on);
}

// show alone does nothing for a window that is already visible but covered; raise puts it on top
// and activateWindow asks for the keyboard focus.
void ClipMixer::showActive()
{
    show();
    raise();
    activateWindow();
}
