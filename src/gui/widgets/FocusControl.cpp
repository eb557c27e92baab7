/*
 * Keeps a list of the live controls and, in current and currentOwner, the one whose target holds
 * the focus. The filter, installed on the application by the first control, finds the control for
 * a widget by walking up the widget's parents. A press may move the focus, the resulting FocusIn
 * then switches current and emits setFocus() to the loser before the winner, and a FocusOut emits
 * callEnsureEndActions().
 */
#include "gui/widgets/FocusControl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

std::vector<FocusControl *> controls;
FocusControl *current = nullptr;
QObject *currentOwner = nullptr;
FocusEventFilter *filter = nullptr;

bool contains(QObject *target, QObject *object)
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o == target)
            return true;
    }
    return false;
}

// Controls are tried in order of creation, so with nested targets the one registered first wins. A
// target already deleted reads as null and is skipped.
FocusControl *controlOf(QObject *object)
{
    for (FocusControl *c : controls) {
        if (c->target() && contains(c->target(), object))
            return c;
    }
    return nullptr;
}

// QAlphaWidget is private to Qt and has no public header, hence the comparison by class name.
bool isFadeWindow(const QObject *o)
{
    return o && qstrcmp(o->metaObject()->className(), "QAlphaWidget") == 0;
}

} // namespace

FocusControl::FocusControl(QObject *target, QObject *owner) : _target(target), _owner(owner ? owner : this)
{
    controls.push_back(this);
    if (!filter) {
        filter = new FocusEventFilter;
        qApp->installEventFilter(filter);
    }
    // The slot is looked up first because a connect by name to a missing slot fails with a runtime
    // warning.
    if (owner && owner->metaObject()->indexOfSlot("ensureEndActions()") >= 0)
        connect(this, SIGNAL(callEnsureEndActions()), owner, SLOT(ensureEndActions()));
}

FocusControl::~FocusControl()
{
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
    // Clears both pointers without emitting setFocus(false), so neither is left dangling.
    if (current == this) {
        current = nullptr;
        currentOwner = nullptr;
    }
}

FocusControl *FocusControl::focusControl()
{
    return current;
}

QObject *FocusControl::focusOwner()
{
    return currentOwner;
}

bool FocusEventFilter::eventFilter(QObject *object, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    // Only widgets take part; the windows get focus events of their own.
    if (!object->isWidgetType())
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (isFadeWindow(focus) || isFadeWindow(object))
        return false;
    // While a menu is open the pane under it stays as it was.
    if (focus && (focus->window()->windowType() == Qt::Popup))
        return false;

    if (type == QEvent::MouseButtonPress) {
        auto *widget = static_cast<QWidget *>(object);
        FocusControl *c = controlOf(widget);
        if (c) {
            // A widget that takes no focus, such as a label, passes it to the pane's target.
            if (widget->focusPolicy() != Qt::NoFocus)
                widget->setFocus(Qt::MouseFocusReason);
            else if (c->target() && c->target()->isWidgetType())
                static_cast<QWidget *>(c->target())->setFocus(Qt::MouseFocusReason);
        }
    } else if (type == QEvent::FocusIn) {
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            return false;
        // A move inside the current pane is no change of role and emits no setFocus().
        if (current && current->target() && contains(current->target(), object))
            return false;
        if (current) {
            // Current is cleared before the signal, so a slot that asks focusControl() during it
            // gets null.
            FocusControl *old = current;
            current = nullptr;
            currentOwner = nullptr;
            emit old->setFocus(false);
        }
        if (FocusControl *c = controlOf(object)) {
            current = c;
            currentOwner = c->owner();
            emit c->setFocus(true);
        }
    } else if (current) {
        // This also runs when the focus moves between two widgets of the same pane.
        emit current->callEnsureEndActions();
    }
    return false;
}
