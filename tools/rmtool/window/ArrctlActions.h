#pragma once
// The actions of rmtool arrctl: each is a named operation on the project that the tool has
// opened and bound to the real arranger and pool controllers offscreen. Any cmd_*.cpp or
// arrctl_*.cpp file adds its actions to the table with RMTOOL_ARRCTL_ACTION; the tool runs
// them in the order given on the command line and prints "rc: N" for each.

#include "Subcommand.h"

#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ArrangerDoc;
class ArrangerEdit;
class ClipBoardDoc;
class CommandManager;
class IClipBoardControl;
class IPlayer;
class ITrackRecording;
class UIRealtimeEngineInterface;
class MTArrangerControl;
class MTDoc;
class MTSettings;
class RecordingBoxPlayer;
class RecordingEngine;

namespace rmtool::arrctl {

struct Context;

// The sound side of a run without --engine fake: the real engine on the null device, fed
// from --source or with silence, the box's player over its engine 0 and the track recorder
// of the armed tracks. Made before the controllers are bound, gone after them.
class SourceEngine {
public:
    virtual ~SourceEngine() = default;
    virtual UIRealtimeEngineInterface *player() = 0;
    virtual IPlayer *boxPlayer() = 0;
    virtual std::unique_ptr<ITrackRecording> createTrackRecorder(Context &c) = 0;
    // That much of the source through the engine, a UI tick every 40 ms of audio.
    virtual int run(Context &c, double seconds) = 0;
    // What the device played in the last run: the loudest sample (linear) and the frames
    // with any sound.
    virtual double runPeak() const = 0;
    virtual int64_t runSoundingFrames() const = 0;
};

// The dialogs of a run: questions take the --answer values in order (a button's text
// without "&", or its index from 0), file dialogs the --file values in order; with none
// left they answer as cancelled. Every message box is printed as "message: TITLE<TAB>TEXT".
// An answer ending in "!" also ticks the box's apply-to-all check box. Menus are printed as
// "menu: ID<TAB>TEXT<TAB>KEY" per entry ("menu: -" for a separator) and answered by the
// --choose ids in order; with none left they are dismissed.
class ToolDialogs : public ScriptedUserDialogs {
public:
    std::deque<QString> answers;
    std::deque<QString> files;
    std::deque<int> chooses;

    int chooseMenu(const std::vector<MenuItem> &items) override;

    MessageAnswer message(const MessageRequest &request) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString existingDirectory(const QString &caption, const QString &dir) override;

private:
    void takeFile();
};

// What an action works on. Everything is bound before the first action runs.
struct Context {
    MTDoc *doc = nullptr;
    MTSettings *settings = nullptr;
    MTArrangerControl *arranger = nullptr;
    IClipBoardControl *pool = nullptr;
    ToolDialogs *dialogs = nullptr;
    // With --engine fake, the engine the arranger plays on and the box's player over it.
    RecordingEngine *engine = nullptr;
    RecordingBoxPlayer *player = nullptr;
    // The real engine on the null device, made on first use (a run that plays nothing does
    // not start it); null with --engine fake.
    std::function<SourceEngine *()> makeSource;
    SourceEngine *source() const { return makeSource ? makeSource() : nullptr; }
    // The project directory with a trailing "/".
    QString dir;
    // What an action made that must live as long as the run, and go before the project.
    std::vector<std::shared_ptr<void>> keep;

    ref_ptr<ArrangerDoc> arrangement() const;
    ref_ptr<ClipBoardDoc> clipBoard() const;
    CommandManager *arrangerCmdMgr() const;
    CommandManager *poolCmdMgr() const;
    ArrangerEdit *view() const;
    // The clips selected in the arranger view (--select), in their order.
    ClipDocList selectedClips() const;
    // A track index argument of the arrangement (any whole number: the operation judges it).
    static int wholeArg(const QString &text, const char *what);
    static double numberArg(const QString &text, const char *what);
    // A file argument as an absolute path (relative to the working directory).
    static QString fileArg(const QString &text);
};

using ActionFn = std::function<int(Context &, const QStringList &args)>;

struct Action {
    QString name;
    // The count of arguments it takes, from min to max.
    int minArgs = 0;
    int maxArgs = 0;
    QString usage;
    ActionFn run;
};

bool registerAction(const Action &action);
// The real engine on the null device: silent input for an empty source, else --source
// file:IN.wav (arrctl_record.cpp).
std::unique_ptr<SourceEngine> makeSourceEngine(Context &c, const QString &source);

// Lines printed after the project's, from the state the actions left.
using ReportFn = std::function<void(const Context &)>;
bool registerReport(const ReportFn &report);
void printReports(const Context &c);
// The action of that name, or null.
const Action *findAction(const QString &name);
QStringList actionUsages();

} // namespace rmtool::arrctl

#define RMTOOL_ARRCTL_ACTION(name, minArgs, maxArgs, usage, fn)                                      \
    static const bool RMTOOL_CONCAT(rmtool_arrctl_, __COUNTER__) =                                   \
        ::rmtool::arrctl::registerAction({name, minArgs, maxArgs, usage, fn})

#define RMTOOL_ARRCTL_REPORT(fn)                                                                     \
    static const bool RMTOOL_CONCAT(rmtool_arrctl_report_, __COUNTER__) = ::rmtool::arrctl::registerReport(fn)
