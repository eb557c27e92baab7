#pragma once
// The buttons, keys and menus of the editor's dialogs and tool windows, each tried in the
// real main window with a project loaded: the dialog is opened as the user opens it, the
// control is clicked or its key pressed, the questions, choosers and menus that follow are
// answered through the program's own Qt dialogs, and what the control did is read from a
// picture of the program taken before and after: the undo histories, the files below the
// home folder, the settings, the windows, the dialog's own widgets, the players, the
// clipboard and what the database program was told.

#include "MenuEntryFixture.h"
#include "support/ModalAnswer.h"
#include "support/TestWatchdog.h"

#include "basic/gui/QtUserDialogs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace dialogtest {

// What a control must be seen to do; a row names all it requires.
enum Effect : unsigned {
    Journal = 1,     // a step of an undo history done or taken back (detail: its name)
    File = 2,        // a file below the home folder written, renamed or removed (detail: part of its path)
    Setting = 4,     // a value of the user settings (detail: its key)
    Window = 8,      // a window, chooser, question or menu shown (detail: its class)
    Closes = 16,     // the dialog closes
    View = 32,       // what a widget of the dialog or the main window shows (detail: its object name)
    Play = 64,       // a player starts or stops
    Peer = 128,      // the database program was told something
    Clipboard = 256, // the clipboard holds new text
    Disabled = 512,  // the control cannot be used in this state (disabled or not shown)
    Unchanged = 1024, // no step, file or setting changes (a cancel)
    Sound = 2048,    // sound on the JACK server's ports
};

inline QString effectNames(unsigned e)
{
    static const char *const names[] = {"Journal", "File",  "Setting",   "Window",   "Closes",    "View",
                                        "Play",    "Peer",  "Clipboard", "Disabled", "Unchanged", "Sound"};
    QStringList out;
    for (int i = 0; i < 12; ++i)
        if (e & (1u << i))
            out << QString::fromLatin1(names[i]);
    return out.isEmpty() ? QStringLiteral("nothing") : out.join('|');
}

// One answer to a modal window or menu that a control brings up: the class of the window
// and what is done there ("save:NAME", "dir:NAME", "open:NAME", "cancel", "name:TEXT", a
// button's text or object name, a menu entry's text).
struct Answer {
    QString cls;
    QString action;
};

// "Class=action;Class=action" into its steps.
inline std::vector<Answer> parseAnswers(const char *text)
{
    std::vector<Answer> out;
    for (const QString &part : QString::fromUtf8(text ? text : "").split(';', Qt::SkipEmptyParts))
        out.push_back({part.section('=', 0, 0), part.section('=', 1)});
    return out;
}

// The settings file as "path=value" lines, one per element that holds text or attributes.
inline QStringList flattenSettings(const QByteArray &xml)
{
    QStringList out;
    // The file is a sequence of elements without one root: read inside one of its own.
    QByteArray body = xml;
    if (body.startsWith("<?xml"))
        body = body.mid(body.indexOf("?>") + 2);
    QXmlStreamReader r("<settings>" + body + "</settings>");
    QStringList path;
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QString name = r.name().toString();
            for (const QXmlStreamAttribute &a : r.attributes())
                name += QStringLiteral("[%1=%2]").arg(a.name().toString(), a.value().toString());
            path << name;
            text.clear();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            text += r.text().toString();
        } else if (r.isEndElement()) {
            out << path.join('/') + '=' + text;
            text.clear();
            path.removeLast();
        }
    }
    // Elements of the same path (a list's entries) are numbered by their order.
    QHash<QString, int> seen;
    for (QString &line : out) {
        const QString key = line.section('=', 0, 0);
        const int n = seen[key]++;
        if (n > 0)
            line = key + QStringLiteral("#%1=").arg(n) + line.section('=', 1);
    }
    return out;
}

// A widget's name for the pictures: its object name, else its class and its place among the
// unnamed widgets of that class below the same window.
inline QString widgetName(QWidget *w, QWidget *top)
{
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return w->objectName();
    int n = 0;
    for (QWidget *other : top->findChildren<QWidget *>())
        if (other == w)
            break;
        else if (other->metaObject() == w->metaObject() && other->objectName() == w->objectName())
            ++n;
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(w->metaObject()->className())).arg(n);
}

