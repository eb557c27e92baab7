/*
 * Builds and runs the one tool window that shows a clip's properties and turns edits into
 * commands. The base class lays out the widgets, and the derived dialog connects and fills them.
 * Events from the observed clip and arrangement just set flags, and timer() later refreshes the
 * fields from the clip. Edits travel the other way, through functions that check the input, run a
 * command on the manager handed over with the clip and return a result code. A slider drag is held
 * together by a command group opened on press, and the title must pass its check before the window
 * closes or exports.
 */
#include "cutter/ClipPropertyDialog.h"

#include "basic/startup.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/timetext.h"
#include "control/IClipPropertyHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/track/MoveClipCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/DisplayData.h"
#include "doc/track/TrackDoc.h"
#include "doc/track/TrackEvents.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/OwnKeys.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Set by the constructor and cleared by the destructor. As the window deletes itself on closing,
// callers should fetch the pointer anew and not keep it.
ClipPropertyDialog *g_window = nullptr; // GUI thread only

QPushButton *imageButton(QWidget *parent, const char *name, const char *image)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(image))));
    return b;
}

WheelLineEdit *field(QWidget *parent, const char *name, bool centred)
{
    auto *f = new WheelLineEdit(parent, name);
    if (centred)
        f->setAlignment(Qt::AlignCenter);
    return f;
}

// The clip's peak as its waveform shows it (envelopes, fades, gain and pan applied), from
// the 16-bit display values; 0 for silence.
float clipPeakLevel(const ref_ptr<ClipDoc> &clip)
{
    float minimum = 32767.0f, maximum = -32768.0f;
    if (clip->Length() > 0 && clip->Channels() > 0) {
        checkClipDisplayFiles(clip);
        DisplayData data;
        data.setSource(clip);
        if (const int r = data.applyEnvelope(0, clip->Length(), minimum, maximum, nullptr, 0); r != 0)
            RM_LOG_FAILURE("data.applyEnvelope( 0, len )", r);
    }
    // The larger distance from zero counts: a minimum of -16384 and a maximum of 8000 give 16384 /
    // 32767, about 0.5.
    return std::max(std::fabs(minimum), std::fabs(maximum)) / 32767.0f;
}

// The display values cannot tell silence from one unit of their 16 bits: at or below that the
// clip has no level to measure, and a gain from it would be some 90 dB of nothing.
bool isSilent(float peak)
{
    // Written as a negated comparison so that a NaN peak counts as silent too.
    return !(peak * 32767.0f > 1.0f);
}

// Compares on the dB scale, where 0.01 dB is about 0.1 percent of gain: 1.0 and 1.001 count as
// equal, 1.0 and 1.002 do not.
bool sameDb(float a, float b)
{
    return std::fabs(linearToDb(a) - linearToDb(b)) < 0.01;
}

} // namespace

