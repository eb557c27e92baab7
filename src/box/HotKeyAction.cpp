/*
 * Keeps a list of receiver and slot pairs without duplicates, and counts a pair's connections by
 * taking them off the signal and comparing the receiver count before and after.
 */
#include "box/HotKeyAction.h"

void HotKeyAction::noteSlot(QObject *receiver, const char *member)
{
    for (const Slot &s : _slots)
        if (s.receiver == receiver && s.member == member)
            return;
    _slots.push_back({receiver, QByteArray(member)});
}

int HotKeyAction::mostConnectionsPerSlot()
{
    int most = 0;
    for (const Slot &s : _slots) {
        if (!s.receiver)
            continue;
        // Taking the slot's connections off shows how many there were; they go back as found.
        const int before = connectionCount();
        QObject::disconnect(this, signal(), s.receiver, s.member.constData());
        // With 5 receivers before and 3 after, count is 2 and two connects follow.
        const int count = before - connectionCount();
        for (int i = 0; i < count; ++i)
            QObject::connect(this, signal(), s.receiver, s.member.constData());
        most = std::max(most, count);
    }
    return most;
}
