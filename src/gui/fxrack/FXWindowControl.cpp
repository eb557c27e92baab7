/*
 * Runs the window of one rack slot: a header with bypass, chooser and presets above the plug-in's
 * own editor. The controller outlasts its window, which is created by showWindow and deletes
 * itself on closing; windowDestroyed then closes the editor and tells the rack. Bypassing and
 * choosing go through the rack, while programs, names and preset files go straight to the plug-in
 * or its document. Notifications from the document keep header and editor up to date. An open
 * editor has to be closed before its document is swapped, its plug-in unloaded or its frame
 * destroyed.
 */
#include "gui/fxrack/FXWindowControl.h"

#include "VST/vnVSTEffect.h"
#include "basic/UserInterface.h"
#include "gui/QPixmapButton.h"
#include "gui/fxrack/FXRackControl.h"
#include "gui/fxrack/FXRackForms.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The plug-in's program-name buffer: 24 bytes with the closing zero.
constexpr int kProgramNameBytes = 23;

// The native window a plug-in editor can live in exists on X11 only.
bool nativeEditorsPossible()
{
    // On other platforms updateEditor shows the header alone, and the presets can still be used.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The values serve as menu ids and as indexes into the texts of presetMenuClicked, so both must
// keep the same order.
enum PresetMenuId { LoadPreset = 0, SavePreset = 1, LoadBank = 2, SaveBank = 3 };

} // namespace

FXWindowControl::FXWindowControl(FXRackControl *rack, const QString &name, int index)
    : _rack(rack), _name(name), _index(index)
{
}

FXWindowControl::~FXWindowControl()
{
    if (_window) {
        // The window outlives no controller: its editor closes while the plug-in is there.
        disconnect(_window, nullptr, this, nullptr);
        closeEditor();
        delete _window;
        _window = nullptr;
    }
    if (_slot)
        _slot->detach(this);
}

// Cuts a name to 23 bytes of UTF-8. With 22 ASCII letters and an "ä" there are 24 bytes; byte 23
// is the second half of the "ä", so the cut steps back to 22 and drops the character whole. Index
// 23 exists here because shorter names have already returned.
QByteArray FXWindowControl::programNameBytes(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= kProgramNameBytes)
        return bytes;
    int len = kProgramNameBytes;
    // Step back over continuation bytes, so a cut never splits a character.
    while (len > 0 && (uchar(bytes.at(len)) & 0xC0) == 0x80)
        --len;
    bytes.truncate(len);
    return bytes;
}

// Any suffix counts: "lead" becomes "lead.fxp", but "lead.v2" stays as typed.
QString FXWindowControl::withExtension(const QString &path, const QString &extension)
{
    return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
}

// The gate for calls that need a running plug-in: null without a document or while its plug-in is
// not loaded. It does not rule out a failed one, so updateEditor tests IsFailed as well.
vnVSTEffect *FXWindowControl::loadedEffect() const
{
    return _slot && _slot->Loaded() ? _slot->Effect() : nullptr;
}

QString FXWindowControl::shownName() const
{
    if (_slot && !_slot->EffectName().isEmpty())
        return _slot->Name().isEmpty() ? _slot->EffectName() : _slot->Name();
    return FXRackControl::tr("kein Effekt");
}

void FXWindowControl::closeEditor()
{
    if (!_editorOpen)
        return;
    // Cleared before the call, so a second close arriving meanwhile returns at once and the
    // plug-in gets one close per open.
    _editorOpen = false;
    if (vnVSTEffect *fx = _slot ? _slot->Effect() : nullptr)
        fx->EffEditClose();
}

// The rack calls this for its open windows at each notification of the stack, so the same document
// returns early and its editor is not reopened. closeEditor works through _slot and therefore has
// to run before _slot changes.
void FXWindowControl::setFXDoc(const ref_ptr<FXDoc> &slot)
{
    if (slot.get() == _slot.get())
        return;
    if (_slot)
        _slot->detach(this);
    // An editor of the old slot's plug-in would stay in the frame beside the new one.
    closeEditor();
    _slot = slot;
    if (_slot) {
        _slot->attach(this);
        updateEditor();
    } else if (_window) {
        updateEditor();
    }
    updateControls();
}

void FXWindowControl::showWindow()
{
    if (_window) {
        _window->raise();
        return;
    }
    QWidget *parent = _rack ? static_cast<QWidget *>(_rack->form()) : nullptr;
    _window = new FXWindow(parent);
    _window->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    _window->setModal(false);
    // Closing by the title bar deletes the window, and its windowGoing signal resets _window, so
    // the pointer is not left dangling.
    _window->setAttribute(Qt::WA_DeleteOnClose);
    connect(_window, &FXWindow::windowGoing, this, &FXWindowControl::windowDestroyed);
    connect(_window->fxBypass, &QPushButton::toggled, this, &FXWindowControl::muteFXclicked);
    connect(_window->fxSelectButton, &QPushButton::clicked, this, &FXWindowControl::selectFXclicked);
    // activated comes from the user's choice and not from setCurrentItem, so refilling the box
    // does not send a program change to the plug-in.
    connect(_window->presetSelectBox, qOverload<int>(&QComboBox::activated), this, &FXWindowControl::presetActivated);
    // Only typing renames: picking another program from the list changes the text as well,
    // and must not give the old program the new one's name.
    connect(_window->presetSelectBox->lineEdit(), &QLineEdit::textEdited, this, &FXWindowControl::presetNameChanged);
    connect(_window->presetFileMenu, &QPushButton::clicked, this, &FXWindowControl::presetMenuClicked);
    updateControls();
    updateEditor();
}