ClipProperties::ClipProperties(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("ClipProperties"));
    auto *outer = new QVBoxLayout(this);

    auto *titleRow = new QHBoxLayout;
    textLabel1 = new QLabel(this);
    titleEdit = field(this, "titleEdit", false);
    startDisplay = field(this, "startDisplay", true);
    lengthDisplay = new QLabel(this);
    lengthDisplay->setObjectName(QStringLiteral("lengthDisplay"));
    lengthDisplay->setAlignment(Qt::AlignCenter);
    lengthDisplay->setFrameShape(QFrame::Panel);
    titleRow->addWidget(textLabel1);
    titleRow->addWidget(titleEdit, 1);
    titleRow->addWidget(startDisplay);
    titleRow->addWidget(lengthDisplay);
    outer->addLayout(titleRow);

    auto *levels = new QGridLayout;
    // The "2" is a start value that updateFields() replaces with the clip's channel count.
    ChannelLabel = new QLabel(QStringLiteral("2"), this);
    ChannelLabel->setObjectName(QStringLiteral("ChannelLabel"));
    levels->addWidget(new QLabel(tr("Kanäle:"), this), 0, 0);
    levels->addWidget(ChannelLabel, 0, 1);
    absGainEdit = field(this, "absGainEdit", true);
    levels->addWidget(absGainEdit, 0, 2);
    levels->addWidget(new QLabel(QStringLiteral("dBfs"), this), 0, 3);
    normalizeButton = new QPushButton(this);
    normalizeButton->setObjectName(QStringLiteral("normalizeButton"));
    levels->addWidget(normalizeButton, 1, 2, 1, 2);
    gainSlider = new MTSlider(Qt::Horizontal, this, "gainSlider");
    // Neither slider takes the keyboard focus, so Tab runs through the edit fields and buttons in
    // the order set at the end of this constructor.
    gainSlider->setFocusPolicy(Qt::NoFocus);
    gainEdit = field(this, "gainEdit", true);
    levels->addWidget(gainSlider, 2, 0, 1, 2);
    levels->addWidget(gainEdit, 2, 2);
    levels->addWidget(new QLabel(QStringLiteral("dB"), this), 2, 3);
    panSlider = new MTSlider(Qt::Horizontal, this, "panSlider");
    panSlider->setFocusPolicy(Qt::NoFocus);
    panEdit = field(this, "panEdit", true);
    levels->addWidget(panSlider, 3, 0, 1, 2);
    levels->addWidget(panEdit, 3, 2);
    creationTimeDisplay = new QFrame(this);
    creationTimeDisplay->setObjectName(QStringLiteral("creationTimeDisplay"));
    auto *timeColumn = new QVBoxLayout(creationTimeDisplay);
    creationDate = new QLabel(QStringLiteral("-"), creationTimeDisplay);
    creationDate->setFont(QFont(QStringLiteral("Arial"), 7));
    creationTime = new QLabel(QStringLiteral("-"), creationTimeDisplay);
    creationTime->setFont(QFont(QStringLiteral("Arial"), 14));
    timeColumn->addWidget(creationDate);
    timeColumn->addWidget(creationTime);
    levels->addWidget(creationTimeDisplay, 0, 4, 4, 1);
    outer->addLayout(levels);

    takeList = new QTreeWidget(this);
    takeList->setObjectName(QStringLiteral("takeList"));
    takeList->setRootIsDecorated(false);
    takeList->setAllColumnsShowFocus(true);
    takeList->setColumnCount(6);
    takeList->header()->setStretchLastSection(true);
    outer->addWidget(takeList, 1);

    auto *bottom = new QHBoxLayout;
    makeLocalButton = imageButton(this, "makeLocalButton", "take2Local.png");
    take2DBButton = imageButton(this, "take2DBButton", "take2db.png");
    take2FileButton = imageButton(this, "take2FileButton", "take2File.png");
    followClipCB = new QCheckBox(this);
    followClipCB->setObjectName(QStringLiteral("followClipCB"));
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // As the default button it is what Enter triggers in the dialog, and so Enter leads to
    // accept() with its title check.
    closeButton->setDefault(true);
    bottom->addWidget(makeLocalButton);
    bottom->addWidget(take2DBButton);
    bottom->addWidget(take2FileButton);
    bottom->addStretch(1);
    bottom->addWidget(followClipCB);
    bottom->addWidget(closeButton);
    outer->addLayout(bottom);

    setTabOrder(titleEdit, startDisplay);
    setTabOrder(startDisplay, absGainEdit);
    setTabOrder(absGainEdit, gainEdit);
    setTabOrder(gainEdit, normalizeButton);
    setTabOrder(normalizeButton, takeList);
    setTabOrder(takeList, makeLocalButton);
    setTabOrder(makeLocalButton, take2DBButton);
    setTabOrder(take2DBButton, take2FileButton);
    setTabOrder(take2FileButton, closeButton);
    // Has to run before the resize, because sizeHint() depends on the texts. The result is at
    // least 547 by 330, and a stored window size replaces it later.
    languageChange();
    resize(std::max(sizeHint().width(), 547), std::max(sizeHint().height(), 330));
}

