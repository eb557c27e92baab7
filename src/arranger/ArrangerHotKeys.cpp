// The arranger's key and MIDI tables: its actions in the main window's "&Arranger", "CD&R"
// and "An&sicht" menus and tool bars (made by the box), its two plain keys, and the 99
// MIDI entries of the locator and the sixteen track strips.

#include "arranger/MTArrangerControl.h"

#include "arranger/ArrangerMenus.h"

#include "basic/Globals.h"
#include "basic/levels.h"
#include "control/IArrangerHost.h"
#include "control/IHotKeyActionSetup.h"
#include "control/settings/MTSettings.h"
#include "doc/track/TrackDoc.h"
#include "gui/QPixmapButton.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// One action of the arranger as plain text, which registerActions() copies into a
// HotKeyActionEntry. module and command stay untranslated because they serve as lookup keys:
// actionIconName() finds a row by its exact command text, so a renamed command must also be
// changed where the clip menu names it.
struct ArrangerKeyRow {
    const char *module;
    const char *command;
    const char *key;
    // Text made by SLOT(), so the compiler does not check that the receiver has such a slot; a
    // wrong name or signature shows up at run time at the earliest.
    const char *member;
    const char *icon;
    const char *menu;
    const char *toolBar;
    // True for the rows whose slot takes a bool. isArrangerToggleRow() names the same rows by
    // number, so the two have to be changed together.
    bool toggle;
    bool separator;
    bool toBox; // the box control receives it
};

