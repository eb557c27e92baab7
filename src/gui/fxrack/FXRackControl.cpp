/*
 * Turns clicks on the three slots of an effect rack into commands on the stack's effect documents,
 * and opens or closes one editor window per slot. The documents hold the state and the buttons
 * merely mirror it: updateAllSlots reads the stack and writes the buttons back with their signals
 * blocked. Without a command manager, bypassing and replacing an effect are refused. A timer gives
 * loaded plug-ins their idle calls and spots one that has just failed. The window controllers are
 * created at first use and reach back into the rack for bypassing, choosing and the preset folder.
 */
#include "gui/fxrack/FXRackControl.h"

#include "VST/SetFXBypassCommand.h"
#include "VST/SetFXDLLNameCommand.h"
#include "VST/SetFXNameCommand.h"
#include "VST/vnVSTHost.h"
#include "basic/UserInterface.h"
#include "basic/gui/MenuTreeNode.h"
#include "basic/gui/guiscale.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandGroup.h"
#include "gui/QPixmapButton.h"
#include "gui/fxrack/FXRackForms.h"
#include "gui/fxrack/FXWindowControl.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Masked against modifiers(), while kInstrumentFlag is masked against a plug-in's flags; the equal
// values belong to different words.
constexpr int kShift = 0x100;
// The VST flag of instruments: the chooser offers effects only.
constexpr int kInstrumentFlag = 0x100;
// Menu ids from here on are plug-ins: id 102 stands for namesById[2]. Id 0 is the entry that
// empties the slot, so the two ranges must not meet.
constexpr int kFirstPluginId = 100;

// One source for all racks, built at first use, so it does not depend on the order in which static
// objects are set up.
FXRackControl::ModifierSource &modifierSource()
{
    static FXRackControl::ModifierSource source;
    return source;
}

// Walks the siblings in a loop and goes down into children by recursion. Only a leaf takes over
// its node's id, since a group opens a submenu and is not a choice of its own.
void appendItems(const MenuTreeNode *node, std::vector<MenuItem> &out)
{
    for (; node; node = node->next) {
        MenuItem item;
        item.text = node->text;
        if (node->child)
            appendItems(node->child, item.children);
        else
            item.id = node->id;
        out.push_back(std::move(item));
    }
}

} // namespace

FXRackControl::FXRackControl(FXRack *form, QObject *parent)
    : QObject(parent), _form(form), _name(tr("Master Insert "))
{
    if (_form) {
        // toggled also fires when code calls setChecked. The refresh therefore blocks signals,
        // while editFxToggled counts on the signal to close the other windows.
        connect(_form->fxMute[0], &QPushButton::toggled, this, &FXRackControl::MuteFx1toggled);
        connect(_form->fxMute[1], &QPushButton::toggled, this, &FXRackControl::MuteFx2toggled);
        connect(_form->fxMute[2], &QPushButton::toggled, this, &FXRackControl::MuteFx3toggled);
        connect(_form->fxEdit[0], &QPushButton::toggled, this, &FXRackControl::EditFx1toggled);
        connect(_form->fxEdit[1], &QPushButton::toggled, this, &FXRackControl::EditFx2toggled);
        connect(_form->fxEdit[2], &QPushButton::toggled, this, &FXRackControl::EditFx3toggled);
        connect(_form->fxSelect[0], &QPushButton::clicked, this, &FXRackControl::SelectFx1clicked);
        connect(_form->fxSelect[1], &QPushButton::clicked, this, &FXRackControl::SelectFx2clicked);
        connect(_form->fxSelect[2], &QPushButton::clicked, this, &FXRackControl::SelectFx3clicked);
        _form->installEventFilter(this);
    }
    connect(&_timer, &QTimer::timeout, this, &FXRackControl::timer);
    // 40 ms gives about 25 idle rounds a second for the plug-in editors.
    _timer.start(40);
    updateAllSlots();
}

FXRackControl::~FXRackControl()
{
    _timer.stop();
    // The windows close their plug-in editors while the plug-ins are still loaded.
    for (auto &w : _windows)
        w.reset();
    // The stack is shared and may live on, so it must forget this observer before the observer is
    // gone.
    if (_stack)
        _stack->detach(this);
    // _form is a QPointer: if the parent widget has already deleted the form, data() is null and
    // the delete does nothing.
    if (_ownsForm)
        delete _form.data();
}

