// The pages "Tastatur" and "MIDI" of the settings dialog: key and MIDI bindings, their
// conflicts, capture, files and the clipboard table.

#include "dialogs/settings/SettingsDialog.h"

#include "basic/UserInterface.h"
#include "dialogs/settings/SettingsForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace settingsform;

namespace {

// Each row knows its binding, so that no translation of its texts can lose it.
constexpr int kBindingRole = Qt::UserRole + 1;

// Reads back the pointer that rebuild() stored in column 0. A null item gives nullptr, so callers
// can pass currentItem() directly, even when no row is selected. The pointer is only as good as
// the HotKey it refers to: when a list's bindings are replaced, its rows must be rebuilt before
// this is called on them again.
HotKey *bindingOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<HotKey *>(item->data(0, kBindingRole).value<quintptr>()) : nullptr;
}

// Compares the raw module names, not translatedModule(), so the result does not depend on the
// language of the program. conflictIn() checks a binding of one of these four modules against the
// whole list, because its key is not confined to one window.
bool isGlobalModule(const QString &module)
{
    return module == QLatin1String("Hauptfenster") || module == QLatin1String("Allgemein") || module == QLatin1String("Ansicht")
           || module == QLatin1String("Dialoge");
}

// Returns the first other binding that competes for the key, or nullptr. The stages run from the
// binding's own surroundings to the modules that compete with every binding. For a binding in
// "Aufnahme" the search covers "Aufnahme", "Hauptfenster" and "Dialoge", but not "Allgemein" or
// "Ansicht". The binding itself is handed to each search so that it can be left out.
HotKey *conflictIn(const HotKeyList &list, const HotKey *binding, const QString &key)
{
    // Many commands may have no key at all; without this exit they would count as conflicts of
    // each other.
    if (key.isEmpty())
        return nullptr;
    // With no command selected there is no own module to search, so only "Hauptfenster" and
    // "Dialoge" are checked below.
    if (binding) {
        HotKey *hit = isGlobalModule(binding->Module()) ? list.findKeyConflict(key, binding)
                                                        : list.findKeyConflictInModule(key, binding, binding->Module());
        if (hit)
            return hit;
    }
    if (HotKey *hit = list.findKeyConflictInModule(key, binding, QStringLiteral("Hauptfenster")))
        return hit;
    // "Aufnahme" may use the same keys as "Allgemein" and "Ansicht", so a match there is not
    // reported for it.
    if (binding && binding->Module() != QLatin1String("Aufnahme")) {
        for (const char *module : {"Allgemein", "Ansicht"})
            if (HotKey *hit = list.findKeyConflictInModule(key, binding, QLatin1String(module)))
                return hit;
    }
    return list.findKeyConflictInModule(key, binding, QStringLiteral("Dialoge"));
}

// Both pages use the same two-column list: the command, by which it is sorted at first, and its
// key or MIDI message. The columns are filled later by rebuild().
QTreeWidget *bindingList(QWidget *parent, const char *name, const QString &keyColumn, const QString &tip)
{
    auto *list = named(new QTreeWidget(parent), name, tip);
    list->setColumnCount(2);
    list->setHeaderLabels({SettingsDialog::tr("Kommando"), keyColumn});
    list->setRootIsDecorated(false);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // By default the header stretches its last section; that would override the fit to contents
    // set for column 1 and take width from the command column.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return list;
}

// A label takes no focus by default. ClickFocus lets the user arm the field with a click, and
// keyPressEvent() captures keys only while NewKeyText has that focus.
QLabel *captureLabel(QWidget *parent, const char *name, const QString &tip)
{
    auto *l = named(new QLabel(parent), name, tip);
    l->setCursor(Qt::CrossCursor);
    l->setFocusPolicy(Qt::ClickFocus);
    l->setFrameShape(QFrame::StyledPanel);
    // The white Window colour set below is painted only if the label fills its own background.
    l->setAutoFillBackground(true);
    l->setMinimumHeight(24);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    return l;
}

