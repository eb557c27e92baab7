#pragma once
// The windows of neighbouring subsystems that the main controller creates: the marker
// dialog, the recording window, the undo history, the one-line text request and the take
// list. Each class here is the window's interface as the main controller uses it: its
// object names, its signals and the calls made on it. The forms behind them are plain
// until the subsystems that own them fill them in; the main controller makes every one
// through the factory below, which tests fill with their own stand-ins.

#include "basic/ref_ptr.h"
#include "dialogs/history/UndoRedoList.h"
#include "dialogs/marker/MTMarkerDialog.h"
#include "dialogs/request/RequestTextDialog.h"
#include "basic/types.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/markers/TextMarkerList.h"
#include "recording/RecordDialog.h"
#include "cutter/TakeList.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class ClipDoc;
class CommandManager;
class MarkerListParent;
class MT;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TextMarkerList;
class RecorderSettings;

// How the main controller makes these windows. Each function gets the arguments the
// window's constructor takes; a null function means the plain window above.
struct ToolWindowFactory {
    std::function<MTMarkerDialog *(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)> markerDialog;
    std::function<RecordDialog *(const QString &caption, QWidget *parent, const char *name, Qt::WindowFlags flags)>
        recordDialog;
    std::function<UndoRedoList *(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)> undoRedoList;
    std::function<RequestTextDialog *(QWidget *parent)> requestTextDialog;
    std::function<TakeList *(QWidget *parent)> takeList;
};

// The factory in force; installing one returns the previous one.
const ToolWindowFactory &toolWindowFactory();
ToolWindowFactory setToolWindowFactory(ToolWindowFactory factory);

MTMarkerDialog *makeMarkerDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags);
RecordDialog *makeRecordDialog(const QString &caption, QWidget *parent, const char *name, Qt::WindowFlags flags);
UndoRedoList *makeUndoRedoList(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags);
RequestTextDialog *makeRequestTextDialog(QWidget *parent);
TakeList *makeTakeList(QWidget *parent);