bool FXRackControl::eventFilter(QObject *watched, QEvent *event)
{
    // Only the form is watched; its pointer is not asked for, as it also hears the events
    // of its own destruction here.
    if (event->type() == QEvent::LanguageChange) {
        // The filter runs before the form's own changeEvent. FXRack::languageChange fills only an
        // empty select button, so the texts written here stay.
        updateAllSlots();
        for (auto &w : _windows)
            if (w)
                w->refresh();
    }
    return QObject::eventFilter(watched, event);
}

// Applies to all racks at once. Passing an empty function brings back keyboardModifiers().
void FXRackControl::setModifierSource(ModifierSource source)
{
    modifierSource() = std::move(source);
}

int FXRackControl::modifiers()
{
    return modifierSource() ? modifierSource()() : keyboardModifiers();
}

QString FXRackControl::lastPresetDir() const
{
    return _settings ? _settings->lastVstPresetDir : _presetDir;
}

void FXRackControl::setLastPresetDir(const QString &dir)
{
    if (_settings)
        _settings->lastVstPresetDir = dir;
    else
        _presetDir = dir;
}

void FXRackControl::setFXStack(const ref_ptr<FXStackDoc> &stack)
{
    // The same stack given again is not attached a second time, but the windows and buttons below
    // are still refreshed. A different one is swapped in this order because the assignment may
    // drop the last reference to the old stack, which must be detached first.
    if (_stack.get() != stack.get()) {
        if (_stack)
            _stack->detach(this);
        _stack = stack;
        if (_stack)
            _stack->attach(this);
    }
    for (int i = 0; i < 3; ++i)
        if (_windows[i])
            _windows[i]->setFXDoc(effectAt(i));
    updateAllSlots();
}

int FXRackControl::notify(ObservedSubject *, Event *)
{
    // A slot of the stack may have been put in or taken out: the open windows follow the
    // slot now at their index.
    for (int i = 0; i < 3; ++i)
        if (_windows[i])
            _windows[i]->setFXDoc(effectAt(i));
    updateAllSlots();
    return rc::OK;
}

// Gives null without a stack and for an index outside it. A stack may hold fewer than three
// effects, so callers test the result before using it.
ref_ptr<FXDoc> FXRackControl::effectAt(int index) const
{
    if (!_stack || index < 0 || index >= int(_stack->Effects().size()))
        return {};
    return _stack->Effects()[size_t(index)];
}

FXWindowControl *FXRackControl::windowControl(int slot) const
{
    return slot >= 0 && slot < 3 ? _windows[slot].get() : nullptr;
}

// Sets the bypass of one slot, or with Shift of all three, to the state the clicked button now
// has; the others are not inverted. With bypass states on, off, off, a Shift click that switches
// the second slot on skips the first and puts two commands into one group, so a single undo takes
// both back.
int FXRackControl::muteFxClicked(int slot, bool on)
{
    if (!_cmdMgr) {
        // The clicked button has already changed its own look, so the refresh puts it back to what
        // the document says.
        updateAllSlots();
        return rc::NO_OBJECT;
    }
    const bool all = (modifiers() & kShift) != 0;
    // Opened by the first slot that really changes, so a click that changes nothing leaves
    // no empty step in the undo list.
    OptionalCommandGroup group(*_cmdMgr, on ? tr("Effect ausschalten") : tr("Effect einschalten"));
    for (int i = 0; i < 3; ++i) {
        if (i != slot && !all)
            continue;
        const ref_ptr<FXDoc> e = effectAt(i);
        if (!e) {
            updateAllSlots();
            return rc::INVALID_ARGUMENT;
        }
        if (e->Bypass() == on)
            continue;
        const int r = group.execute(new SetFXBypassCommand(e.get(), on));
        if (r != rc::OK) {
            RM_LOG_FAILURE("group.execute(new SetFXBypassCommand(e, on))", r);
            updateAllSlots();
            return r;
        }
    }
    updateAllSlots();
    return group.end();
}