void FXWindowControl::closeWindow()
{
    if (_window)
        delete _window; // its windowGoing signal runs windowDestroyed
}

// Opens the editor if it is not open yet, fits the window around it and shows it. It may be called
// again at any time: _editorOpen keeps a second editor from being opened, and only sizes, presets
// and title are renewed. Without a usable editor the window shrinks to its header.
void FXWindowControl::updateEditor()
{
    if (!_window)
        return;
    FXWindow *w = _window;
    vnVSTEffect *fx = loadedEffect();
    bool shown = false;
    if (fx && !fx->IsFailed() && nativeEditorsPossible()) {
        if (!_editorOpen) {
            _editorOpen = true;
            // winId() makes Qt create the native window now, although the dialog may not have been
            // shown yet.
            fx->EffEditOpen(reinterpret_cast<void *>(w->fxFrame->winId()));
        }
        // The frame's present size stands in when the plug-in reports no rectangle.
        int width = w->fxFrame->width();
        int height = w->fxFrame->height();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (!fx->IsFailed() && fx->EffEditGetRect(top, left, bottom, right)) {
            width = right - left;
            height = bottom - top;
            w->fxFrame->setFixedSize(width, height);
        }
        if (fx->IsFailed()) {
            // It threw while opening: whatever it made in the frame is not shown.
            _editorOpen = false;
        } else {
            // An editor of 400 x 300 under a header 22 high gives a window of 400 x 322. If the
            // header needs 450 in width, the window gets 450 and the spacer takes the other 50.
            w->setFixedSize(qMax(w->headerMinimumWidth(), width), w->headerHeight() + height);
            shown = true;
        }
    }
    if (!shown) {
        w->fxFrame->setFixedSize(0, 0);
        w->setFixedSize(w->headerMinimumWidth(), w->headerHeight());
    }
    updatePresets();
    w->show();
    w->setWindowTitle(_name + QStringLiteral(": ") + shownName());
}

void FXWindowControl::updateControls()
{
    if (!_window)
        return;
    const bool bypassed = _slot && _slot->Bypass();
    {
        // toggled would otherwise lead through muteFXclicked into a bypass command for a mere
        // refresh.
        const QSignalBlocker block(_window->fxBypass);
        _window->fxBypass->setChecked(bypassed);
        _window->fxBypass->setPixmapState(bypassed ? 1 : 0);
    }
    const QString text = shownName();
    const bool italic = _slot && !_slot->Loaded();
    const bool bold = _slot && _slot->Failed();
    QPushButton *choose = _window->fxSelectButton;
    QFont font = choose->font();
    if (font.italic() != italic || font.bold() != bold) {
        font.setItalic(italic);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        choose->setFont(font);
    }
    if (choose->text() != text)
        choose->setText(text);
    const QString caption = _name + QStringLiteral(": ") + text;
    if (_window->windowTitle() != caption)
        _window->setWindowTitle(caption);
}

// The plug-in is asked for its current program, since refilling the box has lost the selection.
// Without a loaded plug-in the list stays empty.
void FXWindowControl::updatePresets()
{
    if (!_window)
        return;
    PresetComboBox *box = _window->presetSelectBox;
    vnVSTEffect *fx = loadedEffect();
    box->fill(fx ? _slot->ProgramNames() : QStringList());
    if (fx)
        box->setCurrentItem(fx->EffGetProgram());
}

int FXWindowControl::notify(ObservedSubject *, Event *event)
{
    if (dynamic_cast<FXDocChangedEvent *>(event)) {
        updateControls();
    } else if (dynamic_cast<FXUnloadDLLEvent *>(event)) {
        // Closing calls into the plug-in, so it has to happen on this event, while the effect can
        // still be reached. The loaded event later opens the editor again if the window is still
        // there.
        if (_window)
            closeEditor();
    } else if (dynamic_cast<FXLoadedDLLEvent *>(event)) {
        updateEditor();
    }
    return 0;
}

// Runs inside the window's destructor. The editor closes first, while its frame exists; _window is
// cleared before the rack is told, because the rack then asks whether this window is open.
void FXWindowControl::windowDestroyed()
{
    closeEditor();
    _window = nullptr;
    if (_rack)
        _rack->notifyWindowClose(_index);
}

