// The box's key and MIDI tables: its own entries, the dispatch to the focused pane, and the
// one place where the panes' entries become actions of the main window.

#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "box/HotKeyAction.h"
#include "box/IBoxHost.h"

#include "arranger/MTArrangerControl.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/HotKey.h"
#include "basic/gui/ShortcutBinding.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/widgets/MTSlider.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include <cmath>

namespace {

// Who receives a box action entry.
enum BoxReceiver { ToBox, ToArranger };

// One row per QAction of the box. An empty icon, toolBar, menu or button means the action goes
// without it. The texts stay untranslated here: QT_TRANSLATE_NOOP only marks them for the
// translation tools, and setupHotKeyAction translates them when it labels the action.
struct BoxActionRow {
    const char *module;
    // Names the shortcut together with the module, is the source text for translation and the
    // action's object name, and is what boxAction compares. Rewording it touches each of these
    // uses.
    const char *command;
    const char *key;
    const char *icon;
    const char *toolBar;
    const char *menu;
    bool separator;
    BoxReceiver receiver;
    // Made by SLOT(), so it is looked up by name at run time; a misspelt slot still compiles and
    // merely leaves the action unconnected.
    const char *member;
    // The box form's button that shows the action's tool tip too.
    const char *button;
};

// Has to match the command text of the export row exactly. enableDBAction and registerBoxActions
// find the row by comparing with it, so a change on one side only would leave the action enabled
// whatever the database flag says.
const char *const kDatabaseExport = "Zeitbereich in Datenbank exportieren";

// clang-format off
const BoxActionRow kBoxActions[] = {
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Clipboard Filter editieren"),
        "Shift+F", "", "", "", false, ToBox, SLOT(FocusFilter()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Clipboard Filter löschen"),
        "Shift+C", "", "", "", false, ToBox, SLOT(ClearFilter()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Alle Clips im Clipboard selektieren"),
        "Shift+S", "", "", "", false, ToBox, SLOT(selectAllInClipboard()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Alle Clips im Clipboard deselektieren"),
        "Shift+D", "", "", "", false, ToBox, SLOT(deselectAllInClipboard()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Aufnahme Start/Stopp"),
        "Ctrl+R", "", "", "", false, ToBox, SLOT(RecordStartStop()), "trackRecButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Start/Stopp"),
        "Space", "", "", "", false, ToBox, SLOT(startStop()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Tonkopf zurücksetzen"),
        "0", "", "", "", false, ToBox, SLOT(resetLocator()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Ausschneiden"),
        "Ctrl+X", "editcut.png", "Edit", "&Bearbeiten", false, ToBox, SLOT(editCut()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Kopieren"),
        "Ctrl+C", "editcopy.png", "Edit", "&Bearbeiten", false, ToBox, SLOT(editCopy()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Einfügen"),
        "Ctrl+V", "editpaste.png", "Edit", "&Bearbeiten", false, ToBox, SLOT(editPaste()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Eigenschaften"),
        "Ctrl+Shift+P", "", "", "&Bearbeiten", false, ToBox, SLOT(editProperties()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Marker setzen"),
        "M", "setMarker.png", "Allgemein", "&Bearbeiten", true, ToBox, SLOT(setMarker()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Marker löschen"),
        "Shift+M", "delMarker.png", "Allgemein", "&Bearbeiten", false, ToBox, SLOT(delMarker()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Nächsten Marker anspringen"),
        "Tab", "nextMarker.png", "Allgemein", "&Bearbeiten", false, ToBox, SLOT(nextMarker()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Vorherigen Marker anspringen"),
        "Shift+Tab", "prevMarker.png", "Allgemein", "&Bearbeiten", false, ToBox, SLOT(prevMarker()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereichsanfang an Tonkopf"),
        "Shift+A", "markerleft.png", "Selektion", "&Bearbeiten", true, ToBox, SLOT(setSelectionStartToLocator()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereichsende an Tonkopf"),
        "Shift+B", "markerright.png", "Selektion", "&Bearbeiten", false, ToBox, SLOT(setSelectionEndToLocator()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Selektion zurücksetzen"),
        "C", "noSelection.png", "Selektion", "&Bearbeiten", false, ToBox, SLOT(clearSelection()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich über alles setzen"),
        "Ctrl+Shift+A", "", "", "&Bearbeiten", false, ToBox, SLOT(selectAll()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich in Take zusammenführen"),
        "Ctrl+Shift+V", "ToTake.png", "Selektion", "&Bearbeiten", false, ToBox, SLOT(SelectionToTake()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich in Clipboard kopieren"),
        "Ctrl+Shift+C", "ToClipboard.png", "Selektion", "&Bearbeiten", false, ToBox, SLOT(SelectionToClipboard()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich in Datenbank exportieren"),
        "Ctrl+Shift+B", "ToDB.png", "Selektion", "&Bearbeiten", false, ToBox, SLOT(SelectionToDB()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich in Datei exportieren"),
        "Ctrl+Shift+F", "ToFile.png", "Selektion", "&Bearbeiten", false, ToBox, SLOT(SelectionToFile()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich wiederholt abspielen"),
        "I", "", "", "", false, ToBox, SLOT(selectIncludeLoopMode()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich beim Abspielen überspringen"),
        "E", "", "", "", false, ToBox, SLOT(selectExcludeLoopMode()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Alles ab Tonkopf abspielen"),
        "N", "", "", "", false, ToBox, SLOT(selectNoLoopMode()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Dialoge"), QT_TRANSLATE_NOOP("HotKey", "Aufnahmedialog öffnen"),
        "Ctrl+Space", "recOn.png", "", "&Bearbeiten", true, ToBox, SLOT(openRecordDialog()), "recButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Dialoge"), QT_TRANSLATE_NOOP("HotKey", "O-Ton-Modus (de-)aktivieren"),
        "Ctrl+Shift+O", "otone.png", "", "&Bearbeiten", false, ToArranger, SLOT(toggleOtone()), "otoneButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ausschnitt verkleinern"),
        "+", "zoomin.png", "Ansicht", "An&sicht", true, ToBox, SLOT(zoomIn()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ausschnitt vergrößern"),
        "-", "zoomout.png", "Ansicht", "An&sicht", false, ToBox, SLOT(zoomOut()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Vertikalen Ausschnitt verkleinern"),
        "Ctrl++", "zoominVert.png", "Ansicht", "An&sicht", false, ToBox, SLOT(zoomInVert()), ""},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Vertikalen Ausschnitt vergrößern"),
        "Ctrl+-", "zoomoutVert.png", "Ansicht", "An&sicht", false, ToBox, SLOT(zoomOutVert()), ""},
};
// clang-format on

// What a plain entry runs.
enum class BoxPlain {
    LeaveTextField,
    Forward, // a forwarding slot of the box
    Box,     // a box slot without result
    SpeedUp,
    SpeedDown,
    SpeedNormal,
    Speed15,
    Speed2,
    NextTopLevel,
};

using BoxIntOp = int (MTBoxControl::*)();
using BoxVoidOp = void (MTBoxControl::*)();

// The kind decides which pointer is read: Forward calls op, Box calls voidOp, and neither call
// tests for null. The remaining kinds read neither and carry nullptr in both.
struct BoxPlainRow {
    const char *module;
    const char *command;
    const char *key;
    BoxPlain kind;
    BoxIntOp op;
    BoxVoidOp voidOp;
};

// Rows are tried from top to bottom, and the first one whose shortcut applies ends the search.
// Commands that have a QAction, such as setting a marker, stand in kBoxActions instead and get
// their key there.
const BoxPlainRow kBoxPlainRows[] = {
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Textfeld verlassen"),
        "Esc", BoxPlain::LeaveTextField, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Löschen"),
        "Del", BoxPlain::Forward, &MTBoxControl::deleteSelected, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Fenster maximieren/wiederherstellen"),
        "F5", BoxPlain::Box, nullptr,
     &MTBoxControl::maximizeOrRestoreFocusWindow},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht Alles"),
        "1", BoxPlain::Forward, &MTBoxControl::zoomComplete, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht zum Tonkopf springen"),
        "#", BoxPlain::Forward, &MTBoxControl::jumpToLocator, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 5 Minuten"),
        "2", BoxPlain::Forward, &MTBoxControl::zoom300s, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 1 Minute"),
        "3", BoxPlain::Forward, &MTBoxControl::zoom60s, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 30 Sekunden"),
        "4", BoxPlain::Forward, &MTBoxControl::zoom30s, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 10 Sekunden"),
        "5", BoxPlain::Forward, &MTBoxControl::zoom10s, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 2 Sekunden"),
        "6", BoxPlain::Forward, &MTBoxControl::zoom2s, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Tonkopf an Zeitbereichsanfang"),
        "A", BoxPlain::Forward, &MTBoxControl::setLocatorToSelectionStart,
     nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Tonkopf an Zeitbereichsende"),
        "B", BoxPlain::Forward, &MTBoxControl::setLocatorToSelectionEnd, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Abspielgeschwindigkeit steigern"),
        "Ctrl+7", BoxPlain::SpeedUp, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Abspielgeschwindigkeit senken"),
        "Shift+/", BoxPlain::SpeedDown, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Normale Abspielgeschwindigkeit"),
        "7", BoxPlain::SpeedNormal, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "1,5 fache Abspielgeschwindigkeit"),
        "8", BoxPlain::Speed15, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Doppelte Abspielgeschwindigkeit"),
        "9", BoxPlain::Speed2, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Kopf rückwärts bewegen"),
        "Left", BoxPlain::Forward, &MTBoxControl::scrollLeft, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Kopf vorwärts bewegen"),
        "Right", BoxPlain::Forward, &MTBoxControl::scrollRight, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht hoch verschieben"),
        "Up", BoxPlain::Forward, &MTBoxControl::scrollUp, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht runter verschieben"),
        "Down", BoxPlain::Forward, &MTBoxControl::scrollDown, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht an den Anfang"),
        "Home", BoxPlain::Forward, &MTBoxControl::setLocatorToStart, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht ans Ende"),
        "End", BoxPlain::Forward, &MTBoxControl::setLocatorToEnd, nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Nächstes Fenster fokussieren"),
        "Ctrl+Tab", BoxPlain::Box, nullptr, &MTBoxControl::focusNextWindow},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Zum nächsten Fenster wechseln"),
        "F7", BoxPlain::NextTopLevel, nullptr, nullptr},
};

// What a MIDI entry runs.
enum class BoxMidi { Forward, Box, RecordDialog, MonitorGain, FaderStart, Stop, SpeedMode };

// Follows the plain rows, op for Forward and voidOp for Box, but has no default key. mode is read
// for SpeedMode alone and is 0 in the other rows.
struct BoxMidiRow {
    const char *module;
    const char *command;
    BoxMidi kind;
    BoxIntOp op;
    BoxVoidOp voidOp;
    int mode;
};

// MIDI events reach these rows rather than the actions, so commands that the key side runs through
// a QAction, such as markers and loop modes, are repeated here with direct calls. The record
// dialog is listed under two modules, and either entry opens it.
const BoxMidiRow kBoxMidiRows[] = {
    {QT_TRANSLATE_NOOP("HotKey", "Dialoge"), QT_TRANSLATE_NOOP("HotKey", "Aufnahmedialog öffnen"),
        BoxMidi::RecordDialog, nullptr, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Monitor Lautstärke"),
        BoxMidi::MonitorGain, nullptr, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Faderstart/-stopp"),
        BoxMidi::FaderStart, nullptr, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Start/Stopp"),
        BoxMidi::Box, nullptr, &MTBoxControl::startStop, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Stopp"),
        BoxMidi::Stop, nullptr, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Marker setzen"),
        BoxMidi::Forward, &MTBoxControl::setMarker, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Marker löschen"),
        BoxMidi::Forward, &MTBoxControl::delMarker, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Nächsten Marker anspringen"),
        BoxMidi::Forward, &MTBoxControl::nextMarker, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Vorherigen Marker anspringen"),
        BoxMidi::Forward, &MTBoxControl::prevMarker, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereichsanfang an Tonkopf"),
        BoxMidi::Forward, &MTBoxControl::setSelectionStartToLocator, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereichsende an Tonkopf"),
        BoxMidi::Forward, &MTBoxControl::setSelectionEndToLocator, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Selektion zurücksetzen"),
        BoxMidi::Forward, &MTBoxControl::clearSelection, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich über alles setzen"),
        BoxMidi::Forward, &MTBoxControl::selectAll, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich wiederholt abspielen"),
        BoxMidi::Forward, &MTBoxControl::selectIncludeLoopMode, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Zeitbereich beim Abspielen überspringen"),
        BoxMidi::Forward, &MTBoxControl::selectExcludeLoopMode,
     nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Alles ab Tonkopf abspielen"),
        BoxMidi::Forward, &MTBoxControl::selectNoLoopMode, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Aufnahmedialog öffnen"),
        BoxMidi::RecordDialog, nullptr, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Löschen"),
        BoxMidi::Forward, &MTBoxControl::deleteSelected, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Fenster maximieren/wiederherstellen"),
        BoxMidi::Box, nullptr, &MTBoxControl::maximizeOrRestoreFocusWindow,
     0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht Alles"),
        BoxMidi::Forward, &MTBoxControl::zoomComplete, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht zum Tonkopf springen"),
        BoxMidi::Forward, &MTBoxControl::jumpToLocator, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 5 Minuten"),
        BoxMidi::Forward, &MTBoxControl::zoom300s, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 1 Minute"),
        BoxMidi::Forward, &MTBoxControl::zoom60s, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 30 Sekunden"),
        BoxMidi::Forward, &MTBoxControl::zoom30s, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 10 Sekunden"),
        BoxMidi::Forward, &MTBoxControl::zoom10s, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht 2 Sekunden"),
        BoxMidi::Forward, &MTBoxControl::zoom2s, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Tonkopf an Zeitbereichsanfang"),
        BoxMidi::Forward, &MTBoxControl::setLocatorToSelectionStart, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Tonkopf an Zeitbereichsende"),
        BoxMidi::Forward, &MTBoxControl::setLocatorToSelectionEnd, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Normale Abspielgeschwindigkeit"),
        BoxMidi::SpeedMode, nullptr, nullptr, 1},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "1,5 fache Abspielgeschwindigkeit"),
        BoxMidi::SpeedMode, nullptr, nullptr, 2},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Doppelte Abspielgeschwindigkeit"),
        BoxMidi::SpeedMode, nullptr, nullptr, 3},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Kopf rückwärts bewegen"),
        BoxMidi::Forward, &MTBoxControl::scrollLeft, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Allgemein"), QT_TRANSLATE_NOOP("HotKey", "Kopf vorwärts bewegen"),
        BoxMidi::Forward, &MTBoxControl::scrollRight, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht hoch verschieben"),
        BoxMidi::Forward, &MTBoxControl::scrollUp, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht runter verschieben"),
        BoxMidi::Forward, &MTBoxControl::scrollDown, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht an den Anfang"),
        BoxMidi::Forward, &MTBoxControl::setLocatorToStart, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Ansicht ans Ende"),
        BoxMidi::Forward, &MTBoxControl::setLocatorToEnd, nullptr, 0},
    {QT_TRANSLATE_NOOP("HotKey", "Ansicht"), QT_TRANSLATE_NOOP("HotKey", "Nächstes Fenster fokussieren"),
        BoxMidi::Box, nullptr, &MTBoxControl::focusNextWindow, 0},
};

// The table literals hold umlauts as UTF-8, so "Löschen" is eight bytes but seven characters.
// Reading it as Latin-1 would give eight characters, a different name for the settings and the
// translation.
QString boxKeyText(const char *text)
{
    return QString::fromUtf8(text);
}

// member as SLOT() makes it: a code digit before the signature.
bool hasSlot(const QObject *receiver, const char *member)
{
    // SLOT(startStop()) expands to "1startStop()", so the first character is skipped. Normalizing
    // removes needless blanks, because indexOfSlot expects the normalized form.
    const QByteArray signature = QMetaObject::normalizedSignature(member + 1);
    return receiver->metaObject()->indexOfSlot(signature.constData()) >= 0;
}

// Tells whether typing belongs to a multi-line editor; keyAction and midiAction then run nothing.
// A QLineEdit does not count, so shortcuts are still looked up there.
bool boxMultiLineEditorFocused()
{
    QWidget *w = QApplication::focusWidget();
    return qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

} // namespace

// Settings held in _tableSettings win over the host's. The result is null when neither is there,
// and the callers here test for that before they look up a shortcut.
MTSettings *MTBoxControl::tableSettings() const
{
    if (_tableSettings)
        return _tableSettings;
    return _host ? _host->settings() : nullptr;
}

bool MTBoxControl::dbAvailable()
{
    return _host && _host->dbAvailable();
}

QList<QAction *> MTBoxControl::hotKeyActions() const
{
    QList<QAction *> list;
    // The list holds QPointers, which turn null when an action is destroyed, for instance with its
    // owner. Those are passed over, so the caller gets live actions in the order they were made.
    for (const QPointer<QAction> &a : _madeActions)
        if (a)
            list << a.data();
    return list;
}

// Works in two modes. A negative id registers: it makes the action on the first call, reuses the
// one in slot afterwards, refreshes labels and connection, and hands the action on to
// applyShortcut. Any other id leaves the action alone and only looks the shortcut up. The result
// is applyShortcut's answer, or false without settings.
bool MTBoxControl::setupHotKeyAction(int id, const HotKeyActionEntry &entry, QPointer<QAction> &slot, QObject *receiver,
                                     const char *member)
{
    MTSettings *settings = tableSettings();
    if (id < 0) {
        QAction *action = slot.data();
        // Icon, tool bar, menu and list entry are set once, when the action is made. Repeating
        // them on a later registration would add further separators and list entries.
        if (!action) {
            QWidget *owner = _host ? _host->actionOwner() : nullptr;
            if (!owner)
                owner = _box;
            action = new HotKeyAction(owner);
            action->setObjectName(entry.command);
            if (!entry.icon.isEmpty()) {
                action->setIcon(MimeSourceFactory::defaultFactory()->pixmap(entry.icon));
                action->setProperty("rmIconName", entry.icon);
            }
            // The key works wherever the window has the focus, in a menu or not.
            if (owner)
                owner->addAction(action);
            if (QToolBar *bar = _host && !entry.toolBar.isEmpty() ? _host->hotKeyToolBar(entry.toolBar) : nullptr)
                bar->addAction(action);
            if (QMenu *menu = _host && !entry.menu.isEmpty() ? _host->hotKeyMenu(entry.menu) : nullptr) {
                // A menu that has no entries yet gets no separator, or it would open with a line
                // above its first action.
                if (entry.separator && !menu->actions().isEmpty())
                    menu->addSeparator();
                menu->addAction(action);
            }
            action->setCheckable(entry.toggle);
            _madeActions << action;
        }
        const QByteArray source = entry.command.toUtf8();
        // The context has to be the same "HotKey" that the tables give to QT_TRANSLATE_NOOP, or
        // the source text comes back untranslated. This stands outside the creation block, so
        // registering again relabels an existing action after a language change.
        const QString text = QCoreApplication::translate("HotKey", source.constData());
        action->setText(text);
        action->setIconText(text);
        action->setToolTip(text);
        const char *signal = entry.toggle ? SIGNAL(toggled(bool)) : SIGNAL(triggered());
        // A slot the receiver does not have (yet) is left unconnected: nothing to run.
        if (receiver && member && hasSlot(receiver, member)) {
            // Registration can run more than once for the same action. Dropping this one
            // connection before making it anew keeps a trigger from calling the slot twice, while
            // other receivers of the signal stay connected.
            QObject::disconnect(action, signal, receiver, member);
            QObject::connect(action, signal, receiver, member);
            if (auto *h = dynamic_cast<HotKeyAction *>(action))
                h->noteSlot(receiver, member);
        }
        slot = action;
    }
    // By now a registering call has made and labelled the action, so without settings only the
    // shortcut is left out.
    if (!settings)
        return false;
    return applyShortcut(*settings, id, entry.module, entry.command, entry.defaultKey, nullptr,
                         id < 0 ? slot.data() : nullptr);
}

// Lets a cutter register an action through the general overload. That call gets no receiver, so it
// makes and labels the action but connects nothing; the connection follows here. The action may be
// shared with other cutters, so a caller must not delete it.
QAction *MTBoxControl::setupHotKeyAction(const CutterHotKeyAction &a, QObject *receiver, const char *slot)
{
    HotKeyActionEntry entry;
    entry.module = a.module;
    entry.command = a.text;
    entry.defaultKey = a.defaultKey;
    entry.icon = a.icon;
    entry.menu = a.menu;
    entry.toolBar = a.toolBar;
    entry.separator = a.separator;
    // Keyed by text alone, without the module: cutters that register the same text share one
    // action, and triggering it runs each connected slot. A new text adds a null entry, which the
    // call below fills through this reference.
    QPointer<QAction> &held = _cutterActions[a.text];
    (void)setupHotKeyAction(-1, entry, held, nullptr, nullptr);
    // Each cutter connects its own slot, once however often it registers.
    if (held && receiver && slot) {
        QObject::connect(held.data(), SIGNAL(triggered()), receiver, slot, Qt::UniqueConnection);
        if (auto *h = dynamic_cast<HotKeyAction *>(held.data()))
            h->noteSlot(receiver, slot);
    }
    return held.data();
}

// Relies on _boxActions[i] belonging to row i of kBoxActions. text is the untranslated command,
// since the action's own text changes with the language. Gives null for an unknown text, before
// registration or after the action was destroyed.
QAction *MTBoxControl::boxAction(const QString &text)
{
    for (size_t i = 0; i < _boxActions.size() && i < std::size(kBoxActions); ++i)
        if (_boxActions[i] && boxKeyText(kBoxActions[i].command) == text)
            return _boxActions[i].data();
    return nullptr;
}

// Keeps the flag even when the action does not exist yet; registerBoxActions applies it later, so
// the two may come in either order.
void MTBoxControl::enableDBAction(bool on)
{
    _dbAction = on;
    if (QAction *a = boxAction(QString::fromUtf8(kDatabaseExport)))
        a->setEnabled(on);
}

// Shared target of the record dialog's action and its MIDI rows. Nothing happens without a host or
// while it has no arranger host.
void MTBoxControl::openRecordDialog()
{
    if (IArrangerHost *h = _host ? _host->arrangerHost() : nullptr)
        h->openRecordDialog();
}

// Turns the rows of kBoxActions into actions and can be called again: each pointer in _boxActions
// still holds its live action, so setupHotKeyAction updates it instead of making another.
void MTBoxControl::registerBoxActions()
{
    _boxActions.resize(std::size(kBoxActions));
    for (size_t i = 0; i < std::size(kBoxActions); ++i) {
        const BoxActionRow &row = kBoxActions[i];
        HotKeyActionEntry entry;
        entry.module = boxKeyText(row.module);
        entry.command = boxKeyText(row.command);
        entry.defaultKey = QString::fromLatin1(row.key);
        entry.icon = QString::fromLatin1(row.icon);
        entry.toolBar = boxKeyText(row.toolBar);
        entry.menu = boxKeyText(row.menu);
        entry.separator = row.separator;
        // An arranger that does not exist yet gives a null receiver: the action is made but stays
        // unconnected until a later registration finds the arranger.
        QObject *receiver = row.receiver == ToArranger ? static_cast<QObject *>(_arranger.get()) : this;
        (void)setupHotKeyAction(-1, entry, _boxActions[i], receiver, row.member);
        // Without a database the export has nobody to go to: its key and buttons stay dead.
        if (_boxActions[i] && entry.command == QString::fromUtf8(kDatabaseExport))
            _boxActions[i]->setEnabled(_dbAction);
        // The test reads the name's first character, so an empty name skips the search. The tool
        // tip is copied, so the button follows a new label only when registration runs again.
        if (*row.button && _box && _boxActions[i])
            if (auto *button = _box->findChild<QWidget *>(QLatin1String(row.button)))
                button->setToolTip(_boxActions[i]->toolTip());
    }
}

// A negative id is a registration round and goes to the box, the arranger and each cutter. Any
// other id is a lookup: the box's own entries come first, and the focused pane is asked only if
// they did not take it. True means handled.
bool MTBoxControl::keyAction(int id)
{
    if (id < 0) {
        (void)boxKeyAction(id);
        if (_arranger)
            (void)_arranger->keyAction(id);
        bool answer = false;
        // Later cutters overwrite the answer, so the last one decides it; with no cutters it stays
        // false. A cutter without common counts as false.
        for (CutterParts &c : _cutters)
            answer = c.common ? c.common->keyAction(id) : false;
        return answer;
    }
    // Reports the key as handled without running anything, so neither box nor pane acts while text
    // is being edited. This holds for "Textfeld verlassen" too.
    if (boxMultiLineEditorFocused())
        return true;
    if (boxKeyAction(id))
        return true;
    // Looked up only now, because the box entry may have moved the focus, as leaving a text field
    // does.
    ICommonControl *pane = focusControl();
    return pane && pane->keyAction(id);
}

// Takes the same route as keyAction, with the controller value carried along: registration reaches
// box, arranger and cutters, while an event goes to the box first and then to the focused pane.
bool MTBoxControl::midiAction(int id, float value)
{
    if (id < 0) {
        (void)boxMidiAction(id, value);
        if (_arranger)
            (void)_arranger->midiAction(id, value);
        bool answer = false;
        for (CutterParts &c : _cutters)
            answer = c.common ? c.common->midiAction(id, value) : false;
        return answer;
    }
    if (boxMultiLineEditorFocused())
        return true;
    if (boxMidiAction(id, value))
        return true;
    ICommonControl *pane = focusControl();
    return pane && pane->midiAction(id, value);
}

// Handles the box's share of a key id. A negative id first builds the actions, then walks
// kBoxPlainRows like any other id. False means that no row took it, that there are no settings, or
// that a text field was just left, in which case the pane is still asked.
bool MTBoxControl::boxKeyAction(int id)
{
    // Comes before the settings test, so the actions exist even when there are no settings to give
    // them keys.
    if (id < 0)
        registerBoxActions();
    MTSettings *settings = tableSettings();
    if (!settings)
        return false;
    for (size_t i = 0; i < std::size(kBoxPlainRows); ++i) {
        const BoxPlainRow &row = kBoxPlainRows[i];
        if (!settings->applyShortcut(id, boxKeyText(row.module), boxKeyText(row.command), QString::fromLatin1(row.key)))
            continue;
        switch (row.kind) {
        case BoxPlain::LeaveTextField:
            // The entries after it cannot be entry id too.
            leaveTextField();
            return false;
        // The result is dropped: the id counts as handled even if the slot had nothing to do, and
        // the focused pane is not asked about it.
        case BoxPlain::Forward:
            (void)(this->*row.op)();
            break;
        case BoxPlain::Box:
            (this->*row.voidOp)();
            break;
        case BoxPlain::SpeedUp:
            speedStep(true);
            break;
        case BoxPlain::SpeedDown:
            speedStep(false);
            break;
        // Going back to normal speed asks no permission, whereas 1.5 times and double speed need a
        // pane that can change it.
        case BoxPlain::SpeedNormal:
            speedMode(1, false);
            break;
        case BoxPlain::Speed15:
            speedMode(2, true);
            break;
        case BoxPlain::Speed2:
            speedMode(3, true);
            break;
        case BoxPlain::NextTopLevel:
            if (_host)
                _host->focusNextTopLevel();
            break;
        }
        return true;
    }
    return false;
}

// The value reaches only the monitor gain and the fader start. The other rows run on whatever
// value comes, zero included, since neither the match nor their branch looks at it.
bool MTBoxControl::boxMidiAction(int id, float value)
{
    MTSettings *settings = tableSettings();
    if (!settings)
        return false;
    for (const BoxMidiRow &row : kBoxMidiRows) {
        if (!settings->matchAction(id, boxKeyText(row.module), boxKeyText(row.command), QString()))
            continue;
        switch (row.kind) {
        case BoxMidi::Forward:
            (void)(this->*row.op)();
            break;
        case BoxMidi::Box:
            (this->*row.voidOp)();
            break;
        case BoxMidi::RecordDialog:
            openRecordDialog();
            break;
        case BoxMidi::MonitorGain:
            setMonitorFader(value);
            break;
        case BoxMidi::FaderStart:
            faderStartStop(value);
            break;
        case BoxMidi::Stop:
            (void)stop(false);
            break;
        case BoxMidi::SpeedMode:
            // The controller sets the speed as it is: no question to the pane, no start.
            (void)setSpeedMode(row.mode);
            break;
        }
        return true;
    }
    return false;
}

// Works on whichever widget has the focus. The line edit named filterEdit is emptied as well, so
// renaming that widget would stop the clearing; other fields lose the focus but keep their text.
void MTBoxControl::leaveTextField()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(w); line && line->objectName() == QLatin1String("filterEdit"))
        line->clear();
    w->clearFocus();
}

// Changes the speed by one step on the arranger, but only if the focused pane allows speed
// changes. Play starts first when the state is 0; in other states it is left as it is.
void MTBoxControl::speedStep(bool up)
{
    ICommonControl *pane = focusControl();
    if (!pane || !pane->canChangeSpeed())
        return;
    if (_playState == 0)
        pane->startPlay();
    // Index 1 is left before stepping: mode 2 is set and the speed is put to 1.0 right after. The
    // order matters, as 1.0 has to be the last value written before the arranger takes its step.
    if (UIRealtimeEngineInterface *engine = Engine(); engine && engine->SpeedIndex() == 1) {
        (void)setSpeedMode(2);
        (void)engine->setSpeed(0, 1.0f);
    }
    if (_arranger) {
        if (up)
            _arranger->increaseSpeed();
        else
            _arranger->decreaseSpeed();
    }
}

// Starts the focused pane if the state is 0, then sets a fixed mode: the key rows pass 1 for
// normal, 2 for 1.5 times and 3 for double speed. With askPane, a pane that cannot change speed
// blocks both the start and the mode.
void MTBoxControl::speedMode(int mode, bool askPane)
{
    ICommonControl *pane = focusControl();
    if (!pane)
        return;
    if (askPane && !pane->canChangeSpeed())
        return;
    if (_playState == 0)
        pane->startPlay();
    (void)setSpeedMode(mode);
}

// Maps a controller value of 0 to 127 onto the monitor slider. 64 gives 64 * 10000 / 127 = 5039,
// which a vertical slider takes as it is and a horizontal one as 10000 - 5039 = 4961.
void MTBoxControl::setMonitorFader(float value)
{
    MTSlider *slider = _box ? _box->GainSlider : nullptr;
    // Converting NaN or infinity to int is undefined, so such values end here.
    if (!slider || !std::isfinite(value))
        return;
    // Fractions are cut off and values out of range are pulled in: 64.9 becomes 64, -3 becomes 0
    // and 200 becomes 127.
    const int v = std::clamp(int(std::trunc(value)), 0, 127);
    // Multiplied first, since v / 127 in integers would be 0 for anything below 127. The largest
    // product, 1270000, fits an int.
    const int p = v * 10000 / 127;
    const int position = slider->orientation() == Qt::Vertical ? p : 10000 - p;
    // The formula can reach 10000, one above the highest position used here, so it is held at
    // 9999: that is value 127 on a vertical slider and value 0 on a horizontal one.
    slider->setValue(std::clamp(position, 0, 9999));
}

// Starts play when the fader opens and stops it when it closes. With 5, 40, 90, 0 from state 0,
// the 5 starts play, 40 and 90 do nothing once the state is 1, and 0 stops it.
void MTBoxControl::faderStartStop(float value)
{
    if (std::isnan(value))
        return;
    // In O-Ton mode the arranger takes the fader, whichever pane has the focus.
    ICommonControl *pane = _arranger && _arranger->otoneMode() ? _arranger.get() : focusControl();
    if (!pane)
        return;
    // Only state 1 counts as playing here, so a positive value starts play from any other state,
    // not just from 0. A negative value neither starts nor stops.
    if (value > 0 && _playState != 1)
        pane->startPlay();
    else if (value == 0 && _playState == 1)
        pane->stopPlay(false);
}