void ClipProperties::languageChange()
{
    setWindowTitle(tr("Clip Eigenschaften"));
    textLabel1->setText(tr("Titel"));
    startDisplay->setToolTip(tr("Clipstart"));
    lengthDisplay->setToolTip(tr("Cliplänge"));
    absGainEdit->setToolTip(tr("aktueller Pegel des Clips"));
    normalizeButton->setText(tr("Normalisieren"));
    normalizeButton->setToolTip(tr("Clip normalisieren"));
    gainSlider->setToolTip(tr("Clipverstärkung"));
    gainEdit->setToolTip(tr("Clipverstärkung"));
    panSlider->setToolTip(tr("Clippanorama"));
    panEdit->setToolTip(tr("Clippanorama"));
    creationTimeDisplay->setToolTip(tr("Erstellungsdatum"));
    takeList->setHeaderLabels({tr("Dateiname"), tr("Verzeichnis"), tr("Kanäle"), tr("Länge"), tr("Abtastrate"),
                               tr("Format")});
    makeLocalButton->setToolTip(tr("Alle Audiodateien in das Projektverzeichnis kopieren"));
    take2DBButton->setToolTip(tr("Aktuelles Clip als Take in Datenbank exportieren"));
    take2FileButton->setToolTip(tr("Aktuelle Clip als Take in Datei exportieren"));
    followClipCB->setText(tr("Clip folgen"));
    followClipCB->setToolTip(tr("Immer das zuletzt angeklickte Clip anzeigen."));
    closeButton->setText(tr("Schliessen"));
}

// The host and the parent count just for the call that creates the window; while one exists, later
// calls get it back and their arguments are ignored.
ClipPropertyDialog *ClipPropertyDialog::instance(IClipPropertyHost &host, QWidget *parent)
{
    if (!g_window)
        g_window = new ClipPropertyDialog(host, parent);
    return g_window;
}

// Returns null while no window is open and never creates one.
ClipPropertyDialog *ClipPropertyDialog::existing() { return g_window; }

ClipPropertyDialog::ClipPropertyDialog(IClipPropertyHost &host, QWidget *parent)
    : ClipProperties(parent, Qt::Window | Qt::Tool), _host(host)
{
    // A tool window of the main window, whose own keys (Escape) come first.
    keepOwnKeys(this);
    // Closing destroys the object, and the destructor is where the settings are written and the
    // observers detached.
    setAttribute(Qt::WA_DeleteOnClose);
    // Covers a dialog constructed directly; one made by instance() is assigned there once more
    // with the same pointer.
    if (!g_window)
        g_window = this;
    connect(take2DBButton, &QPushButton::clicked, this, &ClipPropertyDialog::mergeClip2DB);
    connect(closeButton, &QPushButton::clicked, this, &ClipPropertyDialog::accept);
    connect(makeLocalButton, &QPushButton::clicked, this, &ClipPropertyDialog::makeLocal);
    connect(normalizeButton, &QPushButton::clicked, this, &ClipPropertyDialog::normalize);
    connect(take2FileButton, &QPushButton::clicked, this, &ClipPropertyDialog::mergeClip2File);
    connect(titleEdit, &WheelLineEdit::textEditFinished, this, &ClipPropertyDialog::titleTextChanged);
    connect(absGainEdit, &WheelLineEdit::textEditFinished, this, &ClipPropertyDialog::absGainTextChanged);
    connect(gainEdit, &WheelLineEdit::textEditFinished, this, &ClipPropertyDialog::gainTextChanged);
    connect(gainSlider, &QSlider::valueChanged, this, &ClipPropertyDialog::gainChanged);
    connect(gainSlider, &QSlider::sliderPressed, this, &ClipPropertyDialog::startGain);
    connect(gainSlider, &QSlider::sliderReleased, this, &ClipPropertyDialog::endGain);
    connect(panSlider, &QSlider::valueChanged, this, &ClipPropertyDialog::panChanged);
    connect(panSlider, &QSlider::sliderPressed, this, &ClipPropertyDialog::startPan);
    connect(panSlider, &QSlider::sliderReleased, this, &ClipPropertyDialog::endPan);
    connect(panEdit, &WheelLineEdit::textEditFinished, this, &ClipPropertyDialog::panTextChanged);
    connect(startDisplay, &WheelLineEdit::textEditFinished, this, &ClipPropertyDialog::startEditFinished);
    take2DBButton->setEnabled(host.dbAvailable());
    panEdit->setStepFunction(&panWheelStep);
    // The gain slider runs opposite to the fader scale: its value is 10000 minus the fader
    // position, both here and in gainValue(). The default of 8000 is thus fader position 2000.
    gainSlider->setRange(0, 10000);
    gainSlider->setDefValue(8000);
    panSlider->setRange(-5000, 5000);
    panSlider->setDefValue(0);
    panSlider->setDisplayMode(MTSlider::Pan);
    const MTSettings &s = host.settings();
    followClipCB->setChecked(s.clipPropertyFollow);
    // Without a stored width and height the size from the layout stays.
    if (s.propWinWidth > 0 && s.propWinHeight > 0) {
        QRect r(s.propWinLeft, s.propWinTop, s.propWinWidth, s.propWinHeight);
        // A window stored on a screen that is gone comes back onto the one there is.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect desk = screen->availableGeometry();
            // The size is cut to the available area first. The position changes only if the window
            // would miss that area altogether; one that overlaps it partly keeps its place.
            r.setSize(r.size().boundedTo(desk.size()));
            if (!desk.intersects(r))
                r.moveTopLeft(desk.topLeft());
        }
        move(r.topLeft());
        resize(r.size());
    }
    // Attached even before there is a clip; the refresh that follows then shows dashes.
    attachArrangement();
    updateFields();
}

