// rmtool ioconfig ARR.xml SETTINGS [--devices FILE] --input|--output ACTION [--adjust 0|1]
// Runs the real audio channel window offscreen on the arrangement's tracks and the routing
// of the settings file, performs one action on the input or output table and prints the
// streams of that side, the tracks' references, the undo steps added and the engine's
// channel count of that side; then undoes every step and checks that the tracks' references
// are back (exit 3 otherwise). ACTION: add | delete ROW | rename ROW NAME | channel ROW TEXT
// | move FROM TO | from-project | load PRESET | save PRESET. --devices: one sound card a
// line, "NAME<TAB>IN<TAB>OUT[<TAB>RATES]". --shot: the window after the action as a picture.

#include "Subcommand.h"

#include "basic/AudioConfiguration.h"
#include "basic/AudioDevices.h"
#include "ListedCards.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "control/settings/MTSettings.h"
#include "dialogs/ioconfig/AudioIOTable.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "XmlLoad.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPixmap>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace rmtool_ioconfig {

// Drives the channel window without a user and reports what one action changed. The command loads
// the arrangement and settings into a ToolHost, installs the stream configurations in the global
// audio configuration and opens the window on that host. The action goes through the window or its
// table, and the report is read back from the global configuration, the tracks and the host's
// command manager once the window is gone. The undo steps found there are then taken back, and the
// tracks' device references are compared with a copy made before the window opened.
const char *kUsage = "ioconfig ARR.xml SETTINGS [--devices FILE] --input|--output ACTION [--adjust 0|1] [--shot PNG]";

// Writes UTF-8 whatever the locale is, and passes the text as an argument, so a percent sign in a
// device name is not read as a format.
void printLine(const QString &line) { std::printf("%s\n", line.toUtf8().constData()); }

using rmtool::ListedCard;
using rmtool::ListedCards;

// The settings, the arrangement's own command manager and an engine that only counts the
// channels it would open, as the main window's applyAudioIOSettings computes them.
class ToolHost : public IIOConfigHost {
public:
    MTSettings &settings() override { return mt; }
    // The window gets a pointer to a member, so the host has to outlive it.
    CommandManager *commandManager() override { return &manager; }
    ref_ptr<ArrangerDoc> arrangement() override { return arranger; }
    // maxChannel counts from 0, so a highest channel of 5 gives 6 channels, while 0 or 1 gives the
    // minimum of 2. Without a configuration the input side gets 0 channels and the output side 2.
    int applyAudioIOSettings() override
    {
        const DeviceStreamConfig *in = Globals::AudioConfig().inputStreamConfig();
        const DeviceStreamConfig *out = Globals::AudioConfig().outputStreamConfig();
        mt.audioDeviceConfig.inputChannels = in ? std::max(2, in->maxChannel() + 1) : 0;
        mt.audioDeviceConfig.outputChannels = out ? std::max(2, out->maxChannel() + 1) : 2;
        return 0;
    }
    void openAudioSettings() override {}

    MTSettings mt;
    CommandManager manager;
    ref_ptr<ArrangerDoc> arranger;
};

