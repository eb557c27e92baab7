#pragma once
// The actions of rmtool arrctl: each is a named operation on the project that the tool has
// opened and bound to the real arranger and pool controllers offscreen. Any cmd_*.cpp or
// arrctl_*.cpp file adds its actions to the table with RMTOOL_ARRCTL_ACTION; the tool runs
// them in the order given on the command line and prints "rc: N" for each.

#include "Subcommand.h"

#include "basic/ScriptedUserDialogs.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class ArrangerDoc;
class ArrangerEdit;
class ClipBoardDoc;
class CommandManager;
class IClipBoardControl;
class MTArrangerControl;
class MTDoc;
class MTSettings;

namespace rmtool::arrctl {

// The dialogs of a run: questions take the --answer values in order (a button's text
// without "&", or its index from 0), file dialogs the --file values in order; with none
// left they answer as cancelled. Every message box is printed as "message: TITLE<TAB>TEXT".
class ToolDialogs : public ScriptedUserDialogs {
public:
    std::deque<QString> answers;
    std::deque<QString> files;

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
    // The project directory with a trailing "/".
    QString dir;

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
// The action of that name, or null.
const Action *findAction(const QString &name);
QStringList actionUsages();

} // namespace rmtool::arrctl

#define RMTOOL_ARRCTL_ACTION(name, minArgs, maxArgs, usage, fn)                                      \
    static const bool RMTOOL_CONCAT(rmtool_arrctl_, __COUNTER__) =                                   \
        ::rmtool::arrctl::registerAction({name, minArgs, maxArgs, usage, fn})