// The order is the registration order: keep it.
// clang-format off
const ArrangerKeyRow kArrangerKeyRows[] = {
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clip editieren"),
        "Ctrl+E", SLOT(editClip()), "", "&Arranger", "", false, true, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips ins Clipboard verschieben"),
        "Ctrl+Shift+M", SLOT(moveClipsToClipboard()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips ins Clipboard kopieren"),
        "Ctrl+Shift+J", SLOT(copyClipsToClipboard()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips löschen"),
        "Ctrl+Del", SLOT(deleteClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Alle Clips markieren"),
        "Ctrl+A", SLOT(selectAllClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips auf gleicher Spur duplizieren"),
        "Ctrl+Shift+D", SLOT(duplicateClipsSameTrack()), "", "&Arranger", "", false, true, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips auf nächste Spur duplizieren"),
        "Ctrl+D", SLOT(duplicateClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips normalisieren"),
        "Ctrl+Shift+N", SLOT(normalizeClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips einfrieren/auftauen"),
        "Ctrl+F", SLOT(toggleFreezeClips()), "snowman.png", "&Arranger", "Arranger", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips einfrieren"),
        "", SLOT(freezeClips()), "", "", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips auftauen"),
        "", SLOT(meltClips()), "", "", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips stumm schalten/anschalten"),
        "Ctrl+.", SLOT(toggleMuteClips()), "MuteOn.png", "&Arranger", "Arranger", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips stumm schalten"),
        "", SLOT(muteClips()), "", "", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips anschalten"),
        "", SLOT(unmuteClips()), "", "", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips als Duck-Info (nicht) verwenden"),
        "Ctrl+U", SLOT(toggleDuckClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips als Duck-Info verwenden"),
        "", SLOT(duckClips()), "", "", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips nicht als Duck-Info verwenden"),
        "", SLOT(unduckClips()), "", "", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Duck-Info editieren"),
        "Ctrl+W", SLOT(toggleEditDuckClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips Standard Ein-/Ausblende setzen"),
        "Ctrl+I", SLOT(setStandardFade()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clip-Mixer öffnen"),
        "Ctrl+M", SLOT(mixClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips am Tonkopf zerschneiden"),
        "Ctrl+Shift+K", SLOT(splitClips()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Spur löschen"),
        "Ctrl+Shift+T", SLOT(deleteTrack()), "", "&Arranger", "", false, true, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Spur duplizieren"),
        "Ctrl+Shift+Z", SLOT(duplicateTrack()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Spur einfügen"),
        "Ctrl+Shift+I", SLOT(insertTrack()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich ausschneiden"),
        "Ctrl+Shift+X", SLOT(cutArrangerSelection()), "", "&Arranger", "", false, true, false},
    // Not Ctrl+Shift+C: the box's "Zeitbereich in Clipboard kopieren" holds that key in the
    // same window, and a key two enabled actions share runs neither.
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich kopieren"),
        "Ctrl+Alt+C", SLOT(copyArrangerSelection()), "", "&Arranger", "", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips in Take zusammenführen"),
        "T", SLOT(merge2TakeArrangerClips()), "ToTake.png", "&Arranger", "Arranger", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips in Datei exportieren"),
        "F", SLOT(merge2FileArrangerClips()), "ToFile.png", "&Arranger", "Arranger", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Clips in Datenbank exportieren"),
        "D", SLOT(merge2DBArrangerClips()), "ToDB.png", "&Arranger", "Arranger", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Position nachfolgender Clips anpassen"),
        "", SLOT(adjustFollowingChanged(bool)), "adjustFollowing.png", "&Arranger", "Arranger", true, true, false},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "CD erstellen"),
        "", SLOT(openCDDialog()), "CDBurn.png", "CD&R", "CDR", false, false, true},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "Tracks automatisch setzen"),
        "", SLOT(actionAutoCreateCDTrack()), "CDRAutoTracks.png", "CD&R", "CDR", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "Trackanfang setzen"),
        "", SLOT(actionNewCDTrack()), "CDRSetTrackStart.png", "CD&R", "CDR", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "Trackende setzen"),
        "", SLOT(actionEndCDTrack()), "CDRSetTrackEnd.png", "CD&R", "CDR", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "Neuen Track setzen"),
        "", SLOT(actionAppendCDTrack()), "CDRSetNextTrack.png", "CD&R", "CDR", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "Index höher"),
        "", SLOT(actionUpCDTrack()), "CDTrackUp.png", "CD&R", "CDR", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "Index tiefer"),
        "", SLOT(actionDownCDTrack()), "CDTrackDown.png", "CD&R", "CDR", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "CD Brennen"), QT_TRANSLATE_NOOP("HotKey", "Track löschen"),
        "", SLOT(actionRemoveCDTrack()), "CDTrackRemove.png", "CD&R", "CDR", false, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Auf Marker rasten"),
        "", SLOT(snapMarkerChanged(bool)), "snapMarker.png", "An&sicht", "Ansicht", true, true, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Auf Clips rasten"),
        "", SLOT(snapSampleChanged(bool)), "snapSample.png", "An&sicht", "Ansicht", true, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Tonkopf verfolgen"),
        "", SLOT(followLocatorChanged(bool)), "followLocator.png", "An&sicht", "Ansicht", true, false, false},
    {QT_TRANSLATE_NOOP("HotKey", "Arranger"), QT_TRANSLATE_NOOP("HotKey", "Arranger/Cutter Tonkopf synchronisieren"),
        "", SLOT(syncLocatorChanged(bool)), "syncLocator.png", "An&sicht", "Ansicht", true, false, false},
};
// clang-format on

constexpr int kArrangerKeyRowCount = int(std::size(kArrangerKeyRows));
// Rows by meaning (0-based).
constexpr int kRowAdjustFollowing = 29;
// The row numbers are kept by hand. A row inserted further up shifts them: with one more row
// before it, 28 would mean "Clips in Datei exportieren", and the database check in enableActions()
// would act on the wrong action.
constexpr int kRowDbExport = 28;
// "Auf Marker rasten", the first of the four view toggles that end the table (38 to 41).
// registerActions() restores their states by counting up from here.
constexpr int kRowFirstViewToggle = 38;
// Order of the buttons on the arranger's own tool bar, which differs from the table order: adjust
// following clips, freeze, then the exports to take, file and database.
constexpr int kArrangerToolBarRows[] = {29, 8, 26, 27, 28};

// Toggle rows are exempt from the focus rule in enableActions(). Every row from 38 on counts as a
// toggle, so a plain action appended at the end of the table would be exempt as well.
bool isArrangerToggleRow(int row)
{
    return row == kRowAdjustFollowing || row >= kRowFirstViewToggle;
}

// The two jumps have no row in the table above: keyAction() matches them by hand, and the same
// texts name the first two MIDI entries.
const char *const kArrNextClip = QT_TRANSLATE_NOOP("HotKey", "Nächsten Clip anspringen");
const char *const kArrPrevClip = QT_TRANSLATE_NOOP("HotKey", "Vorherigen Clip anspringen");
const char *const kArrLocate = QT_TRANSLATE_NOOP("HotKey", "Tonkopf positionieren");
// The position in this array is the word number that runTrackMidi() switches on, so a new order
// here needs the same order there.
const char *const kArrTrackWords[6] = {QT_TRANSLATE_NOOP("HotKey", "Lautstärke"),
                                       QT_TRANSLATE_NOOP("HotKey", "Balance"),
                                       QT_TRANSLATE_NOOP("HotKey", "Stumm"),
                                       QT_TRANSLATE_NOOP("HotKey", "Solo"),
                                       QT_TRANSLATE_NOOP("HotKey", "Aufnahmelautstärke"),
                                       QT_TRANSLATE_NOOP("HotKey", "Aufnahme")};

// The command texts contain umlauts and are decoded as UTF-8; a Latin-1 conversion, as used for
// keys and icon names, would garble them.
QString keyText(const char *text)
{
    return QString::fromUtf8(text);
}

// The MIDI entries in registration order: the two jumps, the locator, then six per strip.
const QStringList &arrangerMidiCommands()
{
    // Built once, on the first call, and shared by reference afterwards. The size is 3 + 16 * 6 =
    // 99, and the index in this list is what midiAction() decodes, so an entry put in between
    // would shift the strips behind it.
    static const QStringList commands = [] {
        QStringList list{keyText(kArrNextClip), keyText(kArrPrevClip), keyText(kArrLocate)};
        for (int n = 1; n <= 16; ++n)
            for (const char *word : kArrTrackWords)
                list << QStringLiteral("Spur %1: %2").arg(n).arg(keyText(word));
        return list;
    }();
    return commands;
}

// The fader law of a controller value: position 0 at the top (+12 dB), 10000 silence.
float midiFaderGain(float value)
{
    // Scales 0 .. 127 to the fader's 0 .. 10000: 0 stays 0, 64 gives 5039.37 and is cut to 5039,
    // 127 gives exactly 10000. The caller has to hold the value to that range first.
    const float position = value * 10000.0f / 127.0f;
    return float(faderPosToGain(int(std::trunc(position))));
}

} // namespace