// Makes one row for each binding and stores the address of the binding in it. It has to run after
// each change that may replace the bindings in the list, since old rows would keep pointers to the
// former ones. For a new key on an existing binding, updateKeyRow() and updateMidiRow() suffice.
void rebuild(QTreeWidget *list, const HotKeyList &keys, bool midi)
{
    // With sorting off the rows go in as one block; switching it on again at the end sorts once by
    // the column the user has chosen.
    list->setSortingEnabled(false);
    list->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(keys.count());
    for (int i = 0; i < keys.count(); ++i) {
        HotKey *key = keys.at(i);
        auto *row = new QTreeWidgetItem({midi ? SettingsDialog::midiBindingText(*key) : SettingsDialog::keyBindingText(*key),
                                         midi ? key->Key() : key->keyText()});
        // The pointer travels as an integer, which QVariant can hold without registering a type.
        // bindingOf() must read it with the same type, role and column.
        row->setData(0, kBindingRole, QVariant::fromValue(quintptr(key)));
        rows.append(row);
    }
    list->addTopLevelItems(rows);
    list->setSortingEnabled(true);
}

// Looks for an exact match in column 0, so the text must come from the same function that built
// the rows, keyBindingText() or midiBindingText(). An empty button or "Kein Kommando im Konflikt"
// matches no row, and the press then does nothing.
void jumpTo(QTreeWidget *list, const QString &text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *row = list->topLevelItem(i); row->text(0) == text) {
            list->setCurrentItem(row);
            list->scrollToItem(row);
            return;
        }
}

// Builds a plain text table in the order of the list, not in the order sorted on the page. Columns
// line up only in a fixed-width font.
QString tableText(const HotKeyList &keys, bool midi)
{
    const auto line = [](const QString &a, const QString &b, const QString &c) {
        // Negative widths pad on the right: "Ansicht" gets five spaces to reach 12 characters.
        // Longer texts are not cut and push the rest of their line to the right.
        return QStringLiteral("%1 %2 %3\n").arg(a, -12).arg(b, -40).arg(c);
    };
    QString text = line(SettingsDialog::tr("Modul"), SettingsDialog::tr("Kommando"),
                        midi ? SettingsDialog::tr("MIDI-Nachricht") : SettingsDialog::tr("Taste"));
    text += QString(64, QLatin1Char('-')) + QLatin1Char('\n');
    for (int i = 0; i < keys.count(); ++i) {
        const HotKey *k = keys.at(i);
        text += line(k->translatedModule(), midi ? SettingsDialog::translateMidiCommand(k->translatedCommand()) : k->translatedCommand(),
                     midi ? k->Key() : k->keyText());
    }
    return text;
}

} // namespace

// The row text and the caption of the conflict button both come from here, which is what lets
// jumpTo() find the row. findKeyBinding() takes the text apart again at the colon and relies on
// exactly one space after it.
QString SettingsDialog::keyBindingText(const HotKey &key)
{
    return key.translatedModule() + QStringLiteral(": ") + key.translatedCommand();
}

QString SettingsDialog::midiBindingText(const HotKey &key)
{
    return key.translatedModule() + QStringLiteral(": ") + translateMidiCommand(key.translatedCommand());
}

// Replaces known German words inside a command and leaves the rest, such as the track number, as
// it is. Without a loaded translation the text comes back unchanged. The search is case-sensitive:
// "Lautstärke" does not occur in "Aufnahmelautstärke", but "Aufnahme" does, so it has to stay
// behind that word in the table.
QString SettingsDialog::translateMidiCommand(const QString &command)
{
    QString text = command;
    // The arranger builds its per-track commands from these words and a number. The
    // longer word goes before the one it contains, so each is replaced whole.
    static const char *const words[] = {
        QT_TRANSLATE_NOOP("HotKey", "Spur"),  QT_TRANSLATE_NOOP("HotKey", "Aufnahmelautstärke"),
        QT_TRANSLATE_NOOP("HotKey", "Lautstärke"), QT_TRANSLATE_NOOP("HotKey", "Balance"),
        QT_TRANSLATE_NOOP("HotKey", "Stumm"), QT_TRANSLATE_NOOP("HotKey", "Solo"),
        QT_TRANSLATE_NOOP("HotKey", "Aufnahme")};
    for (const char *word : words) {
        // The words contain umlauts, so they are decoded as UTF-8; translate() gets the undecoded
        // word as its lookup key.
        const QString source = QString::fromUtf8(word);
        if (text.contains(source))
            text.replace(source, QCoreApplication::translate("HotKey", word));
    }
    return text;
}