// An item view with an editor open in it.
inline bool editing(QAbstractItemView *view)
{
    for (QWidget *w : view->viewport()->findChildren<QWidget *>())
        if (w->isVisible())
            return true;
    return false;
}

// What the widgets of a window show, one line each, led by the widget's name.
inline QStringList windowState(QWidget *top)
{
    QStringList v;
    if (!top)
        return v;
    v << QStringLiteral("window %1 %2x%3").arg(int(top->isVisible())).arg(top->width()).arg(top->height());
    for (QWidget *w : top->findChildren<QWidget *>()) {
        // The clocks, meters and the parts Qt builds inside its own widgets change by themselves.
        if (w->inherits("QTimeDisplay") || w->inherits("VUMeterDisplay") || w->objectName().startsWith("qt_"))
            continue;
        const QString name = widgetName(w, top);
        QString line = QStringLiteral("%1 %2%3").arg(name).arg(int(w->isVisibleTo(top))).arg(int(w->isEnabled()));
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            line += QStringLiteral(" \"%1\" %2 %3").arg(b->text()).arg(int(b->isChecked())).arg(b->property("pixmapState").toInt());
        else if (auto *l = qobject_cast<QLabel *>(w))
            line += " \"" + l->text() + '"';
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            line += " \"" + e->text() + '"';
        else if (auto *c = qobject_cast<QComboBox *>(w))
            line += QStringLiteral(" %1 \"%2\"").arg(c->count()).arg(c->currentText());
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            line += " \"" + s->text() + '"';
        else if (auto *s = qobject_cast<QSlider *>(w))
            line += QStringLiteral(" %1 \"%2\"").arg(s->value()).arg(s->toolTip());
        else if (auto *t = qobject_cast<QTextBrowser *>(w))
            line += QStringLiteral(" %1 %2").arg(t->source().toString()).arg(t->verticalScrollBar()->value());
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            line += QStringLiteral(" %1").arg(qHash(t->toPlainText()));
        else if (auto *t = qobject_cast<QTableWidget *>(w)) {
            QStringList rows;
            for (int i = 0; i < t->rowCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < t->columnCount(); ++c) {
                    auto *combo = qobject_cast<QComboBox *>(t->cellWidget(i, c));
                    cells << (combo ? combo->currentText() : t->item(i, c) ? t->item(i, c)->text() : QString());
                }
                rows << cells.join(',');
            }
            line += " [" + rows.join(" | ") + ']';
        }
        else if (auto *s = qobject_cast<QStackedWidget *>(w))
            line += QStringLiteral(" %1").arg(s->currentIndex());
        else if (auto *t = qobject_cast<QTabWidget *>(w))
            line += QStringLiteral(" %1").arg(t->currentIndex());
        else if (auto *t = qobject_cast<QTreeWidget *>(w)) {
            QStringList rows;
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < t->columnCount(); ++c)
                    cells << t->topLevelItem(i)->text(c);
                rows << cells.join(',');
            }
            line += QStringLiteral(" [%1] current %2 editing %3")
                        .arg(rows.join(" | "))
                        .arg(t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1)
                        .arg(int(editing(t)));
        } else if (auto *l = qobject_cast<QListWidget *>(w)) {
            QStringList rows;
            for (int i = 0; i < l->count(); ++i)
                rows << l->item(i)->text();
            line += QStringLiteral(" [%1] current %2 editing %3")
                        .arg(rows.join(" | "))
                        .arg(l->currentRow())
                        .arg(int(editing(l)));
        } else if (auto *s = qobject_cast<QSplitter *>(w)) {
            QStringList sizes;
            for (int n : s->sizes())
                sizes << QString::number(n);
            line += ' ' + sizes.join(',');
        }
        v << line;
    }
    return v;
}

