// Every entry of the editor's menus, tool bars, key and MIDI tables and context menus, on
// the program's own controllers: with the empty project of the first start and with a
// saved project of audio, each is triggered as the user triggers it (its action, its key
// through the hot-key dispatch, its MIDI assignment, its menu entry chosen) and must show
// its effect (a step in an undo history, a window or question, a file, a setting, what the
// editors show, the database program told) or be disabled. The table names for each the
// receiver that carries it out; the entries of the tables and menus that the program
// registers and offers must all be in it.

#include "MenuEntryFixture.h"
#include "support/TestWatchdog.h"

#include "arranger/ArrangerMarkers.h"
#include "basic/DocumentObject.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/TrackClipData.h"
#include "control/settings/ColorSettings.h"
#include "gui/templates/Templates.h"
#include "recording/ClipMixer.h"

#include <QMenu>
#include <QWidgetAction>

namespace {

using namespace menutest;

// This bit lies above the eight that effectNames() is given, which is why named() adds its name by
// hand. seen() sets it when the database log has more lines after the trigger than it had before.
constexpr unsigned Peer = 256;   // the database program was told something
// An expectation, not an effect: seen() does not return it. run() looks for it first and then
// checks that the action is out of reach, without preparing, triggering or restoring anything.
constexpr unsigned Hidden = 512; // in no menu, tool bar or key table: nothing reaches it

// The source decides how trigger() reaches an entry: Frame by object name, Key and Midi by index
// in the settings' tables, SubMenu through the menu bar. The remaining values are context menus,
// and a new one needs a case in menuOpener(), since without an opener the entry is reported as not
// offered.
enum class Src {
    Frame, Key, Midi, TrackMenu, ClipMenu, SelectionMenu, PoolMenu, CutterMenu, CutterBorderMenu, CutterMarkerMenu,
    CutterVolumeMenu, CutterPanMenu, SubMenu
};

// Most values are states that prepare() builds before the entry is triggered. Some do their work
// elsewhere: Last only shifts the row to the end through isLast(), ImportFile and SaveFile script
// a dialog's answer in answers(), and the Pool values pick the clip in poolMenuClip().
enum class Prep {
    None, Last, OneStep, OneUndone, ImportFile, ExternalClip, SaveFile, DbmProgram, StrayAudio, Filter, PoolSelected,
    ArmedTrack, LocatorAt2s, Arranger, ArrClip, ArrClipYes, ArrClipSave, ArrClipFrozen, ArrClipMuted, ArrClipDuck,
    ArrClipDuckEdit, ArrClipMixer, ArrClipFadeTemplate, ArrRange, ArrRangeSave, LoopMode3, ZoomedIn, ZoomedInVert,
    LocatorOutOfView, TracksScrolled, Marker, MarkerBehind, Ring, Playing, FastSpeed, SecondWindow, CDTrack,
    CDTracks, Cutter, CutterVolCurve, CutterSkipped, CutterMarker, CutterNodes, CutterNodesCosine, PoolClip,
    PoolClipYes, PoolArrangementClip, PoolExternalClip, Modified, MarkerAt, CDTracksSecond, MasterGain, ColourScheme, Snapshot, RecentProject
};

// One entry and what it must show. The masks hold effect bits joined with "|", and one seen bit
// out of the mask is enough: File | Journal is met by a history step alone. Idle is the strict one
// and allows no effect at all.
struct Row {
    Src source;
    const char *module; // key and MIDI entries: the module; a submenu's entries: its title
    const char *name;   // object name, command text or menu entry text
    const char *receiver;
    // Compared with what seen() reports when run() is called with withProject true, otherwise the
    // next field is taken. An entry can well differ between the two: "Clip editieren" in the
    // arranger's key table is View here and Idle there.
    unsigned loaded; // with the saved project
    unsigned empty;  // with the empty project of the first start
    Prep setup = Prep::None;
    // The default is the top of the controller range. A row gives its own value where 127 is not
    // the wanted position, such as 64 for "Tonkopf positionieren".
    float value = 127.0f; // MIDI entries: the controller value
};

// clang-format off
// ---- the main window's frame (its 43 actions by object name) ----
const Row kFrameRows[] = {
    {Src::Frame, "", "fileNewAction", "MT::fileNew", Project | Window, Project | Window, Prep::Last},
    {Src::Frame, "", "fileOpenAction", "MT::fileOpen", Window, Window},
    {Src::Frame, "", "fileSaveAction", "MT::fileSave", File, Window, Prep::Modified},
    {Src::Frame, "", "fileSaveAsAction", "MT::fileSaveAs", Window, Window},
    {Src::Frame, "", "filePrintAction", "MTMainWindow::filePrint (in no menu)", Hidden, Hidden},
    {Src::Frame, "", "fileExportDB", "MT::Project2DB", Window | Peer, Window | Peer},
    {Src::Frame, "", "fileExitAction", "MT::fileExit", Window, Window, Prep::Last},
    {Src::Frame, "", "editUndoAction", "MT::editUndo", Journal, Journal, Prep::OneStep},
    {Src::Frame, "", "editRedoAction", "MT::editRedo", Journal, Journal, Prep::OneUndone},
    {Src::Frame, "", "editOpenUndoRedoListAction", "MT::openUndoRedoList", Window, Window},
    {Src::Frame, "", "importAudioAction", "MT::importAudio", Journal, Journal, Prep::ImportFile},
    {Src::Frame, "", "importSPOOLeditNXAction", "MT::importSPOOLeditNX", Window, Window},
    {Src::Frame, "", "importSPOOLeditAction", "MT::importSPOOLedit", Window, Window},
    {Src::Frame, "", "makeAllAudioLocalAction", "MT::makeAllAudioLocal", File | Journal, Idle, Prep::ExternalClip},
    {Src::Frame, "", "importAudioToArrAction", "MT::importAudioToArrangement", Journal, Journal, Prep::ImportFile},
    {Src::Frame, "", "mixdown2DBAction", "MTArrangerControl::merge2DBProject", File | Peer, Idle},
    {Src::Frame, "", "mixdown2FileAction", "MTArrangerControl::merge2FileProject", File, Idle, Prep::SaveFile},
    {Src::Frame, "", "exportAudioAction", "MTMainWindow::exportAudio (in no menu)", Hidden, Hidden},
    {Src::Frame, "", "exportDBAction", "MTMainWindow::exportDB (in no menu)", Hidden, Hidden},
    {Src::Frame, "", "helpContentsAction", "MT::helpContents", Window, Window},
    {Src::Frame, "", "helpIndexAction", "MT::helpIndex", Window, Window},
    {Src::Frame, "", "helpAboutAction", "MT::helpAbout", Window, Window},
    {Src::Frame, "", "digasDBMAction", "MT::switchToDigas", Peer, Peer, Prep::DbmProgram},
    {Src::Frame, "", "IOConfigAction", "MT::toggleIOConfigDialog", Window, Window},
    {Src::Frame, "", "fileEinstellungenAction", "MT::options", Window, Window},
    {Src::Frame, "", "exportEinstellungenAction", "MT::exportOptions", Window, Window},
    {Src::Frame, "", "switchEinstellungenAction", "MT::switchOptions", Window, Window},
    {Src::Frame, "", "largeIconsAction", "MT::setUsesBigPixmaps", View, View},
    {Src::Frame, "", "showToolbarAction", "the Edit tool bar's setVisible", View, View},
    {Src::Frame, "", "showProjectToolbarAction", "the Projekt tool bar's setVisible", View, View},
    {Src::Frame, "", "showClockAction", "the clock tool bar's setVisible", View, View},
    {Src::Frame, "", "fileCleanupAction", "MT::cleanupProjectDir", Window, Window},
    {Src::Frame, "", "fileRefreshCBFromProjectDir", "MT::refreshCBFromProjectDir", Journal, Idle, Prep::StrayAudio},
    {Src::Frame, "", "showMarkerToolbarAction", "the Allgemein tool bar's setVisible", View, View},
    {Src::Frame, "", "showArrangerToolbarAction", "the Arranger tool bar's setVisible", View, View},
    {Src::Frame, "", "showCutterToolbarAction", "the Cutter tool bar's setVisible", View, View},
    {Src::Frame, "", "showViewToolbarAction", "the Ansicht tool bar's setVisible", View, View},
    {Src::Frame, "", "showDBToolbarAction", "the Datenbank tool bar's setVisible", View, View},
    {Src::Frame, "", "showSelectionToolbarAction", "the Selektion tool bar's setVisible", View, View},
    {Src::Frame, "", "hideClipboardAction", "MTBox::clipboardCloseToggled", View, View},
    {Src::Frame, "", "twoCutterViewAction", "MTBox::twoCutterToggled", View, View},
    {Src::Frame, "", "storeDefaultLayoutAction", "MT::storeLayoutAsDefault", File, File},
    {Src::Frame, "", "showCDRToolbarAction", "the CDR tool bar's setVisible", View, View},
};

// ---- the box's key table: action entries, then plain keys ----
const Row kBoxKeyRows[] = {
    {Src::Key, "Allgemein", "Clipboard Filter editieren", "MTBoxControl::FocusFilter", View, View},
    {Src::Key, "Allgemein", "Clipboard Filter löschen", "MTBoxControl::ClearFilter", View, View, Prep::Filter},
    {Src::Key, "Allgemein", "Alle Clips im Clipboard selektieren", "MTBoxControl::selectAllInClipboard", View, Idle},
    {Src::Key, "Allgemein", "Alle Clips im Clipboard deselektieren", "MTBoxControl::deselectAllInClipboard", View, Idle, Prep::PoolSelected},
    {Src::Key, "Allgemein", "Aufnahme Start/Stopp", "MTBoxControl::RecordStartStop", View, View, Prep::ArmedTrack},
    {Src::Key, "Allgemein", "Start/Stopp", "MTBoxControl::startStop", View, View},
    {Src::Key, "Allgemein", "Tonkopf zurücksetzen", "MTBoxControl::resetLocator", View, View, Prep::LocatorAt2s},
    {Src::Key, "Allgemein", "Ausschneiden", "MTBoxControl::editCut", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Allgemein", "Kopieren", "MTBoxControl::editCopy", View, Idle, Prep::ArrClip},
    {Src::Key, "Allgemein", "Einfügen", "MTBoxControl::editPaste", Journal, Idle, Prep::Ring},
    {Src::Key, "Allgemein", "Eigenschaften", "MTBoxControl::editProperties", Window, Idle, Prep::ArrClip},
    {Src::Key, "Allgemein", "Marker setzen", "MTBoxControl::setMarker", Journal, Journal},
    {Src::Key, "Allgemein", "Marker löschen", "MTBoxControl::delMarker", Journal, Journal, Prep::MarkerAt},
    {Src::Key, "Allgemein", "Nächsten Marker anspringen", "MTBoxControl::nextMarker", View, View, Prep::Marker},
    {Src::Key, "Allgemein", "Vorherigen Marker anspringen", "MTBoxControl::prevMarker", View, View, Prep::MarkerBehind},
    {Src::Key, "Allgemein", "Zeitbereichsanfang an Tonkopf", "MTBoxControl::setSelectionStartToLocator", View, View, Prep::LocatorAt2s},
    {Src::Key, "Allgemein", "Zeitbereichsende an Tonkopf", "MTBoxControl::setSelectionEndToLocator", View, View, Prep::LocatorAt2s},
    {Src::Key, "Allgemein", "Selektion zurücksetzen", "MTBoxControl::clearSelection", View, View, Prep::ArrRange},
    {Src::Key, "Allgemein", "Zeitbereich über alles setzen", "MTBoxControl::selectAll", View, View},
    {Src::Key, "Allgemein", "Zeitbereich in Take zusammenführen", "MTBoxControl::SelectionToTake", File | Journal, Idle, Prep::ArrRange},
    {Src::Key, "Allgemein", "Zeitbereich in Clipboard kopieren", "MTBoxControl::SelectionToClipboard", File | Journal, Idle, Prep::ArrRange},
    {Src::Key, "Allgemein", "Zeitbereich in Datenbank exportieren", "MTBoxControl::SelectionToDB", File | Peer, Peer, Prep::ArrRange},
    {Src::Key, "Allgemein", "Zeitbereich in Datei exportieren", "MTBoxControl::SelectionToFile", File, Window, Prep::ArrRangeSave},
    {Src::Key, "Allgemein", "Zeitbereich wiederholt abspielen", "MTBoxControl::selectIncludeLoopMode", View, View},
    {Src::Key, "Allgemein", "Zeitbereich beim Abspielen überspringen", "MTBoxControl::selectExcludeLoopMode", View, View},
    {Src::Key, "Allgemein", "Alles ab Tonkopf abspielen", "MTBoxControl::selectNoLoopMode", View, View, Prep::LoopMode3},
    {Src::Key, "Dialoge", "Aufnahmedialog öffnen", "MT::openRecordDialog", Window, Window},
    {Src::Key, "Dialoge", "O-Ton-Modus (de-)aktivieren", "MTArrangerControl::toggleOtone", View, View},
    {Src::Key, "Ansicht", "Ausschnitt verkleinern", "MTBoxControl::zoomIn", View, View},
    {Src::Key, "Ansicht", "Ausschnitt vergrößern", "MTBoxControl::zoomOut", View, View, Prep::ZoomedIn},
    {Src::Key, "Ansicht", "Vertikalen Ausschnitt verkleinern", "MTBoxControl::zoomInVert", View, View},
    {Src::Key, "Ansicht", "Vertikalen Ausschnitt vergrößern", "MTBoxControl::zoomOutVert", View, View, Prep::ZoomedInVert},
    {Src::Key, "Allgemein", "Textfeld verlassen", "the focus widget's clearFocus", View, View, Prep::Filter},
    {Src::Key, "Allgemein", "Löschen", "MTBoxControl::deleteSelected", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Ansicht", "Fenster maximieren/wiederherstellen", "MTBoxControl::maximizeOrRestoreFocusWindow", View, View},
    {Src::Key, "Ansicht", "Ansicht Alles", "MTBoxControl::zoomComplete", View, View, Prep::ZoomedIn},
    {Src::Key, "Ansicht", "Ansicht zum Tonkopf springen", "MTBoxControl::jumpToLocator", View, View, Prep::LocatorOutOfView},
    {Src::Key, "Ansicht", "Ansicht 5 Minuten", "MTBoxControl::zoom300s", View, View},
    {Src::Key, "Ansicht", "Ansicht 1 Minute", "MTBoxControl::zoom60s", View, View, Prep::ZoomedIn},
    {Src::Key, "Ansicht", "Ansicht 30 Sekunden", "MTBoxControl::zoom30s", View, View},
    {Src::Key, "Ansicht", "Ansicht 10 Sekunden", "MTBoxControl::zoom10s", View, View},
    {Src::Key, "Ansicht", "Ansicht 2 Sekunden", "MTBoxControl::zoom2s", View, View},
    {Src::Key, "Allgemein", "Tonkopf an Zeitbereichsanfang", "MTBoxControl::setLocatorToSelectionStart", View, View, Prep::ArrRange},
    {Src::Key, "Allgemein", "Tonkopf an Zeitbereichsende", "MTBoxControl::setLocatorToSelectionEnd", View, View, Prep::ArrRange},
    {Src::Key, "Allgemein", "Abspielgeschwindigkeit steigern", "MTArrangerControl::increaseSpeed", View, View},
    {Src::Key, "Allgemein", "Abspielgeschwindigkeit senken", "MTArrangerControl::decreaseSpeed", View, View},
    {Src::Key, "Allgemein", "Normale Abspielgeschwindigkeit", "MTBoxControl::setSpeedMode(1)", View, View},
    {Src::Key, "Allgemein", "1,5 fache Abspielgeschwindigkeit", "MTBoxControl::setSpeedMode(2)", View, View},
    {Src::Key, "Allgemein", "Doppelte Abspielgeschwindigkeit", "MTBoxControl::setSpeedMode(3)", View, View},
    {Src::Key, "Allgemein", "Kopf rückwärts bewegen", "MTBoxControl::scrollLeft", View, View, Prep::LocatorAt2s},
    {Src::Key, "Allgemein", "Kopf vorwärts bewegen", "MTBoxControl::scrollRight", View, View},
    {Src::Key, "Ansicht", "Ansicht hoch verschieben", "MTBoxControl::scrollUp", View, Idle, Prep::TracksScrolled},
    {Src::Key, "Ansicht", "Ansicht runter verschieben", "MTBoxControl::scrollDown", View, Idle},
    {Src::Key, "Ansicht", "Ansicht an den Anfang", "MTBoxControl::setLocatorToStart", View, View, Prep::LocatorAt2s},
    {Src::Key, "Ansicht", "Ansicht ans Ende", "MTBoxControl::setLocatorToEnd", View, View},
    {Src::Key, "Ansicht", "Nächstes Fenster fokussieren", "MTBoxControl::focusNextWindow", View, View},
    {Src::Key, "Ansicht", "Zum nächsten Fenster wechseln", "MT::focusNextWindow", View, View, Prep::SecondWindow},
};

// ---- the arranger's key table (its 42 actions and two plain keys) ----
const Row kArrangerKeyRows[] = {
    {Src::Key, "Arranger", "Clip editieren", "MTArrangerControl::editClip", View, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips ins Clipboard verschieben", "MTArrangerControl::moveClipsToClipboard", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips ins Clipboard kopieren", "MTArrangerControl::copyClipsToClipboard", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips löschen", "MTArrangerControl::deleteClips", Journal, Idle, Prep::ArrClipYes},
    {Src::Key, "Arranger", "Alle Clips markieren", "MTArrangerControl::selectAllClips", View, Idle, Prep::Arranger},
    {Src::Key, "Arranger", "Clips auf gleicher Spur duplizieren", "MTArrangerControl::duplicateClipsSameTrack", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips auf nächste Spur duplizieren", "MTArrangerControl::duplicateClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips normalisieren", "MTArrangerControl::normalizeClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips einfrieren/auftauen", "MTArrangerControl::toggleFreezeClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips einfrieren", "MTArrangerControl::freezeClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips auftauen", "MTArrangerControl::meltClips", Journal, Idle, Prep::ArrClipFrozen},
    {Src::Key, "Arranger", "Clips stumm schalten/anschalten", "MTArrangerControl::toggleMuteClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips stumm schalten", "MTArrangerControl::muteClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips anschalten", "MTArrangerControl::unmuteClips", Journal, Idle, Prep::ArrClipMuted},
    {Src::Key, "Arranger", "Clips als Duck-Info (nicht) verwenden", "MTArrangerControl::toggleDuckClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips als Duck-Info verwenden", "MTArrangerControl::duckClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips nicht als Duck-Info verwenden", "MTArrangerControl::unduckClips", Journal, Idle, Prep::ArrClipDuck},
    {Src::Key, "Arranger", "Duck-Info editieren", "MTArrangerControl::toggleEditDuckClips", View, Idle, Prep::ArrClipDuck},
    {Src::Key, "Arranger", "Clips Standard Ein-/Ausblende setzen", "MTArrangerControl::setStandardFade", Journal, Idle, Prep::ArrClipFadeTemplate},
    {Src::Key, "Arranger", "Clip-Mixer öffnen", "MTArrangerControl::mixClips", Window, Window, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips am Tonkopf zerschneiden", "MTArrangerControl::splitClips", Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Spur löschen", "MTArrangerControl::deleteTrack", Journal, Journal, Prep::Arranger},
    {Src::Key, "Arranger", "Spur duplizieren", "MTArrangerControl::duplicateTrack", Journal, Journal, Prep::Arranger},
    {Src::Key, "Arranger", "Spur einfügen", "MTArrangerControl::insertTrack", Journal, Journal, Prep::Arranger},
    {Src::Key, "Arranger", "Zeitbereich ausschneiden", "MTArrangerControl::cutArrangerSelection", Journal, Idle, Prep::ArrRange},
    {Src::Key, "Arranger", "Zeitbereich kopieren", "MTArrangerControl::copyArrangerSelection", View, Idle, Prep::ArrRange},
    {Src::Key, "Arranger", "Clips in Take zusammenführen", "MTArrangerControl::merge2TakeArrangerClips", File | Journal, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Clips in Datei exportieren", "MTArrangerControl::merge2FileArrangerClips", File, Idle, Prep::ArrClipSave},
    {Src::Key, "Arranger", "Clips in Datenbank exportieren", "MTArrangerControl::merge2DBArrangerClips", File | Peer, Idle, Prep::ArrClip},
    {Src::Key, "Arranger", "Position nachfolgender Clips anpassen", "MTArrangerControl::adjustFollowingChanged", Setting, Setting},
    {Src::Key, "CD Brennen", "CD erstellen", "MTBoxControl::openCDDialog", Window, Window},
    {Src::Key, "CD Brennen", "Tracks automatisch setzen", "MTArrangerControl::actionAutoCreateCDTrack", Journal, Idle, Prep::ArrClip},
    {Src::Key, "CD Brennen", "Trackanfang setzen", "MTArrangerControl::actionNewCDTrack", Journal, Journal, Prep::Arranger},
    {Src::Key, "CD Brennen", "Trackende setzen", "MTArrangerControl::actionEndCDTrack", Journal, Journal, Prep::CDTrack},
    {Src::Key, "CD Brennen", "Neuen Track setzen", "MTArrangerControl::actionAppendCDTrack", Journal, Journal, Prep::Arranger},
    {Src::Key, "CD Brennen", "Index höher", "MTArrangerControl::actionUpCDTrack", Journal, Idle, Prep::CDTracks},
    {Src::Key, "CD Brennen", "Index tiefer", "MTArrangerControl::actionDownCDTrack", Journal, Idle, Prep::CDTracksSecond},
    {Src::Key, "CD Brennen", "Track löschen", "MTArrangerControl::actionRemoveCDTrack", Journal, Idle, Prep::CDTracks},
    {Src::Key, "Arranger", "Auf Marker rasten", "MTArrangerControl::snapMarkerChanged", Setting, Setting},
    {Src::Key, "Arranger", "Auf Clips rasten", "MTArrangerControl::snapSampleChanged", Setting, Setting},
    {Src::Key, "Arranger", "Tonkopf verfolgen", "MTArrangerControl::followLocatorChanged", Setting, Setting},
    {Src::Key, "Arranger", "Arranger/Cutter Tonkopf synchronisieren", "MTArrangerControl::syncLocatorChanged", Setting, Setting},
    {Src::Key, "Arranger", "Nächsten Clip anspringen", "MTArrangerControl::nextClip", View, View, Prep::Arranger},
    {Src::Key, "Arranger", "Vorherigen Clip anspringen", "MTArrangerControl::prevClip", View, View, Prep::LocatorAt2s},
};

// ---- the cutters' nine actions (the focused cutter) ----
const Row kCutterKeyRows[] = {
    {Src::Key, "Cutter", "Bis Anfang auswählen", "MTClipEditControl::selectToStart", View, Idle, Prep::Cutter},
    {Src::Key, "Cutter", "Bis Ende auswählen", "MTClipEditControl::selectToEnd", View, Idle, Prep::Cutter},
    {Src::Key, "Cutter", "Zeitbereich in Arranger kopieren", "MTClipEditControl::addRegion", Journal, Idle, Prep::Cutter},
    {Src::Key, "Cutter", "Zeitbereich stumm schalten", "MTClipEditControl::muteSelection", Journal, Idle, Prep::Cutter},
    {Src::Key, "Cutter", "Zeitbereich duplizieren", "MTClipEditControl::duplicateSelection", Journal, Idle, Prep::Cutter},
    {Src::Key, "Cutter", "Keine Kurven editieren", "MTClipEditControl::editNoCurve", View, View, Prep::CutterVolCurve},
    {Src::Key, "Cutter", "Lautstärkenkurve editieren", "MTClipEditControl::toogleEditVolCurve", View, View, Prep::Cutter},
    {Src::Key, "Cutter", "Panoramakurve editieren", "MTClipEditControl::toogleEditPanCurve", View, View, Prep::Cutter},
    {Src::Key, "Cutter", "Zeitbereich in Cutter zusammenführen", "MTClipEditControl::SelectionToTakeAsk", File | Journal | Window, Idle, Prep::Cutter},
};
// clang-format on
// clang-format off
// ---- the box's MIDI table (values in the controller range 0..127) ----
const Row kBoxMidiRows[] = {
    {Src::Midi, "Dialoge", "Aufnahmedialog öffnen", "MT::openRecordDialog", Window, Window},
    {Src::Midi, "Allgemein", "Monitor Lautstärke", "the master gain slider", View, View, Prep::MasterGain, 30},
    {Src::Midi, "Allgemein", "Faderstart/-stopp", "the pane's startPlay", View, View},
    {Src::Midi, "Allgemein", "Start/Stopp", "MTBoxControl::startStop", View, View},
    {Src::Midi, "Allgemein", "Stopp", "IPlayer::stop", View, View, Prep::Playing},
    {Src::Midi, "Allgemein", "Marker setzen", "MTBoxControl::setMarker", Journal, Journal},
    {Src::Midi, "Allgemein", "Marker löschen", "MTBoxControl::delMarker", Journal, Journal, Prep::MarkerAt},
    {Src::Midi, "Allgemein", "Nächsten Marker anspringen", "MTBoxControl::nextMarker", View, View, Prep::Marker},
    {Src::Midi, "Allgemein", "Vorherigen Marker anspringen", "MTBoxControl::prevMarker", View, View, Prep::MarkerBehind},
    {Src::Midi, "Allgemein", "Zeitbereichsanfang an Tonkopf", "MTBoxControl::setSelectionStartToLocator", View, View, Prep::LocatorAt2s},
    {Src::Midi, "Allgemein", "Zeitbereichsende an Tonkopf", "MTBoxControl::setSelectionEndToLocator", View, View, Prep::LocatorAt2s},
    {Src::Midi, "Allgemein", "Selektion zurücksetzen", "MTBoxControl::clearSelection", View, View, Prep::ArrRange},
    {Src::Midi, "Allgemein", "Zeitbereich über alles setzen", "MTBoxControl::selectAll", View, View},
    {Src::Midi, "Allgemein", "Zeitbereich wiederholt abspielen", "MTBoxControl::selectIncludeLoopMode", View, View},
    {Src::Midi, "Allgemein", "Zeitbereich beim Abspielen überspringen", "MTBoxControl::selectExcludeLoopMode", View, View},
    {Src::Midi, "Allgemein", "Alles ab Tonkopf abspielen", "MTBoxControl::selectNoLoopMode", View, View, Prep::LoopMode3},
    {Src::Midi, "Allgemein", "Aufnahmedialog öffnen", "MT::openRecordDialog", Window, Window},
    {Src::Midi, "Allgemein", "Löschen", "MTBoxControl::deleteSelected", Journal, Idle, Prep::ArrClip},
    {Src::Midi, "Ansicht", "Fenster maximieren/wiederherstellen", "MTBoxControl::maximizeOrRestoreFocusWindow", View, View},
    {Src::Midi, "Ansicht", "Ansicht Alles", "MTBoxControl::zoomComplete", View, View, Prep::ZoomedIn},
    {Src::Midi, "Ansicht", "Ansicht zum Tonkopf springen", "MTBoxControl::jumpToLocator", View, View, Prep::LocatorOutOfView},
    {Src::Midi, "Ansicht", "Ansicht 5 Minuten", "MTBoxControl::zoom300s", View, View},
    {Src::Midi, "Ansicht", "Ansicht 1 Minute", "MTBoxControl::zoom60s", View, View, Prep::ZoomedIn},
    {Src::Midi, "Ansicht", "Ansicht 30 Sekunden", "MTBoxControl::zoom30s", View, View},
    {Src::Midi, "Ansicht", "Ansicht 10 Sekunden", "MTBoxControl::zoom10s", View, View},
    {Src::Midi, "Ansicht", "Ansicht 2 Sekunden", "MTBoxControl::zoom2s", View, View},
    {Src::Midi, "Allgemein", "Tonkopf an Zeitbereichsanfang", "MTBoxControl::setLocatorToSelectionStart", View, View, Prep::ArrRange},
    {Src::Midi, "Allgemein", "Tonkopf an Zeitbereichsende", "MTBoxControl::setLocatorToSelectionEnd", View, View, Prep::ArrRange},
    {Src::Midi, "Allgemein", "Normale Abspielgeschwindigkeit", "MTBoxControl::setSpeedMode(1)", View, View, Prep::FastSpeed},
    {Src::Midi, "Allgemein", "1,5 fache Abspielgeschwindigkeit", "MTBoxControl::setSpeedMode(2)", View, View},
    {Src::Midi, "Allgemein", "Doppelte Abspielgeschwindigkeit", "MTBoxControl::setSpeedMode(3)", View, View},
    {Src::Midi, "Allgemein", "Kopf rückwärts bewegen", "MTBoxControl::scrollLeft", View, View, Prep::LocatorAt2s},
    {Src::Midi, "Allgemein", "Kopf vorwärts bewegen", "MTBoxControl::scrollRight", View, View},
    {Src::Midi, "Ansicht", "Ansicht hoch verschieben", "MTBoxControl::scrollUp", View, Idle, Prep::TracksScrolled},
    {Src::Midi, "Ansicht", "Ansicht runter verschieben", "MTBoxControl::scrollDown", View, Idle},
    {Src::Midi, "Ansicht", "Ansicht an den Anfang", "MTBoxControl::setLocatorToStart", View, View, Prep::LocatorAt2s},
    {Src::Midi, "Ansicht", "Ansicht ans Ende", "MTBoxControl::setLocatorToEnd", View, View},
    {Src::Midi, "Ansicht", "Nächstes Fenster fokussieren", "MTBoxControl::focusNextWindow", View, View},
    {Src::Midi, "Arranger", "Nächsten Clip anspringen", "MTArrangerControl::nextClip", View, View},
    {Src::Midi, "Arranger", "Vorherigen Clip anspringen", "MTArrangerControl::prevClip", View, View, Prep::LocatorAt2s},
    {Src::Midi, "Arranger", "Tonkopf positionieren", "MTArrangerControl::moveLocatorSnapped", View, View, Prep::None, 64},
};

// ---- the arranger's context menus, the pool's and the cutters' ----
const Row kMenuRows[] = {
    {Src::TrackMenu, "", "Marker setzen", "MTArrangerControl::addTextMarker", Journal, Journal, Prep::Arranger},
    {Src::TrackMenu, "", "Einfügen", "MTArrangerControl::editPaste(int)", Journal, Disabled, Prep::Ring},
    {Src::TrackMenu, "", "neue Spur einfügen", "MTArrangerControl::insertTrack", Journal, Journal, Prep::Arranger},
    {Src::TrackMenu, "", "Spur löschen", "MTArrangerControl::deleteTrack", Journal, Journal, Prep::Arranger},
    {Src::TrackMenu, "", "Spur duplizieren", "MTArrangerControl::duplicateTrack", Journal, Journal, Prep::Arranger},

    {Src::ClipMenu, "", "Clip editieren", "MTArrangerControl::editClip", View, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Eigenschaften", "MTArrangerControl::propertiesClip", Window, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip löschen", "MTArrangerControl::deleteClips", Journal, Disabled, Prep::ArrClipYes},
    {Src::ClipMenu, "", "Clip in das Clipboard verschieben", "MTArrangerControl::moveClipsToClipboard", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip in das Clipboard kopieren", "MTArrangerControl::copyClipsToClipboard", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip auf nächste Spur duplizieren", "MTArrangerControl::duplicateClips", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip auf gleicher Spur duplizieren", "MTArrangerControl::duplicateClips", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip am Tonkopf zerschneiden", "MTArrangerControl::splitClips", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip einfrieren", "MTArrangerControl::freezeClips", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip auftauen", "MTArrangerControl::freezeClips", Journal, Disabled, Prep::ArrClipFrozen},
    {Src::ClipMenu, "", "Clip stumm schalten", "MTArrangerControl::muteClips", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip anschalten", "MTArrangerControl::muteClips", Journal, Disabled, Prep::ArrClipMuted},
    {Src::ClipMenu, "", "Clip auf Standard Ein-/Ausblende setzen", "MTArrangerControl::setStandardFade", Journal, Disabled, Prep::ArrClipFadeTemplate},
    {Src::ClipMenu, "", "Clip als Duck-Info verwenden", "MTArrangerControl::duckClips", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip nicht als Duck-Info verwenden", "MTArrangerControl::duckClips", Journal, Disabled, Prep::ArrClipDuck},
    {Src::ClipMenu, "", "Duckinfo editieren", "ArrangerEdit::setDuckClip", View, Disabled, Prep::ArrClipDuck},
    {Src::ClipMenu, "", "Duckinfo nicht mehr editieren", "ArrangerEdit::setDuckClip", View, Disabled, Prep::ArrClipDuckEdit},
    {Src::ClipMenu, "", "Clip normalisieren", "MTArrangerControl::normalizeClips", Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip-Mixer öffnen", "MTArrangerControl::mixClips", Window, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip zum Mischer hinzufügen", "MTArrangerControl::mixClips", View | Window, Disabled, Prep::ArrClipMixer},
    {Src::ClipMenu, "", "Clip in Take zusammenführen", "MTArrangerControl::merge2TakeArrangerClips", File | Journal, Disabled, Prep::ArrClip},
    {Src::ClipMenu, "", "Clip in Datei exportieren", "MTArrangerControl::merge2FileArrangerClips", File, Disabled, Prep::ArrClipSave},
    {Src::ClipMenu, "", "Clip in Datenbank exportieren", "MTArrangerControl::merge2DBArrangerClips", File | Peer, Disabled, Prep::ArrClip},

    {Src::SelectionMenu, "", "Zeitbereich ausschneiden", "MTArrangerControl::cutArrangerSelection", Journal, Idle, Prep::ArrRange},
    {Src::SelectionMenu, "", "Zeitbereich kopieren", "MTArrangerControl::copyArrangerSelection", View, Idle, Prep::ArrRange},
    {Src::SelectionMenu, "", "Zeitbereich in DB exportieren", "MTArrangerControl::merge2DBArrangerSelection", File | Peer, Peer, Prep::ArrRange},
    {Src::SelectionMenu, "", "Zeitbereich in Datei exportieren", "MTArrangerControl::merge2FileArrangerSelection", File, Window, Prep::ArrRangeSave},
    {Src::SelectionMenu, "", "Zeitbereich in Take zusammenführen", "MTArrangerControl::merge2TakeArrangerSelection", File | Journal, Idle, Prep::ArrRange},
    {Src::SelectionMenu, "", "Selektion aufheben", "MTArrangerControl::selectionChanged", View, View, Prep::ArrRange},

    {Src::PoolMenu, "", "Clip Eigenschaften", "MTClipBoardControl::clipProperties", Window, Disabled, Prep::PoolClip},
    {Src::PoolMenu, "", "Clip löschen", "MTClipBoardControl::delClip", Journal, Disabled, Prep::PoolClipYes},
    {Src::PoolMenu, "", "Clip im Arrangement selektieren", "MTArrangerControl::showClip", View, Disabled, Prep::PoolArrangementClip},
    {Src::PoolMenu, "", "Audiodateien in das Projektverzeichnis kopieren", "MTClipBoardControl::copyExternalAudioFiles", File | Journal, Disabled, Prep::PoolExternalClip},
    {Src::PoolMenu, "", "Clip in das Projektverzeichnis zusammenführen", "MTClipBoardControl::mergeAndReplace", File | Journal, Disabled, Prep::PoolClip},
    {Src::PoolMenu, "", "Clip in die Datenbank exportieren", "MTMergeTools::mergeClip2DB", File | Peer, Disabled, Prep::PoolClip},

    {Src::CutterMenu, "", "Region markieren", "MTClipEditControl::markRegion", View, Disabled, Prep::Cutter},
    {Src::CutterMenu, "", "Clip Eigenschaften", "MT::ClipProperties", Window, Disabled, Prep::Cutter},
    {Src::CutterBorderMenu, "", "Schnitt aufheben", "ClipEditControl::Unskip", Journal, Disabled, Prep::CutterSkipped},
    {Src::CutterBorderMenu, "", "Region markieren", "MTClipEditControl::markRegion", View, Disabled, Prep::CutterSkipped},
    {Src::CutterMarkerMenu, "", "Marker editieren", "MT::openMarkerDialog", Window, Disabled, Prep::CutterMarker},
    {Src::CutterVolumeMenu, "", "Linear", "ClipEditControl::setVolumeMarkerType", Journal, Disabled, Prep::CutterNodes},
    {Src::CutterVolumeMenu, "", "Logarithmic", "ClipEditControl::setVolumeMarkerType", Journal, Disabled, Prep::CutterNodes},
    {Src::CutterVolumeMenu, "", "Cosine", "ClipEditControl::setVolumeMarkerType", Journal, Disabled, Prep::CutterNodesCosine},
    {Src::CutterVolumeMenu, "", "&Auf 0dB zurücksetzen", "ClipEditControl::moveVolumeMarkers", Journal, Disabled, Prep::CutterNodes},
    {Src::CutterVolumeMenu, "", "&Entfernen", "ClipEditControl::removeVolumeMarkers", Journal, Disabled, Prep::CutterNodes},
    {Src::CutterPanMenu, "", "Linear", "MTClipEditControl::setPanMarkerType", Journal, Disabled, Prep::CutterNodesCosine},
    {Src::CutterPanMenu, "", "Cosine", "MTClipEditControl::setPanMarkerType", Journal, Disabled, Prep::CutterNodes},
    {Src::CutterPanMenu, "", "&Auf Mittelstellung zurücksetzen", "MTClipEditControl::movePanMarkers", Journal, Disabled, Prep::CutterNodes},
    {Src::CutterPanMenu, "", "&Entfernen", "MTClipEditControl::removePanMarkers", Journal, Disabled, Prep::CutterNodes},

    // The main window's submenus, filled as they open; an empty entry text is the first
    // entry listed.
    {Src::SubMenu, "Farbschemata", "", "ColorTemplateMenu::execute", Setting, Setting, Prep::ColourScheme},
    {Src::SubMenu, "&Alte Version laden", "Jetzt aktuellen Stand als Version speichern", "MT::saveSnapshot", File, File},
    {Src::SubMenu, "&Alte Version laden", "", "MT::loadSnapshot", Project | Journal | View, Disabled, Prep::Snapshot},
    {Src::SubMenu, "&Zuletzt benutztes Projekt öffnen", "", "MT::fileOpenRecent", Project, Disabled, Prep::RecentProject},
};
// clang-format on

// The main window's own key entries, each bound to the frame action whose row above
// carries its effect.
const std::pair<const char *, const char *> kMainWindowKeys[] = {
    {"SPOOLedit NX Projekt importieren", "importSPOOLeditNXAction"},
    {"SPOOLedit Projekt importieren", "importSPOOLeditAction"},
    {"lokale Audiodatei importieren", "importAudioAction"},
    {"lokale Audiodatei ins Arrangement importieren", "importAudioToArrAction"},
    {"Zur Datenbank", "digasDBMAction"},
    {"Neues Projekt", "fileNewAction"},
    {"Projekt laden", "fileOpenAction"},
    {"Projekt speichern", "fileSaveAction"},
    {"Projekt unter neuem Namen speichern", "fileSaveAsAction"},
    {"Projektverzeichnis aufräumen", "fileCleanupAction"},
    {"Clipboard aus Projektverzeichnis aktualisieren", "fileRefreshCBFromProjectDir"},
    {"Undo", "editUndoAction"},
    {"Redo", "editRedoAction"},
    {"Undo-/Redo-Liste öffnen", "editOpenUndoRedoListAction"},
    {"Einstellungen", "fileEinstellungenAction"},
    {"Audiokanäle einstellen", "IOConfigAction"},
    {"Einstellungen exportieren", "exportEinstellungenAction"},
    {"Einstellungen umschalten", "switchEinstellungenAction"},
    {"Zwei/Einen Cutter darstellen", "twoCutterViewAction"},
    {"Clipboard darstellen", "hideClipboardAction"},
    {"Hilfe Inhalt", "helpContentsAction"},
    {"Hilfe Index", "helpIndexAction"},
    {"Programminformation", "helpAboutAction"},
};

// Carries one row through a fixed cycle in run(): bring the program into the state the row names,
// take a snapshot, trigger, take another, translate the difference into effect bits, and put
// everything back for the next row. Rows share one running editor, so whatever restore() leaves
// behind is the next row's starting point. Mismatches are gathered in the report instead of ending
// the test, so one pass shows all of them.
class MenuEntries : public MenuEntryFixture {
protected:
    // ---- the state an entry needs ----
    // The window active, as under the user's hands, and the UI timer's tick run, which
    // matches the actions' states to what the editors hold.
    void activate()
    {
        // activateWindow() only asks the window system, which may answer late or not at all; the
        // call after it sets the active window inside Qt directly, so the focus does not depend on
        // the desktop.
        mt->activateWindow();
        QApplication::setActiveWindow(mt.get());
        mt->timer();
    }
    // Puts the keyboard focus into the arranger's track view, where the commands that go to the
    // focused editor then arrive.
    void focusArranger()
    {
        // The window comes first: in an inactive window setFocus() only notes the widget for
        // later, and the application's focus widget would not be the arranger.
        activate();
        if (ArrangerEdit *view = arranger()->tracks())
            view->setFocus(Qt::OtherFocusReason);
        // Delivers the focus and activation events now, so they are not handled in the middle of
        // the step that follows.
        QApplication::processEvents();
    }
    // Selects the arrangement's clip for the given track and puts the locator at two seconds. In
    // the empty project there is no clip and the selection stays empty, but the locator moves all
    // the same.
    void selectClip(int track)
    {
        if (const ref_ptr<ClipDoc> clip = arrangementClip(track))
            arranger()->selectClip(clip);
        // Positions are counted in units of which kRate make one second. ArrRange relies on this
        // place: its range ends at 1.5 seconds, so the locator starts outside it.
        arranger()->setLocator(2 * kRate);
    }
    // A new name at each call, such as "Ausgabe 1.wav" and later "Ausgabe 4.wav" when imports or
    // stray files took the numbers between. A written file thus shows as a new one rather than as
    // an old one overwritten.
    QString outFile()
    {
        return home.file(QStringLiteral("Ausgabe %1.wav").arg(++_outputs));
    }
    // Scripts the answer to a save question with a fresh file name. It has to be called after the
    // last dialogs.clear() before the trigger, or the answer is gone when the question comes.
    void answerSave() { dialogs.answerTakeSave(outFile(), -1, {0, false, false, {}}); }
    // The first clip in the pool's order whose take flag equals the argument, or null when there
    // is none or the project has no pool.
    ref_ptr<ClipDoc> poolClip(bool take) const
    {
        const ref_ptr<ClipBoardDoc> doc = mt->Doc()->ClipBoard();
        for (int i = 0; doc && i < doc->ClipCount(); ++i)
            if (doc->clipAt(i)->isTake() == take)
                return doc->clipAt(i);
        return nullptr;
    }
    // A pool clip over a file outside the project, put in as a clip the database handed.
    ref_ptr<ClipDoc> externalClip()
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot
        // stand in a function that returns a clip. A failure is recorded and the helper goes on.
        EXPECT_EQ(clip->_insertRegion(0, music, 0, kRate), 0);
        clip->setTitle(QStringLiteral("Fremd"));
        EXPECT_EQ(mt->Doc()->ClipBoard()->insertClip(0, clip), 0);
        // The clip went in by a direct call on the document and not as a command, so undoing the
        // histories does not take it out. restore() finds it through this list and removes it.
        _poolInserts.append(clip);
        return clip;
    }
    // Loads the first track's clip into the first cutter, focuses it and selects from 0.5 to 1
    // second, with both locators at the end of that range. Other preparations build on these
    // numbers: a cut leaves its border at 0.5 seconds, and the cutter's marker is set at 1 second.
    void cutterWithClip()
    {
        MTClipEditControl *c = cutter(0);
        if (const ref_ptr<ClipDoc> clip = arrangementClip(0))
            c->setClip(clip);
        c->setFocusToView();
        // What the new clip and the focus change set off is let run first, so that it does not
        // come after the selection and the locators set below and change them.
        settle();
        // restore() empties both cutters after each row, so a clip is here only if it was set
        // above. In the empty project the selection and locators are left alone.
        if (c->Clip()) {
            c->setSelection(kRate / 2, kRate);
            c->setLocator(kRate);
            c->setEditLocator(kRate);
        }
    }
    // Puts two nodes into the volume curve and two into the pan curve of the cutter's clip. The
    // argument is the volume nodes' type; for 1 the pan nodes get type 0, for 6 they get 6 as
    // well.
    void cutterNodes(int curve)
    {
        cutterWithClip();
        const ref_ptr<ClipDoc> clip = cutter(0)->Clip();
        if (!clip)
            return;
        // The nodes are made as commands of the arranger's history. run() counted the steps before
        // preparing, so restore() undoes these four along with whatever the entry did.
        CommandManager *mgr = mt->Doc()->ArrangerCmdMgr();
        // The pan curve knows no logarithmic segments.
        const std::pair<ref_ptr<VolumeMarkerList>, int> lists[] = {
            {ref_ptr<VolumeMarkerList>(clip->VolumeMarkers().get()), curve},
            {ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()), curve == 6 ? 6 : 0}};
        // Positions 0.75 and 1 second lie within the selection that cutterWithClip() set. The
        // multiplication comes first: at a rate of 48000 it gives 144000 / 4 = 36000, while 3 / 4
        // on its own would be 0 in integers. The node at 0.75 seconds is inserted first in each
        // list.
        for (const auto &[list, type] : lists)
            for (int32_t pos : {kRate * 3 / 4, kRate})
                EXPECT_EQ(mgr->executeCommand(new AddVolumeMarkerCommand(list, pos, 0.5f, type)), 0);
    }

    // Builds the state a row names. It runs after run() has counted the history steps, so its own
    // steps are taken back with the entry's, and before the first snapshot, so they are not
    // mistaken for the entry's effect. It has to work with the empty project too, where many cases
    // find no clip and do little or nothing.
    void prepare(Prep s)
    {
        // Each preparation starts from no selection and from focus in the arranger, so that a case
        // only has to state what differs from that.
        arranger()->clearSelection();
        focusArranger();
        // A clip on the first track is the sign that the saved project is loaded. Cases that would
        // create something to work on ask for it, because their rows expect the empty project to
        // stay idle or the entry to be disabled.
        const bool content = bool(arrangementClip(0));
        switch (s) {
        // Nothing beyond the focus in the arranger that was set above.
        case Prep::None:
        case Prep::Last:
        case Prep::Arranger:
            break;
        case Prep::OneStep:
        case Prep::OneUndone:
        case Prep::Modified:
            // Renaming a track is used as a plain step in the arranger's history: undo needs one
            // done, redo needs one taken back, and saving needs a project that has changed.
            arranger()->setTrackName(mt->Doc()->Arranger()->Track(0), QStringLiteral("Moderation"));
            // Moves the step over to the redo side, which is where the redo entry looks for it.
            if (s == Prep::OneUndone)
                mt->Doc()->ArrangerCmdMgr()->undo();
            // Without the flag restore() would undo the rename. The row after a save would then
            // start from a project that differs from its file.
            if (s == Prep::Modified) // the step stays a change of the project
                _keepHistory = true;
            break;
        // The file and the dialog's answer come from answers(); scripted here they would be lost,
        // as run() clears the dialogs after this function.
        case Prep::ImportFile:
            break;
        case Prep::ExternalClip:
            // In the empty project the row expects no effect, and an outside file in the pool
            // would give the command something to copy.
            if (content)
                externalClip();
            break;
        case Prep::SaveFile:
            break;
        // Writes a colour scheme into the settings folder, so that the submenu, which is filled
        // when it opens, has an entry to offer.
        case Prep::ColourScheme: {
            ColorSettings scheme = mt->Settings()->colorSettings;
            // One colour is changed in the scheme that is saved and not in the settings in use.
            // Choosing the scheme has to change a setting, and a file equal to the present colours
            // would show no effect.
            scheme.setColor(0, ArgbColor(12, 34, 56));
            EXPECT_EQ(scheme.save(QDir(MTSettings::settingsDir()).filePath("Nacht.colors")), 0);
            break;
        }
        case Prep::Snapshot:
            // Saves one version, so that the submenu has something to load. The empty project gets
            // none, and its row expects the entry to be disabled.
            if (content)
                mt->saveSnapshot(true);
            break;
        case Prep::RecentProject:
            if (content) {
                // A second project made from copies of the first one's files. It needs a path of
                // its own, since opening it is recognised by a changed document or project folder.
                // The closing slash matters because file names are appended to the path directly.
                const QString other = home.file("Beitrag 2") + "/";
                // QFile::copy() does not create folders, so the target has to exist before the
                // loop.
                QDir().mkpath(other);
                for (const QString &name : QDir(projectDir).entryList(QDir::Files))
                    QFile::copy(projectDir + name, other + name);
                mt->addRecentProject(other);
            }
            break;
        case Prep::MasterGain:
            // The slider is moved away from where the row's controller value 30 will put it. Were
            // the two positions the same, the entry would work and still show nothing.
            if (auto *slider = mt->centralWidget()->findChild<QSlider *>(QStringLiteral("GainSlider")))
                slider->setValue(5000);
            break;
        case Prep::DbmProgram:
            break;
        case Prep::StrayAudio:
            // A file that lies in the project folder without having been imported, for the refresh
            // to find. The running number keeps the name new, as QFile::copy() refuses to
            // overwrite an existing file.
            if (content)
                QFile::copy(speech, projectDir + QStringLiteral("Nachgeliefert %1.wav").arg(++_outputs));
            break;
        case Prep::Filter:
            // Two rows share this state for different reasons: clearing the filter needs a text in
            // the field, and leaving the text field needs the focus in it.
            if (auto *filter = mt->centralWidget()->findChild<QLineEdit *>(QStringLiteral("filterEdit"))) {
                filter->setText(QStringLiteral("Spr"));
                filter->setFocus(Qt::OtherFocusReason);
                settle();
            }
            break;
        case Prep::PoolSelected:
            // Deselecting shows an effect only when something is selected. The empty project has
            // nothing to select, and its row expects idle.
            box()->selectAllInClipboard();
            break;
        case Prep::ArmedTrack:
            // Recording needs a track that is armed for it.
            arranger()->setTrackRecord(mt->Doc()->Arranger()->Track(0), true);
            break;
        case Prep::LocatorAt2s:
            arranger()->setLocator(2 * kRate);
            break;
        // All of these select the first track's clip and add what the name says. ArrClipYes and
        // ArrClipSave add nothing here and differ only in the answers scripted later.
        case Prep::ArrClip:
        case Prep::ArrClipYes:
        case Prep::ArrClipSave:
        case Prep::ArrClipFrozen:
        case Prep::ArrClipMuted:
        case Prep::ArrClipDuck:
        case Prep::ArrClipDuckEdit:
        case Prep::ArrClipMixer:
        case Prep::ArrClipFadeTemplate:
            // The order matters: the mixer is opened with the second track's clip, and only then
            // is the first one selected. The entry to be tested then has a clip that it can add to
            // an open mixer.
            if (s == Prep::ArrClipMixer && content) {
                selectClip(1);
                arranger()->mixClips();
            }
            selectClip(0);
            // Entries that undo a state need that state first. A frozen clip is needed for
            // "auftauen", a muted one for "anschalten" and a duck clip for the entries that end or
            // edit the duck info.
            if (s == Prep::ArrClipFrozen)
                arranger()->freezeClips();
            if (s == Prep::ArrClipMuted)
                arranger()->muteClips();
            if (s == Prep::ArrClipDuck || s == Prep::ArrClipDuckEdit)
                arranger()->duckClips();
            // The menu offers the end of duck editing only while the view is editing such a clip,
            // so this comes after the clip was made a duck clip.
            if (s == Prep::ArrClipDuckEdit && content)
                arranger()->tracks()->setDuckClip(arrangementClip(0));
            // Setting the standard fade reads a template, so one is written under the standard
            // name in the templates' folder. restore() deletes it again, which keeps it out of the
            // following rows.
            if (s == Prep::ArrClipFadeTemplate) {
                TrackClipData fade(nullptr, 0);
                fade.setFadein(4800.0f, 0.25f, -0.5f);
                fade.setFadeout(2400.0f, -0.25f, 0.5f);
                EXPECT_EQ(saveXMLtoFile(fade, "fade", templates::settingsDir() + templates::standardName() + ".fade"),
                          0);
            }
            break;
        case Prep::ArrRange:
        case Prep::ArrRangeSave:
            selectClip(0);
            // The range runs from 0.5 to 1.5 seconds. selectClip() left the locator at 2 seconds,
            // so moving it to the start or to the end of the range is a visible change in both
            // rows.
            arranger()->selectionChanged(kRate / 2, 3 * kRate / 2);
            break;
        case Prep::LoopMode3:
            // Switches repeated playing on, so that the entry for plain playing has a mode to
            // leave. restore() goes back to plain playing after each row anyway.
            box()->selectIncludeLoopMode();
            break;
        case Prep::ZoomedIn:
            // Narrows the view, because the rows with this state widen it again and would show
            // nothing from a view that is already wide.
            arranger()->timeViewChanged(kRate, kRate);
            break;
        case Prep::ZoomedInVert:
            // The same for the vertical view: enlarging the visible part needs a start from a
            // smaller one.
            arranger()->trackViewChanged(0, 1000);
            break;
        case Prep::LocatorOutOfView:
            // The view covers the beginning while the locator goes to 3 seconds, outside of it, so
            // that jumping to the locator has to move the view.
            arranger()->timeViewChanged(0, kRate);
            arranger()->setLocator(3 * kRate);
            break;
        case Prep::TracksScrolled:
            // Scrolled away from the top, as scrolling up from there would have no room.
            arranger()->trackViewChanged(3000, 4000);
            break;
        case Prep::Marker:
        case Prep::MarkerAt:
        case Prep::MarkerBehind:
            // The marker is at 2 seconds in all three cases and only the locator differs: at 1
            // second for jumping forward to it, at 2 for deleting it, at 3 for jumping back. It is
            // set as a command, so restore() undoes it.
            arrangermarkers::addTextMarker(*mt->Doc()->ArrangerCmdMgr(),
                                           ref_ptr<TextMarkerList>(mt->Doc()->Arranger()->TextMarkers().get()),
                                           2 * kRate, QStringLiteral("Einsatz"));
            arranger()->setLocator(s == Prep::Marker ? kRate : s == Prep::MarkerAt ? 2 * kRate : 3 * kRate);
            break;
        case Prep::Ring:
            // Copies the clip and then drops the selection and moves to 6 seconds, so that pasting
            // depends on what was copied and not on what is selected. In the empty project nothing
            // is copied, and the track menu's paste entry is expected to be disabled.
            selectClip(0);
            box()->editCopy();
            arranger()->clearSelection();
            arranger()->setLocator(6 * kRate);
            break;
        case Prep::Playing:
            // This call toggles. run() stopped the arranger's play before the preparation, so here
            // it starts one.
            box()->startStop();
            break;
        case Prep::FastSpeed:
            // Mode 2 differs from the normal mode 1 that the row sets. restore() returns to mode 1
            // after each row.
            box()->setSpeedMode(2);
            break;
        case Prep::SecondWindow:
            // Opens a further window and then makes the main window active again, so that the
            // switch to the next window starts from the main one and has somewhere to go.
            mt->openMarkerDialog(ref_ptr<MarkerListParent>(), ref_ptr<TextMarkerList>(mt->Doc()->Arranger()->TextMarkers().get()), -1);
            settle();
            QApplication::setActiveWindow(mt.get());
            break;
        case Prep::CDTrack:
            // The track starts at 0 and the locator goes to 5 seconds, so that the end set by the
            // entry comes after the start.
            arranger()->setLocator(0);
            arranger()->actionNewCDTrack();
            arranger()->setLocator(5 * kRate);
            break;
        case Prep::CDTracks:
        case Prep::CDTracksSecond:
            // Two tracks, starting at 0 and at 5 seconds, so that one can change places with the
            // other. The locator then picks the track: 1 second lies in the first, 6 seconds in
            // the second.
            for (int at : {0, 5})
                if (content) {
                    arranger()->setLocator(at * kRate);
                    arranger()->actionNewCDTrack();
                }
            arranger()->setLocator(s == Prep::CDTracks ? kRate : 6 * kRate);
            break;
        case Prep::Cutter:
        case Prep::CutterVolCurve:
            cutterWithClip();
            // Opens the volume curve for editing, so that the entry that ends curve editing has
            // something to end.
            if (s == Prep::CutterVolCurve)
                cutter(0)->editVolCurve(true);
            break;
        case Prep::CutterSkipped:
            cutterWithClip();
            // Cuts the selection from 0.5 to 1 second. The border this leaves at 0.5 seconds is
            // the place at which menuOpener() opens the border menu.
            if (cutter(0)->Clip())
                cutter(0)->editCut();
            break;
        case Prep::CutterMarker:
            cutterWithClip();
            if (const ref_ptr<ClipDoc> clip = cutter(0)->Clip()) {
                // Set at 1 second, where cutterWithClip() put the locators, since the marker menu
                // is opened without a position of its own.
                arrangermarkers::addTextMarker(*mt->Doc()->ArrangerCmdMgr(),
                                               ref_ptr<TextMarkerList>(clip->TextMarkers().get()), kRate,
                                               QStringLiteral("Atem"));
            }
            break;
        case Prep::CutterNodes:
            cutterNodes(1);
            break;
        case Prep::CutterNodesCosine:
            cutterNodes(6);
            break;
        // Nothing to do yet: poolMenuClip() chooses or creates the clip when menuOpener() builds
        // the opener, which run() does right after this function.
        case Prep::PoolClip:
        case Prep::PoolClipYes:
        case Prep::PoolArrangementClip:
        case Prep::PoolExternalClip:
            break;
        }
        // A second tick, because the one in focusArranger() came before the changes above. Without
        // it an action could still be disabled from the state before, and trigger() would report
        // it so.
        mt->timer();
        settle();
    }

    // What the entry's questions are answered with: a file name, "Ja", the file to import.
    void answers(Prep s)
    {
        // run() calls this after it has cleared the dialogs for the last time. Rows without a case
        // here get no scripted answer beyond the menu choice.
        switch (s) {
        case Prep::SaveFile:
        case Prep::ArrClipSave:
        case Prep::ArrRangeSave:
            answerSave();
            break;
        case Prep::ArrClipYes:
        // Button 0 is the "Ja" of the question before clips are deleted. Without it the deletion
        // would not be confirmed and no history step would follow.
        case Prep::PoolClipYes:
            dialogs.answerButton(0);
            break;
        case Prep::Snapshot:
        case Prep::RecentProject:
            dialogs.answerButton(1); // the changed project is not saved
            break;
        case Prep::ImportFile: {
            // Each import row gets a copy of its own, so the second one does not meet a file that
            // the first has already brought in. The copy is made before the first snapshot and
            // does not count as a file written by the entry.
            const QString copy = home.file(QStringLiteral("Import %1.wav").arg(++_outputs));
            QFile::copy(speech, copy);
            dialogs.answerPaths({copy});
            break;
        }
        default:
            break;
        }
    }

    // The clip a pool menu row is opened on.
    ref_ptr<ClipDoc> poolMenuClip(Prep s)
    {
        // The empty project falls back to whatever plain clip the pool holds, which may be null;
        // the rows then expect the entry to be disabled.
        if (!arrangementClip(0))
            return poolClip(false);
        if (s == Prep::PoolArrangementClip)
            return arrangementClip(0);
        // This inserts a new clip at each call. menuOpener() therefore asks once and keeps the
        // result, since the menu is opened twice.
        if (s == Prep::PoolExternalClip)
            return externalClip();
        return poolClip(false);
    }

    // ---- triggering ----
    int keyIndex(const HotKeyList &list, const QString &module, const QString &command) const
    {
        // Finds an entry's position in a key or MIDI table, which is the number the dispatch
        // functions take, or -1. The module is compared as well because a command can occur in
        // two: "Aufnahmedialog öffnen" is in the MIDI rows under "Dialoge" and under "Allgemein".
        for (int i = 0; i < list.count(); ++i)
            if (list.at(i)->Module() == module && list.at(i)->Command() == command)
                return i;
        return -1;
    }
    // The action a key entry is bound to: the tables' actions carry the command as text.
    QAction *actionOfKey(const HotKey &key) const
    {
        // Entries of the main window are found by way of the table above, so "Neues Projekt" leads
        // to the action named fileNewAction. Their actions are looked up by object name and not by
        // text.
        if (key.Module() == QLatin1String("Hauptfenster"))
            for (const auto &[command, name] : kMainWindowKeys)
                if (key.Command() == QString::fromUtf8(command))
                    return mt->findChild<QAction *>(QString::fromUtf8(name));
        // Compared with the translated command, because an action's text is what the user sees,
        // while the table's key is the untranslated one.
        for (QAction *a : box()->hotKeyActions())
            if (a && a->text() == key.translatedCommand())
                return a;
        // Null tells trigger() that this is a plain key, to be sent through the window's dispatch.
        return nullptr;
    }
    // The offered entries of a menu opened by open(): the chosen entry's id, -1 when none
    // reads text (the key text after a tab is left out).
    int menuEntry(const std::function<void()> &open, const QString &text, QStringList *offered = nullptr)
    {
        // The dialogs keep a list of all calls, so its length before opening marks where this
        // menu's own begin, and menus opened earlier are not read.
        const size_t before = dialogs.calls().size();
        // No menu answer is scripted at this time, so the menu is recorded and dismissed without a
        // choice.
        open();
        int id = -1;
        for (size_t i = before; i < dialogs.calls().size(); ++i)
            if (dialogs.calls()[i].kind == ScriptedUserDialogs::CallKind::Menu)
                for (const MenuItem &item : dialogs.calls()[i].menu) {
                    if (item.separator)
                        continue;
                    // An entry shown as "Kopieren", a tab and its key is compared as "Kopieren"
                    // alone, so the rows need not follow the key settings.
                    const QString shown = item.text.section(QLatin1Char('\t'), 0, 0);
                    // Disabled entries are listed too, because the list says what the menu holds
                    // and not what can be chosen.
                    if (offered)
                        *offered << shown;
                    // A disabled entry leaves the result at -1, just like one that is absent. The
                    // list filled above tells the two apart in the message.
                    if (shown == text && item.enabled)
                        id = item.id;
                }
        return id;
    }
    // Returns a function that opens the row's context menu. run() uses it twice, first to read the
    // menu and then to choose from it, and both openings must meet the same state.
    std::function<void()> menuOpener(const Row &r)
    {
        MTClipEditControl *c = cutter(0);
        switch (r.source) {
        case Src::TrackMenu:
            return [this] { arranger()->trackMenu(QPoint(300, 300), 0); };
        case Src::ClipMenu:
            return [this] { arranger()->clipMenu(QPoint(300, 300)); };
        case Src::SelectionMenu:
            return [this] { arranger()->selectionMenu(QPoint(300, 300)); };
        case Src::PoolMenu: {
            // The clip is fixed here and held by the returned function. Chosen inside it, an
            // outside clip would be inserted anew at each opening.
            const ref_ptr<ClipDoc> clip = poolMenuClip(r.setup);
            return [this, clip] { pool()->clipContextMenu(clip); };
        }
        case Src::CutterMenu:
            return [c] { c->openMenu(); };
        case Src::CutterBorderMenu:
            // The border at 0.5 seconds that the preparation's cut left behind.
            return [c] { c->openRegionBorderMenu(kRate / 2); };
        case Src::CutterMarkerMenu:
            return [c] { c->openMarkerMenu(); };
        case Src::CutterVolumeMenu:
            // Index 0 refers to a node that cutterNodes() put in. Without a clip in the cutter
            // there is none, and the rows for the empty project expect the entry to be disabled.
            return [c] { c->openVolumeMarkerMenu(0); };
        case Src::CutterPanMenu:
            return [c] { c->openPanMarkerMenu(0); };
        // An empty function, which tests as false. Submenu rows end up here, as trigger() walks
        // the menu bar for them.
        default:
            return {};
        }
    }

    // Runs the entry; false when it could not be chosen (disabled, or not offered).
    bool trigger(const Row &r, QString &problem)
    {
        // A false result alone means disabled. The text in "problem" is added when the entry, its
        // table or its menu was not found, and run() reports that unless the row expects it to be
        // disabled anyway.
        MTSettings &s = *mt->Settings();
        const QString module = QString::fromUtf8(r.module), name = QString::fromUtf8(r.name);
        switch (r.source) {
        case Src::Frame: {
            QAction *a = mt->findChild<QAction *>(name);
            if (!a) {
                problem = "no such action";
                return false;
            }
            // A disabled QAction ignores trigger() without a sign. Asking first separates
            // "disabled" from "triggered without effect".
            if (!a->isEnabled())
                return false;
            a->trigger();
            return true;
        }
        case Src::Key: {
            // The entry must exist in the table the settings hold, not just as an action, since
            // that table is what the hot keys are read from.
            const int index = keyIndex(s.ShortCuts(), module, name);
            if (index < 0) {
                problem = "not in the key table";
                return false;
            }
            // A key without an action reaches the box through the window's accelerator.
            QAction *a = actionOfKey(*s.ShortCuts().at(index));
            if (!a) {
                mt->hotKeyActivated(index);
                return true;
            }
            if (!a->isEnabled())
                return false;
            a->trigger();
            return true;
        }
        case Src::Midi: {
            const int index = keyIndex(s.MidiShortCuts(), module, name);
            if (index < 0) {
                problem = "not in the MIDI table";
                return false;
            }
            // A controller has no enabled state to ask for, so the entry counts as chosen even if
            // it does nothing. Such a row shows up as idle and not as disabled.
            box()->midiAction(index, double(r.value));
            return true;
        }
        case Src::SubMenu: {
            QMenu *menu = nullptr;
            // Looks one level below the menu bar for a submenu with the row's title. The title is
            // compared as written, with its "&" for the access key.
            for (QAction *top : mt->menuBar()->actions())
                for (QAction *a : top->menu() ? top->menu()->actions() : QList<QAction *>())
                    if (a->menu() && a->text() == module)
                        menu = a->menu();
            if (!menu) {
                problem = "no such submenu";
                return false;
            }
            // These menus are filled by whoever listens to this signal. Sending it fills them as
            // opening would, without showing a menu that would wait for a user.
            emit menu->aboutToShow();
            QStringList offered;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                offered << a->text();
                // An empty name takes the first entry that is no separator, for lists whose texts
                // depend on paths or times. The function returns right after triggering, so it
                // does not matter if the entry rebuilds the menu.
                if (name.isEmpty() || a->text() == name) {
                    if (!a->isEnabled())
                        return false;
                    a->trigger();
                    return true;
                }
            }
            // An empty submenu counts as disabled without a message, as for a project that has no
            // saved versions. If other entries are there and the wanted one is not, the list goes
            // into the message.
            if (!offered.isEmpty())
                problem = "not offered; the menu holds: " + offered.join(" | ");
            return false;
        }
        default:
            // For context menus run() has already looked for the entry. No id means that it was
            // disabled or not there, and the offered texts show which.
            if (!_open || _menuId < 0) {
                problem = "not offered; the menu holds: " + _offered.join(" | ");
                return false;
            }
            // The same menu is opened again, but now the id found before is scripted as the
            // answer, so this opening chooses the entry.
            _open();
            return true;
        }
    }

    // Turns the difference between two snapshots into effect bits. Several can be set at once, and
    // run() decides whether they fit. The result is 0 when nothing changed.
    unsigned seen(const Snapshot &a, const Snapshot &b, int peerLinesBefore) const
    {
        unsigned e = 0;
        // A step done or taken back; a redo list only cleared (every group's start clears
        // it) is none.
        for (size_t m = 0; m + 1 < a.history.size(); m += 2)
            if (a.history[m] != b.history[m] || b.history[m + 1] > a.history[m + 1])
                e |= Journal;
        // The menu the entry was chosen from is no window of the entry's.
        int calls = 0;
        // Each call adds one if it is no menu, or if the row was not reached through a context
        // menu. A key that opens a menu therefore still counts as showing a window.
        for (const auto &call : dialogs.calls())
            calls += call.kind != ScriptedUserDialogs::CallKind::Menu || !_open;
        // A window can also appear without passing through the dialogs, so the list of open
        // windows is compared too.
        if (calls > a.dialogCalls || a.windows != b.windows)
            e |= Window;
        if (a.files != b.files)
            e |= File;
        if (a.settings != b.settings)
            e |= Setting;
        if (a.view != b.view)
            e |= View;
        // Another document object or another folder means that the project was replaced. Loading a
        // version can leave the folder the same, so one check alone would not do.
        if (a.doc != b.doc || a.projectDir != b.projectDir)
            e |= Project;
        if (peerLines() > peerLinesBefore)
            e |= Peer;
        return e;
    }
    // Only the number of lines matters: the log is compared before and after the trigger, so it
    // need not be cleared between rows.
    int peerLines() const { return int(database->log().size()); }
    // Describes a change for the report: lines only in the second list with "+", lines only in the
    // first with "-". A switched toggle gives one of each. At most 12 lines are kept, the new ones
    // first.
    static QString differences(const QStringList &a, const QStringList &b)
    {
        QStringList out;
        for (const QString &l : b)
            if (!a.contains(l))
                out << "+ " + l;
        for (const QString &l : a)
            if (!b.contains(l))
                out << "- " + l;
        return out.mid(0, 12).join('\n');
    }

    // An action in no menu and no tool bar, without a key: nothing reaches it.
    bool unreachable(const QString &name) const
    {
        // A missing action returns false as well, so a Hidden row also insists that the action
        // still exists.
        QAction *a = mt->findChild<QAction *>(name);
        if (!a || !a->shortcut().isEmpty())
            return false;
        // An action added to the main window alone appears in no menu or tool bar. Any other
        // object that holds it is a way to reach it.
        for (QObject *o : a->associatedObjects())
            if (o != mt.get())
                return false;
        return true;
    }

    // Takes one row through the whole cycle and adds at most one report entry. The order of the
    // steps counts: histories are counted before preparing, dialogs are cleared after the menu was
    // read and before answers are scripted, and the first snapshot comes last before the trigger.
    void run(const Row &r, bool withProject)
    {
        // Each entry is a step of its own: the watchdog's limit holds for one, not for the table.
        rmtest::testMadeProgress();
        const unsigned expect = withProject ? r.loaded : r.empty;
        const QString what = QStringLiteral("%1 \"%2\" → %3").arg(QString::fromUtf8(r.module), QString::fromUtf8(r.name),
                                                                 QString::fromUtf8(r.receiver));
        // Nothing has been touched up to here, so there is nothing to restore on this way out.
        if (expect & Hidden) {
            if (!unreachable(QString::fromUtf8(r.name)))
                report << what + " | reached from a menu, a tool bar or a key";
            return;
        }
        // A play an earlier entry started ends on a later tick of the UI timer, which a busy
        // machine may bring in the middle of this entry: it is stopped first, so that its end
        // is not taken for this entry's effect.
        if (arranger()->playing()) {
            arranger()->stopPlay(false);
            settle();
        }
        dialogs.clear();
        strayModals.clear();
        _poolInserts.clear();
        _keepHistory = false;
        // Undo and redo count for each manager in the order of managers(), so manager m has its
        // undo count at 2 * m. Taken before prepare(), so that restore() goes back past the
        // preparation as well.
        std::vector<int> base;
        for (CommandManager *m : managers()) {
            base.push_back(m->undoCount());
            base.push_back(m->redoCount());
        }
        prepare(r.setup);
        // A menu is looked at (and dismissed) before it is chosen from.
        _open = r.source == Src::Frame || r.source == Src::Key || r.source == Src::Midi ? std::function<void()>()
                                                                                        : menuOpener(r);
        _offered.clear();
        // Reading the menu yields the id that a choice needs. For a pool row, building the opener
        // may already have put a clip into the pool, which is still ahead of the first snapshot.
        _menuId = _open ? menuEntry(_open, QString::fromUtf8(r.name), &_offered) : -1;
        // Forgets the look at the menu and any question the preparation raised. Only what the
        // entry itself asks is counted from here on.
        dialogs.clear();
        // Left out when the entry was not found or is disabled; trigger() then does not open the
        // menu again.
        if (_menuId >= 0)
            dialogs.answerMenu(_menuId);
        answers(r.setup);
        const int peerBefore = peerLines();
        // From here to the trigger nothing may change the program, because each difference is put
        // down to the entry.
        const Snapshot before = snapshot();
        QString problem;
        const bool chosen = trigger(r, problem);
        // Part of an effect can arrive with queued events, such as a window opening or a view
        // redrawing. The second snapshot has to wait for it.
        settle();
        const Snapshot after = snapshot();
        // The disabled state cannot be seen in a snapshot, so it is added from trigger()'s result
        // and then compared like an effect.
        const unsigned e = seen(before, after, peerBefore) | (chosen ? 0u : unsigned(Disabled));
        // With File | Journal expected, seeing Journal alone fits. With Idle expected, Journal
        // does not, and neither does a disabled entry, since its bit makes the value differ from
        // 0.
        const bool fits = (expect & Idle) ? e == 0u : (e & expect) != 0u;
        QStringList faults;
        if (!fits)
            faults << QStringLiteral("seen %1, expected %2").arg(named(e), named(expect));
        if (!fits && (e & Setting) && !(expect & Setting)) {
            // Which value it was: a setting changed by something else than the entry (the
            // engine, a timer) reads differently from one the entry set.
            const QList<QByteArray> was = before.settings.split('\n'), is = after.settings.split('\n');
            // value() gives an empty result past the end, so lists of different length can be
            // compared line by line. The loop stops at the first difference, which is enough to
            // name the setting.
            for (qsizetype i = 0; i < std::max(was.size(), is.size()); ++i)
                if (was.value(i) != is.value(i)) {
                    faults << "settings line " + QString::number(i + 1) + ": " + QString::fromUtf8(was.value(i).trimmed()) +
                                  " -> " + QString::fromUtf8(is.value(i).trimmed());
                    break;
                }
        }
        // A row that expects "disabled" is also content with an entry that its menu does not offer
        // at all.
        if (!problem.isEmpty() && !(expect & Disabled))
            faults << problem;
        // Held against the row even if its effect fits: a dialog that bypasses the scripted ones
        // would otherwise pass unnoticed.
        if (!strayModals.isEmpty())
            faults << "a modal loop outside the dialog seam: " + strayModals.join(", ");
        // A row that fits leaves no trace in the report. The rest of this block only gathers what
        // helps to see the cause: questions asked, undo texts and changed view lines.
        if (!faults.isEmpty()) {
            for (const auto &call : dialogs.calls())
                if (call.kind == ScriptedUserDialogs::CallKind::Message)
                    faults << "asked: " + call.message.title + ": " + call.message.text;
                else if (!call.caption.isEmpty() || !call.dialogName.isEmpty())
                    faults << "asked: " + call.dialogName + " " + call.caption;
            if (e & Journal)
                for (CommandManager *m : managers())
                    faults << "undo: " + m->undoText(0);
            const QString diff = differences(before.view, after.view) + differences(before.windows, after.windows);
            report << QStringLiteral("%1 | %2\n    %3%4")
                          .arg(withProject ? "project" : "empty", what, faults.join("; "),
                               diff.isEmpty() ? QString() : "\n      " + QString(diff).replace("\n", "\n      "));
        }
        // Done for fitting and failing rows alike, so that one failure does not spread to the rows
        // after it.
        restore(before, base);
    }

    // Asked of the document each time, as loading another project replaces it. run() and restore()
    // both index their counts by this order, so it must stay the same between them.
    std::vector<CommandManager *> managers() const
    {
        return {mt->Doc()->ArrangerCmdMgr(), mt->Doc()->ClipBoardCmdMgr(), mt->Doc()->ThirdCmdMgr()};
    }

    // Undoes a row from the outside in: playing and windows first, then switches and modes, then
    // histories, files and pool clips, and last the cutters and scripted dialogs. "before" was
    // taken after the preparation, while "base" was counted ahead of it, so switches return to the
    // prepared state but the histories go further back.
    void restore(const Snapshot &before, const std::vector<int> &base)
    {
        if (box()->playState() != 0)
            box()->stop(false);
        for (int i = 0; i < 2; ++i)
            if (MTClipEditControl *c = cutter(i))
                c->stopPlay(false);
        // Closes what the entry opened. The main window has to stay for the following rows, and
        // menus are left to themselves.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != mt.get() && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->close();
        QApplication::processEvents();
        // The toggles back as they were (tool bars, layout, the arranger's switches).
        for (QAction *a : mt->findChildren<QAction *>())
            if (a->isCheckable() && a->isEnabled()) {
                // Snapshot lines read "toggle", the name, then 0 or 1. An action that is checked
                // now and has a line ending in 0 is triggered back. The length check keeps a name
                // from matching a longer one that begins with it. trigger() is used so that the
                // program's reaction runs as well.
                const QString line = QStringLiteral("toggle %1 ").arg(a->objectName().isEmpty() ? a->text() : a->objectName());
                for (const QString &v : before.view)
                    if (v.startsWith(line) && v.endsWith(a->isChecked() ? "0" : "1") && v.size() == line.size() + 1)
                        a->trigger();
            }
        box()->restoreArranger();
        box()->setSpeedMode(1);
        box()->selectNoLoopMode();
        // There is only a toggle for this mode, so it is called only when the mode is on;
        // otherwise it would switch it on.
        if (arranger()->otoneMode())
            arranger()->toggleOtone();
        // The counts belong to the old document's histories and mean nothing for a project loaded
        // in its place. A row that keeps its history is left out as well.
        if (mt->Doc().get() == before.doc && !_keepHistory) {
            const std::vector<CommandManager *> mgrs = managers();
            for (size_t m = 0; m < mgrs.size(); ++m) {
                CommandManager *mgr = mgrs[m];
                const int undo = base[2 * m], redo = base[2 * m + 1];
                // With 2 steps counted at first, one from the preparation and one from the entry,
                // the manager stands at 4 and is undone twice. The limit of 50 ends the loop
                // should an undo not lower the count.
                for (int guard = 0; mgr->undoCount() > undo && guard < 50; ++guard)
                    mgr->undo();
                // The other direction, for an entry that took back a step that was there before
                // the row: it is redone until the count is reached or nothing is left to redo.
                for (int guard = 0; mgr->undoCount() < undo && mgr->redoCount() > 0 && guard < 50; ++guard)
                    mgr->redoUser();
                (void)redo;
            }
        }
        // What the entry wrote into the project or the export folders goes again.
        for (const QString &dir : {mt->Doc()->ProjectDir(), home.file("DB"), home.file("Export")})
            for (const QString &name : QDir(dir).entryList(QDir::Files)) {
                // A snapshot's file line starts with the path and a space. Searching with the
                // space included keeps "a.wav" from matching a longer name with the same
                // beginning.
                const QString path = QDir(dir).filePath(name);
                bool known = false;
                for (const QString &f : before.files)
                    known = known || f.startsWith(path + ' ');
                // Files the preparation made are in the snapshot and stay. Files ending in ".log"
                // and ".rdd" are left in place even when new.
                if (!known && !name.endsWith(".log") && !name.endsWith(".rdd"))
                    QFile::remove(path);
            }
        // What a copy or cut put there would otherwise be pasted by a later row that expects to
        // find nothing.
        box()->Ring().clear();
        // A clip may already be gone, for instance deleted by the entry itself. The search then
        // gives a negative index and nothing is removed.
        for (const ref_ptr<ClipDoc> &clip : _poolInserts)
            if (const int at = mt->Doc()->ClipBoard()->Clips().find(clip); at >= 0)
                mt->Doc()->ClipBoard()->removeClip(at);
        // Their audio files go back to the factory now, not after it is gone.
        _poolInserts.clear();
        // For a pool row the function holds a reference to its clip. Dropping it here releases the
        // clip together with the list cleared above.
        _open = {};
        // Leaves both cutters empty, which cutterWithClip() relies on when it asks whether a clip
        // is loaded.
        for (int i = 0; i < 2; ++i)
            if (MTClipEditControl *c = cutter(i))
                c->setClip(nullptr);
        if (auto *filter = mt->centralWidget()->findChild<QLineEdit *>(QStringLiteral("filterEdit")))
            filter->clear();
        // Written only for the fade rows; in the other cases there is no file and the call just
        // returns false.
        QFile::remove(templates::settingsDir() + templates::standardName() + ".fade");
        // Answers that the entry did not ask for are dropped, so that the next row's questions do
        // not receive them.
        dialogs.clear();
        settle();
    }

    // Runs the tables in order, but only those rows whose isLast() equals the second argument. The
    // two groups are separate calls because the late rows change or end the project that the
    // others work on.
    void runAll(bool withProject, bool lastOnes)
    {
        // Closing the window ends all.
        const auto closes = [](const Row &r) { return QByteArray(r.name) == "fileExitAction"; };
        // Generic, because each table is an array of a different length and so of a different
        // type. The row that closes the window is held back here and run after all others.
        const auto each = [&](const auto &rows) {
            for (const Row &r : rows)
                if (isLast(r.setup) == lastOnes && !closes(r))
                    run(r, withProject);
        };
        each(kFrameRows);
        each(kBoxKeyRows);
        each(kArrangerKeyRows);
        each(kCutterKeyRows);
        each(kBoxMidiRows);
        each(kMenuRows);
        if (lastOnes) {
            for (const Row &r : kFrameRows)
                if (closes(r))
                    run(r, withProject);
            // The track strips belong to the first group and were run with it.
            return;
        }
        // The sixteen track strips of the arranger's MIDI table.
        static const char *const words[] = {"Lautstärke", "Balance", "Stumm", "Solo", "Aufnahmelautstärke", "Aufnahme"};
        // Sixteen strips with six controls each make 96 rows, built here instead of being written
        // into a table.
        for (int n = 1; n <= 16; ++n)
            for (const char *word : words) {
                // Row stores only a pointer to the text, so these bytes have to live as long as
                // the row does; both end with the loop's pass. An example is "Spur 3: Stumm".
                const QByteArray command = QStringLiteral("Spur %1: %2").arg(n).arg(QString::fromUtf8(word)).toUtf8();
                // In the empty project only strips that have a track can make a step. With 4
                // tracks "Spur 4" is expected to reach the history and "Spur 5" to do nothing.
                // With the saved project a step is expected from all sixteen.
                const bool track = n <= mt->Doc()->Arranger()->TrackCount();
                // The value sent has to differ from what the track already has, or there would be
                // nothing to record. Balance is sent 0 and the other controls 127.
                const Row r{Src::Midi, "Arranger", command.constData(), "the track setter of MTArrangerControl",
                            Journal, track ? Journal : Idle, Prep::None, QByteArray(word) == "Balance" ? 0.0f : 127.0f};
                run(r, withProject);
            }
    }

    // Entries that replace the project or close the window come last.
    static bool isLast(Prep p) { return p == Prep::Last || p == Prep::Snapshot || p == Prep::RecentProject; }

    // The mask keeps the eight bits that effectNames() is asked about; Peer is 256 and lies
    // outside of them.
    static QString named(unsigned e)
    {
        return effectNames(e & 255u) + ((e & Peer) ? " Peer" : "");
    }

    // Runs on across rows and is not reset by restore(). Output files, import copies and stray
    // files share it, so no number is used twice within a test.
    int _outputs = 0;
    // Clips that were put into the pool past the history, kept so that restore() can take them
    // out.
    ClipDocList _poolInserts;
    // Set by a preparation whose step must outlast the row, and reset at the start of each row.
    bool _keepHistory = false;
    // Empty unless the row is a context menu's. seen() reads it too, to know whether recorded
    // menus belong to the choosing or to the effect.
    std::function<void()> _open;
    // The wanted entry's id from the first look at the menu, or -1 when it is disabled or not
    // offered.
    int _menuId = -1;
    QStringList _offered;
    // One text for each row that does not fit. The tests pass when it is empty.
    QStringList report;
};

// The second mask of each row applies here. Rows that isLast() holds back are not part of this
// run.
TEST_F(MenuEntries, WithTheEmptyProjectOfTheFirstStartEveryEntryShowsItsEffectOrIsDisabled)
{
    startEditor();
    runAll(false, false);
    EXPECT_TRUE(report.isEmpty()) << report.size() << " entries:\n" << qPrintable(report.join('\n'));
}

// The first mask applies here, and the project has to exist before the first row, since its clips
// are what most preparations select.
TEST_F(MenuEntries, WithASavedProjectEveryEntryShowsItsEffectOrIsDisabled)
{
    startEditor();
    makeProject();
    runAll(true, false);
    // Last the entries that replace the project or close the window.
    runAll(true, true);
    EXPECT_TRUE(report.isEmpty()) << report.size() << " entries:\n" << qPrintable(report.join('\n'));
}

// Every entry the program registers or offers is one of the table's.
TEST_F(MenuEntries, TheTableHoldsEveryEntry)
{
    // The opposite direction of the two tests above: instead of running the table it walks through
    // what the program registers and looks for each item in the table. A new key, action or menu
    // entry without a row fails here.
    startEditor();
    makeProject();
    MTSettings &s = *mt->Settings();
    // Looks through the key and MIDI tables only; frame actions and context menus are compared in
    // their own way further down.
    const auto inRows = [](Src source, const QString &module, const QString &name) {
        const auto find = [&](const auto &rows) {
            for (const Row &r : rows)
                if (r.source == source && QString::fromUtf8(r.module) == module && QString::fromUtf8(r.name) == name)
                    return true;
            return false;
        };
        return find(kBoxKeyRows) || find(kArrangerKeyRows) || find(kCutterKeyRows) || find(kBoxMidiRows);
    };
    for (int i = 0; i < s.ShortCuts().count(); ++i) {
        const HotKey *k = s.ShortCuts().at(i);
        if (k->Module() == QLatin1String("Aufnahme"))
            continue; // the recording window's own
        bool known = inRows(Src::Key, k->Module(), k->Command());
        if (k->Module() == QLatin1String("Hauptfenster"))
            for (const auto &[command, name] : kMainWindowKeys)
                if (k->Command() == QString::fromUtf8(command)) {
                    // Being in the list is not enough for these: the action must exist and carry
                    // the very key that the settings hold, or pressing that key would not reach
                    // the row's action.
                    known = true;
                    QAction *a = mt->findChild<QAction *>(QString::fromUtf8(name));
                    // ASSERT, as the action is used in the next statement. A missing one ends this
                    // test.
                    ASSERT_TRUE(a) << name;
                    // toString() gives the portable form by default, such as "Ctrl+N", so the
                    // table's key has to be in that form as well.
                    EXPECT_EQ(a->shortcut().toString(), k->Key()) << command;
                }
        EXPECT_TRUE(known) << "key entry not in the table: " << qPrintable(k->Module() + " / " + k->Command());
    }
    for (int i = 0; i < s.MidiShortCuts().count(); ++i) {
        const HotKey *k = s.MidiShortCuts().at(i);
        // The "Spur" entries are built in runAll() and stand in no table, so they cannot be looked
        // up here.
        if (k->Module() == QLatin1String("Aufnahme") || k->Command().startsWith(QLatin1String("Spur ")))
            continue;
        EXPECT_TRUE(inRows(Src::Midi, k->Module(), k->Command()))
            << "MIDI entry not in the table: " << qPrintable(k->Module() + " / " + k->Command());
    }
    // Every action a menu, a tool bar or a key reaches.
    QSet<QAction *> covered;
    for (const Row &r : kFrameRows)
        covered.insert(mt->findChild<QAction *>(QString::fromUtf8(r.name)));
    // Plain keys have no action and add a null pointer, which does no harm because the loop below
    // only asks about existing actions.
    for (int i = 0; i < s.ShortCuts().count(); ++i)
        covered.insert(actionOfKey(*s.ShortCuts().at(i)));
    for (QAction *a : mt->findChildren<QAction *>()) {
        // A tool bar's widget (the clock) is no command.
        if (a->isSeparator() || a->menu() || covered.contains(a) || qobject_cast<QWidgetAction *>(a))
            continue;
        // A key alone is enough to reach an action, even if no menu or tool bar shows it.
        bool reached = !a->shortcut().isEmpty(), listed = false;
        // Three cases: a menu that does not hang directly in the menu bar marks the action as
        // listed, the main window itself says nothing, and any other holder marks it as reached.
        // Being listed excuses the action.
        for (QObject *o : a->associatedObjects()) {
            // The entries of the recent-project, snapshot and colour-scheme menus come and go
            // with what they list.
            if (auto *m = qobject_cast<QMenu *>(o); m && !mt->menuBar()->actions().contains(m->menuAction()))
                listed = true;
            else if (o != mt.get())
                reached = true;
        }
        QStringList where;
        for (QObject *o : a->associatedObjects())
            where << QString::fromLatin1(o->metaObject()->className()) + " " + o->objectName();
        EXPECT_FALSE(reached && !listed) << "action not in the table: "
                                         << qPrintable(a->objectName() + " " + a->text() + " in " + where.join(", ")
                                                       + " parent " + a->parent()->metaObject()->className());
    }

    // Every entry the context menus offer: one of the menu's rows, or an action of the
    // key tables (whose rows carry its effect).
    QStringList actionTexts;
    // Context menus reuse actions of the key tables. A text found here has its effect covered by
    // that action's row.
    for (QAction *a : box()->hotKeyActions())
        if (a)
            actionTexts << a->text();
    // A context menu and the state in which it is opened to read its entries.
    struct Menu {
        Src source;
        Prep prep;
    };
    const Menu menus[] = {{Src::TrackMenu, Prep::Ring},          {Src::ClipMenu, Prep::ArrClip},
                          {Src::SelectionMenu, Prep::ArrRange},  {Src::PoolMenu, Prep::PoolExternalClip},
                          {Src::CutterMenu, Prep::Ring},          {Src::CutterBorderMenu, Prep::CutterSkipped},
                          {Src::CutterMarkerMenu, Prep::CutterMarker}, {Src::CutterVolumeMenu, Prep::CutterNodes},
                          {Src::CutterPanMenu, Prep::CutterNodes}};
    for (const Menu &m : menus) {
        // Laid out as in run(), because restore() reads it by the same indices.
        std::vector<int> base;
        for (CommandManager *mgr : managers()) {
            base.push_back(mgr->undoCount());
            base.push_back(mgr->redoCount());
        }
        prepare(m.prep);
        // This menu is prepared with a copied clip, which leaves the cutter empty, so the cutter
        // is loaded in addition.
        if (m.source == Src::CutterMenu)
            cutterWithClip();
        // menuOpener() reads only the source and the preparation; the other fields are fillers.
        const Row probe{m.source, "", "", "", 0, 0, m.prep};
        QStringList offered;
        // The search text is empty because no entry is to be chosen. Only the list of offered
        // texts is used.
        menuEntry(menuOpener(probe), QString(), &offered);
        // Without this an empty menu would pass, as the loop below would have nothing to compare.
        EXPECT_FALSE(offered.isEmpty()) << int(m.source);
        for (const QString &text : offered) {
            bool known = actionTexts.contains(text);
            for (const Row &r : kMenuRows)
                known = known || (r.source == m.source && QString::fromUtf8(r.name) == text);
            EXPECT_TRUE(known) << "menu entry not in the table: " << qPrintable(text);
        }
        dialogs.clear();
        // Taken after the menu was read, so restore() finds no switch or file to put back and
        // mainly undoes the preparation: history steps, pool clips, the cutter and what was
        // copied.
        Snapshot now = snapshot();
        restore(now, base);
    }
    // The cutter's selection menu holds actions only.
    prepare(Prep::Cutter);
    QStringList offered;
    menuEntry([this] { cutter(0)->openSelectionMenu(); }, QString(), &offered);
    // A lower bound, so that a menu that is empty or has lost many entries does not pass the loop
    // below unnoticed.
    EXPECT_GE(offered.size(), 10);
    for (const QString &text : offered)
        EXPECT_TRUE(actionTexts.contains(text)) << "cutter menu entry of no action: " << qPrintable(text);
}

} // namespace