// Creates the widgets that the other key methods use through members, so it must run before
// readBindings() or any slot of this page.
QWidget *SettingsDialog::buildKeysPage()
{
    auto *page = named(new QWidget, "keysTabPage");
    CommandlistBox = bindingList(page, "CommandlistBox", tr("zugewiesene Taste"), tr("Liste der Kommandos"));
    KeylistBox = named(new QListWidget(page), "KeylistBox", tr("Aktuell zugewiesene Taste"));
    KeylistBox->setMaximumHeight(48);
    NewKeyText = captureLabel(page, "NewKeyText", tr("Neu zuzuweisende Taste"));
    AssignKeyBtn = button(page, "AssignKeyBtn", tr("Zuweisen"), tr("Neues Tastenkürzel eintragen."));
    // Has no caption yet: keyPressEvent() writes the conflicting command on it, and
    // AssignedCommandPressed() reads it back as the target of the jump.
    AssignedCommandBtn = button(page, "AssignedCommandBtn", QString(), tr("zum Konfliktkommando springen"));
    AssignedCommandBtn->setWhatsThis(tr("Es besteht ein Konflikt mit einem anderen Kommando. Drücken des Knopfes springt zu diesem Kommando."));
    keysToClipboardButton = button(page, "keysToClipboardButton", tr("Kommandoliste in die Zwischenablage"),
                                   tr("Kommandoliste als Text in die Zwischenablage legen."));
    keysExportButton = button(page, "keysExportButton", tr("Exportieren..."), tr("Kommandoliste in Datei speichern."));
    keysImportButton = button(page, "keysImportButton", tr("Importieren..."), tr("Kommandoliste aus Datei laden."));

    auto *grid = new QGridLayout(page);
    grid->addWidget(CommandlistBox, 0, 0, 1, 3);
    grid->addWidget(label(page, tr("Zugewiesene Taste"), KeylistBox), 1, 0);
    grid->addWidget(KeylistBox, 1, 1, 1, 2);
    grid->addWidget(label(page, tr("Neue Taste")), 2, 0);
    grid->addWidget(NewKeyText, 2, 1);
    grid->addWidget(AssignKeyBtn, 2, 2);
    grid->addWidget(label(page, tr("Kommando mit Konflikt"), AssignedCommandBtn), 3, 0);
    grid->addWidget(AssignedCommandBtn, 3, 1, 1, 2);
    auto *files = new QHBoxLayout;
    files->addWidget(keysToClipboardButton);
    files->addStretch(1);
    files->addWidget(keysImportButton);
    files->addWidget(keysExportButton);
    grid->addLayout(files, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    // The signal passes the new and the previous row; the lambda takes only the new one, which is
    // null when the list loses its current row.
    connect(CommandlistBox, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { CommandSelected(item); });
    connect(AssignKeyBtn, &QPushButton::clicked, this, &SettingsDialog::KeyAssignPressed);
    connect(AssignedCommandBtn, &QPushButton::clicked, this, &SettingsDialog::AssignedCommandPressed);
    connect(keysImportButton, &QPushButton::clicked, this, &SettingsDialog::importKeys);
    connect(keysExportButton, &QPushButton::clicked, this, &SettingsDialog::exportKeys);
    connect(keysToClipboardButton, &QPushButton::clicked, this, &SettingsDialog::setClipboardFromKeys);
    // Needed for Tab alone, which would otherwise move the focus before a key press handler saw
    // it; see eventFilter().
    NewKeyText->installEventFilter(this);
    return page;
}

// Counterpart of buildKeysPage() for MIDI. The message field needs no event filter, because
// timeout() fills it from the host instead of from key presses.
QWidget *SettingsDialog::buildMidiPage()
{
    auto *page = named(new QWidget, "MIDIPage");
    MIDIInputDevice = combo(page, "MIDIInputDevice");
    // This entry must stay at index 0: writeBindings() and MIDIDeviceActivated() treat index 0 as
    // no device and pass on an empty name instead of the caption.
    MIDIInputDevice->addItem(tr("keine MIDI-Steuerung"));
    MIDIInputDevice->addItems(_host->midiInputNames());
    if (_host->midiDeviceCount() > 1)
        MIDIInputDevice->addItem(QCoreApplication::translate("MT", "alle MIDI-Geräte")); // the name MidiConnection knows
    MIDICommandlistBox = bindingList(page, "MIDICommandlistBox", tr("zugewiesene MIDI-Nachricht"), tr("Kommandoliste"));
    MIDIKeylistBox = named(new QListWidget(page), "MIDIKeylistBox", tr("Aktuell zugewiesenes Kommando"));
    MIDIKeylistBox->setMaximumHeight(48);
    MIDINewKeyText = captureLabel(page, "MIDINewKeyText", tr("Zuletzt eingegangenes Midikommando."));
    MIDIAssignKeyBtn = button(page, "MIDIAssignKeyBtn", tr("Zuweisen"), tr("Zuletzt eingegangenes Midikommando zuweisen."));
    MIDIUnassignKeyBtn = button(page, "MIDIUnassignKeyBtn", tr("Löschen"), tr("Zuweisung leeren"));
    MIDIAssignedCommandBtn = button(page, "MIDIAssignedCommandBtn", QString(), tr("zum Konfliktkommando springen"));
    MIDIAssignedCommandBtn->setWhatsThis(tr("Es besteht ein Konflikt mit einem anderen Kommando. Drücken des Knopfes springt zu diesem Kommando."));
    MIDIkeysImportButton = button(page, "MIDIkeysImportButton", tr("Importieren..."), tr("Kommandoliste aus Datei laden."));
    MIDIkeysExportButton = button(page, "MIDIkeysExportButton", tr("Exportieren..."), tr("Kommandoliste in Datei speichern."));
    MIDIkeysToClipboardButton = button(page, "MIDIkeysToClipboardButton", tr("Kommando-Liste in die Zwischenablage"),
                                       tr("Kommandoliste als Text in die Zwischenablage legen."));

    auto *grid = new QGridLayout(page);
    grid->addWidget(label(page, tr("MIDI-Eingabegerät"), MIDIInputDevice), 0, 0);
    grid->addWidget(MIDIInputDevice, 0, 1, 1, 3);
    grid->addWidget(MIDICommandlistBox, 1, 0, 1, 4);
    grid->addWidget(label(page, tr("Zugewiesene MIDI-Nachricht"), MIDIKeylistBox), 2, 0);
    grid->addWidget(MIDIKeylistBox, 2, 1, 1, 3);
    grid->addWidget(label(page, tr("Letzte MIDI-Nachricht")), 3, 0);
    grid->addWidget(MIDINewKeyText, 3, 1);
    grid->addWidget(MIDIAssignKeyBtn, 3, 2);
    grid->addWidget(MIDIUnassignKeyBtn, 3, 3);
    grid->addWidget(label(page, tr("Kommando mit Konflikt"), MIDIAssignedCommandBtn), 4, 0);
    grid->addWidget(MIDIAssignedCommandBtn, 4, 1, 1, 3);
    auto *files = new QHBoxLayout;
    files->addWidget(MIDIkeysToClipboardButton);
    files->addStretch(1);
    files->addWidget(MIDIkeysImportButton);
    files->addWidget(MIDIkeysExportButton);
    grid->addLayout(files, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    connect(MIDICommandlistBox, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { MIDICommandSelected(item); });
    connect(MIDIAssignKeyBtn, &QPushButton::clicked, this, &SettingsDialog::MIDIKeyAssignPressed);
    connect(MIDIUnassignKeyBtn, &QPushButton::clicked, this, &SettingsDialog::MIDIKeyUnassignPressed);
    connect(MIDIAssignedCommandBtn, &QPushButton::clicked, this, &SettingsDialog::MIDIAssignedCommandPressed);
    connect(MIDIkeysImportButton, &QPushButton::clicked, this, &SettingsDialog::MIDIimportKeys);
    connect(MIDIkeysExportButton, &QPushButton::clicked, this, &SettingsDialog::MIDIexportKeys);
    connect(MIDIkeysToClipboardButton, &QPushButton::clicked, this, &SettingsDialog::MIDIsetClipboardFromKeys);
    // activated is sent only when the user chooses an entry. Setting the index in readBindings()
    // therefore opens no device.
    connect(MIDIInputDevice, &QComboBox::activated, this, &SettingsDialog::MIDIDeviceActivated);
    return page;
}

// Loads the bindings into the dialog's own lists, which the pages edit until writeBindings() hands
// them back. Both pages, MIDIOutputDevice and cbMTCMode must exist by then. Each list is rebuilt
// straight after its assign(), so that no row points to a former binding.
void SettingsDialog::readBindings(ISettingsValues &s)
{
    _hotKeys.assign(s.keyBindings());
    updateHotKeyList();
    _midiKeys.assign(s.midiBindings());
    MIDIupdateHotKeyList();
    const QString device = s.value(QStringLiteral("midi_device")).toString();
    // Devices are saved by name, because their position can change between runs. If the saved
    // device is not present, the box keeps its current entry.
    for (int i = 0; i < MIDIInputDevice->count(); ++i)
        if (MIDIInputDevice->itemText(i) == device)
            MIDIInputDevice->setCurrentIndex(i);
    const QString out = s.value(QStringLiteral("midi_out_device")).toString();
    for (int i = 0; i < MIDIOutputDevice->count(); ++i)
        if (MIDIOutputDevice->itemText(i) == out)
            MIDIOutputDevice->setCurrentIndex(i);
    // Keeps a saved number within the box: with three entries, 7 becomes 2 and -1 becomes 0. A
    // missing value reads as 0. The box needs at least one entry, since std::clamp requires an
    // upper bound that is not below the lower one.
    cbMTCMode->setCurrentIndex(std::clamp(s.value(QStringLiteral("mtcmode")).toInt(), 0, cbMTCMode->count() - 1));
}

void SettingsDialog::writeBindings(ISettingsValues &s)
{
    s.keyBindings().assign(_hotKeys);
    // Runs after assign() so that the flag is reset on the bindings as they now stand in the
    // settings, not on the dialog's own list.
    for (int i = 0; i < s.keyBindings().count(); ++i)
        s.keyBindings().at(i)->setUsed(false);
    s.midiBindings().assign(_midiKeys);
    // The caption of entry 0 is translated text and no device name, so an empty string is stored
    // for it.
    s.setValue(QStringLiteral("midi_device"), MIDIInputDevice->currentIndex() > 0 ? MIDIInputDevice->currentText() : QString());
}

// Splits a text made by keyBindingText(). For "Ansicht: Zoom" the colon is at 7, so left(7) gives
// "Ansicht" and mid(9) gives "Zoom". The first colon counts: a command may contain further ones, a
// module name may not. Text without a colon gives nullptr.
HotKey *SettingsDialog::findKeyBinding(const QString &text) const
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return nullptr;
    return _hotKeys.findByDisplayNames(text.left(colon), text.mid(colon + 2));
}

// Splits like findKeyBinding(), but looks the two parts up with find() instead of by display
// names.
HotKey *SettingsDialog::findMidiBinding(const QString &text) const
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return nullptr;
    return _midiKeys.find(text.left(colon), text.mid(colon + 2));
}