void FXWindowControl::muteFXclicked(bool on)
{
    if (_rack)
        _rack->muteFxClicked(_index, on);
    // If the rack refused the change, the button has already flipped, and this sets it back to the
    // document's state.
    updateControls();
}

void FXWindowControl::selectFXclicked()
{
    if (_rack)
        _rack->selectFx(_index);
}

void FXWindowControl::presetActivated(int n)
{
    // The box was filled in the order of the program names, so the row is the program number.
    if (vnVSTEffect *fx = loadedEffect())
        fx->EffSetProgram(n);
}

void FXWindowControl::presetNameChanged(const QString &text)
{
    vnVSTEffect *fx = loadedEffect();
    if (!fx || !_window || _window->presetSelectBox->programCounter() != 0)
        return;
    const QByteArray bytes = programNameBytes(text);
    // The document gets the shortened bytes, and the list item below is written from those same
    // bytes, so the list shows the name that was handed over.
    _slot->setCurrentProgramName(bytes);
    PresetComboBox *box = _window->presetSelectBox;
    const int current = box->currentIndex();
    const QString shown = QString::fromUtf8(bytes);
    if (current >= 0 && box->itemText(current) != shown) {
        // Written as the program's own change, so it is not taken for another rename.
        const QSignalBlocker block(box);
        box->setItemText(current, shown);
        if (box->currentText() != shown)
            box->setEditText(shown);
    }
}

void FXWindowControl::presetMenuClicked()
{
    if (!loadedEffect())
        return;
    std::vector<MenuItem> items;
    static const char *const texts[4] = {QT_TR_NOOP("Preset laden..."), QT_TR_NOOP("Preset speichern..."),
                                         QT_TR_NOOP("Bank laden..."), QT_TR_NOOP("Bank speichern...")};
    for (int id = 0; id < 4; ++id) {
        MenuItem item;
        // QT_TR_NOOP only marks the texts for translation; they are looked up here, in the
        // language in use when the menu opens.
        item.text = tr(texts[id]);
        item.id = id;
        items.push_back(item);
    }
    const int id = userDialogs().chooseMenu(items);
    if (id < 0 || id > 3)
        return;

    const bool bank = id == LoadBank || id == SaveBank;
    const bool save = id == SavePreset || id == SaveBank;
    const QString filter = bank ? tr("Bank (*.fxb)") : tr("Preset (*.fxp)");
    const QString dir = _rack ? _rack->lastPresetDir() : QString();
    QString path;
    switch (id) {
    case LoadPreset: path = userDialogs().openFileName(tr("Presetdatei auswählen"), dir, filter); break;
    case SavePreset: path = userDialogs().saveFileName(tr("neue Presetdatei wählen"), dir, filter); break;
    case LoadBank: path = userDialogs().openFileName(tr("Bankdatei auswählen"), dir, filter); break;
    default: path = userDialogs().saveFileName(tr("neue Bankdatei wählen"), dir, filter); break;
    }
    // An empty path means the dialog was cancelled; the remembered folder then stays as it was.
    if (path.isEmpty())
        return;
    if (save)
        path = withExtension(path, bank ? QStringLiteral(".fxb") : QStringLiteral(".fxp"));
    // Remembered before the file is touched, so the next dialog starts in this folder even if
    // loading or saving fails.
    if (_rack)
        _rack->setLastPresetDir(QFileInfo(path).absolutePath());

    bool ok = false;
    switch (id) {
    case LoadPreset: ok = _slot->loadPresetFile(path); break;
    case SavePreset: ok = _slot->savePresetFile(path); break;
    case LoadBank: ok = _slot->loadBankFile(path); break;
    default: ok = _slot->saveBankFile(path); break;
    }
    // Loading can change program names and the current program, so the box is filled again whether
    // or not the load succeeded.
    if (!save)
        updatePresets();
    if (ok)
        return;
    MessageRequest request;
    request.kind = MessageKind::Critical;
    request.buttons = QStringList{tr("Ok")};
    // Escape answers with button 0, the only one there is.
    request.escapeButton = 0;
    const QString full = QFileInfo(path).absoluteFilePath();
    switch (id) {
    case LoadPreset:
        request.title = tr("Preset laden");
        request.text = tr("Der Preset konnte nicht aus der Datei\n%1\ngeladen werden.").arg(full);
        break;
    case SavePreset:
        request.title = tr("Preset speichern");
        request.text = tr("Der Preset konnte nicht in die Datei\n%1\ngespeichert werden.").arg(full);
        break;
    case LoadBank:
        request.title = tr("Bank laden");
        request.text = tr("Die Bank konnte nicht aus der Datei\n%1\ngeladen werden.").arg(full);
        break;
    default:
        request.title = tr("Bank speichern");
        request.text = tr("Die Bank konnte nicht in die Datei\n%1\ngespeichert werden.").arg(full);
        break;
    }
    userDialogs().message(request);
}