// Searches the table for the untranslated command. The result is empty both for an unknown command
// and for a row without an icon, so a caller cannot tell the two apart.
QString arrangermenus::actionIconName(const QString &command)
{
    for (const ArrangerKeyRow &row : kArrangerKeyRows)
        if (keyText(row.command) == command)
            return QString::fromLatin1(row.icon);
    return QString();
}

QToolBar *MTArrangerControl::toolBar() const
{
    return _toolBar.data();
}

int MTArrangerControl::rowCount()
{
    return kArrangerKeyRowCount;
}

// Null for a row outside the list, which includes every row before registerActions() has sized it,
// and for an entry that holds no action. Callers therefore test the result.
QAction *MTArrangerControl::rowAction(int row) const
{
    return row >= 0 && row < int(_rowActions.size()) ? _rowActions[size_t(row)].data() : nullptr;
}

// Creates or refreshes the actions of the table, then restores the view toggles, builds the tool
// bar and sets the enabled state. It may run repeatedly: the action list keeps its entries and an
// existing tool bar is reused. The order matters, as the later steps fetch their actions through
// rowAction().
void MTArrangerControl::registerActions(int id)
{
    if (!_hotKeySetup)
        return;
    // The tool tips start from the box action's text, not from the button's present one, so
    // registering again replaces the mouse hint instead of appending it a second time.
    if (QAction *startStop = _hotKeySetup->boxAction(QStringLiteral("Start/Stopp"))) {
        if (_playButton)
            _playButton->setToolTip(startStop->toolTip() + QLatin1Char('\n') + tr("Erst linke, dann rechte Maustaste"));
        if (_stopButton)
            _stopButton->setToolTip(startStop->toolTip() + QLatin1Char('\n') + tr("Linke Maustaste"));
    }
    updateLoopToolTip();
    // Sized before the loop, which indexes the list directly. On a later run the size is unchanged
    // and the earlier actions are still in their places.
    _rowActions.resize(size_t(kArrangerKeyRowCount));
    for (int i = 0; i < kArrangerKeyRowCount; ++i) {
        const ArrangerKeyRow &row = kArrangerKeyRows[i];
        HotKeyActionEntry entry;
        entry.module = keyText(row.module);
        entry.command = keyText(row.command);
        entry.defaultKey = QString::fromLatin1(row.key);
        entry.icon = QString::fromLatin1(row.icon);
        entry.menu = keyText(row.menu);
        entry.toolBar = keyText(row.toolBar);
        entry.toggle = row.toggle;
        entry.separator = row.separator;
        // Just "CD erstellen" is marked for the box; the slots of the other rows belong to this
        // control.
        QObject *receiver = row.toBox ? _hotKeySetup->boxReceiver() : this;
        (void)_hotKeySetup->setupHotKeyAction(id, entry, _rowActions[size_t(i)], receiver, row.member);
    }
    if (_host) {
        const MTSettings &s = _host->settings();
        // Same order as rows 38 to 41: marker snap, clip snap, follow locator, sync locator. The
        // loop pairs them by position alone.
        const bool states[4] = {s.arrangerSnapMarker, s.arrangerSnapSample, s.arrangerFollowLocator,
                                s.arrangerSyncLocator};
        for (int k = 0; k < 4; ++k)
            if (QAction *a = rowAction(kRowFirstViewToggle + k)) {
                // setChecked() emits toggled() when the state changes. Blocked here, so that
                // restoring a saved state does not run the toggle's slot as if the user had
                // clicked it.
                const QSignalBlocker block(a);
                a->setChecked(states[k]);
            }
    }
    // Made on the first registration that has a box. It goes into the layout of the track head
    // spacer if both are found; without the spacer the box becomes the parent.
    if (!_toolBar && _box) {
        auto *spacer = _box->findChild<QFrame *>(QStringLiteral("trackHeadSpacer"));
        auto *dock = spacer ? spacer->findChild<QBoxLayout *>(QStringLiteral("DockFrameLayout")) : nullptr;
        _toolBar = new QToolBar(QStringLiteral("Arranger"), spacer ? static_cast<QWidget *>(spacer) : _box.data());
        _toolBar->setObjectName(QStringLiteral("arrangerToolBar"));
        _toolBar->setMovable(false);
        if (dock)
            dock->addWidget(_toolBar);
        for (int row : kArrangerToolBarRows)
            if (QAction *a = rowAction(row))
                _toolBar->addAction(a);
    }
    // Disabled until the arranger has the focus; registering again (settings applied while
    // it has the focus) must not leave its keys dead until the focus moves.
    enableActions(_focused);
}