// The captured text is in the native notation of the platform; it is normalized first so that it
// can match the form in which KeyAssignPressed() stores keys.
HotKey *SettingsDialog::findKeyConflict(const HotKey *binding, const QString &key) const
{
    return conflictIn(_hotKeys, binding, normalizeKeyText(key));
}

// MIDI messages have no second notation, so the text is compared as it stands. It must be the form
// from lastMidiMessageText(false), the one that is also stored.
HotKey *SettingsDialog::findMidiConflict(const HotKey *binding, const QString &key) const
{
    return conflictIn(_midiKeys, binding, key);
}

// Finds the row by the address of its binding, since two rows could show the same text. Changing
// the row in place keeps the current selection, which a rebuild() would lose.
void SettingsDialog::updateKeyRow(const HotKey *key)
{
    for (int i = 0; i < CommandlistBox->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *row = CommandlistBox->topLevelItem(i); bindingOf(row) == key)
            row->setText(1, key->keyText());
}

void SettingsDialog::updateMidiRow(const HotKey *key)
{
    for (int i = 0; i < MIDICommandlistBox->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *row = MIDICommandlistBox->topLevelItem(i); bindingOf(row) == key)
            row->setText(1, key->Key());
}

void SettingsDialog::updateHotKeyList()
{
    rebuild(CommandlistBox, _hotKeys, false);
}

