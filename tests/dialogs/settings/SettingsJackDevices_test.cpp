// The settings dialog's device lists on the real device layer (PortAudio) while a JACK
// server with the dummy driver runs: the server's one device "system" is offered for input
// and output, and choosing it stores the index PortAudio gives it.

#include "dialogs/settings/SettingsDialog.h"

#include "SettingsFakes.h"
#include "TestUtil.h"
#include "basic/AudioDevices.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "support/OwnProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

RM_OWN_PROCESS("SettingsJackDevices",
               "starts a JACK server, which PortAudio finds only when it starts, and makes it the default server of the process");

qint64 g_jackPid = 0;
QString g_jackName;

// Runs after the device layer let go of PortAudio (it is made after this is registered): a
// server stopped under a live PortAudio makes its termination fail at exit.
void stopJackAtExit()
{
    if (g_jackPid <= 0)
        return;
    const pid_t pid = pid_t(g_jackPid);
    // SIGTERM: a server killed outright keeps its slot in JACK's shared registry.
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    if (::kill(pid, 0) == 0)
        ::kill(pid, SIGKILL);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    rmtest::removeJackLeftovers(g_jackName, g_jackPid);
}

class SettingsJackDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_wait"))
            GTEST_SKIP() << "jackd is missing";
        // PortAudio finds the JACK host API only when the server runs before it starts: the
        // real device layer is not asked before this point in this process.
        const QString name = QStringLiteral("rmdlg-%1").arg(QCoreApplication::applicationPid());
        QProcess server;
        server.setProgram("jackd");
        server.setArguments({"-n", name, "-d", "dummy", "-r", "48000", "-p", "1024"});
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        ASSERT_TRUE(server.startDetached(&g_jackPid));
        g_jackName = name;
        std::atexit(&stopJackAtExit);
        ASSERT_TRUE(rmtest::useJackServer(name)) << "the JACK server does not answer";
        setAudioDeviceInfo(nullptr);
        // PortAudio opens its client "PortAudio" on the server as it starts: one test process
        // at a time (see JackClientOpening).
        {
            rmtest::JackClientOpening opening;
            (void)audioDeviceInfo().deviceCount();
        }
    }
    void TearDown() override { dialog.reset(); }
    static QStringList items(const QComboBox *c)
    {
        QStringList list;
        for (int i = 0; i < c->count(); ++i)
            list << c->itemText(i);
        return list;
    }

    FakeHost host;
    ScriptedUserDialogs answers;
    ScopedUserDialogs scripted{&answers};
    std::unique_ptr<SettingsDialog> dialog;
};

} // namespace

TEST_F(SettingsJackDevices, TheDummyServerIsTheDeviceSystemBothWays)
{
    IAudioDeviceInfo &info = audioDeviceInfo();
    int system = -1;
    for (int d = 0; d < info.deviceCount(); ++d)
        if (info.deviceName(d) == "system")
            system = d;
    ASSERT_GE(system, 0) << "PortAudio lists no JACK device";
    EXPECT_EQ(info.maxInputChannels(system), 2);
    EXPECT_EQ(info.maxOutputChannels(system), 2);

    FakeValues in;
    in.values["individualAudioOut"] = false;
    in.audio.inputDevice = system;
    in.audio.outputDevice = system;
    in.audio.sampleRate = 48000;
    dialog = std::make_unique<SettingsDialog>(nullptr, "settings", false, Qt::WindowFlags(), &host);
    dialog->readSettings(in);
    dialog->readAudioSettings(in);
    // The sound server is the one device of two or more channels there is.
    EXPECT_EQ(items(dialog->inputDeviceComboBox).count("system"), 1) << items(dialog->inputDeviceComboBox).join(", ").toStdString();
    EXPECT_EQ(items(dialog->outputDeviceComboBox).count("system"), 1)
        << items(dialog->outputDeviceComboBox).join(", ").toStdString();
    EXPECT_EQ(dialog->inputDeviceComboBox->currentText(), "system");
    EXPECT_EQ(dialog->outputDeviceComboBox->currentText(), "system");
    EXPECT_FALSE(dialog->noInputDevice->isChecked());

    // Chosen again, it stores PortAudio's index both ways.
    const int entry = dialog->inputDeviceComboBox->findText("system");
    dialog->inputDeviceComboBox->setCurrentIndex(entry);
    dialog->inputDeviceSelected(entry);
    AudioDeviceConfig record;
    EXPECT_TRUE(dialog->readDeviceSelection(record));
    EXPECT_EQ(record.inputDevice, system);
    EXPECT_EQ(record.outputDevice, system);
}
