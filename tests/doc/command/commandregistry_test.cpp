// The registry of journalled command kinds: names both ways, the fixed built-in order,
// refusals, and the places kept for command classes that are linked in later.

#include "../CommandTestDoc.h"

#include "basic/Globals.h"
#include "doc/command/GroupCommands.h"
#include "doc/setup/MTBoxControlSetupCommand.h"
#include "doc/setup/setDeviceStreamConfigCommand.h"
#include "support/OwnProcess.h"

#include <gtest/gtest.h>
#include <memory>

using namespace cmdtest;

namespace {

class OtherCommand : public UnjournalledCommand {};
class ThirdCommand : public UnjournalledCommand {};

TEST(CommandRegistry, BuiltInListKeepsItsOrderAndNames)
{
    std::unique_ptr<CommandRegistry> r(commandRegistry());
    ASSERT_EQ(r->count(), 73);
    struct Case {
        int index;
        const char *xml;
        const char *display;
    } cases[] = {
        {0, "StartGroup", "Start Group"},
        {1, "EndGroup", "End Group"},
        {4, "MoveClip", "Move Clip"},
        {20, "SetClipTextBeforeAudio", "Set Clip Text before Audio"},
        {64, "Ducking", "Set Arranger Ducking"},
        {72, "setDeviceStreamConfig", "Set io setup"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(r->at(c.index).xmlName, QByteArray(c.xml)) << c.index;
        EXPECT_EQ(r->at(c.index).displayName, QByteArray(c.display)) << c.index;
    }
    // Every kind whose class is linked in reads back as that class.
    int linked = 0;
    for (int i = 0; i < r->count(); ++i) {
        const CommandInfo &e = r->at(i);
        std::unique_ptr<Command> cmd(r->createCommandByXmlName(e.xmlName));
        if (e.isReserved()) {
            EXPECT_EQ(cmd, nullptr) << e.xmlName.constData();
            continue;
        }
        ++linked;
        ASSERT_NE(cmd, nullptr) << e.xmlName.constData();
        const Command &made = *cmd;
        EXPECT_EQ(std::type_index(typeid(made)), e.type);
        EXPECT_EQ(r->commandXmlName(*cmd), e.xmlName);
    }
    EXPECT_GE(linked, 3);
}

TEST(CommandRegistry, LookupsAreExact)
{
    std::unique_ptr<CommandRegistry> r(commandRegistry());
    EXPECT_EQ(std::unique_ptr<Command>(r->createCommandByXmlName("startgroup")), nullptr);
    EXPECT_EQ(std::unique_ptr<Command>(r->createCommandByXmlName("StartGroup ")), nullptr);
    EXPECT_EQ(std::unique_ptr<Command>(r->createCommandByXmlName("")), nullptr);
    EXPECT_NE(dynamic_cast<EndGroupCommand *>(std::unique_ptr<Command>(r->createCommandByXmlName("EndGroup")).get()),
              nullptr);

    OtherCommand other;
    EXPECT_FALSE(r->isCommandRegistered(other));
    EXPECT_EQ(r->commandXmlName(other), QByteArray("(anonymous namespace)::OtherCommand"));
    EXPECT_EQ(r->commandDisplayName(typeid(other)), QByteArray("unknown command (anonymous namespace)::OtherCommand"));
}

TEST(CommandRegistry, SecondRegistrationIsRefused)
{
    std::unique_ptr<CommandRegistry> r(commandRegistry());
    const int before = r->count();
    // The way start-up registers a block of kinds: one after another, stopping at the
    // first refusal.
    auto registerBlock = [&] {
        const CommandInfo block[] = {CommandInfo::of<OtherCommand>("TestOther", "Other"),
                                     CommandInfo::of<ThirdCommand>("TestThird", "Third")};
        int added = 0;
        for (const CommandInfo &e : block) {
            if (!r->registerCommand(e))
                break;
            ++added;
        }
        return added;
    };
    EXPECT_EQ(registerBlock(), 2);
    EXPECT_EQ(registerBlock(), 0);
    EXPECT_EQ(r->count(), before + 2);
    EXPECT_EQ(r->at(before).xmlName, QByteArray("TestOther"));

    // Another class under a name that is taken would make journals ambiguous.
    EXPECT_FALSE(r->registerCommand(CommandInfo::of<FlakyCommand>("TestOther", "Flaky")));
    EXPECT_FALSE(r->registerCommand(CommandInfo::of<FlakyCommand>("StartGroup", "Flaky")));
    EXPECT_EQ(r->count(), before + 2);
}

TEST(CommandRegistry, ReservedPlaceIsFilledWhereItStands)
{
    // A place kept between two linked kinds, as the built-in list keeps one for a class
    // that is linked in later (the built-in places are all filled by now).
    CommandRegistry r;
    ASSERT_TRUE(r.registerCommand(CommandInfo::of<StartGroupCommand>("StartGroup", "Start Group")));
    ASSERT_TRUE(r.registerCommand(CommandInfo{nullptr, "MoveClip", "Move Clip", typeid(void)}));
    ASSERT_TRUE(r.registerCommand(CommandInfo::of<EndGroupCommand>("EndGroup", "End Group")));
    ASSERT_TRUE(r.at(1).isReserved());
    EXPECT_EQ(std::unique_ptr<Command>(r.createCommandByXmlName("MoveClip")), nullptr);
    ASSERT_TRUE(r.registerCommand(CommandInfo::of<OtherCommand>("MoveClip", "Move Clip")));
    EXPECT_EQ(r.count(), 3);
    EXPECT_EQ(r.at(1).type, std::type_index(typeid(OtherCommand)));
    std::unique_ptr<Command> cmd(r.createCommandByXmlName("MoveClip"));
    EXPECT_NE(dynamic_cast<OtherCommand *>(cmd.get()), nullptr);
}

TEST(CommandRegistry, SetupCommandIsNeverRegistered)
{
    std::unique_ptr<CommandRegistry> r(commandRegistry());
    EXPECT_EQ(std::unique_ptr<Command>(r->createCommandByXmlName("MTBoxControlSetup")), nullptr);
    CommandManager mgr;
    auto *setup = new MTBoxControlSetupCommand(nullptr);
    ASSERT_EQ(mgr.executeCommand(setup), 0);
    EXPECT_TRUE(setup->description().startsWith("unknown command ")) << setup->description().toStdString();
    EXPECT_TRUE(setup->description().endsWith("MTBoxControlSetupCommand"));
    EXPECT_EQ(mgr.undoText(0), setup->description());
}

RM_OWN_PROCESS("LibraryContext.HoldsItsRegistryAndCommandManagerBeforeAnythingAsks",
               "looks at the context before any other test of the program used a command");

TEST(LibraryContext, HoldsItsRegistryAndCommandManagerBeforeAnythingAsks)
{
    // Given a program in which nothing has asked for a command yet, when a window asks the
    // context for them, then both are there, and they are the ones every later use gets.
    CommandManager *manager = Globals::CmdMgr();
    CommandRegistry *registry = Globals::CmdRegistry();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(&libraryCmdMgr(), manager);
    EXPECT_EQ(&cmdRegistry(), registry);
    // The registry holds the built-in kinds from the start: a journal read first finds them.
    std::unique_ptr<Command> start(registry->createCommandByXmlName("StartGroup"));
    EXPECT_NE(dynamic_cast<StartGroupCommand *>(start.get()), nullptr);
}

TEST(CommandRegistry, ProgramRegistryIsInstalledInTheContext)
{
    CommandRegistry &r = cmdRegistry();
    EXPECT_EQ(Globals::CmdRegistry(), &r);
    CommandManager &m = libraryCmdMgr();
    EXPECT_EQ(Globals::CmdMgr(), &m);
    EXPECT_EQ(StartGroupCommand().description(), QString());
    EXPECT_EQ(EndGroupCommand().description(), QStringLiteral("End Group"));
    EXPECT_EQ(setDeviceStreamConfigCommand().description(), QStringLiteral("Set io setup"));
}

} // namespace
