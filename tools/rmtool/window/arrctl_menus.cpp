// The context menus and the pool's deletion of rmtool arrctl: "menu track T|clip|selection|
// pool I[,I...]" opens the menu as a right click would (printed, answered by --choose),
// "pool-delete I[,I...]" deletes pool clips with their questions (answered by --answer),
// each take file looked at printed as "pool-file: deleted|kept PATH".

#include "ArrctlActions.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "box/ClipBoardControl.h"
#include "doc/track/ClipBoardDoc.h"

#include <QPoint>

#include <cstdio>

namespace rmtool::arrctl {

// The menu is printed in full before an answer is taken, so the output shows what could be chosen.
// One --choose value is used per menu and handed over before the base class call, which returns
// the choice. With none left, the base class decides alone.
int ToolDialogs::chooseMenu(const std::vector<MenuItem> &items)
{
    for (const MenuItem &item : items) {
        if (item.separator) {
            std::printf("menu: -\n");
            continue;
        }
        // Only the first tab splits: "Cut\tCtrl+X" gives the text "Cut" and the key "Ctrl+X".
        // Without a tab the key column is printed empty.
        const int tab = item.text.indexOf(QLatin1Char('\t'));
        const QString text = tab < 0 ? item.text : item.text.left(tab);
        const QString key = tab < 0 ? QString() : item.text.mid(tab + 1);
        std::printf("menu: %d\t%s\t%s\n", item.id, qPrintable(text), qPrintable(key));
    }
    if (!chooses.empty()) {
        answerMenu(chooses.front());
        chooses.pop_front();
    }
    return ScriptedUserDialogs::chooseMenu(items);
}

namespace {

// The pool clips of "I[,I...]".
ClipDocList poolClips(Context &c, const QString &text)
{
    ClipDocList clips;
    const ref_ptr<ClipBoardDoc> pool = c.clipBoard();
    // The typed order is kept: "2,0" puts pool clip 2 first. split() gives at least one item even
    // for an empty text, so a list that is returned has an element 0.
    for (const QString &item : text.split(QLatin1Char(','))) {
        const int i = Context::wholeArg(item, "pool index");
        if (!pool || i < 0 || i >= pool->ClipCount())
            throw Failure{QStringLiteral("no pool clip %1").arg(item)};
        clips.append(pool->clipAt(i));
    }
    return clips;
}

MTClipBoardControl *poolControl(Context &c)
{
    auto *pool = dynamic_cast<MTClipBoardControl *>(c.pool);
    if (!pool)
        throw Failure{QStringLiteral("no pool controller")};
    static QMetaObject::Connection printing;
    // Chained actions come through here repeatedly. Dropping the last connection first keeps one
    // print per file; on the first call there is nothing to drop.
    QObject::disconnect(printing);
    printing = QObject::connect(pool, &MTClipBoardControl::takeFileHandled, [](const QString &path, bool deleted) {
        std::printf("pool-file: %s %s\n", deleted ? "deleted" : "kept", qPrintable(path));
    });
    return pool;
}

int menu(Context &c, const QStringList &a)
{
    const QString which = a.at(0);
    if (which == QLatin1String("track")) {
        if (a.size() != 2)
            throw Failure{QStringLiteral("menu track T")};
        emit c.view()->trackMenu(QPoint(), Context::wholeArg(a.at(1), "track"));
    } else if (which == QLatin1String("clip")) {
        emit c.view()->clipMenu(QPoint());
    } else if (which == QLatin1String("selection")) {
        emit c.view()->selectionMenu(QPoint());
    } else if (which == QLatin1String("pool")) {
        if (a.size() != 2)
            throw Failure{QStringLiteral("menu pool I[,I...]")};
        const ClipDocList clips = poolClips(c, a.at(1));
        MTClipBoardControl *pool = poolControl(c);
        if (clips.count() > 1)
            pool->clipContextMenu(clips.at(0), &clips);
        else
            pool->clipContextMenu(clips.at(0));
    } else {
        throw Failure{"menu track|clip|selection|pool, not " + which};
    }
    return 0;
}

int poolDelete(Context &c, const QStringList &a)
{
    // The indexes are turned into clips before anything is deleted, so "0,1" means the first two
    // clips as the pool stood at the start.
    const ClipDocList clips = poolClips(c, a.at(0));
    MTClipBoardControl *pool = poolControl(c);
    return clips.count() > 1 ? pool->delMultipleClips(clips) : pool->delClip(clips.at(0));
}

} // namespace

RMTOOL_ARRCTL_ACTION("menu", 1, 2, "menu track T|clip|selection|pool I[,I...]", menu);
RMTOOL_ARRCTL_ACTION("pool-delete", 1, 1, "pool-delete I[,I...]", poolDelete);

} // namespace rmtool::arrctl
