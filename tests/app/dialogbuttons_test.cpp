// Every button, key and menu entry of the editor's dialogs and tool windows, tried in the
// real main window with a saved project of audio: the CD dialog, the clip mixer, the clip
// property window, the marker dialog, the take dialogs, the audio channel window with its
// templates, the nine settings pages, the clean-up, the undo history, the guide and the
// about box. Each dialog is opened as the user opens it, from the main window's actions,
// keys and the arranger; the control is clicked or its key pressed, what it asks is
// answered in the program's own Qt dialogs, and it must show its effect (a step in an undo
// history, a file, a setting, a window, what a widget shows, a player, the clipboard, the
// database program told) or be disabled. The recording window records from a JACK server
// with the dummy driver and a tone on its inputs (its own suite: the server must run before
// PortAudio starts). The table names for each the receiver that carries it out, and every
// button and key a dialog really has must be in it.

#include "DialogButtonFixture.h"
#include "VST/FxTestUtil.h"
#include "support/OwnProcess.h"

#include "VST/FXStackDoc.h"
#include "app/shell/window/AboutBox.h"
#include "app/shell/window/MTMainWindow.h"
#include "app/engine/ProjectEngine.h"
#include "app/midi/MidiControllerInput.h"
#include "arranger/ArrangerMarkers.h"
#include "basic/AudioDevices.h"
#include "basic/gui/QtColor.h"
#include "cd/MTCDRDialog.h"
#include "control/settings/ColorSettings.h"
#include "cutter/ClipPropertyDialog.h"
#include "cutter/TakeList.h"
#include "dialogs/help/HelpWindow.h"
#include "dialogs/history/UndoRedoList.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "dialogs/marker/MTMarkerDialog.h"
#include "dialogs/settings/SettingsDialog.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ClipBoardDoc.h"
#include "gui/take/CreateTakeDialog.h"
#include "gui/templates/ManageTemplatesDialog.h"
#include "gui/templates/TemplateSaveDialog.h"
#include "gui/templates/Templates.h"
#include "recording/ClipMixer.h"
#include "recording/RecordDialog.h"

#include <QButtonGroup>
#include <QImage>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTextBrowser>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

using namespace dialogtest;
using menutest::kRate;

// An id stands for a way to a dialog, not for a window class: TakeCutter and TakeAsk both lead to
// a CreateTakeDialog, TakeFile and TakeFileMix both to a QFileDialog. A new id needs an entry in
// kDialogs and a case in open(), and one in window() too if it is not modal; without the entry
// kindOf() takes it for the CD dialog.
enum class Dlg {
    Cd, Mixer, Props, Marker, TakeCutter, TakeAsk, TakeFile, TakeFileMix, IoConfig, TemplateSave, Templates, Settings, Cleanup,
    TakeList, History, Help, About, Record
};

// The modal flag picks the path run() takes. A window that is not modal is opened, fetched through
// window() and used from outside. A modal one keeps open() from returning until it ends, so it is
// recognised by cls in the answer chain and used from in there, while its own loop runs.
struct DialogKind {
    Dlg id;
    const char *name;
    const char *cls;      // the class of its window
    bool modal;           // run by the code under test in a loop of its own
    const char *opening;  // the answers on the way to it
};

// The opening answers are given before the dialog itself is met. For the template name dialog
// open() clicks the template button, a QMenu comes up, the answer picks its entry, and the next
// window in the chain is the TemplateSaveDialog the row is about.
const DialogKind kDialogs[] = {
    {Dlg::Cd, "CD-Dialog", "MTCDRDialog", false, ""},
    {Dlg::Mixer, "Clip-Mixer", "ClipMixer", false, ""},
    {Dlg::Props, "Clip-Eigenschaften", "ClipPropertyDialog", false, ""},
    {Dlg::Marker, "Marker", "MTMarkerDialog", false, ""},
    {Dlg::TakeCutter, "Take erstellen", "CreateTakeDialog", true, ""},
    {Dlg::TakeAsk, "Zeitbereich in Cutter zusammenführen", "CreateTakeDialog", true, ""},
    {Dlg::TakeFile, "Take speichern", "QFileDialog", true, ""},
    {Dlg::TakeFileMix, "Take speichern (Clip-Mixer)", "QFileDialog", true, ""},
    {Dlg::IoConfig, "Audiokanäle", "IOConfigDialog", false, ""},
    {Dlg::TemplateSave, "Vorlage speichern", "TemplateSaveDialog", true, "QMenu=Audiokanäle als neue Vorlage speichern"},
    {Dlg::Templates, "Vorlagen verwalten", "ManageTemplatesDialog", true, "QMenu=Vorlagen verwalten"},
    {Dlg::Settings, "Einstellungen", "SettingsDialog", false, ""},
    {Dlg::Cleanup, "Projektverzeichnis aufräumen", "QMessageBox", true, ""},
    {Dlg::TakeList, "Unbenutzte Dateien", "TakeList", true, "QMessageBox=Details"},
    {Dlg::History, "Undo-/Redo-Liste", "UndoRedoList", false, ""},
    {Dlg::Help, "Hilfe", "HelpWindow", false, ""},
    {Dlg::About, "Über", "AboutBox", true, ""},
    {Dlg::Record, "Aufnahme", "RecordDialog", false, ""},
};

// The reference points into the static table, so it stays valid for the whole run. The first entry
// with the id wins, and an id has just one entry.
const DialogKind &kindOf(Dlg d)
{
    for (const DialogKind &k : kDialogs)
        if (k.id == d)
            return k;
    // Not reached while every id has an entry; the function needs something to return, and that is
    // the CD dialog.
    return kDialogs[0];
}

// A row's state is made in two halves. prepare() works on the project and the settings before the
// dialog opens, prepareDialog() on the open window. Some values have a case in both: Templates
// writes the two files first and selects them in the lists later, Recording sets the options first
// and presses the record button later. A value without a case in one of them falls through its
// default there.
enum class Prep {
    None, ArrClip, ArrRange, LocatorAt2s, CdTracks, CdTracksSecond, CdTrackOpen, CdFolder, CdExport,
    ExternalProps, Follow, Marker, MarkerEvent, Cutter, TemplateName, Templates, TrackStreamMissing, IoTwoStreams,
    IoPreset, Pending, AudioNotInProject, Reference, NoReference, KeyTyped, PatternColor, Unused, OneStep, OneUndone,
    HelpLink, HelpBack, MasterEffect, CutterEffect, WithInput, ColorChanged, MidiMessage, MidiBoundSelected,
    MidiConflict, MidiFile, RecReady, Recording, RecOutside, RecElsewhere, SplitByTime, SplitByLength
};

// One use of one control. The same control may stand in several rows with different preparations:
// makeLocalButton is expected to be disabled for a clip of the project and to copy the file for a
// clip from outside. Besides the forms named below, control may be "save:" with a path or
// "cancel", which trigger() hands to act() for a file dialog.
struct Row {
    Dlg dialog;
    const char *control;  // object name or text of the button; "key:SEQUENCE" or "key:Module/Command" for a key
    // Goes into the report line and nowhere else. The run does not check that this method was
    // called, so the text has to be kept in step by hand when a button is connected to something
    // different.
    const char *receiver;
    // A bit mask with two bits that are read differently. Disabled turns the verdict round: the
    // control must not be usable. Unchanged is not an effect to be seen but forbids a journal
    // step, a file or a setting.
    unsigned effects;     // all of them must be seen
    const char *what = ""; // the detail of the first of Setting, File, Journal, View, Window the row names
    // Given to prepare(), open() and prepareDialog() in this order.
    Prep prep = Prep::None;
    // Pairs of window class and answer, parted by semicolons, as in "QMenu=Projekt
    // suchen...;QFileDialog=dir:Vorlage". For a modal dialog they follow after the dialog itself
    // in the chain, so they answer what its control brings up or what comes after it has closed.
    const char *answers = ""; // what the windows it brings up are answered with, in order
    // What follows while the dialog is open: a button of it, an answer of act() ("save:…"),
    // or "@step", a step of the user outside the dialog.
    const char *then = "";
};

// A note on of the first channel, as a MIDI keyboard sends it.
constexpr uint32_t kNote = 0x7f3c90;

