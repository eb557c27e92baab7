// The key and MIDI tables in rmtool arrctl: the box controller over its own form, with the
// arranger and both real cutters, registers every table as the editor does. From then on
// the run's arranger is the box's, so the later actions and the printed project see what a
// key or controller did.

#include "ArrctlActions.h"
#include "Subcommand.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/HotKey.h"
#include "box/CutterStandIn.h"
#include "box/HotKeyAction.h"
#include "box/IBoxHost.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "doc/track/ArrangerDoc.h"

#include <QAction>
#include <QApplication>

#include <cmath>
#include <cstdio>

namespace {

using rmtool::arrctl::Context;

// Answers the arranger from the run's Context, which is held by reference and so must outlive this
// host. There is no engine, tickDue() stays false and the cutter syncs do nothing. The record
// dialog becomes a printed line, and new takes go to the run's pool, or count as 0 without one.
class KeysArrangerHost : public IArrangerHost {
public:
    explicit KeysArrangerHost(Context &c) : _c(c) {}
    MTSettings &settings() override { return *_c.settings; }
    CommandManager *arrangerCmdMgr() override { return _c.arrangerCmdMgr(); }
    UIRealtimeEngineInterface *player() override { return nullptr; }
    IPlayer *boxPlayer() override { return box; }
    bool tickDue(qint64) const override { return false; }
    void syncCutterLocators(LocatorPos) override {}
    void setCutterSnapMarker(bool) override {}
    QStringList inputChannelNames(int) override { return {}; }
    QStringList outputChannelNames(int) override { return {}; }
    void openRecordDialog() override { std::printf("record-dialog: opened\n"); }
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override
    {
        return _c.pool ? _c.pool->addTakesFromClip(clip) : 0;
    }
    std::unique_ptr<ITrackRecording> createTrackRecorder() override { return nullptr; }
    // Null until rigOf has built the box control, because that control needs this host first.
    // boxPlayer() returns null up to then.
    IPlayer *box = nullptr;

private:
    Context &_c;
};

// Ties the box to the same Context and hands out the arranger host it was given, so both share one
// set of settings. It owns neither, and KeysRig destroys it before the arranger host.
class KeysBoxHost : public IBoxHost {
public:
    KeysBoxHost(Context &c, IArrangerHost &arranger) : _c(c), _arranger(arranger) {}
    MTSettings *settings() override { return _c.settings; }
    UIRealtimeEngineInterface *engine(int) override { return nullptr; }
    void setFXMode(int) override {}
    ref_ptr<FXStackDoc> fxStack(int) override { return nullptr; }
    bool previewRunning() override { return false; }
    void stopPreview() override {}
    IArrangerHost *arrangerHost() override { return &_arranger; }
    ICdDialog *cdDialog(bool) override { return nullptr; }
    QAction *layoutAction(int) override { return nullptr; }

private:
    Context &_c;
    IArrangerHost &_arranger;
};

// The box and what it stands on, in the order they must go.
struct KeysRig {
    std::unique_ptr<KeysArrangerHost> arrangerHost;
    std::unique_ptr<KeysBoxHost> host;
    std::unique_ptr<MTBox> box;
    std::unique_ptr<MTBoxControl> control;
    // The control was built on the host and the box, so it goes first and the box second. The
    // hosts follow as members in reverse order: host, which refers to arrangerHost, and then
    // arrangerHost.
    ~KeysRig()
    {
        control.reset();
        box.reset();
    }
};

// Builds the rig once per document and returns the same control for later actions. The static
// pointer is weak, so it doesn't keep a rig alive: after the Context lets go of it, or when the
// document differs, a new one is built.
MTBoxControl *rigOf(Context &c)
{
    static std::weak_ptr<KeysRig> current;
    static const MTDoc *currentDoc = nullptr;
    if (auto rig = current.lock(); rig && currentDoc == c.doc)
        return rig->control.get();

    auto rig = std::make_shared<KeysRig>();
    rig->arrangerHost = std::make_unique<KeysArrangerHost>(c);
    rig->host = std::make_unique<KeysBoxHost>(c, *rig->arrangerHost);
    // The factory is global, so it is swapped only while the box and its controls are made, and
    // the previous one is put back right after createControls().
    const CutterControlFactory previous = setCutterControlFactory([](QWidget *pane, int index, ICutterHost *h) {
        CutterParts parts;
        auto *form = qobject_cast<MTClipEditor *>(pane);
        // A pane that isn't a clip editor form gets empty parts instead of a cutter.
        if (!form)
            return parts;
        auto *cutter = new MTClipEditControl(h, form, index);
        // Ownership goes to parts.object. The other members and the focusView lambda hold the same
        // raw pointer, so they are valid only while that object lives.
        parts.object.reset(cutter);
        parts.edit = cutter;
        parts.common = cutter;
        parts.focusView = [cutter] { cutter->setFocusToView(); };
        return parts;
    });
    rig->box = std::make_unique<MTBox>();
    rig->box->setSettings(c.settings);
    // Must be set before show(): the box then counts as shown and gets its layout, but no window
    // appears.
    rig->box->setAttribute(Qt::WA_DontShowOnScreen);
    rig->box->resize(1400, 1000);
    rig->control = std::make_unique<MTBoxControl>(rig->host.get(), rig->box.get());
    // The link back from host to control closes here, before createControls(), so the controls can
    // already ask for the box player.
    rig->arrangerHost->box = rig->control.get();
    rig->control->createControls();
    setCutterControlFactory(previous);
    rig->box->show();
    rig->control->setCmdMgr(c.arrangerCmdMgr());
    rig->control->setDoc(c.arrangement());
    QApplication::processEvents();

    // The run goes on with the box's arranger, where the old one stood.
    MTArrangerControl *old = c.arranger;
    // Locator, time range and clip selection are read from the old arranger before c.arranger is
    // switched. If either arranger is missing, the run stays with the one it had.
    MTArrangerControl *now = rig->control->arrangerControl();
    if (old && now) {
        now->setLocator(old->locator());
        now->selectionChanged(old->selectionStart(), old->selectionLength());
        if (old->tracks() && now->tracks())
            now->tracks()->setSelectedClips(old->tracks()->selectedClips(), true);
        c.arranger = now;
    }
    // This is the owning reference. Without it the rig would die at the end of this function and
    // leave both the returned pointer and c.arranger dangling.
    c.keep.push_back(rig);
    current = rig;
    currentDoc = c.doc;
    return rig->control.get();
}

// Index -1 names no entry, as findEntry gives 0 or more, so these calls run no command. They have
// to come before the tables are searched or printed.
void registerTables(MTBoxControl *box)
{
    box->keyAction(-1);
    box->midiAction(-1, 0.0f);
}

int keys(Context &c, const QStringList &)
{
    MTBoxControl *box = rigOf(c);
    registerTables(box);
    // The second pass is deliberate: if registering again connected a slot once more, the maximum
    // printed at the end would show it.
    registerTables(box);
    const HotKeyList &list = c.settings->ShortCuts();
    for (int i = 0; i < list.count(); ++i)
        std::printf("hotkey: %d %s\t%s\t%s\n", i, list.at(i)->Module().toUtf8().constData(),
                    list.at(i)->Command().toUtf8().constData(), list.at(i)->Key().toUtf8().constData());
    const HotKeyList &midi = c.settings->MidiShortCuts();
    for (int i = 0; i < midi.count(); ++i)
        std::printf("midikey: %d %s\t%s\n", i, midi.at(i)->Module().toUtf8().constData(),
                    midi.at(i)->Command().toUtf8().constData());
    // The largest count over the HotKeyAction objects; plain QActions are skipped, and with none
    // at all the line says 0.
    int most = 0;
    for (QAction *a : box->hotKeyActions())
        if (auto *h = dynamic_cast<HotKeyAction *>(a))
            most = std::max(most, h->mostConnectionsPerSlot());
    std::printf("connections: %d\n", most);
    return 0;
}

// The index returned fits at() on the same list, since a missing entry throws instead.
int findEntry(const HotKeyList &list, const QString &module, const QString &command)
{
    const int index = list.indexOf(list.find(module, command));
    if (index < 0)
        throw rmtool::Failure{"no entry " + module + " / " + command};
    return index;
}

// Runs the entry as its key would: an action bound to it is triggered (the focus on the
// arranger, so that its actions are enabled), any other goes to the box's keyAction.
int key(Context &c, const QStringList &a)
{
    MTBoxControl *box = rigOf(c);
    registerTables(box);
    const int index = findEntry(c.settings->ShortCuts(), a.at(0), a.at(1));
    if (MTArrangerControl *arr = box->arrangerControl())
        arr->displayFocus(true);
    // The action is matched by COMMAND alone, and the entry must also be marked as bound to an
    // action. Otherwise the loop falls through to keyAction.
    for (QAction *action : box->hotKeyActions())
        if (action->objectName() == a.at(1) && c.settings->ShortCuts().at(index)->isBoundToAction()) {
            // A disabled action ends as success without doing anything, and no locator line is
            // printed.
            if (!action->isEnabled())
                return 0;
            action->trigger();
            QApplication::processEvents();
            return 0;
        }
    const bool ran = box->keyAction(index);
    QApplication::processEvents();
    if (MTArrangerControl *arr = box->arrangerControl())
        std::printf("locator: %d\n", int(arr->locator()));
    return ran ? 0 : -987;
}

int midi(Context &c, const QStringList &a)
{
    MTBoxControl *box = rigOf(c);
    registerTables(box);
    const double value = Context::numberArg(a.at(2), "VALUE");
    const int index = findEntry(c.settings->MidiShortCuts(), a.at(0), a.at(1));
    // Bound for the run, so the entry is one a controller reaches.
    HotKey *entry = c.settings->MidiShortCuts().at(index);
    // An entry at index 3 without a key gets "rmtool 3"; the index keeps such keys apart. A key
    // that is already set stays.
    if (entry->Key().isEmpty())
        entry->setKey(QStringLiteral("rmtool %1").arg(index));
    const bool ran = box->midiAction(index, float(value));
    QApplication::processEvents();
    if (MTArrangerControl *arr = box->arrangerControl())
        std::printf("locator: %d\n", int(arr->locator()));
    // A midiAction that returns false becomes a non-zero result, as in key().
    return ran ? 0 : -987;
}

} // namespace

RMTOOL_ARRCTL_ACTION(QStringLiteral("keys"), 0, 0, QStringLiteral("keys"), keys);
RMTOOL_ARRCTL_ACTION(QStringLiteral("key"), 2, 2, QStringLiteral("key MODULE COMMAND"), key);
RMTOOL_ARRCTL_ACTION(QStringLiteral("midi"), 3, 3, QStringLiteral("midi MODULE COMMAND VALUE"), midi);