// The widgets a button belongs to that are parts of Qt's own composite widgets (the scroll
// buttons of a tab bar, the corner button of a table): not the dialog's.
inline bool partOfQtWidget(QAbstractButton *b, QWidget *top)
{
    for (QObject *p = b->parent(); p && p != top; p = p->parent())
        if (qobject_cast<QTabBar *>(p) || qobject_cast<QAbstractItemView *>(p) || qobject_cast<QAbstractSpinBox *>(p)
            || qobject_cast<QComboBox *>(p) || qobject_cast<QLineEdit *>(p))
            return true;
    return false;
}

// The name of a button in the table: its object name, else its text without the
// accelerator's ampersand.
inline QString buttonName(QAbstractButton *b)
{
    return b->objectName().isEmpty() ? QString(b->text()).remove('&') : b->objectName();
}

// Chained answers: each waits until the one before was given and its window has gone, so
// that two questions of one kind in a row get an answer each.
class AnswerChain {
public:
    using Act = std::function<void(QWidget *, const QString &)>;
    AnswerChain(const std::vector<Answer> &steps, const Act &act, const QString &row)
    {
        _state.resize(steps.size());
        _what.reserve(steps.size());
        for (std::size_t k = 0; k < steps.size(); ++k)
            _what.push_back((steps[k].cls + " of " + row).toStdString());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Answer step = steps[k];
            auto *state = &_state;
            _watches.push_back(std::make_unique<rmtest::ModalWatch>(
                [state, k, step](QWidget *modal, QWidget *popup) -> QWidget * {
                    if (k > 0 && (!(*state)[k - 1].given || ((*state)[k - 1].widget && (*state)[k - 1].widget->isVisible())))
                        return nullptr;
                    for (QWidget *w : {popup, modal})
                        if (w && w->inherits(step.cls.toLatin1().constData()))
                            return w;
                    return nullptr;
                },
                [state, k, step, act](QWidget *w) {
                    (*state)[k].given = true;
                    (*state)[k].widget = w;
                    act(w, step.action);
                },
                _what[k].c_str(), rmtest::kModalDeadlineMs));
        }
    }
private:
    struct State {
        bool given = false;
        QPointer<QWidget> widget;
    };
    std::vector<State> _state;
    std::vector<std::string> _what;
    std::vector<std::unique_ptr<rmtest::ModalWatch>> _watches;
};

struct Picture {
    menutest::Snapshot main;
    int playState = 0;
    QStringList dialog;
    QStringList settings;
    QString clipboard;
    int peerLines = 0;
};

class DialogButtonFixture : public menutest::MenuEntryFixture {
protected:
    void SetUp() override
    {
        MenuEntryFixture::SetUp();
        if (IsSkipped())
            return;
        // The program's own Qt dialogs answer, each brought up as for the user.
        watchdog.stop();
        setUserDialogs(&_qt);
        _sweeper.setInterval(500);
        QObject::connect(&_sweeper, &QTimer::timeout, [this] { sweep(); });
        _sweeper.start();
    }
    void TearDown() override
    {
        _sweeper.stop();
        rmtest::ModalWatch::closeEverythingOpen();
        MenuEntryFixture::TearDown();
    }

    // A modal window or menu that nothing answers is closed after a while and noted: the
    // control brought up what its row did not expect.
    void sweep()
    {
        QWidget *w = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::activeModalWidget();
        if (!w || _answered.contains(w)) {
            _stray = nullptr;
            return;
        }
        if (w != _stray) {
            _stray = w;
            _straySince.start();
            return;
        }
        if (_straySince.elapsed() < 3000)
            return;
        QString text = QString::fromLatin1(w->metaObject()->className()) + " \"" + w->windowTitle() + '"';
        if (auto *box = qobject_cast<QMessageBox *>(w))
            text += ": " + box->text();
        strayModals << text;
        rmtest::ModalWatch::closeEverythingOpen();
        _stray = nullptr;
    }