ClipPropertyDialog::~ClipPropertyDialog()
{
    // Both subjects are detached while their references are still held, so that neither goes on
    // notifying a destroyed dialog.
    if (_observed)
        _observed->detach(this);
    _observed = nullptr;
    MTSettings &s = _host.settings();
    s.clipPropertyFollow = followClipCB->isChecked();
    s.propWinLeft = x();
    s.propWinTop = y();
    s.propWinWidth = width();
    s.propWinHeight = height();
    if (_clip)
        _clip->detach(this);
    _clip = nullptr;
    _mgr = nullptr;
    if (g_window == this)
        g_window = nullptr;
    // Open drag groups are rolled back by their guards, innermost first.
    while (!_groups.empty())
        _groups.pop_back();
}

void ClipPropertyDialog::attachArrangement()
{
    const ref_ptr<ArrangerDoc> current = _host.arrangement();
    // Returning early for the same arrangement keeps the dialog from attaching to it twice. If the
    // host has none, the old one is detached and _observed stays null.
    if (current == _observed)
        return;
    if (_observed)
        _observed->detach(this);
    _observed = current;
    if (_observed)
        _observed->attach(this);
}

bool ClipPropertyDialog::followClip() const { return followClipCB->isChecked(); }

void ClipPropertyDialog::showAndFocusTitle()
{
    show();
    titleEdit->setFocus();
    // With the whole title selected, the first key typed replaces it.
    titleEdit->selectAll();
    activateWindow();
}

// Switches the window to another clip, or to none when clip is null. The manager has to be the one
// the clip is edited through, since isPoolClip() decides by it. With a null manager the fields
// still show the clip, but edits run no command.
int ClipPropertyDialog::setClipRc(ref_ptr<ClipDoc> clip, CommandManager *mgr)
{
    if (_clip)
        _clip->detach(this);
    _mgr = mgr;
    _clip = clip;
    if (_clip)
        _clip->attach(this);
    // After a project change (which shows no clip) the current arrangement is observed.
    attachArrangement();
    _outOfDate = true;
    // The peak still belongs to the previous clip; without this flag updateFields() would keep it,
    // and the gain calculations would start from the wrong level.
    _levelsOutOfDate = true;
    updateFields();
    return 0;
}

// Several events between two calls cost a single refresh. The tick count also tells titleText()
// whether it has already warned in this interval.
void ClipPropertyDialog::timer()
{
    ++_tick;
    if (_outOfDate)
        updateFields();
}