void SettingsDialog::MIDIupdateHotKeyList()
{
    rebuild(MIDICommandlistBox, _midiKeys, true);
}

// Shows the key of the new row and drops the captured key and its conflict, as both were worked
// out for the row before.
void SettingsDialog::CommandSelected(QTreeWidgetItem *item)
{
    // Clearing the list can leave it without a current row, which arrives here as null.
    if (!item)
        return;
    if (const HotKey *key = bindingOf(item)) {
        KeylistBox->clear();
        KeylistBox->addItem(key->keyText());
    }
    NewKeyText->clear();
    AssignedCommandBtn->setText(QString());
}

void SettingsDialog::MIDICommandSelected(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (const HotKey *key = bindingOf(item)) {
        MIDIKeylistBox->clear();
        MIDIKeylistBox->addItem(key->Key());
    }
    // An empty field also makes timeout() treat the next non-empty message as new, so the conflict
    // is worked out again for the row now selected.
    MIDINewKeyText->clear();
    MIDIAssignedCommandBtn->setText(QString());
}

// Qt uses Tab and Backtab to move the focus before keyPressEvent() is reached. They are passed on
// by hand here, and returning true stops the focus from moving. Other keys need no help: the label
// ignores them and they reach the dialog as its parent.
bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NewKeyText && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && NewKeyText->hasFocus()) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Turns a key press into a shortcut text, shows it and names the command that already uses it.
// Nothing is assigned until KeyAssignPressed(). QDialog's own handler is not called, so Escape and
// Enter can be captured like other keys.
void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    if (!NewKeyText->hasFocus()) {
        event->ignore();
        return;
    }
    // Qt reports Shift+Tab as Backtab. It is turned back into Tab, and the Shift modifier added
    // below gives "Shift+Tab".
    int code = event->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : event->key();
    // A modifier on its own is not a shortcut yet; the field keeps its text until another key is
    // pressed with it.
    if (code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Alt || code == Qt::Key_Meta) {
        event->accept();
        return;
    }
    // Only these four modifiers are taken over. Others, such as the keypad flag, are dropped, so a
    // digit gives the same text from either block of keys.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier)
        code |= Qt::SHIFT;
    if (mods & Qt::ControlModifier)
        code |= Qt::CTRL;
    if (mods & Qt::AltModifier)
        code |= Qt::ALT;
    if (mods & Qt::MetaModifier)
        code |= Qt::META;
    const QString text = QKeySequence(code).toString(QKeySequence::NativeText);
    NewKeyText->setText(text);
    // Without a selected row the binding is null, and conflictIn() then checks only the two
    // modules that need no binding.
    const HotKey *conflict = findKeyConflict(bindingOf(CommandlistBox->currentItem()), text);
    AssignedCommandBtn->setText(conflict ? keyBindingText(*conflict) : tr("Kein Kommando im Konflikt"));
    event->accept();
}