    // Does what an answer says in the window it came up in.
    void act(QWidget *w, const QString &action)
    {
        const QString verb = action.section(':', 0, 0), arg = action.section(':', 1);
        if (auto *fd = qobject_cast<QFileDialog *>(w)) {
            if (verb == "cancel") {
                fd->reject();
                return;
            }
            const QString path = home.file(arg);
            if (verb == "dir") {
                QDir().mkpath(path);
                fd->setDirectory(path);
                fd->selectFile(path);
            } else {
                if (verb == "save")
                    QDir().mkpath(QFileInfo(path).absolutePath());
                fd->setDirectory(QFileInfo(path).absolutePath());
                fd->selectFile(QFileInfo(path).fileName());
                // Typed into the name field, which ignores selectFile while it has the focus.
                if (auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(path).fileName());
            }
            static_cast<QDialog *>(fd)->accept();
            return;
        }
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && QString(a->text()).remove('&') == QString(action).remove('&')) {
                    if (!a->isEnabled())
                        break;
                    menu->setActiveAction(a);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(menu, &enter);
                    return;
                }
            QStringList offered;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    offered << a->text() + (a->isEnabled() ? "" : " (disabled)");
            answerFaults << "the menu offers no entry \"" + action + "\" to choose: " + offered.join(" | ");
            menu->close();
            return;
        }
        if (verb == "name") {
            if (auto *edit = w->findChild<QLineEdit *>())
                edit->setText(arg);
            if (auto *ok = w->findChild<QPushButton *>(QStringLiteral("buttonOk")))
                ok->click();
            return;
        }
        if (verb == "cancel") {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
            return;
        }
        // A button by its object name or its text.
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisible() && (b->objectName() == action || QString(b->text()).remove('&') == QString(action).remove('&'))) {
                b->click();
                return;
            }
        answerFaults << QString::fromLatin1(w->metaObject()->className()) + " has no button \"" + action + '"';
        rmtest::ModalWatch::closeEverythingOpen();
    }

    // ---- the picture ----
    Picture picture(QWidget *dialog)
    {
        Picture p;
        p.main = snapshot();
        p.dialog = windowState(dialog);
        p.settings = flattenSettings(p.main.settings);
        p.clipboard = QApplication::clipboard()->text();
        p.peerLines = int(database->log().size());
        p.playState = box()->playState();
        return p;
    }

    // The effects seen between two pictures, with the detail each one was checked for.
    unsigned seen(const Picture &a, const Picture &b, const QString &what, unsigned wanted, QStringList &notes)
    {
        unsigned e = 0;
        const auto &ha = a.main.history, &hb = b.main.history;
        QStringList steps;
        for (size_t m = 0; m + 1 < ha.size(); m += 2)
            if (ha[m] != hb[m] || hb[m + 1] > ha[m + 1])
                e |= Journal;
        if (e & Journal)
            for (CommandManager *m : {mt->Doc()->ArrangerCmdMgr(), mt->Doc()->ClipBoardCmdMgr(), mt->Doc()->ThirdCmdMgr()})
                if (m)
                    steps << m->undoText(0) << m->redoText(0);
        QStringList files, added;
        // Qt's file dialog keeps its own history there.
        const auto ours = [](const QString &f) { return !f.contains(QLatin1String("/QtProject.conf ")); };
        QStringList before;
        for (const QString &f : a.main.files)
            before << f.section(' ', 0, -3);
        for (const QString &f : b.main.files)
            if (!a.main.files.contains(f) && ours(f)) {
                files << f.section(' ', 0, -3);
                if (!before.contains(f.section(' ', 0, -3)))
                    added << f.section(' ', 0, -3);
            }
        for (const QString &f : a.main.files)
            if (!b.main.files.contains(f) && ours(f))
                files << f.section(' ', 0, -3);
        if (!files.isEmpty())
            e |= File;
        QStringList keys;
        for (const QString &l : b.settings)
            if (!a.settings.contains(l))
                keys << l;
        for (const QString &l : a.settings)
            if (!b.settings.contains(l))
                keys << l;
        if (!keys.isEmpty())
            e |= Setting;
        if (a.main.windows != b.main.windows || _modalsSeen > 0)
            e |= Window;
        if (a.main.view != b.main.view || a.dialog != b.dialog)
            e |= View;
        const auto players = [](const menutest::Snapshot &s) {
            for (const QString &l : s.view)
                if (l.startsWith(QLatin1String("players ")))
                    return l.section(' ', 1, 2);
            return QString();
        };
        if (players(a.main) != players(b.main) || a.playState != b.playState)
            e |= Play;
        if (b.peerLines > a.peerLines)
            e |= Peer;
        if (b.clipboard != a.clipboard && !b.clipboard.isEmpty())
            e |= Clipboard;
        // The detail of the effect the row names first.
        if (!what.isEmpty()) {
            // A file's detail may end in its level: "PATH@<0.1" or "PATH@>0.4", the peak of
            // all its channels below or above that.
            // "+PATH": a file that was not there before.
            const bool onlyNew = what.startsWith('+');
            const QString part = what.section('@', 0, 0).mid(onlyNew ? 1 : 0), level = what.section('@', 1);
            const auto check = [&](unsigned kind, const QStringList &where, const char *label) {
                if (!detailFirst(wanted, kind) || !(e & kind))
                    return;
                for (const QString &w : where)
                    if (w.contains(kind == File ? part : what)) {
                        if (kind != File || level.isEmpty() || levelFits(w, level, notes))
                            return;
                    }
                notes << QStringLiteral("no %1 of \"%2\" among: %3").arg(QLatin1String(label), what, where.mid(0, 40).join(" ; "));
                e &= ~kind;
            };
            check(File, onlyNew ? added : files, "file");
            QStringList settingPaths;
            for (const QString &k : keys)
                settingPaths << k.section('=', 0, 0) + '=' + k.section('=', 1).left(80);
            check(Setting, settingPaths, "setting");
            if (detailFirst(wanted, Journal) && (e & Journal) && !steps.contains(what)) {
                notes << "the step is not \"" + what + "\" but " + steps.join(" / ");
                e &= ~Journal;
            }
            QStringList changedViews;
            for (const QString &l : b.dialog + b.main.view)
                if (!(a.dialog + a.main.view).contains(l))
                    changedViews << l;
            for (const QString &l : a.dialog + a.main.view)
                if (!(b.dialog + b.main.view).contains(l))
                    changedViews << l;
            if (detailFirst(wanted, View) && (e & View)) {
                bool hit = false;
                for (const QString &l : changedViews)
                    hit = hit || l.startsWith(what + ' ');
                if (!hit) {
                    notes << "no change of " + what + " among: " + changedViews.mid(0, 8).join(" ; ");
                    e &= ~View;
                }
            }
            if (detailFirst(wanted, Window) && (e & Window)) {
                QStringList shown;
                for (const QString &w : b.main.windows)
                    if (!a.main.windows.contains(w))
                        shown << w;
                shown << _modalClasses;
                bool hit = false;
                for (const QString &w : shown)
                    hit = hit || w.contains(what);
                if (!hit) {
                    notes << "no window " + what + " among: " + shown.join(" ; ");
                    e &= ~Window;
                }
            }
        }
        return e;
    }
    // The peak of an audio file against "<X" or ">X".
    bool levelFits(const QString &path, const QString &level, QStringList &notes)
    {
        if (!QFileInfo::exists(path))
            return false;
        float peak = 0;
        for (const auto &channel : readChannels(path))
            for (float v : channel)
                peak = std::max(peak, std::fabs(v));
        const double limit = level.mid(1).toDouble();
        const bool fits = level.startsWith('<') ? peak < limit : peak > limit;
        if (!fits)
            notes << QStringLiteral("%1 peaks at %2, not %3").arg(path).arg(double(peak)).arg(level);
        return fits;
    }
    // Whether the row's detail belongs to this kind: the first of the kinds that take one.
    static bool detailFirst(unsigned wanted, unsigned kind)
    {
        for (unsigned k : {unsigned(Setting), unsigned(File), unsigned(Journal), unsigned(View), unsigned(Window)})
            if (wanted & k)
                return k == kind;
        return false;
    }

    QtUserDialogs _qt;
    QTimer _sweeper;
    QPointer<QWidget> _stray;
    QElapsedTimer _straySince;
    // The windows an answer was given in: they stay open while the answer works in them.
    QList<QPointer<QWidget>> _answered;
    int _modalsSeen = 0;
    QStringList _modalClasses;
    QStringList answerFaults;
};

} // namespace dialogtest
