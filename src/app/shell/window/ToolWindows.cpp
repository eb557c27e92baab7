/*
 * Makes the main controller's tool windows through a replaceable set of functions. One factory is
 * shared by the whole process: setToolWindowFactory exchanges it, and each make function looks up
 * its own entry there at the moment of the call. A newly installed factory thus affects windows
 * made afterwards, not those already open.
 */
#include "app/shell/window/ToolWindows.h"

#include "doc/command/CommandManager.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/markers/TextMarkerList.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

ToolWindowFactory &installed()
{
    // Built on first use with empty functions, so until a factory is installed the plain windows
    // are made.
    static ToolWindowFactory factory;
    return factory;
}

} // namespace

// ---- factory ----

const ToolWindowFactory &toolWindowFactory()
{
    return installed();
}

ToolWindowFactory setToolWindowFactory(ToolWindowFactory factory)
{
    // After the swap the parameter holds the former factory, so a caller can put it back later.
    std::swap(installed(), factory);
    return factory;
}

MTMarkerDialog *makeMarkerDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
{
    const auto &f = installed().markerDialog;
    return f ? f(parent, name, modal, flags) : new MTMarkerDialog(parent, name, modal, flags);
}

RecordDialog *makeRecordDialog(const QString &caption, QWidget *parent, const char *name, Qt::WindowFlags flags)
{
    const auto &f = installed().recordDialog;
    return f ? f(caption, parent, name, flags) : new RecordDialog(caption, parent, name, flags);
}

UndoRedoList *makeUndoRedoList(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
{
    const auto &f = installed().undoRedoList;
    return f ? f(parent, name, modal, flags) : new UndoRedoList(parent, name, modal, flags);
}

RequestTextDialog *makeRequestTextDialog(QWidget *parent)
{
    const auto &f = installed().requestTextDialog;
    return f ? f(parent) : new RequestTextDialog(parent);
}

TakeList *makeTakeList(QWidget *parent)
{
    const auto &f = installed().takeList;
    return f ? f(parent) : new TakeList(parent);
}
