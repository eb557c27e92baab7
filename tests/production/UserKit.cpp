/*
 * Acts as a user of the running Qt program from a second thread: input goes out through xdotool
 * processes, and widgets are read by functions queued onto the application's thread. onGui is the
 * bridge for the polling, the pointer position and the pictures. It must be called from another
 * thread, because the queued function cannot run while the application's own thread waits for it.
 * What cannot go on ends in fail, which exits the process. The step's name and number are shared
 * behind one mutex, written by beginStep and read for messages and file names.
 */
#include "UserKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSemaphore>
#include <QThread>

#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace production {

namespace {

std::mutex g_stepLock;
QString g_step = QStringLiteral("start");
int g_stepNumber = 0;

QString currentStep()
{
    std::lock_guard<std::mutex> lock(g_stepLock);
    return g_step;
}

// A step's name as a portable file name: letters, digits and "-" only.
QString fileNameOf(const QString &step)
{
    // Each other character gives one dash, so "Open file 2" becomes "Open-file-2", and an umlaut
    // also turns into "-".
    QString name;
    for (const QChar c : step)
        name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    return name;
}

void say(const QString &line)
{
    std::fprintf(stderr, "production: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// The picture of the failed step: through the program when it still answers, else the X
// server's own dump of the screen.
void screenshotAtFailure(const QString &base)
{
    struct Grab {
        QSemaphore done;
        bool saved = false;
    };
    // Shared with the queued lambda, which may still run after the wait below has given up and
    // this function has moved on.
    auto grab = std::make_shared<Grab>();
    const QString png = base + QStringLiteral(".png");
    QMetaObject::invokeMethod(
        qApp, [grab, png] {
            if (QScreen *screen = QGuiApplication::primaryScreen())
                grab->saved = screen->grabWindow(0).save(png, "PNG");
            grab->done.release();
        },
        Qt::QueuedConnection);
    // saved is read only after the semaphore was acquired, so the lambda has finished writing it.
    // No screen or a failed save also leads to xwd.
    if (grab->done.tryAcquire(1, 5000) && grab->saved)
        return;
    QProcess p;
    p.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"),
                                    base + QStringLiteral(".xwd")});
    p.waitForFinished(10000);
}

} // namespace

// The picture is taken while the process still runs. _exit then skips destructors and exit
// handlers, which could wait for a hanging program, so the stdio streams have to be flushed by
// hand first.
void fail(const QString &why)
{
    const QString step = currentStep();
    say(QStringLiteral("step \"%1\" failed: %2").arg(step, why));
    const QString dir = qEnvironmentVariable("PRODUCTION_SHOTS");
    if (!dir.isEmpty())
        screenshotAtFailure(QDir(dir).filePath(QStringLiteral("failed-%1").arg(fileNameOf(step))));
    std::fflush(nullptr);
    ::_exit(3);
}

void beginStep(const QString &name)
{
    {
        std::lock_guard<std::mutex> lock(g_stepLock);
        g_step = name;
        // Counts from 1; a screenshot before the first step is numbered 00 and named "start".
        ++g_stepNumber;
    }
    say(QStringLiteral("step \"%1\"").arg(name));
}

void screenshot()
{
    const QString dir = qEnvironmentVariable("PRODUCTION_SHOTS");
    if (dir.isEmpty())
        return;
    // The lock is released again before onGui, because a time-out there calls fail, which takes
    // the same non-recursive mutex. With part "a", step 3 "Open file" gives "a03-Open-file.png".
    QString name;
    {
        std::lock_guard<std::mutex> lock(g_stepLock);
        name = QStringLiteral("%1%2-%3.png")
                   .arg(qEnvironmentVariable("PRODUCTION_PART"))
                   .arg(g_stepNumber, 2, 10, QLatin1Char('0'))
                   .arg(fileNameOf(g_step));
    }
    onGui([&] {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (screen)
            screen->grabWindow(0).save(QDir(dir).filePath(name), "PNG");
    });
}

void onGui(const std::function<void()> &fn)
{
    struct Call {
        std::function<void()> fn;
        QSemaphore done;
    };
    // Callers may capture their locals by reference: onGui returns only once fn has run, and a
    // time-out ends the process instead of returning.
    auto call = std::make_shared<Call>();
    call->fn = fn;
    QMetaObject::invokeMethod(
        qApp, [call] {
            call->fn();
            call->done.release();
        },
        Qt::QueuedConnection);
    if (!call->done.tryAcquire(1, 60000))
        fail(QStringLiteral("the program did not answer for 60 s"));
}

