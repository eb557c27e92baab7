/*
 * Claims keys in two steps, following the way Qt delivers them. A ShortcutOverride that reaches
 * the window is accepted if the key belongs to the window, which makes Qt send it as a key press
 * instead of searching its shortcuts. In between, the filter is armed: it holds the key and its
 * target and listens on the whole application, so that it meets the press before the focus widget
 * does. keyPress() disarms it and triggers the target.
 */
#include "gui/widgets/OwnKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace {

class OwnKeysFilter : public QObject {
public:
    // The window is the filter's parent, so the filter is deleted along with it.
    explicit OwnKeysFilter(QWidget *window) : QObject(window), _window(window) { window->installEventFilter(this); }
    ~OwnKeysFilter() override { disarm(); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (_armed && event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent *>(event));
        // The override reaches the window when no widget inside wants the key as typing.
        if (object != _window || event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Plain Escape is claimed for a dialog even without a target, otherwise a shortcut of the
        // main window could take it.
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
                            && qobject_cast<QDialog *>(_window);
        QObject *own = target(QKeySequence(key->keyCombination()));
        if (!own && !escape)
            return false;
        // The key comes as a key press now, which is taken before any widget types it.
        key->accept();
        _armed = true;
        _key = key->keyCombination();
        _target = own;
        qApp->installEventFilter(this);
        return true;
    }

private:
    bool keyPress(QKeyEvent *key)
    {
        const bool same = key->keyCombination() == _key;
        // Copied before disarm() clears the member. The pointer turns null if the target is
        // deleted between the two events.
        QPointer<QObject> own = _target;
        disarm();
        // Escape of a dialog goes on to the dialog, which closes.
        if (!same || !own)
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(own))
            button->animateClick();
        else if (auto *shortcut = qobject_cast<QShortcut *>(own))
            emit shortcut->activated();
        else if (auto *action = qobject_cast<QAction *>(own))
            action->trigger();
        key->accept();
        return true;
    }

    void disarm()
    {
        if (_armed)
            qApp->removeEventFilter(this);
        _armed = false;
        _target = nullptr;
    }

    // The window's own button, shortcut or action for the key, null when it has none.
    QObject *target(const QKeySequence &pressed) const
    {
        const auto matches = [&pressed](const QKeySequence &key) {
            // The first key of a multi-key sequence is no exact match, so such sequences are not
            // claimed.
            return !key.isEmpty() && key.matches(pressed) == QKeySequence::ExactMatch;
        };
        // Buttons come before shortcuts and shortcuts before actions, and the first match wins, so
        // a key used twice is not ambiguous. findChildren() also descends into child windows,
        // hence the comparison of windows; a button on a hidden page does not claim its key.
        for (QAbstractButton *b : _window->findChildren<QAbstractButton *>())
            if (b->window() == _window && b->isVisible() && b->isEnabled() && matches(b->shortcut()))
                return b;
        for (QShortcut *s : _window->findChildren<QShortcut *>())
            if (auto *owner = qobject_cast<QWidget *>(s->parent()); owner && owner->window() == _window && s->isEnabled())
                for (const QKeySequence &k : s->keys())
                    if (matches(k))
                        return s;
        // Looks at actions added to the window itself, and at the first shortcut of each.
        for (QAction *a : _window->actions())
            if (a->isEnabled() && matches(a->shortcut()))
                return a;
        return nullptr;
    }

    QWidget *_window;
    bool _armed = false;
    QKeyCombination _key;
    QPointer<QObject> _target;
};

} // namespace

void keepOwnKeys(QWidget *window)
{
    if (window)
        new OwnKeysFilter(window);
}
