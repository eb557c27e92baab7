#include "TestUtil.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/UserInterface.h"
#include "basic/startup.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <gtest/gtest.h>

namespace {

// Given a program directory without the wave plug-in, when the start-up registers the
// formats, then the user is told under "Fehler" and the start-up ends with the failure.
TEST(StartupFormats, MissingWavePluginIsShownAndEndsTheStartUp)
{
    rmtest::TempDir emptyProgramDir;
    ScriptedUserDialogs dialogs;
    dialogs.answerButton(0);
    ScopedUserDialogs scope(&dialogs);
    EXPECT_NE(registerAudioFormatsAtStartup(emptyProgramDir.path()), 0);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.kind, MessageKind::Critical);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Fehler");
    EXPECT_EQ(dialogs.calls()[0].message.text,
              "Der Wav-Codec konnte nicht geladen werden. Bitte installieren Sie neu.");
}

TEST(StartupFormats, TheStartUpHookRegistersThePluginsOfTheProgramDirectory)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    addAudioFormatStartupHook(rmtest::binDir());
    EXPECT_EQ(registerClipTypesAndCodecs(), 0);
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_NE(processAudioFactory().formatByName("Linear Wave"), nullptr);
}

} // namespace
