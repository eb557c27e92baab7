#include "basic/gui/HotKeyAccel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

HotKeyAccel::~HotKeyAccel()
{
    clear();
}

void HotKeyAccel::clear()
{
    for (QShortcut *s : _shortcuts)
        delete s;
    _shortcuts.clear();
    _ids.clear();
    _returnId = -999;
    _enterId = -999;
}

void HotKeyAccel::setup(const QString &module, QWidget *window, const HotKeyList &list)
{
    clear();
    if (!window)
        return;
    for (int i = 0; i < list.count(); ++i) {
        const HotKey *k = list.at(i);
        if (k->Module() != module || k->Key().isEmpty())
            continue;
        insertKey(k->Key(), window, i);
    }
}

bool HotKeyAccel::insertKey(const QString &key, QWidget *window, int id, bool ambiguousToo)
{
    const QKeySequence seq(key, QKeySequence::PortableText);
    if (!window || seq.isEmpty())
        return false;
    auto *s = new QShortcut(seq, window);
    connect(s, &QShortcut::activated, this, [this, id] { emit activated(id); });
    if (ambiguousToo)
        connect(s, &QShortcut::activatedAmbiguously, this, [this, id] { emit activated(id); });
    _shortcuts.push_back(s);
    _ids.push_back(id);
    const int combined = seq[0].toCombined();
    if (combined == Qt::Key_Return)
        _returnId = id;
    else if (combined == Qt::Key_Enter)
        _enterId = id;
    return true;
}

bool HotKeyAccel::forwardReturn(int id, QWidget *fallback) const
{
    if (id < 0 || (id != _returnId && id != _enterId))
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!qobject_cast<QLineEdit *>(focus) && !qobject_cast<QTextEdit *>(focus) && !qobject_cast<QPlainTextEdit *>(focus))
        return false;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\n"));
    // Straight to the widget: the application would hand an ignored key on to the parents
    // and the window, and we want the text field's own verdict.
    static_cast<QObject *>(focus)->event(&press);
    if (!press.isAccepted() && fallback)
        fallback->setFocus();
    return true;
}