int ClipPropertyDialog::notify(ObservedSubject *subject, Event *event)
{
    // An arrangement that is going away is let go here; the next setClipRc() looks up the current
    // one again.
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        if (subject == _observed.get())
            _observed.release();
        return 0;
    }
    if (!_clip)
        return 0;
    // These events alter what the waveform shows, so the peak must be measured again. The flag
    // starts nothing by itself: updateFields() reads it once _outOfDate has brought about a
    // refresh.
    if (dynamic_cast<ClipGainChangedEvent *>(event) || dynamic_cast<ClipPanChangedEvent *>(event)
        || dynamic_cast<RegionsChangedEvent *>(event) || dynamic_cast<RegionXFadeChangedEvent *>(event)
        || dynamic_cast<ClipFadeinChangedEvent *>(event) || dynamic_cast<ClipFadeoutChangedEvent *>(event)
        || dynamic_cast<VolumeMarkerChangedEvent *>(event))
        _levelsOutOfDate = true;
    auto *child = dynamic_cast<ChildChangedEvent *>(event);
    if (!child) {
        _outOfDate = true;
        return 0;
    }
    // The arrangement passes on its tracks' events, themselves wrapped once more.
    Event *inner = child->childEvent();
    while (auto *nested = dynamic_cast<ChildChangedEvent *>(inner))
        inner = nested->childEvent();
    // From the arrangement only a move of the shown clip matters, as it changes the start time.
    // Clips are matched by uid, so moves of others cause no refresh.
    if (auto *moved = dynamic_cast<ClipMovedEvent *>(inner); moved && _host.arrangement() && moved->uid == _clip->uid())
        _outOfDate = true;
    return 0;
}

// Covers title, gain, pan, level and normalising. The start time, the take list and the export
// buttons are not affected.
void ClipPropertyDialog::setEditable(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{gainEdit, gainSlider, absGainEdit, panSlider, panEdit,
                                                       titleEdit, normalizeButton})
        w->setEnabled(on);
}

// Copies the clip's state into the widgets. Texts and slider values are set with signals blocked,
// otherwise each refresh would come back through the connected slots as an edit and run commands.
void ClipPropertyDialog::updateFields()
{
    if (!_clip) {
        startDisplay->hide();
        lengthDisplay->setText(QStringLiteral("-"));
        creationDate->setText(QStringLiteral("-"));
        creationTime->setText(QStringLiteral("-"));
        const QSignalBlocker block(titleEdit);
        titleEdit->setText(QStringLiteral("-"));
        takeList->clear();
        return;
    }
    const ref_ptr<ArrangerDoc> arrangement = _host.arrangement();
    const int t = arrangement ? arrangement->findTrackOfClip(_clip.get()) : -1;
    // A clip that lies on no track has no start time, so its field is hidden.
    if (t >= 0) {
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        const QSignalBlocker block(startDisplay);
        startDisplay->setText(formatTime(track->ClipLocator(track->indexOfClip(_clip)), 0, true));
        startDisplay->show();
    } else {
        startDisplay->hide();
    }
    lengthDisplay->setText(formatTime(_clip->Length()));
    creationDate->setText(currentLanguageLocale().toString(_clip->CreationTime(), QStringLiteral("ddd d.MMM yy")));
    creationTime->setText(_clip->CreationTime().toString(QStringLiteral("hh:mm:ss")));
    // Equal text is not set again, because setText() moves the cursor to the end and drops the
    // selection.
    if (titleEdit->text() != _clip->Title()) {
        const QSignalBlocker block(titleEdit);
        titleEdit->setText(_clip->Title());
    }
    const float gain = _clip->Gain();
    if (const int v = 10000 - gainToFaderPos(gain); v != gainSlider->value())
        gainSlider->blockedSetValue(v);
    if (const QString g = QString::number(linearToDb(gain), 'f', 1); g != gainEdit->text()) {
        const QSignalBlocker block(gainEdit);
        gainEdit->setText(g);
    }
    panSlider->blockedSetValue(gainToInt5000(_clip->Pan()));
    // The :: picks the free formatting function; inside the class the name panText finds the
    // member that applies an edit.
    if (const QString p = ::panText(_clip->Pan()); p != panEdit->text()) {
        const QSignalBlocker block(panEdit);
        panEdit->setText(p);
    }
    ChannelLabel->setText(QString::number(_clip->Channels()));

    takeList->clear();
    QStringList paths;
    for (int i = 0; i < _clip->RegionCount(); ++i) {
        const QString p = QFileInfo(_clip->Region(i)->Filename()).absoluteFilePath();
        // Regions that share a file give one row.
        if (!p.isEmpty() && !paths.contains(p))
            paths << p;
    }
    bool external = false;
    QString project = _host.projectDir();
    if (!project.isEmpty())
        project = QDir(project).absolutePath() + QLatin1Char('/');
    AudioFactory *fab = Globals::AudioFab();
    for (const QString &p : paths) {
        // Each file opened here is released at the end of the same pass. Without a factory the
        // list stays empty.
        AudioFile *file = fab ? fab->open(p) : nullptr;
        if (!file)
            continue; // a missing file has no row
        const QFileInfo info(p);
        const AudioFormat &format = file->format();
        new QTreeWidgetItem(takeList, {info.fileName(), info.absolutePath(), QString::number(format.channels),
                                       formatTime(file->Length()), QString::number(format.sampleRate),
                                       QString::fromUtf8(format.name ? format.name : "")});
        // With no project directory each file that could be opened counts as external.
        if (project.isEmpty() || !(info.absolutePath() + QLatin1Char('/')).startsWith(project))
            external = true;
        fab->release(file);
    }
    // Measuring the peak covers the whole clip, so it is done on request of the flag and not at
    // each refresh. absGainText() and normalizeRc() work with the _peak stored here.
    if (_levelsOutOfDate) {
        _peak = clipPeakLevel(_clip);
        const QSignalBlocker block(absGainEdit);
        absGainEdit->setText(QString::number(linearToDb(_peak), 'f', 1));
        panEdit->setText(::panText(_clip->Pan()));
        _levelsOutOfDate = false;
    }
    makeLocalButton->setEnabled(external);
    // A take shown through the pool's manager is locked; a take reached through another manager
    // can be edited.
    setEditable(!(_clip->isTake() && _mgr && _mgr == _host.poolCmdMgr()));
    _outOfDate = false;
}

