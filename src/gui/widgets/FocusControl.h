#pragma once
// Which editor pane receives the global edit commands. Each pane (the arranger, each
// cutter) registers its top widget and its controller through a FocusControl; one
// application-wide FocusEventFilter watches focus changes and mouse presses, makes the pane
// that received the focus current, tells panes when they gain or lose that role, gives the
// keyboard focus to a pane that is clicked, and asks the current pane's controller to end
// pending mouse actions when the focus leaves a widget. GUI thread only.

#include <QObject>
#include <QPointer>

class FocusControl : public QObject {
    Q_OBJECT

public:
    // owner: the pane's controller (the control itself when null). When it has a slot
    // "ensureEndActions()", callEnsureEndActions() is connected to it.
    FocusControl(QObject *target, QObject *owner = nullptr);
    ~FocusControl() override;

    QObject *target() const { return _target; }
    QObject *owner() const { return _owner; }

    // The control whose pane holds the focus, and its owner; null when none does.
    static FocusControl *focusControl();
    static QObject *focusOwner();

signals:
    void setFocus(bool current);
    void callEnsureEndActions();

private:
    friend class FocusEventFilter;
    QPointer<QObject> _target;
    QObject *_owner;
};

// Never consumes an event.
class FocusEventFilter : public QObject {
    Q_OBJECT

public:
    bool eventFilter(QObject *object, QEvent *event) override;
};