// Switches the plain actions with the arranger's focus. A disabled QAction does not react to its
// shortcut, which matters for single letters such as T, F and D: they stay free for other windows
// while the arranger is not focused.
void MTArrangerControl::enableActions(bool on)
{
    for (int i = 0; i < int(_rowActions.size()); ++i) {
        QAction *a = _rowActions[size_t(i)];
        // Toggles keep their state of enablement, so snapping and following can be switched
        // without the focus.
        if (!a || isArrangerToggleRow(i))
            continue;
        // The database is asked for on each call, so a change in its availability reaches this
        // action with the next focus change or registration.
        if (i == kRowDbExport)
            a->setEnabled(on && _hotKeySetup && _hotKeySetup->dbAvailable());
        else
            a->setEnabled(on);
    }
    // registerActions() gives the bar a parent, which keeps it enabled without the focus. Its
    // plain buttons are then greyed through their own actions, while the adjust-following toggle
    // on the same bar stays usable.
    if (_toolBar)
        _toolBar->setEnabled(on || _toolBar->parentWidget() != nullptr);
}

// Serves two purposes by the sign of id. A negative id registers the actions and both jump keys
// and returns false; any other id is compared with the two keys, and true means that the key was
// used up.
bool MTArrangerControl::keyAction(int id)
{
    if (id < 0) {
        registerActions(id);
        if (_host) {
            // Module, command and default key have to be the same here as in the matching calls
            // below, otherwise the key registered and the key tested would be two different
            // entries.
            _host->settings().applyShortcut(id, QStringLiteral("Arranger"), keyText(kArrNextClip), QStringLiteral("Ctrl+Right"));
            _host->settings().applyShortcut(id, QStringLiteral("Arranger"), keyText(kArrPrevClip), QStringLiteral("Ctrl+Left"));
        }
        return false;
    }
    if (!_host)
        return false;
    // The jump's own result is dropped: the key counts as handled even if the jump changes
    // nothing.
    if (_host->settings().applyShortcut(id, QStringLiteral("Arranger"), keyText(kArrNextClip), QStringLiteral("Ctrl+Right"))) {
        (void)nextClip();
        return true;
    }
    if (_host->settings().applyShortcut(id, QStringLiteral("Arranger"), keyText(kArrPrevClip), QStringLiteral("Ctrl+Left"))) {
        (void)prevClip();
        return true;
    }
    return false;
}