bool ClipPropertyDialog::isPoolClip() const
{
    // Decided by the manager that came with the clip, not by the clip itself. Without a manager
    // the answer is no.
    return _mgr && _mgr == _host.poolCmdMgr();
}

// Runs one command as a named group of its own. Callers must have checked _mgr, which is
// dereferenced here. On failure the function leaves without end(), and the guard rolls the group
// back.
int ClipPropertyDialog::executeInGroup(const QString &name, Command *cmd)
{
    CommandGroup grp(*_mgr, name);
    if (const int r = grp.execute(cmd); r != 0) {
        RM_LOG_FAILURE("grp.execute( cmd )", r);
        return r;
    }
    return grp.end();
}

// Applies a new title if it is unique. Returns 0 when there is nothing to do, when the title was
// stored or when the user went back to the old one. DECLINED means the title is taken and still
// has to be changed, and callers then stop closing or exporting.
int ClipPropertyDialog::titleText(const QString &text)
{
    if (_titleCheck || !_clip || !_mgr || text == _clip->Title())
        return 0;
    if (_host.clipTitleUsed(text, isPoolClip())) {
        // One user action can lead here twice, for example by leaving the field and pressing a
        // button. Within the same tick the second call declines without asking again.
        if (_lastWarningTick == _tick)
            return rc::DECLINED;
        // The question can take the focus from the title field and so end its edit again. While
        // the flag is set such a nested call returns at once, and accept() and reject() do
        // nothing.
        _titleCheck = true;
        const int answer = userDialogs().question(
            tr("Clip umbenennen"),
            tr("Der Titel des Clips muß eindeutig sein. Es gibt aber bereits\neinen Clip mit dem angegebenen Titel."),
            {tr("Titel ändern"), tr("Bisheriger Titel")}, 0, 0);
        _titleCheck = false;
        // Answer 1 is the second button, which restores the clip's present title; signals are
        // blocked so that this does not count as an edit.
        if (answer == 1) {
            const QSignalBlocker block(titleEdit);
            titleEdit->setText(_clip->Title());
            return 0;
        }
        // Taken after the question, as ticks may have passed while it was open.
        _lastWarningTick = _tick;
        if (!titleEdit->hasFocus())
            titleEdit->setFocus();
        titleEdit->setModified(true);
        return rc::DECLINED;
    }
    return executeInGroup(tr("Cliptitel ändern"), new SetClipTitleCommand(_clip, titleEdit->text()));
}