// Gives the captured key to the selected command and takes it away from the commands it would
// clash with.
void SettingsDialog::KeyAssignPressed()
{
    HotKey *key = bindingOf(CommandlistBox->currentItem());
    if (!key)
        return;
    const QString text = NewKeyText->text();
    // One key can clash in several modules, and each search returns only one hit. If F5 is used in
    // the command's own module and in "Hauptfenster", the loop runs twice. Each pass must empty
    // the key it found, or the same hit would come back forever.
    if (!text.isEmpty())
        while (HotKey *conflict = findKeyConflict(key, text)) {
            conflict->setKeyNormalized(QString());
            updateKeyRow(conflict);
        }
    // With nothing captured the text is empty, so the button then removes the key of the command.
    key->setKeyNormalized(text);
    updateKeyRow(key);
    KeylistBox->clear();
    // Shows the text read back from the binding, because the stored form may differ from the
    // captured one.
    KeylistBox->addItem(key->keyText());
    NewKeyText->clear();
    AssignedCommandBtn->setText(QString());
}

// The jump changes the current row, so CommandSelected() runs and clears both the captured key and
// this button's caption.
void SettingsDialog::AssignedCommandPressed()
{
    jumpTo(CommandlistBox, AssignedCommandBtn->text());
}

void SettingsDialog::MIDIAssignedCommandPressed()
{
    jumpTo(MIDICommandlistBox, MIDIAssignedCommandBtn->text());
}