// Works in two phases like keyAction(): a negative id announces the 99 commands, any other id is
// looked up among them and run with the controller's value. True means that a command matched, not
// that it changed something.
bool MTArrangerControl::midiAction(int id, float value)
{
    if (!_host)
        return false;
    MTSettings &settings = _host->settings();
    const QStringList &commands = arrangerMidiCommands();
    const QString module = QStringLiteral("Arranger");
    if (id < 0) {
        for (const QString &command : commands)
            (void)settings.matchAction(id, module, command, QString());
        return false;
    }
    int entry = -1;
    // Stops at the first match, so an id that fits several commands runs the one registered
    // earliest.
    for (int i = 0; i < commands.size() && entry < 0; ++i)
        if (settings.matchAction(id, module, commands.at(i), QString()))
            entry = i;
    if (entry < 0)
        return false;
    // A controller sends 0 to 127; anything else is held to that range, no number is none.
    if (std::isnan(value))
        return true;
    // The test for NaN has to come before this: clamp() would hand a NaN through, and converting
    // it to an integer further down is undefined.
    value = std::clamp(value, 0.0f, 127.0f);
    switch (entry) {
    case 0:
        (void)nextClip();
        return true;
    case 1:
        (void)prevClip();
        return true;
    case 2: {
        const float rate = float(Globals::AudioConfig().sampleRate());
        // One controller step is 128 / 120 s, about 1.07 s, whatever the sample rate. At 48000 Hz
        // the value 64 gives 48000 * 8192 / 120 = 3276800 samples, and the highest value, 127,
        // reaches about 135 s.
        const LocatorPos pos = LocatorPos(std::trunc(double(rate * (value * 128.0f)) / 120.0));
        // A repeated value neither redraws the locator nor synchronises the cutter. The new
        // position is stored before showLocator(), which is given no position of its own.
        if (pos != _locator) {
            _locator = pos;
            showLocator();
            if (settings.arrangerSyncLocator)
                _host->syncCutterLocators(pos);
        }
        // Runs for an unchanged position too, so that a locator scrolled out of view is brought
        // back.
        ensureVisible(pos, -1, -1, -1);
        return true;
    }
    default:
        // Undoes the order of arrangerMidiCommands(): entry 12 gives (12 - 3) / 6 = 1 and (12 - 3)
        // % 6 = 3, which is the second track's "Solo".
        runTrackMidi((entry - 3) / 6, (entry - 3) % 6, value);
        return true;
    }
}

// track counts from 0, while the command texts count from 1. Sixteen strips are always offered, so
// a strip beyond the document's tracks is ignored here, and midiAction() still reports it as
// handled.
void MTArrangerControl::runTrackMidi(int track, int word, float value)
{
    if (!_doc || track >= _doc->TrackCount())
        return;
    ref_ptr<TrackDoc> t = _doc->Track(track);
    if (!t)
        return;
    switch (word) {
    case 0:
        (void)setTrackGain(t, midiFaderGain(value));
        break;
    case 1: {
        // 0.0078125 is 1 / 128, which puts the centre at 64: exactly 0. The factor 2.02 overshoots
        // slightly, hence the clamp: 0 gives -1.01 and is held to -1, while 127 gives about 0.994.
        const double pan = std::clamp((double(value) * 0.0078125 - 0.5) * 2.02, -1.0, 1.0);
        (void)setTrackPan(t, float(pan));
        break;
    }
    // The switches are set from the value, not flipped: 64 and above is on, below is off. Sending
    // the same value twice therefore changes nothing more.
    case 2:
        (void)setTrackMute(t, value >= 64);
        break;
    case 3:
        (void)setTrackSolo(t, value >= 64);
        break;
    case 4:
        (void)setTrackRecordGain(t, midiFaderGain(value));
        break;
    // Word 5, "Aufnahme": the word is a remainder of a division by 6, so nothing else arrives
    // here.
    default:
        (void)setTrackRecord(t, value >= 64);
        break;
    }
}