int ClipPropertyDialog::gainText(const QString &text)
{
    if (!_clip)
        return rc::NO_OBJECT;
    bool ok = false;
    const double db = fieldNumber(text, &ok);
    if (!ok)
        return rc::INVALID_ARGUMENT;
    // The field holds dB and the clip a linear factor: -6 dB becomes about 0.5. An unchanged gain
    // ends here, so that no empty step is recorded.
    const float gain = dbToLinear(db);
    if (!_mgr || gain == _clip->Gain())
        return 0;
    return executeInGroup(tr("Cliplautstärke ändern"), new SetClipGainCommand(_clip, gain));
}

int ClipPropertyDialog::absGainText(const QString &text)
{
    if (!_clip)
        return rc::NO_OBJECT;
    bool ok = false;
    const double db = fieldNumber(text, &ok);
    if (!ok)
        return rc::INVALID_ARGUMENT;
    // Silence has no level to move: any gain would only blow up audio added later.
    if (isSilent(_peak)) {
        RM_LOG_FAILURE("absGainTextChanged( silence )", rc::NOTHING_TO_ACT_ON);
        return rc::NOTHING_TO_ACT_ON;
    }
    // The text gives the wanted peak, and the measured peak already contains the present gain.
    // With a gain of -3 dB, a peak of -9 dB and a wish for -6 dB the new gain is -6 - 3 + 9 = 0
    // dB.
    const float gain = dbToLinear(db + linearToDb(_clip->Gain()) - linearToDb(_peak));
    if (!_mgr || gain == _clip->Gain())
        return 0;
    return executeInGroup(tr("Cliplautstärke ändern"), new SetClipGainCommand(_clip, gain));
}

// Works like absGainText() with the target level taken from the settings. For a target of 0 dB, a
// gain of 0 dB and a peak of -4.5 dB the new gain is 4.5 dB.
int ClipPropertyDialog::normalizeRc()
{
    if (!_clip)
        return rc::NO_OBJECT;
    if (isSilent(_peak)) {
        RM_LOG_FAILURE("normalize( silence )", rc::NOTHING_TO_ACT_ON);
        return rc::NOTHING_TO_ACT_ON;
    }
    const float gain = dbToLinear(_host.settings().normalizeLevel + linearToDb(_clip->Gain()) - linearToDb(_peak));
    // The peak comes from 16-bit display values: a repeat lands a few millionths away.
    if (!_mgr || sameDb(gain, _clip->Gain()))
        return 0;
    return executeInGroup(tr("Clip normalisieren"), new SetClipGainCommand(_clip, gain));
}

// Called for each slider step. No group is made here, because startGain() has opened one for the
// drag; a change without a drag runs as a single command.
int ClipPropertyDialog::gainValue(int value)
{
    if (!_clip)
        return rc::NO_OBJECT;
    const float gain = float(faderPosToGain(10000 - value));
    if (!_mgr || gain == _clip->Gain())
        return 0;
    const int r = _mgr->executeCommand(new SetClipGainCommand(_clip, gain), true);
    if (r != 0)
        RM_LOG_FAILURE("_mgr->executeCommand( SetClipGainCommand )", r);
    return r;
}

int ClipPropertyDialog::panValue(int value)
{
    if (!_clip)
        return rc::NO_OBJECT;
    // Reverses the gainToInt5000() conversion with which updateFields() sets the slider.
    const float pan = float(int5000ToGain(value));
    if (!_mgr || pan == _clip->Pan())
        return 0;
    const int r = _mgr->executeCommand(new SetClipPanCommand(_clip, pan), true);
    if (r != 0)
        RM_LOG_FAILURE("_mgr->executeCommand( SetClipPanCommand )", r);
    return r;
}

int ClipPropertyDialog::panText(const QString &text)
{
    if (!_clip)
        return rc::NO_OBJECT;
    bool ok = false;
    const double pan = parsePanText(text, &ok);
    // Unreadable text is ignored and reported as 0, where the gain fields return INVALID_ARGUMENT.
    if (!ok || !_mgr)
        return 0;
    return executeInGroup(tr("Clippanorama ändern"), new SetClipPanCommand(_clip, float(pan)));
}

