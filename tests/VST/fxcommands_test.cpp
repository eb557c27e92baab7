// The effect slot commands: registration, execute and undo through a command manager,
// merging, plug-in changes that keep each plug-in's settings, and the journal round trip.

#include "FxTestUtil.h"
#include "VST/FXCommands.h"
#include "VST/FXStackDoc.h"
#include "VST/SetFXBypassCommand.h"
#include "VST/SetFXDLLNameCommand.h"
#include "VST/SetFXNameCommand.h"
#include "basic/resultcodes.h"
#include "basic/startup.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/JournalTestUtil.h"

#include <memory>

using fxtest::EventLog;

namespace {

// The first registration of this process, made through the start-up steps as the program
// makes it.
bool registeredAtStartup()
{
    // The static makes the registration run once per process. Later calls return the stored
    // result, because a second registration is refused and would not raise the count again.
    static const bool ok = [] {
        // Counting from the current total keeps the check independent of commands that were
        // registered earlier in the same test program.
        const int before = cmdRegistry().count();
        addFXCommandsStartupHook();
        return registerClipTypesAndCodecs() == 0 && cmdRegistry().count() == before + 3;
    }();
    return ok;
}

// Pairs the root element a journal must start with and the factory for the document to fill. The
// stack starts with 0 slots, since its slots come from the journal's own FXStack element.
JournalDocumentKind stackKind()
{
    return {"FXStack", [] { return ref_ptr<DocumentObject>(new FXStackDoc(0)); }};
}

// Two stacks count as equal when save writes the same bytes for both, so whatever save writes
// takes part in the comparison. A failed save is reported but does not stop the caller.
QByteArray stackXml(const FXStackDoc &stack, const QString &path)
{
    EXPECT_EQ(stack.save(path), 0);
    return rmtest::readAll(path);
}

class FxCommands : public ::testing::Test {
protected:
    // The catalogue comes first because slots find plug-ins by short names such as "gain" through
    // the program-wide host. Registration is needed wherever commands are created from their XML
    // names, as in a replay.
    void SetUp() override
    {
        fxtest::catalogue();
        ASSERT_TRUE(registeredAtStartup());
    }
    rmtest::TempDir dir;
    // Declared after dir and so destroyed before it: the manager is gone by the time the directory
    // holding its journal is cleaned up.
    CommandManager mgr;
};

} // namespace

TEST_F(FxCommands, AreRegisteredOnceInTheirOrder)
{
    // The absolute position depends on what else was registered before, so the first of the three
    // is searched for and the others are expected directly behind it.
    const CommandRegistry &reg = cmdRegistry();
    const int n = reg.count();
    const char *names[][2] = {
        {"SetFXDLLName", "Set FX DLL name"}, {"SetFXName", "Set FX name"}, {"SetFXBypass", "Set FX bypass"}};
    int first = -1;
    for (int i = 0; i < n; ++i)
        if (reg.at(i).xmlName == "SetFXDLLName")
            first = i;
    // Must stop the test here, as -1 would be used as an index below.
    ASSERT_GE(first, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(reg.at(first + k).xmlName, names[k][0]);
        EXPECT_EQ(reg.at(first + k).displayName, names[k][1]);
    }

    EXPECT_FALSE(registerFXCommands()) << "a second registration is refused";
    EXPECT_EQ(reg.count(), n);

    // createCommandByXmlName hands over a new object, which the unique_ptr deletes. None of these
    // commands has a slot, yet each must be constructible, since a replay starts from such an
    // empty command.
    std::unique_ptr<Command> dll(createCommandByXmlName("SetFXDLLName"));
    std::unique_ptr<Command> name(createCommandByXmlName("SetFXName"));
    std::unique_ptr<Command> bypass(createCommandByXmlName("SetFXBypass"));
    EXPECT_NE(dynamic_cast<SetFXDLLNameCommand *>(dll.get()), nullptr);
    EXPECT_NE(dynamic_cast<SetFXNameCommand *>(name.get()), nullptr);
    EXPECT_NE(dynamic_cast<SetFXBypassCommand *>(bypass.get()), nullptr);
    // The lookup is case-sensitive, and an unknown name gives null instead of a default command.
    EXPECT_EQ(createCommandByXmlName("setfxbypass"), nullptr);
    EXPECT_EQ(bypass->description(), "Set FX bypass");
}