// Polls the host for the last MIDI message. The text for display, asked for with true, is only
// shown and compared; the conflict search uses the form asked for with false, which is also the
// one stored in bindings.
void SettingsDialog::timeout()
{
    const QString text = _host->lastMidiMessageText(true);
    // Without a change there is nothing to search again. This also keeps the conflict caption
    // steady while no new message arrives.
    if (text == MIDINewKeyText->text())
        return;
    MIDINewKeyText->setText(text);
    if (const HotKey *key = bindingOf(MIDICommandlistBox->currentItem())) {
        const HotKey *conflict = findMidiConflict(key, _host->lastMidiMessageText(false));
        MIDIAssignedCommandBtn->setText(conflict ? midiBindingText(*conflict) : tr("Kein Kommando im Konflikt"));
    }
}

// Works like KeyAssignPressed(), but asks the host for the message again instead of reading the
// field, which holds the display form.
void SettingsDialog::MIDIKeyAssignPressed()
{
    HotKey *key = bindingOf(MIDICommandlistBox->currentItem());
    if (!key)
        return;
    const QString text = _host->lastMidiMessageText(false);
    // An empty text, or one that begins with "<", takes no key away from other commands, though it
    // is still stored in the selected one below.
    if (!text.isEmpty() && !text.startsWith(QLatin1Char('<')))
        while (HotKey *conflict = findMidiConflict(key, text)) {
            conflict->setKey(QString());
            updateMidiRow(conflict);
        }
    key->setKey(text);
    updateMidiRow(key);
    MIDIKeylistBox->clear();
    MIDIKeylistBox->addItem(text);
    MIDINewKeyText->clear();
    MIDIAssignedCommandBtn->setText(QString());
}

// The MIDI page has a button of its own for this, since assigning always takes the host's last
// message. No conflict can arise from an empty key, so none is searched.
void SettingsDialog::MIDIKeyUnassignPressed()
{
    HotKey *key = bindingOf(MIDICommandlistBox->currentItem());
    if (!key)
        return;
    key->setKey(QString());
    updateMidiRow(key);
    MIDIKeylistBox->clear();
}

// Takes effect at once, before any settings are written. The call takes both devices, so the
// current output is passed along with the new input.
void SettingsDialog::MIDIDeviceActivated(int index)
{
    _host->openMIDIDevices(index > 0 ? MIDIInputDevice->itemText(index) : QString(),
                           MIDIOutputDevice->currentIndex() > 0 ? MIDIOutputDevice->currentText() : QString());
}

