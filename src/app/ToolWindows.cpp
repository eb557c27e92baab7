/*
 * Builds the marker and take-list dialogs and creates tool windows through one replaceable
 * factory. Each make function calls the matching hook of the shared factory if it is set and
 * otherwise constructs the standard class, so windows can be replaced one by one. The marker
 * dialog edits no marker itself: setMarker binds it to an owner, a list and an index, and its
 * edits leave as signals carrying that binding.
 */
#include "app/ToolWindows.h"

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
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The function-local static is constructed on first use, so a caller running during static
// initialisation finds it ready too. The reference is writable because setToolWindowFactory swaps
// its contents.
ToolWindowFactory &installed()
{
    static ToolWindowFactory factory;
    return factory;
}

void applyFlags(QDialog *dialog, const char *name, bool modal, Qt::WindowFlags flags)
{
    if (name)
        dialog->setObjectName(QString::fromUtf8(name));
    dialog->setModal(modal);
    // setWindowFlags replaces the whole set, so zero is skipped to keep the flags QDialog chose
    // itself.
    if (flags)
        dialog->setWindowFlags(flags);
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

// ---- marker dialog ----

MTMarkerDialog::MTMarkerDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent)
{
    applyFlags(this, name, modal, flags);
    setWindowTitle(tr("Marker"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Beschreibung:"), this), 0, 0);
    markerDescription = new QLineEdit(this);
    markerDescription->setObjectName(QStringLiteral("markerDescription"));
    grid->addWidget(markerDescription, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Position:"), this), 1, 0);
    markerPosition = new QLineEdit(this);
    markerPosition->setObjectName(QStringLiteral("markerPosition"));
    grid->addWidget(markerPosition, 1, 1, 1, 2);
    boxMIDIEvents = new QGroupBox(tr("MIDI-Ereignisse"), this);
    boxMIDIEvents->setObjectName(QStringLiteral("boxMIDIEvents"));
    auto *midi = new QHBoxLayout(boxMIDIEvents);
    markerCommand = new QLineEdit(boxMIDIEvents);
    markerCommand->setObjectName(QStringLiteral("markerCommand"));
    midi->addWidget(markerCommand);
    grid->addWidget(boxMIDIEvents, 2, 0, 1, 3);
    deleteMarkerButton = button(tr("&Löschen"), "deleteMarkerButton", this);
    buttonOk = button(tr("&OK"), "buttonOk", this);
    grid->addWidget(deleteMarkerButton, 3, 0);
    grid->addWidget(buttonOk, 3, 2);

    // editingFinished comes on Return or loss of focus, not on each keystroke, so one edit is sent
    // as a whole. An index of -1 means unbound and sends nothing.
    connect(markerDescription, &QLineEdit::editingFinished, this, [this] {
        if (_index >= 0)
            emit setMarkerText(_owner, _list, _index, markerDescription->text());
    });
    connect(markerCommand, &QLineEdit::editingFinished, this, [this] {
        if (_index >= 0)
            emit setMarkerCommand(_owner, _list, _index, markerCommand->text());
    });
    // Only the request is sent; the fields and the binding stay as they are here until setMarker
    // is called again.
    connect(deleteMarkerButton, &QPushButton::clicked, this, [this] {
        if (_index >= 0)
            emit deleteMarker(_owner, _list, _index);
    });
}

MTMarkerDialog::~MTMarkerDialog() = default;

// Binds the dialog in two steps: a negative index drops the list, then an index outside the list
// becomes -1. With three markers, index 2 binds, index 3 gives -1 with the list still held, and
// index -1 gives -1 without a list. A null list is accepted and leaves the dialog unbound.
void MTMarkerDialog::setMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index)
{
    _owner = owner;
    _list = index >= 0 ? list : ref_ptr<TextMarkerList>();
    _index = _list && index < _list->Count() ? index : -1;
    const TextMarker *marker = _index >= 0 ? _list->Marker(_index) : nullptr;
    // setText does not raise editingFinished, so filling the fields sends no change back to the
    // owner.
    markerDescription->setText(marker ? marker->Text() : QString());
    markerCommand->setText(marker ? marker->Command() : QString());
    markerPosition->setText(marker ? QString::number(marker->Locator()) : QString());
    // Unbound, nothing can be edited, but the dialog can still be closed.
    for (QWidget *w : {static_cast<QWidget *>(markerDescription), static_cast<QWidget *>(markerPosition),
                       static_cast<QWidget *>(markerCommand), static_cast<QWidget *>(deleteMarkerButton)})
        w->setEnabled(marker != nullptr);
}

// ---- take list ----

TakeList::TakeList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TakeList"));
    auto *box = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    box->addWidget(list);
    auto *ok = button(tr("&OK"), "buttonOk", this);
    box->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

TakeList::~TakeList() = default;

void TakeList::setList(const QStringList &paths)
{
    // addItems appends, so the old rows must go first; an empty path list leaves the dialog
    // without rows.
    list->clear();
    list->addItems(paths);
}

// ---- factory ----

const ToolWindowFactory &toolWindowFactory()
{
    // This is a reference to the live factory, so a later setToolWindowFactory changes what a
    // holder sees through it.
    return installed();
}

ToolWindowFactory setToolWindowFactory(ToolWindowFactory factory)
{
    // After the swap the parameter holds the former factory; returning it lets a caller put it
    // back later.
    std::swap(installed(), factory);
    return factory;
}

MTMarkerDialog *makeMarkerDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
{
    // An empty hook selects the standard dialog. That one belongs to parent through Qt's object
    // tree; with a null parent the caller has to delete it.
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