TEST_F(FxCommands, ExecuteUndoAndRedoEachValue)
{
    // The cases share this slot and the manager's history. Each one ends with its command redone,
    // so the next undo must take back only the newest command and leave the earlier ones in place.
    ref_ptr<FXDoc> slot(new FXDoc);
    struct Case {
        const char *what;
        std::function<Command *()> make;
        std::function<QString()> value;
        // Values are compared as text so that one loop serves all cases. The plug-in case appends
        // "+" when loaded and "-" when not: an empty slot reads "-", a loaded gain reads "gain+".
        QString before, after;
    } cases[] = {
        {"name", [&] { return new SetFXNameCommand(slot.get(), "Hall"); }, [&] { return slot->Name(); }, "", "Hall"},
        {"bypass", [&] { return new SetFXBypassCommand(slot.get(), true); },
         [&] { return QString::number(slot->Bypass()); }, "0", "1"},
        {"plug-in", [&] { return new SetFXDLLNameCommand(slot.get(), "gain"); },
         [&] { return slot->EffectName() + (slot->Loaded() ? "+" : "-"); }, "-", "gain+"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.value(), c.before);
        // The command is made here and not in the table, so it meets the slot in the state that
        // was just checked.
        ASSERT_EQ(mgr.executeCommand(c.make()), 0);
        EXPECT_EQ(c.value(), c.after);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(c.value(), c.before);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(c.value(), c.after);
    }
}

TEST_F(FxCommands, WithoutASlotNothingHappens)
{
    for (Command *cmd : std::initializer_list<Command *>{new SetFXNameCommand(nullptr, "x"),
                                                         new SetFXBypassCommand(nullptr, true),
                                                         new SetFXDLLNameCommand(nullptr, "gain")})
        EXPECT_EQ(mgr.executeCommand(cmd), rc::INVALID_ARGUMENT);
    // A command that fails must not enter the history, otherwise a later undo would try to take
    // back something that never happened.
    EXPECT_EQ(mgr.undoCount(), 0);
}