namespace {

// Deadlines stretch on a loaded machine (PRODUCTION_SLOWNESS), never shrink.
qint64 stretched(int timeoutMs)
{
    // An unset or unreadable variable converts to 0 and is raised to 1.0. A value of 2.5 turns
    // 20000 ms into 50000 ms.
    return qint64(timeoutMs * std::max(1.0, qEnvironmentVariable("PRODUCTION_SLOWNESS").toDouble()));
}

} // namespace

// The condition is tested before the clock, so it is asked at least once even with a time-out of
// 0. A miss is only reported as false, but a program that stops answering still ends in onGui's
// failure.
bool holdsWithin(const std::function<bool()> &condition, int timeoutMs)
{
    const qint64 deadline = stretched(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool ok = false;
        onGui([&] { ok = condition(); });
        if (ok)
            return true;
        if (clock.elapsed() > deadline)
            return false;
        QThread::msleep(50);
    }
}

void waitUntil(const QString &what, const std::function<bool()> &condition, int timeoutMs)
{
    if (holdsWithin(condition, timeoutMs))
        return;
    // Collected on the program's thread, since widgets may not be touched from this one.
    QString windows;
    onGui([&] { windows = describeWindows(); });
    fail(QStringLiteral("%1 (waited %2 s; windows: %3)").arg(what).arg(stretched(timeoutMs) / 1000.0).arg(windows));
}

void xdo(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // A false wait covers both a time-out and an xdotool that could not be started.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("xdotool %1 failed: %2").arg(args.join(' '), QString::fromLocal8Bit(p.readAllStandardError())));
}

void moveTo(QPoint global)
{
    // xdotool's --sync waits for a movement; a pointer already there would keep it waiting
    // for seconds (on a loaded machine for its whole time-out).
    QPoint now;
    onGui([&] { now = QCursor::pos(); });
    if (now == global)
        return;
    xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()), QString::number(global.y())});
}

void click(QPoint global, int button)
{
    moveTo(global);
    xdo({QStringLiteral("click"), QString::number(button)});
}

void doubleClick(QPoint global)
{
    moveTo(global);
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("80"), QStringLiteral("1")});
}

void key(const QString &keys)
{
    xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void typeText(const QString &text)
{
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void drag(QPoint from, QPoint to, int button)
{
    moveTo(from);
    xdo({QStringLiteral("mousedown"), QString::number(button)});
    constexpr int steps = 12;
    // Multiplying before dividing keeps the path even: from (0,0) to (120,60) the first stop is
    // (10,5) and the twelfth is exactly the target.
    for (int i = 1; i <= steps; ++i) {
        moveTo(from + (to - from) * i / steps);
        QThread::msleep(30);
    }
    // The target sees the pointer rest on it before the button goes up.
    moveTo(to + QPoint(1, 0));
    // The loop already ended on this point, where moveTo would return without moving; the pixel
    // aside makes this a real movement.
    moveTo(to);
    QThread::msleep(100);
    xdo({QStringLiteral("mouseup"), QString::number(button)});
}

QWidget *visibleWindow(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().contains(title))
            return w;
    return nullptr;
}

// A null root gives an empty list, so the result of visibleWindow can be passed on without a
// check.
QList<QWidget *> visibleChildren(QWidget *root, const char *className)
{
    QList<QWidget *> found;
    if (!root)
        return found;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisible() && w->inherits(className))
            found << w;
    return found;
}

QWidget *visibleChild(QWidget *root, const char *className, const QString &name)
{
    for (QWidget *w : visibleChildren(root, className))
        if (name.isEmpty() || w->objectName() == name)
            return w;
    return nullptr;
}

QWidget *visibleButton(QWidget *root, const QString &text)
{
    // The class filter is what permits the cast. text() returns a copy, so removing "&" leaves the
    // button as it is. Disabled buttons are skipped, so waiting for a button also waits until it
    // can be pressed.
    for (QWidget *w : visibleChildren(root, "QAbstractButton"))
        if (static_cast<QAbstractButton *>(w)->text().remove('&') == text && w->isEnabled())
            return w;
    return nullptr;
}

// w must not be null, so the result of a lookup has to be checked first.
QPoint centreOf(QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

QPoint pointIn(QWidget *w, QPoint local)
{
    return w->mapToGlobal(local);
}

QString describeWindows()
{
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titles << QStringLiteral("%1 \"%2\"%3").arg(QLatin1String(w->metaObject()->className()), w->windowTitle(),
                                                       w == QApplication::activeWindow() ? QStringLiteral(" (active)") : QString());
    return titles.join(QStringLiteral(", "));
}

} // namespace production