// clang-format off
const Row kRows[] = {
    // ---- CD dialog ----
    {Dlg::Cd, "autoButton", "MTCDRDialog::autoCreate → MTArrangerControl::actionAutoCreateCDTrack", Journal, "", Prep::ArrClip},
    {Dlg::Cd, "addButton", "MTCDRDialog::add → MTArrangerControl::actionNewCDTrack", Journal, "", Prep::LocatorAt2s},
    {Dlg::Cd, "endButton", "MTCDRDialog::end → MTArrangerControl::actionEndCDTrack", Journal, "", Prep::CdTrackOpen},
    {Dlg::Cd, "nextButton", "MTCDRDialog::next → MTArrangerControl::actionAppendCDTrack", Journal, "", Prep::LocatorAt2s},
    {Dlg::Cd, "playButton", "MTCDRDialog::play → the box player", Play | View, "playButton", Prep::CdTracks},
    {Dlg::Cd, "upButton", "MTCDRDialog::up → MTArrangerControl::setCDTrackIdx", Journal, "", Prep::CdTracks},
    {Dlg::Cd, "downButton", "MTCDRDialog::down → MTArrangerControl::setCDTrackIdx", Journal, "", Prep::CdTracksSecond},
    {Dlg::Cd, "removeButton", "MTCDRDialog::remove → MTArrangerControl::removeCDTrack", Journal, "", Prep::CdTracks},
    {Dlg::Cd, "Audio-CD", "MTCDRDialog::destTypeActivated", View, "burnButton", Prep::CdFolder},
    {Dlg::Cd, "Daten-CD", "MTCDRDialog::destTypeActivated", View, "formatComboBox"},
    {Dlg::Cd, "Festplatte", "MTCDRDialog::destTypeActivated", View, "optionStack"},
    {Dlg::Cd, "applyEffects", "MTCDRDialog::burn (effectsWanted: the master effects left out)", File, "CD-Export/@>0.4", Prep::MasterEffect, "", "burnButton"},
    {Dlg::Cd, "folderBrowse", "MTCDRDialog::browseForFolder", View | Window, "folderEdit", Prep::CdFolder, "QFileDialog=dir:CD-Ordner"},
    {Dlg::Cd, "logButton", "MTCDRDialog::showLog", View, "logText"},
    {Dlg::Cd, "abortButton", "MTCDRDialog::abort (only while a burn runs)", Disabled},
    {Dlg::Cd, "burnButton", "MTCDRDialog::burn", File, "CD-Export/", Prep::CdExport},
    {Dlg::Cd, "key:Del", "removeButton's key → MTCDRDialog::remove", Journal, "", Prep::CdTracks},
    {Dlg::Cd, "key:CD Brennen/Trackanfang setzen", "addButton's key → MTArrangerControl::actionNewCDTrack", Journal, "", Prep::LocatorAt2s},
    {Dlg::Cd, "key:CD Brennen/Trackende setzen", "endButton's key → MTArrangerControl::actionEndCDTrack", Journal, "", Prep::CdTrackOpen},
    {Dlg::Cd, "key:CD Brennen/Neuen Track setzen", "nextButton's key → MTArrangerControl::actionAppendCDTrack", Journal, "", Prep::LocatorAt2s},
    {Dlg::Cd, "key:CD Brennen/Index höher", "upButton's key → MTArrangerControl::setCDTrackIdx", Journal, "", Prep::CdTracks},
    {Dlg::Cd, "key:CD Brennen/Index tiefer", "downButton's key → MTArrangerControl::setCDTrackIdx", Journal, "", Prep::CdTracksSecond},

    // ---- clip mixer ----
    {Dlg::Mixer, "clipMute", "ClipChannelStrip::clipMuteToggled → SetTrackMuteClipCommand", Journal},
    {Dlg::Mixer, "detectPeakButton", "ClipMixer::detectPeak", View, "peakLevel"},
    {Dlg::Mixer, "normalizeButton", "ClipMixer::normalize", Journal, "Clips normalisieren"},
    {Dlg::Mixer, "merge2ClipButton", "ClipMixer::merge2Clip → MTArrangerControl::merge2TakeArrangerSelection", File | Journal, "Beitrag 1/"},
    {Dlg::Mixer, "merge2DBButton", "ClipMixer::merge2DB → MTArrangerControl::merge2DBArrangerSelection", Peer | File, "DB/"},
    {Dlg::Mixer, "merge2FileButton", "ClipMixer::merge2File → MTArrangerControl::merge2FileArrangerSelection", File | Window, "Export/Mischung.wav", Prep::None, "QFileDialog=save:Export/Mischung.wav"},
    {Dlg::Mixer, "closeButton", "QWidget::close", Closes},
    {Dlg::Mixer, "key:Esc", "QDialog::reject", Closes},

    // ---- clip property window ----
    {Dlg::Props, "normalizeButton", "ClipPropertyDialog::normalize", Journal, "Clip normalisieren"},
    {Dlg::Props, "makeLocalButton", "ClipPropertyDialog::makeLocal (only for files outside the project)", Disabled},
    {Dlg::Props, "makeLocalButton", "ClipPropertyDialog::makeLocal → MTClipBoardControl::copyExternalAudioFiles", File | Journal, "Beitrag 1/", Prep::ExternalProps},
    {Dlg::Props, "take2DBButton", "ClipPropertyDialog::mergeClip2DB → MTMergeTools::mergeClip2DB", Peer | File, "DB/"},
    {Dlg::Props, "take2FileButton", "ClipPropertyDialog::mergeClip2File → MergeTools::mergeClip", File | Window, "Export/Take.wav", Prep::None, "QFileDialog=save:Export/Take.wav"},
    {Dlg::Props, "followClipCB", "ClipPropertyDialog::followClip ← MTClipBoardControl::updateClipProperties", View, "titleEdit", Prep::Follow, "", "@clickClip1"},
    {Dlg::Props, "closeButton", "ClipPropertyDialog::accept", Closes},
    {Dlg::Props, "key:Esc", "ClipPropertyDialog::reject", Closes},

    // ---- marker dialog (a marker of the arrangement) ----
    {Dlg::Marker, "midiActive1", "MTMarkerDialog::midiActiveToggled → MTBoxControl::setMarkerCommand", Journal, "", Prep::Marker},
    {Dlg::Marker, "midiActive2", "MTMarkerDialog::midiActiveToggled → MTBoxControl::setMarkerCommand", Journal, "", Prep::Marker},
    {Dlg::Marker, "midiActive3", "MTMarkerDialog::midiActiveToggled → MTBoxControl::setMarkerCommand", Journal, "", Prep::Marker},
    {Dlg::Marker, "midiActive4", "MTMarkerDialog::midiActiveToggled → MTBoxControl::setMarkerCommand", Journal, "", Prep::Marker},
    {Dlg::Marker, "midiAdd1", "MTMarkerDialog::addMIDICommandPressed → MTBoxControl::setMarkerCommand", Journal, "", Prep::MarkerEvent},
    {Dlg::Marker, "midiAdd2", "MTMarkerDialog::addMIDICommandPressed (rows of active events only)", Disabled, "", Prep::MarkerEvent},
    {Dlg::Marker, "midiAdd3", "MTMarkerDialog::addMIDICommandPressed (rows of active events only)", Disabled, "", Prep::MarkerEvent},
    {Dlg::Marker, "midiAdd4", "MTMarkerDialog::addMIDICommandPressed (rows of active events only)", Disabled, "", Prep::MarkerEvent},
    {Dlg::Marker, "midiDel1", "MTMarkerDialog::delMIDICommandPressed → MTBoxControl::setMarkerCommand", Journal, "", Prep::MarkerEvent},
    {Dlg::Marker, "midiDel2", "MTMarkerDialog::delMIDICommandPressed (rows holding an event only)", Disabled, "", Prep::MarkerEvent},
    {Dlg::Marker, "midiDel3", "MTMarkerDialog::delMIDICommandPressed (rows holding an event only)", Disabled, "", Prep::MarkerEvent},
    {Dlg::Marker, "midiDel4", "MTMarkerDialog::delMIDICommandPressed (rows holding an event only)", Disabled, "", Prep::MarkerEvent},
    {Dlg::Marker, "deleteMarkerButton", "MTMarkerDialog::deletePressed → MTBoxControl::deleteMarker", Journal | Closes, "", Prep::Marker},
    {Dlg::Marker, "buttonOk", "QDialog::accept", Closes, "", Prep::Marker},

    // ---- take dialog of the cutter ----
    {Dlg::TakeCutter, "buttonOkClipboard", "CreateTakeDialog::dropToClipboard → MTClipEditControl::placeTake", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeCutter, "buttonOkArranger", "CreateTakeDialog::dropToArranger → MTClipEditControl::placeTake", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeCutter, "buttonOkCutter", "CreateTakeDialog::dropToCutter → MTClipEditControl::replaceRangeByTake", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeCutter, "buttonCancel", "QDialog::reject", Closes | Unchanged, "", Prep::Cutter},
    {Dlg::TakeCutter, "showAgain", "MTClipEditControl::_SelectionToTake (askForCutterTakeName)", Setting, "askForCutterTakeName", Prep::Cutter, "", "buttonOkClipboard"},
    {Dlg::TakeCutter, "enableFX", "MTClipEditControl::_SelectionToTake (only with an active effect)", Disabled, "", Prep::Cutter},
    {Dlg::TakeCutter, "enableFX", "MTClipEditControl::_SelectionToTake → MTMergeTools::setFXMode (the cutter's effects)", File, "Beitrag 1/@<0.28", Prep::CutterEffect, "", "buttonOkClipboard"},
    {Dlg::TakeCutter, "timeStretchEnable", "timeStretchDest::setEnabled", View, "timeStretchDest", Prep::Cutter},
    {Dlg::TakeCutter, "key:Alt+B", "buttonOkClipboard's key", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeCutter, "key:Alt+A", "buttonOkArranger's key", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeCutter, "key:Alt+C", "buttonOkCutter's key", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeCutter, "key:Esc", "QDialog::reject", Closes | Unchanged, "", Prep::Cutter},
    {Dlg::TakeAsk, "buttonOkCutter", "CreateTakeDialog::dropToCutter → MTClipEditControl::replaceRangeByTake", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeAsk, "buttonCancel", "QDialog::reject", Closes | Unchanged, "", Prep::Cutter},
    {Dlg::TakeAsk, "buttonOkClipboard", "(not offered when the take goes back into the cutter)", Disabled, "", Prep::Cutter},
    {Dlg::TakeAsk, "buttonOkArranger", "(not offered when the take goes back into the cutter)", Disabled, "", Prep::Cutter},
    {Dlg::TakeAsk, "showAgain", "(not offered when the take goes back into the cutter)", Disabled, "", Prep::Cutter},
    {Dlg::TakeAsk, "enableFX", "MTClipEditControl::_SelectionToTake (only with an active effect)", Disabled, "", Prep::Cutter},
    {Dlg::TakeAsk, "enableFX", "MTClipEditControl::_SelectionToTake → MTMergeTools::setFXMode (the effects left out)", File, "Beitrag 1/@>0.29", Prep::CutterEffect, "", "buttonOkCutter"},
    {Dlg::TakeAsk, "timeStretchEnable", "timeStretchDest::setEnabled", View, "timeStretchDest", Prep::Cutter},
    {Dlg::TakeAsk, "key:Alt+C", "buttonOkCutter's key", File | Journal | Closes, "Beitrag 1/", Prep::Cutter},
    {Dlg::TakeAsk, "key:Alt+A", "buttonCancel's key", Closes | Unchanged, "", Prep::Cutter},

    // ---- take file dialog (from the clip property window) ----
    {Dlg::TakeFile, "save:Export/Take.wav", "QtUserDialogs::saveFile → MergeTools::mergeClip", File | Closes, "Export/Take.wav"},
    {Dlg::TakeFile, "cancel", "QtUserDialogs::saveFile (cancelled)", Closes | Unchanged},
    {Dlg::TakeFile, "timeCheckBox", "timeField::setEnabled", View, "timeField"},
    {Dlg::TakeFile, "effectsCheckBox", "MTMergeTools::askTakeFileName (not offered: a clip outside the panes has no effects to render)", Disabled},
    {Dlg::TakeFileMix, "effectsCheckBox", "MTMergeTools::askTakeFileName → MTMergeTools::setFXMode (the master effects)", File, "Export/Wirkung.wav@<0.28", Prep::MasterEffect, "", "save:Export/Wirkung.wav"},
    {Dlg::TakeFileMix, "save:Export/Mischung.wav", "QtUserDialogs::saveFile → MTArrangerControl::merge2FileArrangerSelection", File | Closes, "Export/Mischung.wav@>0.29"},
    {Dlg::TakeFileMix, "cancel", "QtUserDialogs::saveFile (cancelled)", Closes | Unchanged},
    {Dlg::TakeFileMix, "timeCheckBox", "timeField::setEnabled", View, "timeField"},
    {Dlg::TakeFileMix, "extraCheckBox", "(no check box below the file list for takes)", Disabled},
    {Dlg::TakeFile, "extraCheckBox", "(no check box below the file list for takes)", Disabled},

    // ---- audio channel window ----
    {Dlg::IoConfig, "inAddButton", "IOConfigDialog::inAddChannelPressed", Setting | View, "inputConfig", Prep::None},
    {Dlg::IoConfig, "inDelButton", "IOConfigDialog::inDelChannelPressed", Setting | View, "inputConfig", Prep::IoTwoStreams},
    {Dlg::IoConfig, "outAddButton", "IOConfigDialog::outAddChannelPressed", Setting | View, "outputConfig", Prep::None},
    {Dlg::IoConfig, "outDelButton", "IOConfigDialog::outDelChannelPressed", Setting | View, "outputConfig", Prep::IoTwoStreams},
    {Dlg::IoConfig, "updateTrackCB", "IOConfigDialog::~IOConfigDialog (ioAdjustTrackNames)", Setting, "ioAdjustTrackNames", Prep::None, "", "buttonClose"},
    {Dlg::IoConfig, "createFromProjektButton", "IOConfigDialog::createFromProject", Setting, "inputConfig", Prep::TrackStreamMissing},
    {Dlg::IoConfig, "templateButton", "IOConfigDialog::templateConfig → templateMenuExec (save)", Window | File, ".io", Prep::TemplateName, "QMenu=Audiokanäle als neue Vorlage speichern;TemplateSaveDialog=name:Studio"},
    {Dlg::IoConfig, "templateButton", "IOConfigDialog::templateConfig → IOConfigDialog::_loadConfig", Window | Setting, "inputConfig", Prep::IoPreset, "QMenu=Zwei Eingänge"},
    {Dlg::IoConfig, "templateButton", "IOConfigDialog::templateConfig → ManageTemplatesDialog", Window, "ManageTemplatesDialog", Prep::None, "QMenu=Vorlagen verwalten;ManageTemplatesDialog=buttonCancel"},
    {Dlg::IoConfig, "AudioDeviceButton", "MT::openAudioSettings", Window, "SettingsDialog"},
    {Dlg::IoConfig, "buttonClose", "QWidget::close", Closes},
    {Dlg::IoConfig, "key:Alt+S", "buttonClose's key", Closes},

    // ---- template name dialog ----
    {Dlg::TemplateSave, "buttonOk", "QDialog::accept → saveXMLtoFile", File | Closes, "Studio.io", Prep::TemplateName},
    {Dlg::TemplateSave, "buttonCancel", "QDialog::reject", Closes | Unchanged, "", Prep::TemplateName},
    {Dlg::TemplateSave, "saveGlobal", "askTemplateName (the project folder instead of the settings folder)", File, "Beitrag 1/Studio.io", Prep::TemplateName, "", "buttonOk"},
    {Dlg::TemplateSave, "key:Alt+O", "buttonOk's key", File | Closes, "Studio.io", Prep::TemplateName},
    {Dlg::TemplateSave, "key:Alt+A", "buttonCancel's key", Closes | Unchanged, "", Prep::TemplateName},

    // ---- template manager ----
    {Dlg::Templates, "copyGlobal2ProjectButton", "ManageTemplatesDialog::copyGlobal2Project", File | View, "Beitrag 1/Global.io", Prep::Templates},
    {Dlg::Templates, "copyProject2GlobalButton", "ManageTemplatesDialog::copyProject2Global", File | View, "Projekt.io", Prep::Templates},
    {Dlg::Templates, "renameGlobalButton", "ManageTemplatesDialog::renameGlobal", View, "globalTemplateList", Prep::Templates},
    {Dlg::Templates, "renameProjectButton", "ManageTemplatesDialog::renameProject", View, "projectTemplateList", Prep::Templates},
    {Dlg::Templates, "deleteGlobalButton", "ManageTemplatesDialog::deleteGlobal", File | View, "Global.io", Prep::Templates},
    {Dlg::Templates, "deleteProjectButton", "ManageTemplatesDialog::deleteProject", File | View, "Projekt.io", Prep::Templates},
    {Dlg::Templates, "buttonCancel", "QDialog::reject", Closes | Unchanged, "", Prep::Templates},
    {Dlg::Templates, "key:Alt+S", "buttonCancel's key", Closes | Unchanged, "", Prep::Templates},

    // ---- settings: "Allgemein" ----
    {Dlg::Settings, "dragMovesClip", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "dragMovesClip", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "deleteMovesClip", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "deleteMovesClip", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButton14_2", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "arrangerTrimSingleClip", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButton14", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "arrangerTrimSingleClip", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "globalUniqueClipName", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "globalUniqueClipNames", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "globalStoreLayoutButton", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "restoreLayoutFromProject", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "storeLayoutButton", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "restore", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "storeCompleteLayoutButton", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "restore", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "xpStyleCheckBox", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "xpStyle", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "fixheadScrollingCheckBox", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "fixheadScrolling", Prep::None, "", "buttonOk"},
    // The time format ends where it began, in seconds.
    {Dlg::Settings, "frameRadioButton", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "timeFormat", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "samplesRadioButton", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "timeFormat", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "secondsRadioButton", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "timeFormat", Prep::None, "", "buttonOk"},
    // ---- "Projekte" ----
    {Dlg::Settings, "newProjectSearchButton", "SettingsDialog::searchNewProjectPressed", Setting | Window, "newProjectDir", Prep::None, "QFileDialog=dir:Projekte", "buttonOk"},
    {Dlg::Settings, "noReferenceProjectRB", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "useReferenceProject", Prep::Reference, "", "buttonOk"},
    {Dlg::Settings, "referenceProjectRB", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "useReferenceProject", Prep::Reference, "", "buttonOk"},
    {Dlg::Settings, "radioButton44", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "sampleRate", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButton48", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "sampleRate", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButton88", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "sampleRate", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButton96", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "sampleRate", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "referenceProjectButton", "SettingsDialog::referenceProjectPressed (the open project)", Setting | Window, "referenceProjectPath", Prep::NoReference, "QMenu=Aktuelles Projekt nehmen", "buttonOk"},
    {Dlg::Settings, "referenceProjectButton", "SettingsDialog::referenceProjectPressed (a folder chosen)", Setting | Window, "referenceProjectPath", Prep::NoReference, "QMenu=Projekt suchen...;QFileDialog=dir:Vorlage", "buttonOk"},
    {Dlg::Settings, "newProjectDialog", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "newProjectDialog", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "rddInProjectDir", "SettingsDialog::writeGeneralPages (only while audio is copied elsewhere)", Disabled},
    {Dlg::Settings, "rddInProjectDir", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "rddInProjectDir", Prep::AudioNotInProject, "", "buttonOk"},
    {Dlg::Settings, "audioInProjectDir", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "audioInProjectDir", Prep::None, "", "buttonOk"},
    // ---- "Export" ----
    {Dlg::Settings, "exportMarkerCheckBox", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "exportMarker", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "askTakeNameCheckBox", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "askForTakeName", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "askCutterTakeNameCheckBox", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "askForCutterTakeName", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "dbmPathSearchButton", "SettingsDialog::searchdbmPathPressed", Setting | Window, "dbmPath", Prep::None, "QFileDialog=open:Sprache.wav", "buttonOk"},
    {Dlg::Settings, "_DigasExportAskTableCheckBox", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "digasExportAskTable", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "spooldbCheckBox", "SettingsDialog::writeGeneralPages → MT::okSettings", Setting, "useSPOOLdb", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "exportDirSearchButton", "SettingsDialog::searchExportDirPressed (its frame is never shown)", Disabled},
    // ---- "Audio" ----
    {Dlg::Settings, "noInputDevice", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "disableInput", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "individualAudioOut", "SettingsDialog::outputEnableChanged", View, "outputDeviceComboBox", Prep::WithInput},
    {Dlg::Settings, "IOConfigButton", "MT::openIOConfigDialog", Window, "IOConfigDialog"},
    {Dlg::Settings, "useSelectionButton", "SettingsDialog::useDelayFromArrangerSelection", View, "trackRecordDelaySpinBox", Prep::ArrRange},
    {Dlg::Settings, "radioButtonSKTroubleIgnore", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "soundProblemMode", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButtonSKTroubleAsk", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "soundProblemMode", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButtonSKTroubleAuto", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "soundProblemMode", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButtonResampling", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "playFasterMethod", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "radioButtonTimeStretching", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "playFasterMethod", Prep::None, "", "buttonOk"},
    // ---- "Tastatur" ----
    {Dlg::Settings, "AssignKeyBtn", "SettingsDialog::KeyAssignPressed", Setting, "Keyboard", Prep::KeyTyped, "", "buttonOk"},
    {Dlg::Settings, "AssignedCommandBtn", "SettingsDialog::AssignedCommandPressed", View, "CommandlistBox", Prep::KeyTyped},
    {Dlg::Settings, "keysToClipboardButton", "SettingsDialog::setClipboardFromKeys", Clipboard | Window, "", Prep::None, "QMessageBox=OK"},
    {Dlg::Settings, "keysExportButton", "SettingsDialog::exportKeys", File | Window, "Belegung.keys", Prep::None, "QFileDialog=save:Belegung.keys"},
    {Dlg::Settings, "keysImportButton", "SettingsDialog::importKeys", Setting | Window, "Keyboard", Prep::None, "QFileDialog=open:Andere.keys", "buttonOk"},
    // ---- "MIDI" ----
    {Dlg::Settings, "MIDIAssignKeyBtn", "SettingsDialog::MIDIKeyAssignPressed", Setting, "MIDI", Prep::MidiMessage, "", "buttonOk"},
    {Dlg::Settings, "MIDIUnassignKeyBtn", "SettingsDialog::MIDIKeyUnassignPressed", Setting, "MIDI", Prep::MidiBoundSelected, "", "buttonOk"},
    {Dlg::Settings, "MIDIAssignedCommandBtn", "SettingsDialog::MIDIAssignedCommandPressed", View, "MIDICommandlistBox", Prep::MidiConflict},
    {Dlg::Settings, "MIDIkeysImportButton", "SettingsDialog::MIDIimportKeys", Setting | Window, "MIDI", Prep::MidiFile, "QFileDialog=open:Andere.midi", "buttonOk"},
    {Dlg::Settings, "MIDIkeysExportButton", "SettingsDialog::MIDIexportKeys", File | Window, "Belegung.midi", Prep::None, "QFileDialog=save:Belegung.midi"},
    {Dlg::Settings, "MIDIkeysToClipboardButton", "SettingsDialog::MIDIsetClipboardFromKeys", Clipboard | Window, "", Prep::None, "QMessageBox=OK"},
    // ---- "Farben" ----
    {Dlg::Settings, "choosePatternButton", "SettingsDialog::choosePattern", Setting | Window, "ColorSettings", Prep::PatternColor, "QFileDialog=open:Muster.png", "buttonOk"},
    {Dlg::Settings, "clearPatternButton", "SettingsDialog::clearPattern", Setting, "ColorSettings", Prep::PatternColor, "", "buttonOk"},
    {Dlg::Settings, "resetOneColor", "SettingsDialog::resetColorPressed", Setting, "ColorSettings", Prep::ColorChanged, "", "buttonOk"},
    {Dlg::Settings, "resetAllColors", "SettingsDialog::resetAllColorsPressed", Setting, "ColorSettings", Prep::ColorChanged, "", "buttonOk"},
    {Dlg::Settings, "importColorsButton", "SettingsDialog::importColors", Setting | Window, "ColorSettings", Prep::None, "QFileDialog=open:Nacht.colors", "buttonOk"},
    {Dlg::Settings, "exportColorsButton", "SettingsDialog::exportColors", File | Window, "Farben.colors", Prep::None, "QFileDialog=save:Farben.colors"},
    // ---- "Effekte" ----
    {Dlg::Settings, "fxPathSearchButton", "SettingsDialog::searchFxPathPressed", Setting | Window, "vstPluginDir", Prep::None, "QFileDialog=dir:Effekte", "buttonOk"},
    {Dlg::Settings, "fxOnByDefault", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "fxMergeDefault", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "fxAddTail", "SettingsDialog::writeAudioPages → MT::okSettings", Setting, "fxAddTail", Prep::None, "", "buttonOk"},
    {Dlg::Settings, "fxWhileStopped", "SettingsDialog::writeAudioPages (the box is never shown)", Disabled},
    // ---- the dialog's own ----
    {Dlg::Settings, "buttonOk", "MT::okSettings", Setting | Closes, "dragMovesClip", Prep::Pending},
    {Dlg::Settings, "buttonCancel", "MT::cancelSettings", Closes | Unchanged, "", Prep::Pending},
    {Dlg::Settings, "buttonApply", "MT::applySettings", Setting, "dragMovesClip", Prep::Pending},
    {Dlg::Settings, "key:Esc", "buttonCancel's key → MT::cancelSettings", Closes | Unchanged, "", Prep::Pending},
    {Dlg::Settings, "key:Alt+O", "buttonOk's key → MT::okSettings", Setting | Closes, "dragMovesClip", Prep::Pending},

    // ---- clean-up ----
    {Dlg::Cleanup, "Löschen", "MT::cleanupProject → deleteUnusedProjectFiles", File | Closes, "Übrig.wav", Prep::Unused},
    {Dlg::Cleanup, "Details", "MT::cleanupProject → IProjectWindows::showFileList", Window, "TakeList", Prep::Unused, "TakeList=okButton;QMessageBox=Abbruch"},
    {Dlg::Cleanup, "Abbruch", "MT::cleanupProject (ends)", Closes | Unchanged, "", Prep::Unused},
    {Dlg::Cleanup, "key:Alt+L", "the key of \"&Löschen\"", File | Closes, "Übrig.wav", Prep::Unused},
    {Dlg::Cleanup, "key:Alt+D", "the key of \"&Details\"", Window, "TakeList", Prep::Unused, "TakeList=okButton;QMessageBox=Abbruch"},
    {Dlg::Cleanup, "key:Alt+A", "the key of \"&Abbruch\"", Closes | Unchanged, "", Prep::Unused},
    {Dlg::Cleanup, "key:Esc", "the escape button \"&Abbruch\"", Closes | Unchanged, "", Prep::Unused},
    {Dlg::TakeList, "okButton", "QDialog::accept", Closes, "", Prep::Unused, "QMessageBox=Abbruch"},

    // ---- undo history ----
    {Dlg::History, "undoButton", "MT::editUndo", Journal, "", Prep::OneStep},
    {Dlg::History, "redoButton", "MT::editRedo", Journal, "", Prep::OneUndone},
    {Dlg::History, "okButton", "QDialog::accept", Closes, "", Prep::OneStep},
    {Dlg::History, "key:Return", "UndoRedoList::itemReturnPressed", Journal, "", Prep::OneStep},
    // A key the tool window does not use itself still works the main window.
    {Dlg::History, "key:Allgemein/Start/Stopp", "the main window's key → MTBoxControl::startStop", Play, "", Prep::OneStep},

    // ---- the guide ----
    {Dlg::Help, "helpHomeButton", "QTextBrowser::home", View, "helpBrowser", Prep::HelpLink},
    {Dlg::Help, "helpBackButton", "QTextBrowser::backward", View, "helpBrowser", Prep::HelpLink},
    {Dlg::Help, "helpForwardButton", "QTextBrowser::forward", View, "helpBrowser", Prep::HelpBack},

    // ---- about box ----
    {Dlg::About, "key:Esc", "QDialog::reject", Closes},
    // ---- recording window (on the JACK server, a tone on its inputs) ----
    {Dlg::Record, "playButton", "RecordDialog::play → Recorder::start", File, "+Beitrag 1/Aufnahme", Prep::RecReady, "", "@recording"},
    {Dlg::Record, "stopButton", "RecordDialog::stopButtonClicked → RecordDialog::stop", View, "playButton", Prep::Recording},
    {Dlg::Record, "setMarkerButton", "RecordDialog::setMarker → AddMarkerCommand", View, "markerListView", Prep::Recording},
    {Dlg::Record, "cutButton", "RecordDialog::cutAudio", File, "+Beitrag 1/Aufnahme", Prep::Recording, "", "@secondFile"},
    {Dlg::Record, "cutAndDropButton", "RecordDialog::cutAndDropAudio → MTClipBoardControl::addClip", Journal, "", Prep::Recording},
    {Dlg::Record, "cutAndPlaceButton", "RecordDialog::cutAndPlaceAudio → MTArrangerControl::dropRecordClip", Journal, "", Prep::Recording},
    {Dlg::Record, "deleteButton", "RecordDialog::deleteAudio (asked first)", File, "Beitrag 1/Aufnahme", Prep::Recording, "QMessageBox=Ja"},
    {Dlg::Record, "OkButton", "RecordDialog::closeAndPlace → MTArrangerControl::addDropClip (put down with a click)", Journal | Closes, "", Prep::Recording, "", "@clickArranger"},
    {Dlg::Record, "CancelButton", "RecordDialog::closeAndCancel (the question first)", Closes | Window, "QMessageBox", Prep::Recording, "QMessageBox=Ja"},
    {Dlg::Record, "markerButton", "RecordDialog::markersToggled", View, "AdditionalInfo", Prep::RecReady},
    {Dlg::Record, "moreOptionsButton", "RecordDialog::optionsToggled", View, "optionsFrame", Prep::RecReady},
    {Dlg::Record, "Plus6dBButton", "RecordDialog::Plus6dBButtonClicked → Recorder::setGain", View, "sliderInput", Prep::RecReady},
    {Dlg::Record, "deviceSetupButton", "RecordDialog::deviceSetupSelected (the patch bay)", File, "started", Prep::RecReady},
    {Dlg::Record, "monitorInput", "RecordDialog::monitorInputToggled → Recorder::setMonitor", Sound, "", Prep::RecReady},
    {Dlg::Record, "recordPlayback", "(the box is never shown)", Disabled, "", Prep::RecReady},
    {Dlg::Record, "RecordOutsideProjectCheckBox", "RecordDialog::RecordOutSideProjectChanged (the choice kept while audio goes into the project)", Setting, "recordOutsideProjectDir", Prep::RecReady},
    {Dlg::Record, "RecordOutsideProjectCheckBox", "RecordDialog::RecordOutSideProjectChanged (a folder of its own)", View, "PfadPushButton", Prep::RecElsewhere},
    {Dlg::Record, "PfadPushButton", "RecordDialog::selectPathSelected", View | Window, "PfadLineEdit", Prep::RecOutside, "QFileDialog=dir:Aufnahmen"},
    {Dlg::Record, "maxFileLenButton", "RecordDialog::publishSplitSettings (stored as the window closes)", Setting, "splitByTime", Prep::SplitByTime, "", "CancelButton"},
    {Dlg::Record, "fixedTimesButton", "RecordDialog::publishSplitSettings (stored as the window closes)", Setting, "splitByTime", Prep::SplitByLength, "", "CancelButton"},
    {Dlg::Record, "PegelSteuerungCheckBox", "RecordDialog::pegelValueChanged, the level fields enabled", View, "PegelStartLevelSpinBox", Prep::RecReady},
    {Dlg::Record, "key:Aufnahme/Aufnahme starten", "the key table's RecordDialog::play", File, "+Beitrag 1/Aufnahme", Prep::RecReady, "", "@recording"},
    {Dlg::Record, "key:Aufnahme/Start/Stopp im Arranger", "RecordDialog::startStopArrangement → MTArrangerControl::startStop", Play, "", Prep::RecReady},
    {Dlg::Record, "key:Aufnahme/Marker setzen", "the key table's RecordDialog::setMarker", View, "markerListView", Prep::Recording},
    {Dlg::Record, "key:Aufnahme/Aufnahme in Arrangement übernehmen", "the key table's RecordDialog::cutAndPlaceAudio", Journal, "", Prep::Recording},
    {Dlg::Record, "key:Aufnahme/Aufnahme in Clipboard übernehmen", "the key table's RecordDialog::cutAndDropAudio", Journal, "", Prep::Recording},
    {Dlg::Record, "key:Aufnahme/neue Aufnahmedatei beginnen", "the key table's RecordDialog::cutAudio", File, "+Beitrag 1/Aufnahme", Prep::Recording, "", "@secondFile"},
    {Dlg::Record, "key:Aufnahme/bisherige Aufnahme löschen", "the key table's RecordDialog::deleteAudio (asked first)", File, "Beitrag 1/Aufnahme", Prep::Recording, "QMessageBox=Ja"},
    {Dlg::Record, "key:Aufnahme/Dialog schließen und Aufnahme ablegen", "the key table's RecordDialog::closeAndPlace (put down with a click)", Journal | Closes, "", Prep::Recording, "", "@clickArranger"},
    {Dlg::Record, "key:Aufnahme/Dialog schließen und Aufnahme verwerfen", "the key table's RecordDialog::closeAndCancel", Closes | Window, "QMessageBox", Prep::Recording, "QMessageBox=Ja"},
};
// clang-format on

class DialogButtons : public DialogButtonFixture {
protected:
    void SetUp() override
    {
        // The order of this method matters. The home folder comes from the base, the plug-in
        // folder and the sound card have to be in the settings before the editor starts, the key
        // table and the project exist only after it has started, and the list of files to keep is
        // taken at the very end.
        DialogButtonFixture::SetUp();
        // A skip or a fatal failure inside a called function leaves that function alone, not its
        // caller. So it is asked for here and again after beforeEditor(); otherwise the editor
        // would be started on a half prepared home.
        if (IsSkipped())
            return;
        // An empty plug-in folder: the settings' OK scans it in no time.
        QDir().mkpath(home.file("VST"));
        settings([this](MTSettings &s) { s.vstPluginDir = home.file("VST"); });
        // Empty for most dialogs. The recording suite chooses its JACK device here, which must be
        // in the settings when startEditor() runs.
        beforeEditor();
        if (HasFatalFailure() || IsSkipped())
            return;
        startEditor();
        makeProject();
        // Takes ask for their name in the cutter; the arranger's go without a question.
        mt->Settings()->askForCutterTakeName = true;
        // A key table and a colour scheme of another kind to import.
        mt->Settings()->ShortCuts().save(home.file("Andere.keys"));
        // Prep::MidiFile later writes over this file with a table that binds a note, so that the
        // import has a binding to bring in. The file exists already when keepFiles() runs, so
        // restore() leaves it in place.
        mt->Settings()->MidiShortCuts().save(home.file("Andere.midi"));
        ColorSettings night = mt->Settings()->colorSettings;
        // One entry of the scheme is enough for the import row: it has to see the stored colours
        // change, not a particular look.
        night.setColor(0, toArgb(QColor(12, 34, 56)));
        ASSERT_EQ(night.save(home.file("Nacht.colors")), 0);
        // The picture the row for choosePatternButton picks in its file dialog. It lies in the
        // home folder, where the answers to the file dialogs look for it.
        QImage pattern(16, 16, QImage::Format_RGB32);
        pattern.fill(QColor(40, 80, 120));
        ASSERT_TRUE(pattern.save(home.file("Muster.png")));
        // The user gave the CD-track commands keys of their own, as the settings' key page
        // does: the CD dialog's buttons answer them too.
        const char *const cdKeys[][2] = {{"Trackanfang setzen", "F5"}, {"Trackende setzen", "F6"},
                                         {"Neuen Track setzen", "F7"}, {"Index höher", "F8"}, {"Index tiefer", "F9"}};
        // The command names hold umlauts and are read as UTF-8, the key names are plain ASCII.
        // Andere.keys was saved further up, before these keys were set, so it holds the keys as
        // they were until now. The "key:CD Brennen/…" rows look the new keys up through keyOf()
        // and do not name F5 to F9 themselves.
        for (const auto &[command, key] : cdKeys)
            if (HotKey *k = mt->Settings()->ShortCuts().find(QStringLiteral("CD Brennen"), QString::fromUtf8(command)))
                k->setKeyNormalized(QString::fromLatin1(key));
        mt->updateFromSettings(false);
        // The test plug-ins, for the effect racks.
        fxtest::catalogue();
        // Has to stay last. restore() deletes files in the home folder that are not on this list,
        // so a list taken before the files above were written would lose Andere.keys, Nacht.colors
        // and Muster.png after the first row, and the import rows would have nothing to open.
        keepFiles();
    }

    // What a suite of another sound card sets up before the editor starts.
    virtual void beforeEditor() {}
    // A tone on the inputs, where there are any.
    virtual void connectTone() {}
    // The rows of the recording window run on the JACK server, the others on a player that
    // only keeps its state.
    static bool onJack(Dlg d) { return d == Dlg::Record; }
    // Which half of the table this fixture works through: everyRow() and
    // tableHoldsEveryButtonAndKey() take a dialog when onJack() equals this flag. The derived
    // suite sets it to true, and so no row is run by both.
    bool _jack = false;

    // ---- opening, as the user does ----
    QAction *boxAction(const QString &text) const
    {
        // Goes by the text the user reads, since these actions are not reached by a name here. The
        // list may hold null entries, hence the test before text(). The first match is taken.
        for (QAction *a : box()->hotKeyActions())
            if (a && a->text() == text)
                return a;
        // triggerBoxAction() turns this into a test failure that names the text.
        return nullptr;
    }
    // An action that is not found fails the test but does not end it: nothing opens, run() then
    // reports the dialog as not opened or not reached, and the rows after it still get their turn.
    void triggerBoxAction(const QString &text)
    {
        QAction *a = boxAction(text);
        EXPECT_TRUE(a) << qPrintable(text);
        if (a) {
            // The callers have often just changed the selection. QAction::trigger() does nothing
            // on a disabled action, so the window gets a tick first; an action that lagged behind
            // the selection would silently open nothing.
            mt->timer();
            a->trigger();
        }
    }
    // Tracks count from 0. When the track holds no clip, the selection is left empty rather than
    // as it was.
    void selectClip(int track)
    {
        arranger()->clearSelection();
        if (const ref_ptr<ClipDoc> clip = arrangementClip(track))
            arranger()->selectClip(clip);
    }
    // Puts keyboard and command focus where a user working in the arranger has it. prepare() calls
    // this for each row, because the row before may have ended in a cutter or in a window that is
    // closed by now.
    void focusArranger()
    {
        mt->activateWindow();
        // activateWindow() is a request to the window system that may be granted later or not at
        // all. Setting the active window directly makes Qt treat the main window as active now,
        // which shortcuts and focus depend on.
        QApplication::setActiveWindow(mt.get());
        if (ArrangerEdit *view = arranger()->tracks())
            view->setFocus(Qt::OtherFocusReason);
        mt->timer();
        QApplication::processEvents();
    }
    // Gives the two "Zeitbereich" actions something to work on: a clip in the first cutter, the
    // focus in its view, and a range with the locator at its end value.
    void cutterWithClip()
    {
        MTClipEditControl *c = cutter(0);
        if (const ref_ptr<ClipDoc> clip = arrangementClip(0))
            c->setClip(clip);
        c->setFocusToView();
        settle();
        // The range and the locator mean something only when the cutter has really taken the clip;
        // without one the row goes on and fails with what it sees.
        if (c->Clip()) {
            c->setSelection(kRate / 2, kRate);
            c->setLocator(kRate);
        }
        mt->timer();
    }

    // Takes the user's way to the dialog. For a modal kind the call comes back only when the
    // dialog has ended, so the answer chain must already be in place when it is made. The
    // preparation is looked at for the clip property window alone, to choose which clip it opens
    // on.
    void open(Dlg d, Prep p = Prep::None)
    {
        switch (d) {
        case Dlg::Cd:
            triggerBoxAction(QStringLiteral("CD erstellen"));
            break;
        case Dlg::Mixer:
            selectClip(0);
            triggerBoxAction(QStringLiteral("Clip-Mixer öffnen"));
            break;
        case Dlg::Props:
        case Dlg::TakeFile:
            // Prep::ExternalProps has put a clip over an outside file on the third track; the
            // other rows use the clip of the first track, which belongs to the project.
            selectClip(p == Prep::ExternalProps ? 2 : 0);
            triggerBoxAction(QStringLiteral("Eigenschaften"));
            settle();
            // The file dialog lies one step further: the property window opens first, and its
            // button brings up the dialog the row is about. The click returns when that dialog has
            // closed. The p in here is the window and hides the preparation of the same name.
            if (d == Dlg::TakeFile)
                if (ClipPropertyDialog *p = ClipPropertyDialog::existing())
                    p->take2FileButton->click();
            break;
        case Dlg::TakeFileMix:
            selectClip(0);
            triggerBoxAction(QStringLiteral("Clip-Mixer öffnen"));
            settle();
            // Same detour through the clip mixer. If no mixer has come up, no file dialog does
            // either, and run() reports that the dialog was not reached.
            if (auto *mixer = dynamic_cast<ClipMixer *>(arranger()->clipMixer()))
                mixer->merge2FileButton->click();
            break;
        case Dlg::Marker: {
            // Index 0 is the marker that Prep::Marker or Prep::MarkerEvent has added; the rows of
            // this dialog ask for one of the two.
            const ref_ptr<TextMarkerList> list(mt->Doc()->Arranger()->TextMarkers().get());
            // A double click on the marker in the arranger's marker bar.
            emit arranger()->tracks()->editTextMarker(list, 0);
            break;
        }
        case Dlg::TakeCutter:
            triggerBoxAction(QStringLiteral("Zeitbereich in Take zusammenführen"));
            break;
        case Dlg::TakeAsk:
            triggerBoxAction(QStringLiteral("Zeitbereich in Cutter zusammenführen"));
            break;
        case Dlg::IoConfig:
        case Dlg::TemplateSave:
        case Dlg::Templates:
            // The window may be there already, and then it is used as it is. The two template
            // dialogs are reached through it as well.
            if (!mt->ioConfigDialog())
                mt->IOConfigAction->trigger();
            settle();
            // The click brings up the template menu and comes back after the menu and the dialog
            // chosen in it are done. Which entry is chosen stands in the opening answers of
            // kDialogs.
            if (d != Dlg::IoConfig)
                if (IOConfigDialog *io = mt->ioConfigDialog())
                    io->findChild<QPushButton *>(QStringLiteral("templateButton"))->click();
            break;
        case Dlg::Settings:
            mt->fileEinstellungenAction->trigger();
            break;
        // One action serves both: the clean-up question is the first window, and the list of files
        // appears when that question is answered with "Details".
        case Dlg::Cleanup:
        case Dlg::TakeList:
            mt->fileCleanupAction->trigger();
            break;
        case Dlg::History:
            mt->editOpenUndoRedoListAction->trigger();
            break;
        case Dlg::Help:
            mt->helpContentsAction->trigger();
            break;
        case Dlg::About:
            mt->helpAboutAction->trigger();
            break;
        case Dlg::Record:
            triggerBoxAction(QStringLiteral("Aufnahmedialog öffnen"));
            break;
        }
    }

    // Finds the windows that stay open beside the main window. For the modal kinds it gives null,
    // because run() meets those through the answer chain and does not ask here. A null for one of
    // the others means that it did not open.
    QWidget *window(Dlg d) const
    {
        switch (d) {
        case Dlg::Cd:
            return dynamic_cast<MTCDRDialog *>(mt->cdDialog());
        case Dlg::Mixer:
            return dynamic_cast<ClipMixer *>(arranger()->clipMixer());
        case Dlg::Props:
            return ClipPropertyDialog::existing();
        case Dlg::Marker:
            return mt->markerDialog();
        case Dlg::IoConfig:
            return mt->ioConfigDialog();
        case Dlg::Settings:
            return mt->settingsDialog();
        case Dlg::History:
            return mt->undoRedoList();
        case Dlg::Help:
            return mt->helpWindow();
        case Dlg::Record:
            return mt->recordDialog();
        default:
            return nullptr;
        }
    }

    // ---- the state a row needs ----
    void prepare(Prep p)
    {
        // Every row starts from an empty selection and the focus in the arranger, so that its
        // result does not hang on the row before it.
        arranger()->clearSelection();
        focusArranger();
        switch (p) {
        case Prep::ArrClip:
            selectClip(0);
            break;
        case Prep::ArrRange:
            selectClip(0);
            arranger()->selectionChanged(kRate / 2, 3 * kRate / 2);
            break;
        case Prep::LocatorAt2s:
            arranger()->setLocator(2 * kRate);
            break;
        case Prep::CdTrackOpen:
            // A track begun at 0 and the locator moved on to 5 s: ending the track there gives it
            // a length. With the locator still at 0 there would be nothing between its start and
            // its end.
            arranger()->setLocator(0);
            arranger()->actionNewCDTrack();
            arranger()->setLocator(5 * kRate);
            break;
        case Prep::CdTracks:
        case Prep::CdTracksSecond:
        case Prep::CdExport:
            // Two tracks, begun at 0 and at 5 s.
            for (int at : {0, 5}) {
                arranger()->setLocator(at * kRate);
                arranger()->actionNewCDTrack();
            }
            // At 1 s the locator stands in the track begun at 0, at 6 s in the one begun at 5 s.
            // The rows that raise the index start from the first track and those that lower it
            // from the second, so in both cases there is an index to move to.
            arranger()->setLocator(p == Prep::CdTracksSecond ? 6 * kRate : kRate);
            break;
        case Prep::ExternalProps: {
            // The clip of the first track over a file outside the project.
            ref_ptr<ClipDoc> clip(new ClipDoc);
            // A clip of one second over the test's speech file. It goes to track index 2, the one
            // open() selects for this preparation.
            EXPECT_EQ(clip->_insertRegion(0, speech, 0, kRate), 0);
            clip->setTitle(QStringLiteral("Fremd"));
            EXPECT_EQ(arranger()->insertClip(clip, 2, 0), 0);
            break;
        }
        case Prep::Marker:
        case Prep::MarkerEvent:
            arrangermarkers::addTextMarker(*mt->Doc()->ArrangerCmdMgr(),
                                           ref_ptr<TextMarkerList>(mt->Doc()->Arranger()->TextMarkers().get()), 2 * kRate,
                                           QStringLiteral("Einsatz"));
            if (p == Prep::MarkerEvent) {
                box()->setMarkerCommand({}, ref_ptr<TextMarkerList>(mt->Doc()->Arranger()->TextMarkers().get()), 0,
                                        QStringLiteral("7f4090"));
                // Another edit after it, so that the row's change of the events is a step of
                // its own rather than one that continues this one.
                arranger()->setTrackName(mt->Doc()->Arranger()->Track(1), QStringLiteral("Musik"));
            }
            break;
        case Prep::Cutter:
            // The name and target of a take are asked each time.
            mt->Settings()->askForCutterTakeName = true;
            cutterWithClip();
            break;
        case Prep::Templates:
            // Each folder gets a template the other one lacks. Copying in either direction
            // therefore makes a file that was not there, and the rows can name it: Global.io in
            // the project folder, Projekt.io in the settings folder.
            rmtest::writeAll(templates::settingsDir() + "Global.io", ioPreset());
            rmtest::writeAll(templates::projectDir() + "Projekt.io", ioPreset());
            break;
        case Prep::IoPreset:
            // The row picks the menu entry "Zwei Eingänge", so the file name and the answer in the
            // table have to change together.
            rmtest::writeAll(templates::settingsDir() + "Zwei Eingänge.io", ioPreset());
            break;
        case Prep::TrackStreamMissing:
            // Gives the first track an input name for createFromProject() to pick up from the
            // project.
            arranger()->setTrackInput(mt->Doc()->Arranger()->Track(0), QStringLiteral("Studio Mikrofon"));
            break;
        case Prep::Unused:
            // The file lies in the project folder, but no clip uses it, which is what the clean-up
            // looks for. The Unused rows leave it there when they are cancelled, and restore()
            // removes it by its name.
            QFile::copy(speech, projectDir + QStringLiteral("Übrig.wav"));
            break;
        case Prep::MasterEffect:
        case Prep::CutterEffect: {
            // The gain plug-in active in the first slot. The rack's first idle call turns it
            // to 0.75 (the test plug-in's stand-in for a knob turned in its editor), so a
            // render through it peaks at three quarters of the dry 0.3.
            const ref_ptr<FXStackDoc> stack = p == Prep::MasterEffect ? mt->Doc()->MasterFXStack() : mt->Doc()->Cutter1FXStack();
            // In numbers: 0.75 × 0.3 = 0.225. Rows that render through the effect therefore ask
            // for a peak below 0.28, rows that leave it out for one above 0.29, where the dry 0.3
            // lies. The slot is emptied again by restore(), or the next render would be quieter
            // too.
            EXPECT_EQ(stack->Effects()[0]->setEffectDll(QStringLiteral("gain")), 0);
            // The master effect serves the CD export as well as the mixdown from the clip mixer,
            // and the export needs tracks to write. The mixdown does not mind them.
            if (p == Prep::MasterEffect) {
                for (int at : {0, 5}) {
                    arranger()->setLocator(at * kRate);
                    arranger()->actionNewCDTrack();
                }
            } else {
                mt->Settings()->askForCutterTakeName = true;
                cutterWithClip();
            }
            break;
        }
        // The binding is made before the settings window opens, so the window lists it from the
        // start. For the conflict, prepareDialog() then selects another command and lets the same
        // note arrive.
        case Prep::MidiBoundSelected:
        case Prep::MidiConflict:
            // Start/Stopp answers a note of the first channel.
            if (HotKey *k = mt->Settings()->MidiShortCuts().find(QStringLiteral("Allgemein"), QStringLiteral("Start/Stopp")))
                k->setKey(mt->midiMessageText(kNote, false));
            break;
        case Prep::MidiFile: {
            // A table that binds the note to another command.
            HotKeyList other;
            // Built from the table in force with one binding more, so the file is complete and
            // differs where the import row looks.
            other.assign(mt->Settings()->MidiShortCuts());
            if (HotKey *k = other.find(QStringLiteral("Allgemein"), QStringLiteral("Stopp")))
                k->setKey(mt->midiMessageText(kNote, false));
            EXPECT_EQ(other.save(home.file("Andere.midi")), 0);
            break;
        }
        case Prep::RecReady:
        case Prep::Recording:
        case Prep::RecOutside:
        case Prep::RecElsewhere: {
            // The window as the user left it, recording into the project unless a row says.
            RecorderSettings &r = mt->Settings()->recorderSettings;
            r.optionsShown = true;
            r.markersShown = true;
            // Two switches give three states. For RecReady and Recording audio goes into the
            // project and the box is off; for RecOutside audio goes elsewhere and the box is on
            // already; for RecElsewhere audio goes elsewhere and the box is still off, so that the
            // row's click is what turns it on.
            const bool outside = p == Prep::RecOutside || p == Prep::RecElsewhere;
            r.recordOutsideProjectDir = p == Prep::RecOutside;
            mt->Settings()->audioInProjectDir = !outside;
            break;
        }
        case Prep::SplitByTime:
        case Prep::SplitByLength:
            mt->Settings()->recorderSettings.optionsShown = true;
            // As the window was left last time.
            mt->Settings()->recorderSettings.splitByTime = p == Prep::SplitByTime;
            break;
        case Prep::OneStep:
        case Prep::OneUndone:
            arranger()->setTrackName(mt->Doc()->Arranger()->Track(0), QStringLiteral("Moderation"));
            // The rename is the one step there is to undo. Taking it back here leaves the same
            // step to be redone.
            if (p == Prep::OneUndone)
                mt->Doc()->ArrangerCmdMgr()->undo();
            break;
        default:
            break;
        }
        // What was changed above reaches the window and its actions before the dialog is opened on
        // it.
        mt->timer();
        settle();
    }

    // The state inside the dialog, once it is open.
    void prepareDialog(const Row &r, QWidget *w)
    {
        // Null for the rows whose control is a key or an answer to a file dialog. The search for
        // the page and the step for radio buttons at the end are then passed over.
        QAbstractButton *target = button(w, QString::fromUtf8(r.control));
        if (auto *settings = qobject_cast<SettingsDialog *>(w)) {
            // The page that holds the control is shown, as the user clicks its tab.
            for (int i = 0; target && i < settings->tabWidget->count(); ++i)
                if (settings->tabWidget->widget(i)->isAncestorOf(target))
                    settings->tabWidget->setCurrentIndex(i);
        }
        // CdFolder also serves the row that clicks "Audio-CD": the disk must be chosen before, or
        // the click would change nothing that can be seen.
        const bool toFolder = r.prep == Prep::CdFolder || r.prep == Prep::CdExport || r.prep == Prep::MasterEffect;
        if (qobject_cast<MTCDRDialog *>(w)) {
            // The dialog stays between rows: each starts from the audio CD, or the folder.
            if (QAbstractButton *b = button(w, toFolder ? QStringLiteral("Festplatte") : QStringLiteral("Audio-CD")))
                b->click();
            // Prep::CdFolder leaves the path alone, because the browse row has to show its own
            // change in that field. The exporting rows get a folder that restore() empties.
            if (r.prep != Prep::CdFolder)
                w->findChild<QLineEdit *>(QStringLiteral("folderEdit"))->setText(home.file("CD-Export"));
            // The box is brought back to checked each time, as the row that leaves the effects out
            // unchecks it and the window keeps that. Starting from checked, that row's one click
            // is sure to switch the effects off.
            if (auto *effects = w->findChild<QCheckBox *>(QStringLiteral("applyEffects")); effects && !effects->isChecked())
                effects->click();
        }
        switch (r.prep) {
        case Prep::TemplateName:
            if (auto *edit = w->findChild<QLineEdit *>())
                edit->setText(QStringLiteral("Studio"));
            break;
        case Prep::Templates:
            for (const char *list : {"globalTemplateList", "projectTemplateList"})
                if (auto *l = w->findChild<QListWidget *>(QLatin1String(list)); l && l->count() > 0) {
                    l->setCurrentRow(0);
                    l->item(0)->setSelected(true);
                }
            break;
        // One more stream in each direction, and the first one marked, so that the delete buttons
        // have a stream to remove and others remain.
        case Prep::IoTwoStreams:
            for (const char *add : {"inAddButton", "outAddButton"})
                if (auto *b = w->findChild<QPushButton *>(QLatin1String(add)))
                    b->click();
            for (const char *table : {"listBoxInputs", "listBoxOutputs"})
                if (auto *t = w->findChild<QTableWidget *>(QLatin1String(table)))
                    t->setCurrentCell(0, 1);
            break;
        case Prep::Pending:
            if (auto *s = qobject_cast<SettingsDialog *>(w)) {
                // Two changes of different kinds that are not stored yet: a check box and a
                // colour. Cancel has to drop both without a setting changing; OK and Apply have to
                // store the check box, which is the setting their rows name.
                s->dragMovesClip->click();
                // A colour changed away from the scheme.
                if (auto *list = w->findChild<QListWidget *>(QStringLiteral("colorList")))
                    list->setCurrentRow(3);
                // Adding 77 modulo 256 gives a value that differs from the old one and stays
                // within 0 to 255: 100 becomes 177, 200 becomes 277 − 256 = 21.
                if (auto *spin = w->findChild<QSpinBox *>(QStringLiteral("redEdit")))
                    spin->setValue((spin->value() + 77) % 256);
            }
            break;
        case Prep::AudioNotInProject:
            // Changed and applied before the first picture is taken, so that only the change made
            // by the row's own control is compared. If an earlier row has left the box unchecked,
            // there is nothing to do.
            if (auto *s = qobject_cast<SettingsDialog *>(w); s && s->audioInProjectDir->isChecked()) {
                s->audioInProjectDir->click();
                s->buttonApply->click();
            }
            break;
        case Prep::RecReady:
        case Prep::Recording:
        case Prep::RecOutside:
        case Prep::RecElsewhere:
            // Only the row for monitoring asks for Sound. The tone has to be on the inputs before
            // the row listens, or switching the monitor on would make nothing louder.
            if (r.effects & Sound)
                connectTone();
            if (auto *rec = qobject_cast<RecordDialog *>(w)) {
                // The recorder is prepared once the input is attached.
                waitFor([rec] { return rec->playButton->isEnabled(); });
                // The cut, delete and marker rows need something recorded. Half a second of audio
                // in the clip shows that the recorder is really writing, which the pressed button
                // alone would not.
                if (r.prep == Prep::Recording) {
                    rec->playButton->click();
                    waitFor([rec] { return recordingSeconds(rec) >= 0.5; });
                }
                if (r.prep == Prep::RecOutside && !rec->RecordOutsideProjectCheckBox->isChecked())
                    rec->RecordOutsideProjectCheckBox->click();
                // A key of the window's table is pressed where no field takes it as typing.
                if (QByteArray(r.control).startsWith("key:"))
                    rec->markerButton->setFocus(Qt::MouseFocusReason);
            }
            break;
        case Prep::WithInput:
            // Settings are not taken back between rows, so the row for noInputDevice may have left
            // the input switched off. The choice of a separate output needs the input on.
            if (auto *s = qobject_cast<SettingsDialog *>(w); s && s->noInputDevice->isChecked()) {
                s->noInputDevice->click();
                s->buttonApply->click();
            }
            break;
        case Prep::ColorChanged:
            // A colour of the scheme in force that is not the built-in one.
            if (auto *s = qobject_cast<SettingsDialog *>(w)) {
                // Pages are addressed by their position: 4 holds the key commands, 5 the MIDI
                // commands, 7 the colours. A page put in before them shifts these numbers.
                s->tabWidget->setCurrentIndex(7);
                s->findChild<QListWidget *>(QStringLiteral("colorList"))->setCurrentRow(3);
                auto *red = s->findChild<QSpinBox *>(QStringLiteral("redEdit"));
                red->setValue((red->value() + 77) % 256);
                s->buttonApply->click();
            }
            break;
        case Prep::MidiMessage:
        case Prep::MidiBoundSelected:
        case Prep::MidiConflict:
            if (auto *s = qobject_cast<SettingsDialog *>(w)) {
                s->tabWidget->setCurrentIndex(5);
                // The command with the note, or (for a conflict or a new message) another one.
                const QString bound = QStringLiteral("Allgemein: Start/Stopp");
                for (int i = 0; i < s->MIDICommandlistBox->topLevelItemCount(); ++i) {
                    QTreeWidgetItem *row = s->MIDICommandlistBox->topLevelItem(i);
                    // Comparing the two truth values covers both cases in one line. For
                    // MidiBoundSelected the row with the text "Allgemein: Start/Stopp" is taken;
                    // for the other two preparations the first row that is a different command.
                    if ((row->text(0) == bound) == (r.prep == Prep::MidiBoundSelected)) {
                        s->MIDICommandlistBox->setCurrentItem(row);
                        break;
                    }
                }
                // A note that is already selected with its command needs no new message: the
                // unassign button works on the selected command.
                if (r.prep != Prep::MidiBoundSelected) {
                    // The message arrives from the MIDI input, and the page's timer shows it.
                    mt->midiInput()->handleMessage(kNote);
                    QElapsedTimer waited;
                    waited.start();
                    // The field is filled from a timer, so events must run while waiting. After
                    // five seconds the row goes on all the same and shows in its report that
                    // nothing came.
                    while (s->MIDINewKeyText->text().isEmpty() && waited.elapsed() < 5000)
                        QApplication::processEvents(QEventLoop::AllEvents, 20);
                }
            }
            break;
        case Prep::Reference:
        case Prep::NoReference:
            if (auto *s = qobject_cast<SettingsDialog *>(w)) {
                // For NoReference the path is also emptied, so that the folder or project chosen
                // by the row is a change. For Reference the path of the open project is filled in,
                // and the radio buttons are left to the step at the end of this method.
                if (r.prep == Prep::NoReference)
                    s->noReferenceProjectRB->click();
                s->referenceProjectLineEdit->setText(r.prep == Prep::Reference ? projectDir : QString());
                s->buttonApply->click();
            }
            break;
        case Prep::KeyTyped:
            if (auto *s = qobject_cast<SettingsDialog *>(w)) {
                s->tabWidget->setCurrentIndex(4);
                // The key another command holds: the conflict is shown.
                QKeySequence taken;
                // Starts at 1 because command 0 is the one selected below to receive the key. The
                // key must belong to another command: the assign row then moves it to command 0,
                // and the other row jumps from command 0 to the command that holds it.
                for (int i = 1; i < s->CommandlistBox->topLevelItemCount() && taken.isEmpty(); ++i)
                    taken = QKeySequence(s->CommandlistBox->topLevelItem(i)->text(1));
                s->CommandlistBox->setCurrentItem(s->CommandlistBox->topLevelItem(0));
                s->activateWindow();
                // The key has to arrive in the field as typing, so the settings window must be the
                // active one and the field must have the focus before it is pressed.
                QApplication::setActiveWindow(s);
                s->NewKeyText->setFocus();
                QTest::keyClick(s->NewKeyText, taken[0].key(), taken[0].keyboardModifiers());
            }
            break;
        case Prep::PatternColor:
            if (auto *list = w->findChild<QListWidget *>(QStringLiteral("colorList")))
                list->setCurrentRow(55);
            break;
        case Prep::HelpLink:
        case Prep::HelpBack:
            if (auto *help = qobject_cast<HelpWindow *>(w)) {
                // A link of the guide's contents followed.
                help->browser()->setSource(QUrl(help->browser()->source().toString(QUrl::RemoveFragment) + "#cutter"));
                // Going back once leaves a page ahead in the history. Without it the forward
                // button would have nowhere to go.
                if (r.prep == Prep::HelpBack)
                    help->browser()->backward();
            }
            break;
        default:
            break;
        }
        // A radio button that is chosen already is first moved off, the dialog's own way.
        if (auto *radio = qobject_cast<QRadioButton *>(target); radio && radio->isChecked()) {
            // Clicking a radio button that is on changes nothing, so another one must be chosen
            // first. Buttons in a QButtonGroup exclude each other through the group, the rest
            // through their common parent; the test in the loop keeps to enabled buttons with the
            // same parent in both cases.
            const QList<QAbstractButton *> siblings = radio->group() ? radio->group()->buttons()
                                                                     : radio->parentWidget()->findChildren<QAbstractButton *>();
            for (QAbstractButton *b : siblings)
                if (b != radio && qobject_cast<QRadioButton *>(b) && b->isEnabled() && b->parentWidget() == radio->parentWidget()) {
                    b->click();
                    break;
                }
            // The other choice must be stored as well. If "buttonOk" were pressed with the old
            // choice still in the settings, the row would write the value that was there already
            // and no setting would seem to change.
            if (auto *s = qobject_cast<SettingsDialog *>(w))
                s->buttonApply->click();
        }
        settle();
    }

    // A small but complete channel set: two inputs, Links on mask 0 and Rechts on mask 1, and one
    // output, Haupt, on both. It serves as the content of the template files, and the row that
    // loads "Zwei Eingänge" expects the input configuration to become this one.
    static QByteArray ioPreset()
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ioconfig><inputConfig><input>1</input><device>Testkarte</device>"
               "<host>h</host><stream><name>Links</name><mask>0</mask></stream><stream><name>Rechts</name><mask>1</mask>"
               "</stream></inputConfig><outputConfig><input>0</input><device>Testkarte</device><host>h</host><stream>"
               "<name>Haupt</name><mask>0,1</mask></stream></outputConfig></ioconfig>\n";
    }

    // What the user does after the control, outside its dialog.
    void userStep(const QString &step)
    {
        // Reached through a row's "then" with the @ taken off. The steps are not bound to the
        // dialog, which may have closed by now.
        if (step == QLatin1String("recording") || step == QLatin1String("secondFile")) {
            // The recording is under way in its file, or in a second one.
            RecordDialog *rec = mt->recordDialog();
            // A new recording file is a further region of the recorder's clip. So the first step
            // is satisfied with one region, while "secondFile", which follows the cut button,
            // waits until there are two.
            const int files = step == QLatin1String("recording") ? 1 : 2;
            waitFor([rec, files] {
                const ref_ptr<WritableClipDoc> clip = rec && rec->recorder() ? rec->recorder()->Clip() : nullptr;
                return rec->recordState() == 3 && clip && clip->RegionCount() >= files && recordingSeconds(rec) >= 0.5;
            });
        }
        if (step == QLatin1String("clickArranger"))
            // The clip hanging on the mouse is put down with a click on the third track.
            if (ArrangerEdit *view = arranger()->tracks()) {
                // The height is limited so that the click stays inside a small view: 70 pixels
                // down normally, but 48 in a view that is 50 pixels high.
                const QPoint at(view->width() / 3, std::min(view->height() - 2, 70));
                // The mouse is moved there first, as the clip hangs on it and goes where it goes.
                QTest::mouseMove(view, at);
                QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
                // The controller places it when it serves the view's queue, at its next tick.
                waitFor([view] { return view->hangingClips().isEmpty() && view->dropQueueLength() == 0; });
            }
        if (step == QLatin1String("clickClip1"))
            // A click on the clip of the second track.
            if (const ref_ptr<ClipDoc> clip = arrangementClip(1))
                arranger()->tracks()->toggleSelected(clip, false);
        settle();
    }

    // Waits, handling events, until done says so (at most 15 s on a busy machine).
    template <typename Done>
    static bool waitFor(Done done)
    {
        // The condition is asked before the clock, so one that holds already costs no time, and it
        // is asked at least once. Events are handled between the questions; without that, timers
        // and the windows would stand still and most of what is waited for could not happen.
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 15000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // Counts what has arrived in the clip, not the time that has passed: kRate / 2 samples give
    // 0.5, the amount the callers wait for. Without a recorder or a clip it is 0, so a wait simply
    // goes on.
    static double recordingSeconds(RecordDialog *rec)
    {
        const ref_ptr<WritableClipDoc> clip = rec && rec->recorder() ? rec->recorder()->Clip() : nullptr;
        return clip ? double(clip->Length()) / kRate : 0.0;
    }
    // The loudest the program's two output ports on the JACK server were over seconds, as
    // jack_rec records them.
    double loudestOnPorts(int seconds)
    {
        // A number of its own for each recording, so that a file from an earlier call cannot be
        // read in place of one that failed.
        const QString taken = scratch.file(QStringLiteral("ports-%1.wav").arg(++_portRecordings));
        const auto r = rmtest::run("jack_rec", rmtest::jackRecArguments(taken, seconds, {"PortAudio:out_0", "PortAudio:out_1"}));
        // A value below any real level. It cannot pass the threshold of 0.05 in run(), so a
        // recording that failed is not taken for sound.
        if (r.exitCode != 0)
            return -1.0;
        double loudest = 0;
        for (const auto &channel : readChannels(taken))
            for (float v : channel)
                loudest = std::max(loudest, double(std::fabs(v)));
        return loudest;
    }

    // ---- finding and using a control ----
    static QAbstractButton *button(QWidget *w, const QString &name)
    {
        if (!w)
            return nullptr;
        // The object name counts first. The text counts for buttons without a name and for those
        // of a QMessageBox, with the mark of the key taken out: "&Löschen" is found as "Löschen".
        // A named button elsewhere is not found by its text, so a row has to give its name.
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->objectName() == name || (b->objectName().isEmpty() || qobject_cast<QMessageBox *>(w))
                                               && QString(b->text()).remove('&') == name)
                return b;
        return nullptr;
    }
    QKeySequence keyOf(const QString &spec) const
    {
        // A slash tells a command of the key table from a plain key such as "Alt+B". The first
        // slash parts module and command and the rest belongs to the command:
        // "Allgemein/Start/Stopp" is the command "Start/Stopp" of the module "Allgemein".
        if (!spec.contains('/'))
            return QKeySequence(spec);
        const HotKeyList &keys = mt->Settings()->ShortCuts();
        for (int i = 0; i < keys.count(); ++i)
            if (keys.at(i)->Module() == spec.section('/', 0, 0) && keys.at(i)->Command() == spec.section('/', 1))
                return QKeySequence(keys.at(i)->Key());
        // Empty for an unknown command, and the same comes out for a command that has no key.
        // trigger() reports both as "no key".
        return QKeySequence();
    }
    // A key pressed in the active window, as the window system hands it over: shortcuts
    // first, then the widget with the focus.
    static void pressKey(QWidget *w, const QKeySequence &key)
    {
        QWidget *top = w->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        QApplication::processEvents();
        // The key may close and delete the window. The wait below goes through this guarded
        // pointer and ends by itself when the window is gone.
        QPointer<QWidget> window(top);
        // Sent to the native window where there is one, so that the key passes through Qt's
        // shortcut handling. Sent to a widget it is the way for windows that have none yet.
        if (QWindow *handle = top->windowHandle())
            QTest::keyClick(handle, key[0].key(), key[0].keyboardModifiers());
        else
            QTest::keyClick(top, key[0].key(), key[0].keyboardModifiers());
        // A button's key presses it for a moment before it clicks: its click comes once it
        // is up again.
        QElapsedTimer waited;
        waited.start();
        const auto pressed = [&window] {
            if (window)
                for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                    if (b->isDown())
                        return true;
            return false;
        };
        // With a limit, so that a button that stays down cannot hold up the whole table.
        while (pressed() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Uses the control; false when it cannot be used.
    bool trigger(const Row &r, QWidget *w, QString &problem)
    {
        // For a key or an answer to a file dialog, true means that it was sent, not that anything
        // reacted; whether it did is decided from the pictures in run(). For a button it means
        // that it was there, enabled and clicked.
        const QString control = QString::fromUtf8(r.control);
        if (control.startsWith(QLatin1String("key:"))) {
            const QKeySequence key = keyOf(control.mid(4));
            if (key.isEmpty()) {
                problem = "no key " + control.mid(4);
                return false;
            }
            pressKey(w, key);
            return true;
        }
        if (control.startsWith(QLatin1String("save:")) || control == QLatin1String("cancel")) {
            act(w, control);
            return true;
        }
        QAbstractButton *b = button(w, control);
        if (!b) {
            // Not offered at all in this state is as good as disabled.
            if (!(r.effects & Disabled))
                problem = "no such control";
            return false;
        }
        // Leaves the problem text empty: this is the ordinary disabled state, which some rows
        // expect. A row that expected an effect fails because Disabled is seen instead. A button
        // on a settings page that is not showing counts as hidden, which is why prepareDialog()
        // turns to its page first.
        if (!b->isEnabled() || !b->isVisibleTo(w))
            return false;
        b->click();
        return true;
    }

    // ---- one row ----
    void run(const Row &r)
    {
        rmtest::testMadeProgress();
        const DialogKind &k = kindOf(r.dialog);
        const QString what = QStringLiteral("%1 \"%2\" → %3").arg(QString::fromUtf8(k.name), QString::fromUtf8(r.control),
                                                                 QString::fromUtf8(r.receiver));
        strayModals.clear();
        answerFaults.clear();
        _modalClasses.clear();
        _modalsSeen = 0;
        // Two numbers for each command manager, steps to undo at 2 × m and steps to redo after it.
        // They are taken before prepare(), so restore() also takes back the steps the preparation
        // made.
        std::vector<int> base;
        for (CommandManager *m : managers()) {
            base.push_back(m->undoCount());
            base.push_back(m->redoCount());
        }
        prepare(r.prep);

        QString problem;
        bool usable = false, closed = false, reached = false;
        QStringList dialogBefore, dialogAfter;
        Picture before, after;
        _answered.clear();
        // Everything about the window is noted before act() is called, since the answer may close
        // and delete it. The class names and the count are what remains of it for the later
        // comparison.
        const auto actAndNote = [this](QWidget *w, const QString &a) {
            _answered << w;
            ++_modalsSeen;
            _modalClasses << QString::fromLatin1(w->metaObject()->className());
            act(w, a);
        };
        // The control inside its dialog: the dialog's picture around it, then the button that
        // follows, and a dialog still open is left.
        const auto useControl = [&](QWidget *w) {
            // Stays false when a modal dialog never came up; the row then reports that, since the
            // other results say nothing about the control.
            reached = true;
            // A modal dialog exists only from here on. One that is not modal was prepared by run()
            // before its first picture, and doing it again would switch boxes and lists back.
            if (k.modal)
                prepareDialog(r, w);
            dialogBefore = windowState(w);
            // The click may delete the window. From here on it is asked through this pointer,
            // which turns null with it.
            QPointer<QWidget> alive(w);
            usable = trigger(r, w, problem);
            settle();
            // The recording window shows what its recorder did on its next tick.
            if (r.dialog == Dlg::Record)
                QTest::qWait(120);
            // Noted before what follows is done, so that Closes speaks of the control itself. A
            // check box whose row goes on to press "buttonOk" is not counted as having closed the
            // window.
            closed = !alive || !alive->isVisible();
            dialogAfter = windowState(alive);
            // Three forms: "@recording" goes to userStep(), "save:Export/Wirkung.wav" with its
            // colon to act(), and a plain name is a button to click. The first is done even when
            // the dialog has gone, as with OkButton, where the clip is put down in the arranger
            // afterwards; the others need the dialog.
            if (*r.then == '@') {
                userStep(QString::fromUtf8(r.then + 1));
                if (alive && alive->isVisible())
                    dialogAfter = windowState(alive);
            } else if (alive && alive->isVisible() && *r.then) {
                const QString then = QString::fromUtf8(r.then);
                if (then.contains(':'))
                    act(alive, then);
                else if (QAbstractButton *b = button(alive, then))
                    b->click();
                settle();
                if (alive && alive->isVisible())
                    dialogAfter = windowState(alive);
            }
            // Some windows store their settings late. The audio channel window writes
            // ioAdjustTrackNames in its destructor, so the deferred deletions below have to be
            // carried out before the second picture, or that row would see nothing.
            settle();
            // Windows closed for good go now, and say so in what they leave behind.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle();
        };
        // A window that stays open beside the main window can be prepared and looked at from here.
        // The answers are needed for the use of the control alone, not for opening it.
        if (!k.modal) {
            open(r.dialog, r.prep);
            settle();
            QWidget *w = window(r.dialog);
            // The row ends early, but what prepare() has done is still taken back, so that the
            // next row starts from the same state.
            if (!w || !w->isVisible()) {
                report << what + " | the dialog did not open";
                restore(base);
                return;
            }
            prepareDialog(r, w);
            // Taken after the preparation, so that settings applied there and windows opened on
            // the way do not count as effects of the control.
            before = picture(nullptr);
            // One second before the control is used, as something to compare with. Listening takes
            // real time, so it is done for no other rows.
            const double quiet = (r.effects & Sound) ? loudestOnPorts(1) : 0.0;
            {
                // The chain lives in a block of its own and is gone before the second picture is
                // taken.
                AnswerChain chain(parseAnswers(r.answers), actAndNote, what);
                useControl(w);
            }
            after = picture(nullptr);
            // Both halves are needed: silence before, below 0.01, and a level above 0.05 after. A
            // tone that came through all the time would otherwise pass as the work of the button.
            if ((r.effects & Sound) && quiet < 0.01 && loudestOnPorts(2) > 0.05)
                _sound = true;
        } else {
            // Has to be taken before the dialog opens, because open() does not return until it has
            // ended. What the opening and the preparation change therefore lies between the two
            // pictures.
            before = picture(nullptr);
            // The chain in order: the way in, the dialog itself, then what follows it. For the
            // list of unused files this is the clean-up question answered with "Details", the
            // TakeList with "@row", and the question coming back, answered with "Abbruch".
            std::vector<Answer> steps = parseAnswers(k.opening);
            steps.push_back({QString::fromLatin1(k.cls), QStringLiteral("@row")});
            for (const Answer &a : parseAnswers(r.answers))
                steps.push_back(a);
            {
                AnswerChain chain(steps,
                                  [&](QWidget *w, const QString &a) {
                                      // "@row" is no answer but the place where the row's control
                                      // is used. The dialog is put among the answered windows
                                      // without being counted as one the row brought up.
                                      if (a == QLatin1String("@row")) {
                                          _answered << w;
                                          useControl(w);
                                          // Still open (a disabled control): it is left as cancelled.
                                          if (w->isVisible()) {
                                              if (auto *d = qobject_cast<QDialog *>(w))
                                                  d->reject();
                                              else
                                                  w->close();
                                          }
                                      } else {
                                          actAndNote(w, a);
                                      }
                                  },
                                  what);
                // Returns when the last modal window of the chain has closed; everything in the
                // function above has happened by then.
                open(r.dialog, r.prep);
                settle();
            }
            after = picture(nullptr);
        }
        // The dialog's own state was noted while it was open, around the use of the control; the
        // two pictures were taken without it.
        before.dialog = dialogBefore;
        after.dialog = dialogAfter;
        QStringList notes;
        unsigned e = seen(before, after, QString::fromUtf8(r.what), r.effects, notes);
        if (_sound)
            e |= Sound;
        // Cleared as soon as it is read, since it is a member and would otherwise count for the
        // next row as well.
        _sound = false;
        if (closed)
            e |= Closes;
        if (!usable)
            e |= Disabled;
        bool fits;
        // Not usable is right only without a problem text. So a key the table does not know is a
        // fault even in a row that expects Disabled, whereas a button that is not offered at all
        // leaves the text empty and fits.
        if (r.effects & Disabled)
            fits = !usable && problem.isEmpty();
        else {
            // More than the named effects may be seen: File | Closes fits a row that names File.
            // Unchanged is taken out of what must be seen and tested by itself. With Closes |
            // Unchanged a closed window fits, but a closed window and a changed setting do not.
            const unsigned required = r.effects & ~unsigned(Unchanged);
            fits = usable && (e & required) == required;
            if ((r.effects & Unchanged) && (e & (Journal | File | Setting)))
                fits = false;
        }
        // A row can have the right effects and still be reported, when an answer found no use or a
        // window came up that nobody had an answer for.
        QStringList faults;
        if (!reached)
            faults << "the dialog was not reached";
        if (!fits)
            faults << QStringLiteral("seen %1, expected %2").arg(effectNames(e), effectNames(r.effects));
        if (!fits)
            faults << notes;
        if (!problem.isEmpty())
            faults << problem;
        faults << answerFaults;
        if (!strayModals.isEmpty())
            faults << "not answered: " + strayModals.join(", ");
        if (!faults.isEmpty()) {
            QStringList changes;
            // Adds to the report what newly stands in the dialog or the main window, up to six
            // lines, so that a failed row can be judged without running it again.
            for (const QString &l : after.dialog + after.main.view)
                if (!(before.dialog + before.main.view).contains(l))
                    changes << "+ " + l;
            report << QStringLiteral("%1 | %2%3").arg(what, faults.join("; "),
                                                      changes.isEmpty() ? QString() : "\n      " + changes.mid(0, 6).join("\n      "));
        }
        restore(base);
    }

    // The order is part of the bookkeeping: run() stores its counts in this order and restore()
    // finds them again by position. A manager added here is covered by both.
    std::vector<CommandManager *> managers() const
    {
        return {mt->Doc()->ArrangerCmdMgr(), mt->Doc()->ClipBoardCmdMgr(), mt->Doc()->ThirdCmdMgr()};
    }

    // Takes back what the row left: windows, steps, files. A setting stays as the row left
    // it: each row looks at its own.
    void restore(const std::vector<int> &base)
    {
        // Modal windows go first. While one is open its own loop is still running, and the windows
        // behind it do not take input.
        rmtest::ModalWatch::closeEverythingOpen();
        // The recording window goes as at the end of the program: the recording stops and
        // stays on disk, nothing is asked.
        delete mt->recordDialog();
        // A player that still runs would show as playing in the next row, before that row has used
        // its control.
        if (box()->playState() != 0)
            box()->stop(false);
        // The main window stays for the whole test. Menus are left out, since the closing of modal
        // windows at the top has seen to them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != mt.get() && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->close();
        QApplication::processEvents();
        const std::vector<CommandManager *> mgrs = managers();
        // Goes back to the number of steps before the row: with 3 then and 5 now, two steps are
        // undone. The guard ends the loop after 50 rounds if an undo does not bring the count
        // down.
        for (size_t m = 0; m < mgrs.size(); ++m)
            for (int guard = 0; mgrs[m]->undoCount() > base[2 * m] && guard < 50; ++guard)
                mgrs[m]->undo();
        // What the row wrote goes again, in the project and the folders it chose.
        const QStringList folders = {mt->Doc()->ProjectDir(), home.file("DB"), home.file("Export"), home.file("CD-Export"),
                                     templates::settingsDir(), home.path()};
        // Looks at the top level of each folder, not into subfolders. Files on the list from
        // keepFiles() stay, as do logs, .rdd and .pjxset files and the plug-in cache. Wave files
        // in the project folder stay too, apart from Übrig.wav: a Studio.io written there goes, a
        // recording remains.
        for (const QString &dir : folders)
            for (const QString &name : QDir(dir).entryList(QDir::Files))
                if (!_keep.contains(QDir(dir).filePath(name)) && !name.endsWith(".log") && !name.endsWith(".rdd")
                    && !(dir == mt->Doc()->ProjectDir() && name.endsWith(".wav") && name != QLatin1String("Übrig.wav"))
                    && !name.endsWith(".pjxset") && name != QLatin1String("plugins.cache"))
                    QFile::remove(QDir(dir).filePath(name));
        // An empty cutter for the next row. The rows that need a clip there put it in again
        // through cutterWithClip().
        for (int i = 0; i < 2; ++i)
            if (MTClipEditControl *c = cutter(i))
                c->setClip(nullptr);
        // The effect would colour each later render and make the rows that measure the dry level
        // fail, so both racks are emptied by giving their filled slots an empty name.
        for (const ref_ptr<FXStackDoc> &stack : {mt->Doc()->MasterFXStack(), mt->Doc()->Cutter1FXStack()})
            for (const auto &slot : stack->Effects())
                if (!slot->EffectName().isEmpty())
                    slot->setEffectDll(QString());
        arranger()->clearSelection();
        settle();
    }

    // The files that belong to the project and the home from the start.
    void keepFiles()
    {
        // Holds full paths, with hidden files and subfolders. restore() compares them as text with
        // paths it puts together from the folder and the file name, so both sides have to write a
        // path in the same way.
        _keep.clear();
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            _keep << it.next();
    }

    // Every row of the table, with the project loaded.
    void everyRow()
    {
        // Rows do not stop at a fault. Each adds its line to the report and the test fails once at
        // the end, with all the controls that did not do as the table says.
        for (const Row &r : kRows)
            if (onJack(r.dialog) == _jack)
                run(r);
        EXPECT_TRUE(report.isEmpty()) << report.size() << " controls:\n" << qPrintable(report.join('\n'));
    }

    // Every button each dialog really has is in the table, and every key a button carries.
    void tableHoldsEveryButtonAndKey()
    {
        // The other direction from everyRow(): that one goes from the table to the dialogs, this
        // one from the dialogs to the table. A button added to a dialog without a row is found
        // here.
        QStringList missing;
        for (const DialogKind &k : kDialogs) {
            if (onJack(k.id) != _jack)
                continue;
            rmtest::testMadeProgress();
            std::vector<int> base;
            for (CommandManager *m : managers()) {
                base.push_back(m->undoCount());
                base.push_back(m->redoCount());
            }
            // The state its first row asks for, so that the dialog comes up.
            Prep prep = Prep::None;
            // For the marker dialog, for instance, this is Prep::Marker; without it there would be
            // no marker at index 0 for open() to edit.
            for (const Row &r : kRows)
                if (r.dialog == k.id) {
                    prep = r.prep;
                    break;
                }
            prepare(prep);
            QStringList buttons, keys;
            const auto collect = [&](QWidget *w) {
                // Takes the buttons as they really are in the window, hidden and disabled ones
                // included, so rows are needed for these as well. Buttons that are part of a Qt
                // widget are left out.
                for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                    if (partOfQtWidget(b, w))
                        continue;
                    // Of Qt's file dialog only what the program adds below the file list.
                    if (qobject_cast<QFileDialog *>(w) && !b->objectName().endsWith(QLatin1String("CheckBox")))
                        continue;
                    // Compared with Row::control further down, so the name formed here must be one
                    // by which button() finds the same button.
                    buttons << buttonName(b);
                    // A text with "&" gives a button its key by itself: "&Löschen" answers Alt+L,
                    // and the table needs a row "key:Alt+L". The key of a hidden button does not
                    // work and needs none.
                    if (!b->shortcut().isEmpty() && b->isVisibleTo(w))
                        keys << b->shortcut().toString();
                }
                // The window's own key table.
                for (QShortcut *sc : w->findChildren<QShortcut *>())
                    if (sc->parent() == w && sc->isEnabled())
                        keys << sc->key().toString();
            };
            if (!k.modal) {
                open(k.id, prep);
                settle();
                QWidget *w = window(k.id);
                if (!w) {
                    missing << QString::fromUtf8(k.name) + ": did not open";
                    continue;
                }
                collect(w);
            } else {
                // The same chain as in run(), ending with "@look": the dialog is read, not used.
                std::vector<Answer> steps = parseAnswers(k.opening);
                steps.push_back({QString::fromLatin1(k.cls), QStringLiteral("@look")});
                _answered.clear();
                AnswerChain chain(steps,
                                  [&](QWidget *w, const QString &a) {
                                      _answered << w;
                                      if (a == QLatin1String("@look")) {
                                          collect(w);
                                          // Closing everything ends the modal loops, and only then
                                          // does open() below come back.
                                          rmtest::ModalWatch::closeEverythingOpen();
                                      } else {
                                          act(w, a);
                                      }
                                  },
                                  QString::fromUtf8(k.name));
                open(k.id, prep);
                settle();
            }
            for (const QString &b : buttons) {
                bool known = false;
                // Buttons are matched by window class, not by id. A CreateTakeDialog is opened in
                // two ways, and a button that has a row under either of them counts as known for
                // both.
                for (const Row &r : kRows)
                    known = known || (QString::fromLatin1(kindOf(r.dialog).cls) == QLatin1String(k.cls)
                                      && QString::fromUtf8(r.control) == b);
                if (!known)
                    missing << QStringLiteral("%1: button \"%2\"").arg(QString::fromUtf8(k.name), b);
            }
            for (const QString &key : keys) {
                bool known = false;
                // Keys are matched by the dialog's own id, as the same window may answer different
                // keys depending on how it was opened. Both sides are compared as key sequences,
                // so a row that names a command of the key table matches the key that command has
                // at the moment.
                for (const Row &r : kRows) {
                    const QString control = QString::fromUtf8(r.control);
                    known = known || (r.dialog == k.id && control.startsWith(QLatin1String("key:"))
                                      && keyOf(control.mid(4)) == QKeySequence(key));
                }
                if (!known)
                    missing << QStringLiteral("%1: key %2").arg(QString::fromUtf8(k.name), key);
            }
            restore(base);
        }
        EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join('\n'));
    }

    // Full paths of the files restore() must not delete; filled once by keepFiles().
    QStringList _keep;
    // One entry for each row that failed, with the effects seen and expected. Empty means that the
    // table holds.
    QStringList report;
    // Set by run() from the two recordings of the output ports, because the comparison of the
    // pictures knows nothing of sound.
    bool _sound = false;
    // Counts the recordings of the output ports, for file names of their own.
    int _portRecordings = 0;
};

// With _jack left false this covers all the dialogs but the recording window.
TEST_F(DialogButtons, EveryButtonKeyAndMenuEntryOfEveryDialogShowsItsEffectOrIsDisabled)
{
    everyRow();
}

// Guards the table itself, so that the test above cannot pass by having no row for a control.
TEST_F(DialogButtons, TheTableHoldsEveryButtonAndKeyOfEveryDialog)
{
    tableHoldsEveryButtonAndKey();
}

// ---- the recording window, on a JACK server with the dummy driver ----

RM_OWN_PROCESS("RecordingWindowButtons",
               "starts a JACK server, which PortAudio finds only when it starts, and makes it the default server of the process");

// The server is stopped at exit, by a handler registered before PortAudio starts, so that it
// runs after PortAudio has ended (its JACK layer fails when it ends after the server).
qint64 g_recordServerPid = 0;
// Global like the process id, since an exit handler takes no arguments. Set once in a process,
// together with the start of the server; the second test finds the same server under it.
QString g_recordServerName;

// Asks the server to end, gives it up to 100 × 50 ms = 5 s, kills it if it is still there and
// waits up to 5 s again. What it left behind is removed at the end, when it no longer uses it.
void stopRecordServerAtExit()
{
    // Nothing was started. The test matters: kill() with 0 or a negative number does not mean one
    // process but a whole group.
    if (g_recordServerPid <= 0)
        return;
    const pid_t pid = pid_t(g_recordServerPid);
    ::kill(pid, SIGTERM);
    // Signal 0 is not delivered; it only tells whether the process exists. The server was started
    // detached and is not a child that could be waited for.
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    if (::kill(pid, 0) == 0)
        ::kill(pid, SIGKILL);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    rmtest::removeJackLeftovers(g_recordServerName, g_recordServerPid);
}

// Runs the rows of the recording window from the same table, with real audio in place of a player
// that only keeps its state. The order is strict: the server runs, the process is pointed at it,
// PortAudio starts in beforeEditor(), and only then the editor.
class RecordingWindowButtons : public DialogButtons {
protected:
    void SetUp() override
    {
        // Asked before anything is started, so that a machine without these programs skips the
        // suite and leaves nothing running.
        if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_wait") || !rmtest::haveTool("jack_metro")
            || !rmtest::haveTool("jack_connect") || !rmtest::haveTool("jack_rec") || !rmtest::haveTool("jack_lsp") || !rmtest::haveTool("sox"))
            GTEST_SKIP() << "jackd, its tools or sox is missing";
        // One server serves all tests of the process, because PortAudio looks for it only when it
        // starts. The process id in the name keeps two test processes on one machine apart.
        if (g_recordServerPid == 0) {
            g_recordServerName = QStringLiteral("rmtest-rec-%1").arg(QCoreApplication::applicationPid());
            QProcess server;
            server.setProgram("jackd");
            // Rate and block size are the same numbers that beforeEditor() writes into the
            // settings; change them in both places.
            server.setArguments({"-n", g_recordServerName, "-d", "dummy", "-r", "48000", "-p", "256"});
            server.setStandardOutputFile(QProcess::nullDevice());
            server.setStandardErrorFile(QProcess::nullDevice());
            ASSERT_TRUE(server.startDetached(&g_recordServerPid));
            // Handlers run in the reverse order of their registration. This one goes in before
            // beforeEditor() lets PortAudio start, and so runs after PortAudio's own.
            std::atexit(&stopRecordServerAtExit);
        }
        ASSERT_TRUE(rmtest::useJackServer(g_recordServerName)) << "the JACK server does not answer";
        _jack = true;
        // A program of its own for the patch bay the window's setup button starts.
        _path = qgetenv("PATH");
        // Comes last, because it calls beforeEditor(), which needs the running server and the
        // search path noted above.
        DialogButtons::SetUp();
    }

    // A tone on both inputs of the editor's client, as a microphone gives.
    void connectTone() override
    {
        // A tone that still sounds is used again and only connected anew.
        if (tone.state() == QProcess::NotRunning) {
            // A name of its own each time: a client killed before keeps its name a while.
            static int tones = 0;
            _toneName = QStringLiteral("rmton%1").arg(++tones);
            tone.setProgram("jack_metro");
            // Sixty beats a minute of 900 ms each, at 1000 Hz and half of full level: in every
            // second the tone is silent for a tenth at most, so a recording of one or two seconds
            // is bound to catch it.
            tone.setArguments({"-n", _toneName, "-b", "60", "-D", "900", "-f", "1000", "-A", "0.5"});
            tone.setStandardOutputFile(QProcess::nullDevice());
            tone.setStandardErrorFile(QProcess::nullDevice());
            rmtest::endWithThisProcess(tone);
            tone.start();
            ASSERT_TRUE(tone.waitForStarted(5000));
        }
        // jack_metro names its port after the tempo, so this text follows the number given with
        // -b.
        const QString port = _toneName + QStringLiteral(":60_bpm");
        QStringList inputs;
        // The input ports appear when the editor opens its stream, which may be after this call.
        // The list is read afresh each time until there are two of them.
        EXPECT_TRUE(waitFor([&inputs] {
            inputs.clear();
            for (const QByteArray &line : rmtest::run("jack_lsp", {}).out.split('\n'))
                if (line.startsWith("PortAudio") && line.contains(":in_"))
                    inputs << QString::fromUtf8(line);
            return inputs.size() >= 2;
        })) << "the editor has no inputs on the server";
        // Takes the two listed last when there are more. The connection is tried again until it
        // succeeds, as a port that is listed may not take one at once.
        for (const QString &in : inputs.mid(inputs.size() - 2))
            EXPECT_TRUE(waitFor([&port, &in] { return rmtest::run("jack_connect", {port, in}).exitCode == 0; }))
                << "the tone does not reach " << qPrintable(in);
    }
    void TearDown() override
    {
        // The tone ends before the editor does. This runs after a skipped SetUp as well, when no
        // tone was ever started.
        if (tone.state() != QProcess::NotRunning) {
            tone.kill();
            tone.waitForFinished(5000);
        }
        DialogButtons::TearDown();
        // Empty when SetUp was skipped before it read the variable; there is nothing to put back
        // then.
        if (!_path.isEmpty())
            qputenv("PATH", _path);
    }
    // Called by DialogButtons::SetUp() when the home folder exists and the editor does not yet:
    // both are needed, the first for the scripts, the second so that the editor finds its sound
    // card in the settings.
    void beforeEditor() override
    {
        const QString bin = home.file("bin");
        QDir().mkpath(bin);
        // Scripts in place of the two mixer programs. Whichever of them is started leaves a file
        // "started" beside itself, which is the effect the row for deviceSetupButton asks for, and
        // no real program comes up.
        for (const char *program : {"pavucontrol", "qjackctl"}) {
            const QString path = bin + '/' + QLatin1String(program);
            rmtest::writeAll(path, "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Their folder goes to the front of the search path, so they are found before programs of
        // the same name that the machine has.
        qputenv("PATH", (bin + ':').toUtf8() + _path);
        // The devices of the JACK server; PortAudio opens its client on it as it starts, one
        // test process at a time.
        setAudioDeviceInfo(nullptr);
        {
            // Lives for this block alone. The first question for the number of devices is what
            // makes PortAudio start, so it has to be asked in here.
            rmtest::JackClientOpening opening;
            (void)audioDeviceInfo().deviceCount();
        }
        // The settings want the number of a device, which depends on what PortAudio lists; so it
        // is looked up by its name. It stays −1 when there is none, and the suite fails here and
        // not later with a silent recording.
        int system = -1;
        for (int d = 0; d < audioDeviceInfo().deviceCount(); ++d)
            if (audioDeviceInfo().deviceName(d) == QLatin1String("system"))
                system = d;
        ASSERT_GE(system, 0) << "the JACK server offers no device \"system\"";
        // Puts in the engine of the real program, without which the recorder would have no audio
        // to take in.
        setProjectEngineFactory(&createApplicationEngine);
        settings([system](MTSettings &s) {
            s.audioDeviceConfig.inputDevice = system;
            s.audioDeviceConfig.outputDevice = system;
            s.audioDeviceConfig.sampleRate = 48000;
            s.audioDeviceConfig.framesPerBuffer = 256;
        });
    }

    // Outlives connectTone(), so that the tone goes on while the row records or listens.
    QProcess tone;
    // Kept beside the process, because a later call that finds the tone running still has to name
    // its port.
    QString _toneName;
    // The search path as it was before beforeEditor() put its folder in front.
    QByteArray _path;
};

// The same loop as for the other dialogs; _jack makes it take the recording rows.
TEST_F(RecordingWindowButtons, EveryButtonAndKeyOfTheRecordingWindowShowsItsEffectOrIsDisabled)
{
    everyRow();
}

// Also reads the window's own key table, whose commands are reached by keys that no button
// carries.
TEST_F(RecordingWindowButtons, TheTableHoldsEveryButtonAndKeyOfTheRecordingWindow)
{
    tableHoldsEveryButtonAndKey();
}

} // namespace