// Builds the chooser from the host's catalogue and fills namesById in step with the ids. The
// caller must look up the chosen id in the vector filled by the same call, as a later call numbers
// the entries afresh.
std::vector<MenuItem> FXRackControl::effectMenu(std::vector<QString> &namesById) const
{
    namesById.clear();
    std::vector<MenuItem> items;
    MenuItem none;
    none.text = tr("kein Effekt");
    none.id = 0;
    items.push_back(none);
    MenuItem separator;
    separator.separator = true;
    items.push_back(separator);

    vnVSTHost *host = vstHost();
    MenuTreeNode *root = nullptr;
    int id = kFirstPluginId;
    for (QString entry : host->names()) {
        // Without this the text before the first slash would be empty and give a nameless group at
        // the top.
        if (entry.startsWith(QLatin1Char('/')))
            entry.remove(0, 1);
        // The entry keeps its folders for the grouping, while the host knows the plug-in by the
        // last part: "/Delay/Tape" becomes the entry "Delay/Tape" with the name "Tape".
        const QString name = entry.section(QLatin1Char('/'), -1);
        const vnVSTHost::PluginInfo *info = host->findPlugin(name);
        // Only plug-ins with two channels that are not instruments get in. A skipped one uses up
        // no id, so ids and namesById stay without gaps.
        if (!info || info->channels != 2 || (info->flags & kInstrumentFlag))
            continue;
        if (root)
            root->appendSibling(entry, id);
        else
            root = new MenuTreeNode(entry, id);
        namesById.push_back(name);
        ++id;
    }
    if (root) {
        root->groupByPrefix(QLatin1Char('/'));
        // Levels above 21 entries become groups.
        root->splitLongLevels(20);
        // The items take over texts and ids, so the tree is no longer needed once they are copied.
        appendItems(root, items);
        delete root;
    }
    return items;
}

// Id 0 empties the slot and id 101 inserts names[1]. Any other value, such as that of a cancelled
// menu, changes nothing and still counts as success.
int FXRackControl::selectFx(int slot)
{
    std::vector<QString> names;
    const std::vector<MenuItem> items = effectMenu(names);
    const int id = userDialogs().chooseMenu(items);
    if (id >= kFirstPluginId && id - kFirstPluginId < int(names.size()))
        return insertFX(slot, names[size_t(id - kFirstPluginId)]);
    if (id == 0)
        return removeFX(slot);
    return rc::OK;
}