// Answers in place of a user, so that no prompt waits for input: a message is printed and gets its
// escape button, and the other prompts come back empty or with -1.
struct ToolDialogs : IUserDialogs {
    MessageAnswer message(const MessageRequest &request) override
    {
        printLine(QStringLiteral("message: %1 | %2").arg(request.title, QString(request.text).replace('\n', ' ')));
        MessageAnswer a;
        a.button = request.escapeButton;
        return a;
    }
    int chooseMenu(const std::vector<MenuItem> &) override { return -1; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QString textInput(const QString &, const QString &, const QString &, bool *ok) override
    {
        // The flag tells a cancelled prompt from an empty text that was confirmed.
        if (ok)
            *ok = false;
        return {};
    }
};

// One string per track in track order, input and output parted by a tab. Comparing two such lists
// also shows a changed number of tracks.
QStringList references(const ref_ptr<ArrangerDoc> &arr)
{
    QStringList list;
    for (int i = 0; i < arr->TrackCount(); ++i)
        list << arr->Track(i)->InputDevice() + QLatin1Char('\t') + arr->Track(i)->OutputDevice();
    return list;
}

// Counts by asking for the text of step 0, 1, 2 and so on until one is empty, so it relies on each
// step having a text.
int steps(CommandManager &manager)
{
    int n = 0;
    while (!manager.undoText(n).isEmpty())
        ++n;
    return n;
}

// Returns 0 on success, 1 when the action gave a nonzero code and 3 when undo did not bring the
// references back; bad arguments and unreadable files throw.
int ioconfig(const QStringList &argv)
{
    QStringList args = argv;
    const QString devices = rmtool::takeOption(args, QStringLiteral("--devices"));
    const QString adjust = rmtool::takeOption(args, QStringLiteral("--adjust"), QStringLiteral("1"));
    const QString shot = rmtool::takeOption(args, QStringLiteral("--shot"));
    const bool input = rmtool::takeFlag(args, QStringLiteral("--input"));
    const bool output = rmtool::takeFlag(args, QStringLiteral("--output"));
    // The two flags are equal when both or neither were given, so one comparison refuses both
    // cases. The options are already removed, which leaves the two paths, the action and its own
    // arguments.
    if (input == output || args.size() < 3)
        throw rmtool::Failure{QStringLiteral("usage: rmtool %1").arg(QLatin1String(kUsage))};
    const QString arrPath = args.takeFirst();
    const QString settingsPath = args.takeFirst();
    const QString action = args.takeFirst();

    ListedCards cards;
    if (!devices.isEmpty()) {
        QFile file(devices);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw rmtool::Failure{QStringLiteral("cannot read %1").arg(devices)};
        for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
            const QStringList f = line.split('\t');
            // Lines with fewer than three fields are skipped, including the empty one after a
            // final line break. A fourth field is not used.
            if (f.size() >= 3)
                cards.cards.push_back({f[0], rmtool::wholeArg(f[1], "IN"), rmtool::wholeArg(f[2], "OUT")});
        }
        setAudioDeviceInfo(&cards);
    }

    if (!QFileInfo(arrPath).isFile() || !rmtool::isArrangementFile(arrPath))
        throw rmtool::Failure{QStringLiteral("%1 holds no arrangement").arg(arrPath)};
    ToolHost host;
    host.arranger = ArrangerDoc::loadFromFile(arrPath);
    if (!host.arranger)
        throw rmtool::Failure{QStringLiteral("cannot load %1").arg(arrPath)};
    // A settings file that does not exist is no error: the run goes on with the settings as
    // constructed. One that exists but does not load ends the run.
    if (QFileInfo::exists(settingsPath) && host.mt.load(settingsPath) != 0)
        throw rmtool::Failure{QStringLiteral("cannot load %1").arg(settingsPath)};
    AudioConfiguration &audio = Globals::AudioConfig();
    // Both sides must be installed before applyAudioIOSettings, which reads them from the global
    // configuration to work out the channel counts.
    audio.setStreamConfig(true, host.mt.deviceStreamConfig(true, true));
    audio.setStreamConfig(false, host.mt.deviceStreamConfig(false, true));
    host.applyAudioIOSettings();

    ToolDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    // Copied before the window exists, so that a change made while it opens is noticed too.
    const QStringList before = references(host.arranger);
    int rc = 0;
    {
        IOConfigDialog window(nullptr, &host);
        // The window lives on the stack, so closing it must not make Qt delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // Any value other than 0 switches the track update on.
        window.updateTrackCB->setChecked(adjust != QLatin1String("0"));
        AudioIOTable *table = window.table(input);
        // This helper and the next take arguments from the front of the list, so the order of the
        // calls decides which argument each one gets.
        auto row = [&](const char *what) {
            if (args.isEmpty())
                throw rmtool::Failure{QStringLiteral("%1: %2 missing").arg(action, QLatin1String(what))};
            return rmtool::wholeArg(args.takeFirst(), QLatin1String(what));
        };
        auto text = [&](const char *what) {
            if (args.isEmpty())
                throw rmtool::Failure{QStringLiteral("%1: %2 missing").arg(action, QLatin1String(what))};
            return args.takeFirst();
        };
        if (action == QLatin1String("add")) {
            table->setCurrentCell(table->rowCount() - 1, 0);
            rc = window.ioAddChannelPressed(input);
        } else if (action == QLatin1String("delete")) {
            // The delete call is told only the side, so the row is passed to it as the table's
            // current cell.
            table->setCurrentCell(row("ROW"), 0);
            rc = window.ioDelChannelPressed(input);
        } else if (action == QLatin1String("rename")) {
            // The row is taken in a statement of its own, because C++ does not fix the order in
            // which call arguments are evaluated. For "rename 2 Main", a single call could try to
            // read Main as the row.
            const int r = row("ROW");
            table->editName(r, text("NAME"));
        } else if (action == QLatin1String("channel")) {
            const int r = row("ROW");
            table->pickChannel(r, text("TEXT"));
        } else if (action == QLatin1String("move")) {
            // FROM is taken first for the same reason: only TO may be left when the call is made.
            const int from = row("FROM");
            table->moveRow(from, row("TO"));
        } else if (action == QLatin1String("from-project")) {
            window.createFromProject();
        } else if (action == QLatin1String("load")) {
            rc = window.loadConfig(text("PRESET"));
        } else if (action == QLatin1String("save")) {
            rc = window.saveConfig(text("PRESET"));
        } else {
            throw rmtool::Failure{QStringLiteral("unknown action %1").arg(action)};
        }
        // A failed action does not end the run: the report and the undo check still follow, and
        // the code decides the exit value at the end.
        if (rc != 0)
            printLine(QStringLiteral("rc: %1").arg(rc));
        if (!shot.isEmpty()) {
            window.show();
            // Lets the pending layout and paint events run before the window is grabbed.
            QCoreApplication::processEvents();
            if (!window.grab().save(shot))
                throw rmtool::Failure{QStringLiteral("cannot write %1").arg(shot)};
        }
    }

    if (const DeviceStreamConfig *config = audio.streamConfig(input)) {
        // The name and the mask go into one arg call, which replaces both places in a single pass,
        // so a stream name containing %3 stays as it is.
        for (int i = 0; i < config->StreamCount(); ++i)
            printLine(QStringLiteral("stream: %1 %2 %3")
                          .arg(i)
                          .arg(config->streamName(i), channelMaskToText(config->Stream(i)->Mask())));
    }
    for (int i = 0; i < host.arranger->TrackCount(); ++i)
        printLine(QStringLiteral("track: %1 %2 %3")
                      .arg(i)
                      .arg(host.arranger->Track(i)->InputDevice(), host.arranger->Track(i)->OutputDevice()));
    // Has to be counted before the undo loop, which uses the number as its limit.
    const int added = steps(host.manager);
    printLine(QStringLiteral("steps: %1").arg(added));
    printLine(QStringLiteral("engine-channels: %1")
                  .arg(input ? host.mt.audioDeviceConfig.inputChannels : host.mt.audioDeviceConfig.outputChannels));

    for (int i = 0; i < added; ++i)
        host.manager.undo();
    // Compares only the tracks' device names; the stream configuration is not part of this check.
    const bool restored = references(host.arranger) == before;
    audio.setStreamConfig(true, nullptr);
    audio.setStreamConfig(false, nullptr);
    // The listed cards are a local object, so the global pointer to them is cleared before
    // returning.
    setAudioDeviceInfo(nullptr);
    // A failed undo check outranks a failed action, so the result is 3 even if rc is set as well.
    if (!restored) {
        printLine(QStringLiteral("undo: tracks differ"));
        return 3;
    }
    printLine(QStringLiteral("undo: restored"));
    return rc == 0 ? 0 : 1;
}

} // namespace rmtool_ioconfig

RMTOOL_GUI_SUBCOMMAND(QStringLiteral("ioconfig"), QLatin1String(rmtool_ioconfig::kUsage), rmtool_ioconfig::ioconfig);
