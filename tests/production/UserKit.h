#pragma once
// What the production test's user can do with the running editor: look at its windows
// (read on the program's own thread), move the X pointer and press keys through XTest
// (xdotool), wait for what the windows show within a deadline, and keep a picture of the
// screen. The user runs on a thread of its own, so the editor's modal dialogs and drag
// loops keep running while it waits.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace production {

// Ends the whole program with the step's name and the reason; a user could not go on.
[[noreturn]] void fail(const QString &why);
// Names the step that fail() reports and that the next screenshot is kept under.
void beginStep(const QString &name);
// The picture of the whole screen, kept as NN-STEP.png in the screenshot folder.
void screenshot();

// Runs fn on the program's thread and waits for it (failing when the program does not
// answer within 60 s: a program that hangs is a failed step).
void onGui(const std::function<void()> &fn);

// Polls the condition on the program's thread every 50 ms until it holds; fails with what
// after timeoutMs.
void waitUntil(const QString &what, const std::function<bool()> &condition, int timeoutMs = 20000);
// Whether the condition holds within timeoutMs (stretched as waitUntil's), polled the same way.
bool holdsWithin(const std::function<bool()> &condition, int timeoutMs);

// The input of a user, through the X server.
void xdo(const QStringList &args);
void moveTo(QPoint global);
void click(QPoint global, int button = 1);
void doubleClick(QPoint global);
void key(const QString &keys);     // xdotool key names: "F8", "ctrl+s", "Return"
void typeText(const QString &text);
// Presses at from, moves in small steps to to and lets go there (a drag of the hand).
void drag(QPoint from, QPoint to, int button = 1);

// ---- looking at the windows (call on the program's thread, inside onGui/waitUntil) ----

// The visible top-level window whose title contains title (a dialog, the main window).
QWidget *visibleWindow(const QString &title);
// The visible child of root whose class (or a base class) is className and whose objectName
// is name (any name when empty).
QWidget *visibleChild(QWidget *root, const char *className, const QString &name = {});
QList<QWidget *> visibleChildren(QWidget *root, const char *className);
// The visible button (push or tool button) whose text, without "&", is text.
QWidget *visibleButton(QWidget *root, const QString &text);
// The centre of a widget, or a point inside it, in screen coordinates.
QPoint centreOf(QWidget *w);
QPoint pointIn(QWidget *w, QPoint local);
// The text of the modal window that is active now, for messages.
QString describeWindows();

} // namespace production