// Sets the plug-in file and the shown name as two commands in one group, so they are undone
// together. group.end() is reached only when both have succeeded.
int FXRackControl::replaceFX(int slot, const QString &groupName, const QString &dll, const QString &name)
{
    const ref_ptr<FXDoc> e = effectAt(slot);
    if (!e) {
        // A stack with fewer slots than the rack shows: the choice cannot land anywhere.
        RM_LOG_FAILURE("effectAt( slot )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    if (!_cmdMgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    CommandGroup group(*_cmdMgr, groupName);
    // A group that has already ended right after its construction can take no commands, so the
    // document is left as it is.
    if (group.ended())
        return rc::NO_GROUP;
    int r = group.execute(new SetFXDLLNameCommand(e.get(), dll));
    if (r != rc::OK) {
        RM_LOG_FAILURE("group.execute(new SetFXDLLNameCommand(e, dll))", r);
        return r;
    }
    r = group.execute(new SetFXNameCommand(e.get(), name));
    if (r != rc::OK) {
        RM_LOG_FAILURE("group.execute(new SetFXNameCommand(e, name))", r);
        return r;
    }
    return group.end();
}

int FXRackControl::insertFX(int slot, const QString &name)
{
    return replaceFX(slot, tr("Effect setzen"), name, name);
}

// An empty file name clears the slot. The placeholder name is stored in the language of the
// moment, but updateSlotButtons does not depend on it: it shows a fresh translation whenever
// EffectName is empty.
int FXRackControl::removeFX(int slot)
{
    return replaceFX(slot, tr("Effect löschen"), QString(), tr("kein Effekt"));
}

void FXRackControl::openWindow(int slot)
{
    if (slot < 0 || slot >= 3)
        return;
    // The controller is kept after its window closes and used again at the next opening. Its
    // document is set before showWindow, so the window comes up with the right plug-in. Slot 0 of
    // "Master Insert " gets the name "Master Insert 1", which is why rack names end in a space.
    if (!_windows[slot]) {
        _windows[slot] = std::make_unique<FXWindowControl>(this, _name + QString::number(slot + 1), slot);
        _windows[slot]->setFXDoc(effectAt(slot));
    }
    _windows[slot]->showWindow();
}

void FXRackControl::editFxToggled(int slot, bool on)
{
    if (on) {
        openWindow(slot);
    } else {
        if (_windows[slot])
            _windows[slot]->closeWindow();
        // With Shift, closing one window closes the others too. setChecked(false) comes back into
        // this method for the other slot, and isChecked ends the recursion: with three open and
        // the first one closed, the call for the second unchecks the third, and the outer loop
        // then finds nothing left to do.
        if ((modifiers() & kShift) && _form)
            for (int i = 0; i < 3; ++i)
                if (i != slot && _form->fxEdit[i]->isChecked())
                    _form->fxEdit[i]->setChecked(false);
    }
    updateAllSlots();
}

void FXRackControl::updateAllSlots()
{
    if (!_form)
        return;
    for (int i = 0; i < 3; ++i)
        updateSlotButtons(i, _form->fxMute[i], _form->fxEdit[i], _form->fxSelect[i]);
}

// A null button pointer means that this button is left alone, which notifyWindowClose uses to
// refresh the edit button by itself.
void FXRackControl::updateSlotButtons(int slot, Q2PixmapButton *bypass, Q2PixmapButton *window, QPushButton *choose)
{
    const ref_ptr<FXDoc> e = effectAt(slot);
    // EffectName decides whether the slot is taken; Name may be empty and is then replaced by
    // EffectName on the button.
    const bool set = e && !e->EffectName().isEmpty();
    const bool bypassed = e && e->Bypass();
    if (bypass) {
        // Without the block, setChecked would emit toggled and the refresh would run as if the
        // user had clicked.
        const QSignalBlocker block(bypass);
        bypass->setChecked(bypassed);
        bypass->setPixmapState(bypassed ? 1 : 0);
    }
    if (window) {
        const bool open = slot >= 0 && slot < 3 && _windows[slot] && _windows[slot]->isOpen();
        const QSignalBlocker block(window);
        window->setChecked(open);
        window->setPixmapState(open ? 1 : 0);
    }
    if (choose) {
        QString text = tr("kein Effekt");
        if (set)
            text = e->Name().isEmpty() ? e->EffectName() : e->Name();
        const bool italic = set && !e->Loaded();
        const bool bold = set && e->Failed();
        QFont font = choose->font();
        // Setting an unchanged font would still cost a style and layout pass, and this runs at
        // every notification.
        if (font.italic() != italic || font.bold() != bold) {
            font.setItalic(italic);
            font.setWeight(bold ? QFont::Bold : QFont::Normal);
            choose->setFont(font);
        }
        if (choose->text() != text)
            choose->setText(text);
    }
}

// Called by the window controller once it has forgotten its window, so the edit button springs
// back when the user closes the window by its frame.
void FXRackControl::notifyWindowClose(int slot)
{
    if (_form && slot >= 0 && slot < 3)
        updateSlotButtons(slot, nullptr, _form->fxEdit[slot], nullptr);
}

void FXRackControl::timer()
{
    if (!_stack)
        return;
    bool newlyFailed = false;
    // Goes over the whole stack, not just the slots with an open window. Empty, unloaded and
    // already failed entries are passed over.
    for (const ref_ptr<FXDoc> &e : _stack->Effects()) {
        if (!e || !e->Loaded() || e->Failed())
            continue;
        vnVSTEffect *fx = e->Effect();
        if (!fx)
            continue;
        fx->EffEditIdle();
        // A plug-in that threw gets no further idle calls and shows in bold; the audio
        // side passes its blocks through.
        newlyFailed = newlyFailed || fx->IsFailed();
    }
    if (newlyFailed) {
        updateAllSlots();
        for (auto &w : _windows)
            if (w)
                w->refresh();
    }
}

void FXRackControl::MuteFx1toggled(bool on) { muteFxClicked(0, on); }
void FXRackControl::MuteFx2toggled(bool on) { muteFxClicked(1, on); }
void FXRackControl::MuteFx3toggled(bool on) { muteFxClicked(2, on); }
void FXRackControl::EditFx1toggled(bool on) { editFxToggled(0, on); }
void FXRackControl::EditFx2toggled(bool on) { editFxToggled(1, on); }
void FXRackControl::EditFx3toggled(bool on) { editFxToggled(2, on); }
void FXRackControl::SelectFx1clicked() { selectFx(0); }
void FXRackControl::SelectFx2clicked() { selectFx(1); }
void FXRackControl::SelectFx3clicked() { selectFx(2); }

std::unique_ptr<FXRackControl> makeFXRack(QWidget *parent, const QString &name, QBoxLayout *layout)
{
    auto *form = new FXRack(parent);
    if (layout)
        layout->addWidget(form);
    auto control = std::make_unique<FXRackControl>(form);
    control->setOwnsForm(true);
    // The constructor starts with the master rack's name; it has to be replaced before a window
    // opens, because the window controllers get their names from it.
    control->setName(name);
    return control;
}

std::unique_ptr<FXRackControl> makeMasterFXRack(QWidget *parent, QBoxLayout *layout)
{
    return makeFXRack(parent, FXRackControl::tr("Master Insert "), layout);
}
