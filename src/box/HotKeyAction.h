#pragma once
// An action of the editor's key table. It can tell how many slots its signal reaches, in
// all and per slot it was connected to, so a repeated registration can be seen to leave
// exactly one connection per receiving slot. GUI thread only.

#include <QAction>
#include <QByteArray>
#include <QPointer>

#include <vector>

class HotKeyAction : public QAction {
public:
    using QAction::QAction;
    // The connections of triggered() (or toggled(bool) for a toggle action), those of the
    // menus and tool buttons showing it included.
    int connectionCount() const { return receivers(signal()); }
    // Remembers a slot the table connected (once per slot, however often it is named).
    void noteSlot(QObject *receiver, const char *member);
    // The most connections any one remembered slot has, counted on the signal itself.
    int mostConnectionsPerSlot();

private:
    const char *signal() const { return isCheckable() ? SIGNAL(toggled(bool)) : SIGNAL(triggered()); }
    struct Slot {
        QPointer<QObject> receiver;
        QByteArray member;
    };
    std::vector<Slot> _slots;
};