int ClipPropertyDialog::startText(const QString &text)
{
    const ref_ptr<ArrangerDoc> arrangement = _host.arrangement();
    // Moving needs a track to move on, so a clip outside the arrangement is turned away here and
    // after the track search.
    if (!_mgr || !_clip || !arrangement)
        return rc::NOTHING_TO_ACT_ON;
    const int t = arrangement->findTrackOfClip(_clip.get());
    if (t < 0)
        return rc::NOTHING_TO_ACT_ON;
    const LocatorPos pos = parseTime(text);
    const int r = _mgr->executeCommand(new MoveClipCommand(arrangement->Track(t), _clip, pos), true);
    if (r != 0)
        RM_LOG_FAILURE("_mgr->executeCommand( MoveClipCommand )", r);
    return r;
}

// The groups form a stack. Without a manager none is opened, and endCommandGroup() then finds
// nothing to close.
void ClipPropertyDialog::startCommandGroup(const QString &name)
{
    if (_mgr)
        _groups.push_back(std::make_unique<CommandGroup>(*_mgr, name));
}

void ClipPropertyDialog::endCommandGroup(bool cancel)
{
    if (!_mgr || _groups.empty())
        return;
    // end() has to come before the pop, which destroys the group. On cancel it is left out, and
    // the destruction rolls back what the drag has done.
    if (!cancel)
        _groups.back()->end();
    _groups.pop_back();
}

void ClipPropertyDialog::startGain() { startCommandGroup(tr("Clipverstärkung ändern")); }
void ClipPropertyDialog::startPan() { startCommandGroup(tr("Clippanorama ändern")); }

void ClipPropertyDialog::ensureEndActions()
{
    panSlider->ensureEndAction();
    gainSlider->ensureEndAction();
}

bool ClipPropertyDialog::event(QEvent *e)
{
    // Once the window loses activation, the release of the mouse button might not arrive. Ending
    // the drags here keeps a command group from staying open while work goes on elsewhere.
    if (e->type() == QEvent::WindowDeactivate)
        ensureEndActions();
    return ClipProperties::event(e);
}

void ClipPropertyDialog::accept()
{
    // Stores a title still being typed before closing. Only DECLINED keeps the window open; other
    // failures do not hold it back.
    if (_titleCheck || titleText(titleEdit->text()) == rc::DECLINED)
        return;
    ClipProperties::accept();
}

// Leaving by Escape passes the same check as the close button, so a pending title is applied here
// too and not thrown away.
void ClipPropertyDialog::reject()
{
    if (_titleCheck || titleText(titleEdit->text()) == rc::DECLINED)
        return;
    ClipProperties::reject();
}

int ClipPropertyDialog::mergeClip2FileRc()
{
    // The title is settled first, so that the export does not start with one that is pending or
    // already taken.
    if (titleText(titleEdit->text()) == rc::DECLINED)
        return rc::DECLINED;
    if (!_clip)
        return rc::NO_OBJECT;
    const int r = _host.mergeClip2File(_clip);
    if (r != 0)
        RM_LOG_FAILURE("mergeClip2File( clip )", r);
    return r;
}

int ClipPropertyDialog::mergeClip2DBRc()
{
    if (titleText(titleEdit->text()) == rc::DECLINED)
        return rc::DECLINED;
    if (!_clip)
        return rc::NO_OBJECT;
    const int r = _host.mergeClip2DB(_clip, titleEdit->text());
    if (r != 0)
        RM_LOG_FAILURE("mergeClip2DB( clip, title )", r);
    return r;
}

int ClipPropertyDialog::makeLocalRc()
{
    if (titleText(titleEdit->text()) == rc::DECLINED)
        return rc::DECLINED;
    if (!_clip)
        return rc::NO_OBJECT;
    const int r = _host.copyExternalAudioFiles(_clip);
    if (r != 0) {
        RM_LOG_FAILURE("copyExternalAudioFiles( clip )", r);
        return r;
    }
    // The copied files may have new paths. Refreshing at once updates the take list and disables
    // the button if nothing external is left. After a failure the list stays as it was.
    updateFields();
    return 0;
}
