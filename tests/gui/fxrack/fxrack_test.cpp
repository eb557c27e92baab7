// The effect rack: the plug-in chooser, bypass, choice and removal as undo steps, how the
// slot buttons show a slot, and the editor idle calls.

#include "FxRackFixture.h"
#include "basic/resultcodes.h"

#include <QFile>
#include <QHBoxLayout>
#include <functional>

using namespace fxracktest;

namespace {

// Leaves of a menu in order, with the depth at which they stand.
void leaves(const std::vector<MenuItem> &items, int depth, std::vector<std::pair<int, QString>> &out)
{
    for (const MenuItem &item : items) {
        if (item.separator)
            continue;
        if (item.children.empty())
            out.emplace_back(depth, item.text);
        else
            leaves(item.children, depth + 1, out);
    }
}

int largestLevel(const std::vector<MenuItem> &items)
{
    int most = int(items.size());
    for (const MenuItem &item : items)
        most = std::max(most, largestLevel(item.children));
    return most;
}

const MenuItem *findSubmenu(const std::vector<MenuItem> &items, const QString &text)
{
    for (const MenuItem &item : items)
        if (!item.children.empty() && item.text == text)
            return &item;
    return nullptr;
}

std::vector<bool> bypassStates(const FXStackDoc &stack)
{
    std::vector<bool> states;
    for (const ref_ptr<FXDoc> &e : stack.Effects())
        states.push_back(e->Bypass());
    return states;
}

class FxRack : public RackTest {};

} // namespace

TEST_F(FxRack, ChooserListsTheCataloguesStereoEffectsInOrder)
{
    // Given the catalogue with a mono plug-in, an instrument and a folder of thirty
    std::vector<QString> names;
    const std::vector<MenuItem> items = control.effectMenu(names);

    // Then "kein Effekt" comes first, and the leaves are the stereo effects in catalogue order
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].text, "kein Effekt");
    EXPECT_EQ(items[0].id, 0);
    EXPECT_TRUE(items[1].separator);
    QStringList expected;
    for (QString entry : vstHost()->names()) {
        const QString name = entry.section('/', -1);
        if (name != "mono" && name != "synth")
            expected << name;
    }
    std::vector<std::pair<int, QString>> shown;
    leaves(std::vector<MenuItem>(items.begin() + 1, items.end()), 0, shown);
    QStringList shownNames;
    for (const auto &leaf : shown)
        shownNames << leaf.second;
    EXPECT_EQ(shownNames, expected);
    ASSERT_EQ(names.size(), size_t(expected.size()));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], expected[int(i)]) << "id " << 100 + i << " chooses the entry it shows";

    // And no level holds more than 21 entries; the thirty become six groups of five
    EXPECT_LE(largestLevel(items), 21);
    const MenuItem *many = findSubmenu(items, "Viele/");
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->children.size(), 6u);
    for (int g = 0; g < 6; ++g) {
        const MenuItem &group = many->children[size_t(g)];
        EXPECT_EQ(group.text, manyName(5 * g + 1) + " ...");
        ASSERT_EQ(group.children.size(), 5u);
        EXPECT_EQ(group.children[0].text, manyName(5 * g + 1));
    }
    const MenuItem *hall = findSubmenu(items, "Hall/");
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->children.size(), 1u);
    EXPECT_EQ(hall->children[0].text, "echo");
}