namespace {

// The binding files' reader skips what it does not know: a file of another kind would
// import nothing without a word.
bool hasKeyboardRoot(const QString &path)
{
    // Only the first start element counts, as that is the root. A file that cannot be opened, or
    // breaks off before any element, gives false. Key and MIDI files share the same root name, so
    // this does not tell them apart.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == QLatin1String("Keyboard");
    return false;
}

// Shared by both pages. Cancelling the file dialog leaves the bindings untouched; the caller
// rebuilds its list in either case.
void importBindings(HotKeyList &keys, const QString &caption, const QString &filter, const QString &dir,
                    const QString &title)
{
    const QString file = userDialogs().openFileName(caption, dir, filter);
    if (file.isEmpty())
        return;
    // Emptied before loading, so that a command the file does not mention does not keep its former
    // key next to the imported ones.
    keys.clearAllKeys();
    // load() alone is not enough, as it can return 0 for a file of another kind. The root is
    // checked only when loading reported no error.
    if (keys.load(file) != 0 || !hasKeyboardRoot(file))
        warnAbort(title, SettingsDialog::tr("Fehler beim Importieren der Datei %1.").arg(file));
}

// Writes the list as it stands in the dialog, including changes not yet handed to the settings.
void exportBindings(const HotKeyList &keys, const QString &caption, const QString &filter, const QString &dir,
                    const QString &extension, const QString &title)
{
    QString file = userDialogs().saveFileName(caption, dir, filter);
    if (file.isEmpty())
        return;
    // Only a name without a suffix is completed: "studio" becomes "studio.keys", while
    // "studio.xml" stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += extension;
    if (keys.save(file) != 0)
        warnAbort(title, SettingsDialog::tr("Fehler beim Erstellen der Datei %1.").arg(file));
}

} // namespace

void SettingsDialog::importKeys()
{
    importBindings(_hotKeys, tr("Tastaturbelegungsdatei auswählen"), tr("Tastaturbelegung (*.keys)"), _host->settingsDir(),
                   tr("Tastaturbelegung importieren"));
    // The rows show texts taken when they were built, so the imported keys appear only after a
    // rebuild.
    updateHotKeyList();
}

void SettingsDialog::MIDIimportKeys()
{
    importBindings(_midiKeys, tr("MIDI-Belegungsdatei auswählen"), tr("MIDI-Belegung (*.midi)"), _host->settingsDir(),
                   tr("MIDI-Belegung importieren"));
    MIDIupdateHotKeyList();
}

void SettingsDialog::exportKeys()
{
    exportBindings(_hotKeys, tr("neue Tastaturbelegungsdatei wählen"), tr("Tastaturbelegung (*.keys)"), _host->settingsDir(),
                   QStringLiteral(".keys"), tr("Tastaturbelegung exportieren"));
}

void SettingsDialog::MIDIexportKeys()
{
    exportBindings(_midiKeys, tr("neue MIDI-Belegungsdatei wählen"), tr("MIDI-Belegung (*.midi)"), _host->settingsDir(),
                   QStringLiteral(".midi"), tr("MIDI-Belegung exportieren"));
}

// Kept apart from setClipboardFromKeys(), so the table can be had without touching the clipboard
// or opening a message.
QString SettingsDialog::keysClipboardText() const
{
    return tableText(_hotKeys, false);
}

// The messages are written as stored, while the commands go through translateMidiCommand() as in
// the list on the page.
QString SettingsDialog::midiClipboardText() const
{
    return tableText(_midiKeys, true);
}

void SettingsDialog::setClipboardFromKeys()
{
    QApplication::clipboard()->setText(keysClipboardText());
    userDialogs().information(tr("Tastaturbelegung"),
                              tr("Die Tastaturbelegung wurde in das Windows-Clipboard kopiert. Nutzen Sie z.B. \"Einfügen\" im Notepad, um diese zu sehen und auszudrucken."));
}

void SettingsDialog::MIDIsetClipboardFromKeys()
{
    QApplication::clipboard()->setText(midiClipboardText());
    userDialogs().information(tr("MIDI-Belegung"),
                              tr("Die MIDI-Belegung wurde in das Windows-Clipboard kopiert. Nutzen Sie z.B. \"Einfügen\" im Notepad, um diese zu sehen und auszudrucken."));
}