TEST_F(FxCommands, RepeatedBypassSwitchesInAGroupMergeIntoOneUndo)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    ref_ptr<FXDoc> other(new FXDoc("gain"));
    {
        // Everything executed through grp becomes one undo step. The switches of slot are on, off,
        // on; the first command starts from off, and that is the state the merged command has to
        // keep for its undo.
        CommandGroup grp(mgr, "Effekt stummschalten");
        ASSERT_EQ(grp.execute(new SetFXBypassCommand(other.get(), true)), 0);
        ASSERT_EQ(grp.execute(new SetFXBypassCommand(slot.get(), true)), 0);
        ASSERT_EQ(grp.execute(new SetFXBypassCommand(slot.get(), false)), 0);
        ASSERT_EQ(grp.execute(new SetFXBypassCommand(slot.get(), true)), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    std::vector<FXDoc *> targets;
    // The history may hold entries other than bypass commands, and the cast skips those. Index 0
    // is the oldest, so the targets appear in the order of their first execution: other, then
    // slot.
    for (int i = 0; i < mgr.undoCount(); ++i)
        if (auto *c = dynamic_cast<SetFXBypassCommand *>(mgr.undoCommand(i)))
            targets.push_back(c->slot());
    EXPECT_EQ(targets, (std::vector<FXDoc *>{other.get(), slot.get()})) << "one command per slot is left";

    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FALSE(slot->Bypass()) << "undo restores the state from before the first switch";
    EXPECT_FALSE(other->Bypass());
    // The single undo above took the whole group, so nothing is left.
    EXPECT_EQ(mgr.undo(), rc::NOTHING_TO_UNDO);
}

TEST_F(FxCommands, APluginChangeIsUndoneWithTheSettingsOfBothPlugins)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    // The program is chosen before the parameter because a parameter belongs to the current
    // program; the other way round, the value would land in the program being left.
    slot->Effect()->EffSetProgram(2);
    slot->Effect()->EffSetParameter(0, 0.375f);
    // Taken before the change as the reference for the undo, which has to load the plug-in again
    // and also give it back these settings.
    const QByteArray gainState = slot->stateChunk(false);

    // The rack's "insert an effect" step.
    {
        CommandGroup grp(mgr, "Effekt einfügen");
        ASSERT_EQ(grp.execute(new SetFXDLLNameCommand(slot.get(), "chunk")), 0);
        ASSERT_EQ(grp.execute(new SetFXNameCommand(slot.get(), "Zustand")), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    // Set after the group has ended and through no command. The redo below can bring it back only
    // if the undo saves the state of the plug-in it is about to remove.
    slot->Effect()->EffSetChunk("eingestellt", false);

    ASSERT_EQ(mgr.undo(), 0);
    ASSERT_EQ(slot->EffectName(), "gain");
    EXPECT_EQ(slot->stateChunk(false), gainState) << "the earlier plug-in comes back as it was";
    EXPECT_EQ(slot->Name(), "");

    ASSERT_EQ(mgr.redoUser(), 0);
    // Stops the test if another plug-in is loaded, since the chunk asked for next would say
    // nothing about this one.
    ASSERT_EQ(slot->EffectName(), "chunk");
    EXPECT_EQ(slot->Effect()->EffGetChunk(false), "eingestellt") << "and so does the later one";
}

TEST_F(FxCommands, ChoosingTheCurrentPluginAgainSaysNothingAndSucceeds)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    slot->Effect()->EffSetParameter(0, 0.375f);
    EventLog log;
    // Attached after the slot has loaded its plug-in, so an entry in the log can come only from
    // the command.
    slot->attach(&log);
    ASSERT_EQ(mgr.executeCommand(new SetFXDLLNameCommand(slot.get(), "gain")), 0);
    EXPECT_TRUE(log.types.empty());
    // Changed after the command ran. An undo that restored the state from before the command would
    // bring back 0.375 and show up here.
    slot->Effect()->EffSetParameter(0, 0.5f);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(slot->Effect()->EffGetParameter(0), 0.5f) << "an undo of nothing leaves later settings alone";
    // The log is a local declared after the slot and dies first, so it has to be detached while
    // both exist.
    slot->detach(&log);
}

TEST_F(FxCommands, AJournalReplaysToTheSameStack)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(3));
    const QString journal = dir.file("masterfx.journal.xml.log");
    // Logging starts before the first command, so the journal opens with the untouched stack, and
    // replaying the commands on top of it leads to the final state.
    ASSERT_EQ(mgr.startLogging(journal, stack.get(), false), 0);
    FXDoc *a = stack->Effects()[0].get();
    FXDoc *b = stack->Effects()[1].get();
    {
        CommandGroup grp(mgr, "Effekt einfügen");
        ASSERT_EQ(grp.execute(new SetFXDLLNameCommand(a, "gain")), 0);
        ASSERT_EQ(grp.execute(new SetFXNameCommand(a, "Verstärker & Co")), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    {
        CommandGroup grp(mgr, "Effekt entfernen");
        // These two changes of one slot merge into a single SetFXDLLName, which is why the second
        // group in the journal has one plug-in change and one name change.
        ASSERT_EQ(grp.execute(new SetFXDLLNameCommand(b, "latency")), 0);
        ASSERT_EQ(grp.execute(new SetFXDLLNameCommand(b, "")), 0);
        ASSERT_EQ(grp.execute(new SetFXNameCommand(b, "kein Effekt")), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    ASSERT_EQ(mgr.executeCommand(new SetFXBypassCommand(a, true)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetFXBypassCommand(stack->Effects()[2].get(), true)), 0);
    // The journal is only added to: the undone bypass command stays in it and is followed by an
    // "undo" element, which the replay has to carry out as well.
    ASSERT_EQ(mgr.undo(), 0);

    EXPECT_EQ(cmdtest::journalElements(journal),
              QStringList({"FXStack", "StartGroup", "SetFXDLLName", "SetFXName", "EndGroup", "StartGroup",
                           "SetFXDLLName", "SetFXName", "EndGroup", "SetFXBypass", "SetFXBypass", "undo"}))
        << "the two plug-in changes of one slot merged";

    CommandManager replayer;
    // Starts as a failure, so the 0 expected below must have been written by the replay.
    int result = -1;
    ref_ptr<DocumentObject> doc = replayer.replayDocument(journal, stackKind(), &result);
    ASSERT_EQ(result, 0);
    auto replayed = ref_ptr_cast<FXStackDoc>(doc);
    ASSERT_TRUE(replayed);
    EXPECT_EQ(stackXml(*replayed, dir.file("replayed.xml")), stackXml(*stack, dir.file("original.xml")));
    // Checked directly as well as through the XML: slot 0 really loads its plug-in again, and slot
    // 2 is not bypassed because the undo was replayed.
    EXPECT_TRUE(replayed->Effects()[0]->Loaded());
    EXPECT_TRUE(replayed->Effects()[0]->Bypass());
    EXPECT_FALSE(replayed->Effects()[2]->Bypass());
}

TEST_F(FxCommands, AReplayedCommandForAMissingSlotFails)
{
    // The name command refers to 1:0:0:1, which the stack contains, and can be resolved. The
    // bypass command refers to 9:9:9:9, which nothing in the document has, so the failure comes
    // from that one.
    const QString journal = dir.file("bad.xml.log");
    rmtest::writeAll(journal, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<FXStack><uid>1:2:3:4</uid><FX><uid>1:0:0:1</uid><Name/><Effect/>"
                              "<bypass>false</bypass></FX></FXStack>\n"
                              "<SetFXName><doc>1:0:0:1</doc><name>da</name></SetFXName>\n"
                              "<SetFXBypass><doc>9:9:9:9</doc><bypass>1</bypass></SetFXBypass>\n");
    CommandManager replayer;
    // Starts as success, so the error must have been reported by the replay.
    int result = 0;
    replayer.replayDocument(journal, stackKind(), &result);
    EXPECT_EQ(result, rc::UID_UNRESOLVED);
}