TEST_F(FxRack, ChoosingAndRemovingAreOneUndoStepEach)
{
    put(0, "chunk", "Mein Chunk");
    struct Case {
        const char *what;
        std::function<int(const std::vector<QString> &)> answer; // the menu id
        QString undoName;
        QString plugin;
        QString name;
        QString button;
    } cases[] = {
        {"a plug-in", [](const std::vector<QString> &n) { return 100 + int(std::find(n.begin(), n.end(), "gain") - n.begin()); },
         "Effect setzen", "gain", "gain", "gain"},
        {"kein Effekt", [](const std::vector<QString> &) { return 0; }, "Effect löschen", "", "kein Effekt", "kein Effekt"},
        {"a plug-in in a submenu", [](const std::vector<QString> &n) { return 100 + int(std::find(n.begin(), n.end(), "echo") - n.begin()); },
         "Effect setzen", "echo", "echo", "echo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> names;
        control.effectMenu(names);
        dialogs.answerMenu(c.answer(names));
        const int steps = mgr.undoCount();

        // When the slot's choose button is clicked and the entry chosen
        form->fxSelect[0]->click();

        // Then the slot holds it after an undo step of that name
        EXPECT_EQ(mgr.undoText(0), c.undoName);
        EXPECT_EQ(slot(0)->EffectName(), c.plugin);
        EXPECT_EQ(slot(0)->Name(), c.name);
        EXPECT_EQ(slot(0)->Loaded(), !c.plugin.isEmpty());
        EXPECT_EQ(form->fxSelect[0]->text(), c.button);
        EXPECT_FALSE(form->fxSelect[0]->font().italic());
        EXPECT_FALSE(form->fxSelect[0]->font().bold());

        // And one undo brings back the slot as it was
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(mgr.undoCount(), steps);
        EXPECT_EQ(slot(0)->EffectName(), "chunk");
        EXPECT_EQ(slot(0)->Name(), "Mein Chunk");
        EXPECT_TRUE(slot(0)->Loaded());
        EXPECT_EQ(form->fxSelect[0]->text(), "Mein Chunk");
    }

    // A dismissed menu changes nothing
    dialogs.answerMenu(-1);
    const int steps = mgr.undoCount();
    EXPECT_EQ(control.selectFx(0), 0);
    EXPECT_EQ(mgr.undoCount(), steps);
    EXPECT_EQ(slot(0)->EffectName(), "chunk");
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}

TEST_F(FxRack, BypassIsOneStepAndSkipsSlotsAlreadyThere)
{
    struct Case {
        const char *what;
        std::vector<bool> before;
        int slot;
        bool on;
        bool shift;
        std::vector<bool> after;
        int steps;            // undo steps added
        QString undoName;     // of the step, when one was added
        std::vector<int> changedEvents; // per slot: changes the slot announced
    } cases[] = {
        {"one slot", {false, false, false}, 1, true, false, {false, true, false}, 1, "Effect ausschalten", {0, 1, 0}},
        {"Shift: all three", {false, true, false}, 0, true, true, {true, true, true}, 1, "Effect ausschalten", {1, 0, 1}},
        {"Shift off", {true, true, false}, 0, false, true, {false, false, false}, 1, "Effect einschalten", {1, 1, 0}},
        {"already bypassed", {true, false, false}, 0, true, false, {true, false, false}, 0, "", {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
            slot(i)->setBypass(c.before[size_t(i)]);
        control.updateAllSlots();
        std::vector<std::unique_ptr<fxtest::EventLog>> logs;
        for (int i = 0; i < 3; ++i) {
            logs.push_back(std::make_unique<fxtest::EventLog>());
            slot(i)->attach(logs.back().get());
        }
        modifiers = c.shift ? 0x100 : 0;
        const int steps = mgr.undoCount();

        // When the slot's bypass button is switched
        form->fxMute[c.slot]->setChecked(c.on);

        // Then the slots are as expected, in as many steps, and untouched slots heard nothing
        EXPECT_EQ(bypassStates(*stack), c.after);
        if (c.steps)
            EXPECT_EQ(mgr.undoText(0), c.undoName);
        else
            EXPECT_EQ(mgr.undoCount(), steps);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(int(logs[size_t(i)]->types.size()), c.changedEvents[size_t(i)]) << "slot " << i;
            EXPECT_EQ(form->fxMute[i]->isChecked(), c.after[size_t(i)]) << "slot " << i;
            EXPECT_EQ(form->fxMute[i]->pixmapState(), c.after[size_t(i)] ? 1 : 0) << "slot " << i;
            slot(i)->detach(logs[size_t(i)].get());
        }
        if (c.steps) {
            // One undo takes back the whole click
            ASSERT_EQ(mgr.undo(), 0);
            EXPECT_EQ(mgr.undoCount(), steps);
            EXPECT_EQ(bypassStates(*stack), c.before);
        }
    }
}

TEST_F(FxRack, ASlotMissingFromTheStackFailsAndChangesNothing)
{
    // Given a stack of two slots
    ref_ptr<FXStackDoc> two(new FXStackDoc(2));
    control.setFXStack(two);
    modifiers = 0x100;
    const int steps = mgr.undoCount();

    // Then Shift-bypass fails with -971 and leaves both slots as they were
    EXPECT_EQ(control.muteFxClicked(0, true), rc::INVALID_ARGUMENT);
    EXPECT_FALSE(two->Effects()[0]->Bypass());
    EXPECT_FALSE(two->Effects()[1]->Bypass());
    EXPECT_EQ(mgr.undoCount(), steps);
    EXPECT_EQ(control.insertFX(2, "gain"), rc::INVALID_ARGUMENT);
    EXPECT_EQ(control.removeFX(5), rc::INVALID_ARGUMENT);
    EXPECT_FALSE(form->fxMute[0]->isChecked());
    EXPECT_EQ(form->fxSelect[2]->text(), "kein Effekt");
}

TEST_F(FxRack, TheChooseButtonShowsHowTheSlotStands)
{
    struct Case {
        const char *what;
        QString plugin;
        QString name;
        QString text;
        bool italic; // on the rack
        bool bold;
        bool windowItalic; // in the effect window, which also sets an empty slot in italics
    } cases[] = {
        {"empty slot", "", "", "kein Effekt", false, false, true},
        {"loaded", "gain", "Verstärker", "Verstärker", false, false, false},
        {"missing from the catalogue", "verschwunden", "Alter Hall", "Alter Hall", true, false, true},
        {"failed while running", "throw", "Kaputt", "Kaputt", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        slot(1)->setEffectDll(c.plugin);
        slot(1)->setName(c.name);
        QPushButton *b = form->fxSelect[1];
        EXPECT_EQ(b->text(), c.text);
        EXPECT_EQ(b->font().italic(), c.italic);
        EXPECT_EQ(b->font().bold(), c.bold);

        FXWindow *w = openWindow(1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->fxSelectButton->text(), c.text);
        EXPECT_EQ(w->fxSelectButton->font().italic(), c.windowItalic);
        EXPECT_EQ(w->fxSelectButton->font().bold(), c.bold);
        EXPECT_EQ(w->windowTitle(), "Master Insert 2: " + c.text);
        form->fxEdit[1]->click();
        EXPECT_EQ(control.windowControl(1)->window(), nullptr);
    }
}

TEST_F(FxRack, IdleCallsGoToLoadedPluginsUntilOneThrows)
{
    rmtest::TempDir dir;
    const QString log = dir.file("load.log");
    qputenv("RM_VST_LOAD_LOG", log.toLocal8Bit());
    auto idleLines = [&] { return rmtest::readAll(log).count("effEditIdle"); };
    put(0, "editor");
    put(2, "verschwunden");
    ASSERT_TRUE(slot(0)->Loaded());

    // When the rack's timer runs twice, the loaded plug-in gets two idle calls
    control.timer();
    control.timer();
    EXPECT_EQ(idleLines(), 2);
    EXPECT_FALSE(form->fxSelect[0]->font().bold());

    // And a plug-in that throws in its idle call is marked failed and left alone
    qputenv("RM_VST_THROW_IDLE", "1");
    control.timer();
    EXPECT_EQ(idleLines(), 3);
    EXPECT_TRUE(slot(0)->Failed());
    EXPECT_TRUE(form->fxSelect[0]->font().bold());
    control.timer();
    EXPECT_EQ(idleLines(), 3);
    qunsetenv("RM_VST_THROW_IDLE");
    qunsetenv("RM_VST_LOAD_LOG");

    // And the audio keeps running: the failed slot passes its input on, the others process
    put(1, "gain");
    slot(1)->Effect()->EffSetProgram(1); // a gain of a half
    SampleBuffer in(2, 256), out(2, 256);
    fxtest::fillRamp(in);
    ASSERT_EQ(stack->apply(256, in, 0, out, 0), 0);
    for (int i = 0; i < 256; i += 51)
        EXPECT_FLOAT_EQ(out.channel(1)[i], 0.5f * fxtest::ramp(1, i)) << i;
}

TEST_F(FxRack, AnotherStackRebindsTheOpenWindows)
{
    put(0, "gain", "Erster");
    ASSERT_NE(openWindow(0), nullptr);
    ref_ptr<FXStackDoc> next(new FXStackDoc(3));
    next->Effects()[0]->setEffectDll("chunk");
    next->Effects()[0]->setName("Zweiter");

    control.setFXStack(next);
    EXPECT_EQ(control.windowControl(0)->fxDoc().get(), next->Effects()[0].get());
    EXPECT_EQ(control.windowControl(0)->window()->fxSelectButton->text(), "Zweiter");
    EXPECT_EQ(form->fxSelect[0]->text(), "Zweiter");
    EXPECT_FALSE(stack->isAttached(&control));

    control.setFXStack({});
    EXPECT_EQ(control.windowControl(0)->fxDoc().get(), nullptr);
    EXPECT_EQ(form->fxSelect[0]->text(), "kein Effekt");
}

TEST_F(FxRack, TheMasterRackMadeForTheBoxGoesWithItsControl)
{
    QWidget box;
    std::unique_ptr<FXRackControl> master = makeMasterFXRack(&box);
    QPointer<FXRack> made = master->form();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parentWidget(), &box);
    EXPECT_EQ(master->name(), "Master Insert ");
    master->setFXStack(stack);
    const FXRackControl *was = master.get();
    EXPECT_TRUE(stack->isAttached(was));
    master.reset();
    EXPECT_TRUE(made.isNull());
    EXPECT_FALSE(stack->isAttached(was));

    // A cutter's rack is named by its maker and laid out where it is asked to be
    auto *layout = new QHBoxLayout(&box);
    std::unique_ptr<FXRackControl> cutter = makeFXRack(&box, "Cutter1 Insert ", layout);
    EXPECT_EQ(layout->indexOf(cutter->form()), 0);
    cutter->setFXStack(stack);
    FXWindow *w = nullptr;
    cutter->form()->fxEdit[1]->click();
    ASSERT_NE(cutter->windowControl(1), nullptr);
    w = cutter->windowControl(1)->window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Cutter1 Insert 2: kein Effekt");
    QPointer<FXWindow> window = w;
    cutter.reset();
    EXPECT_TRUE(window.isNull()) << "the rack's windows go with it";
}
