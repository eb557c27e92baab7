#pragma once
// The shortcuts of a settings key list installed on a window as Qt shortcuts.

#include "basic/HotKey.h"

#include <QObject>
#include <QString>

#include <vector>

class QShortcut;
class QWidget;

// The shortcuts of one module installed on a window, one QShortcut per bound key. The id
// of a shortcut is its binding's index in the list, so a window can dispatch through
// vunoSettings::applyShortcut.
class HotKeyAccel : public QObject {
    Q_OBJECT
public:
    explicit HotKeyAccel(QObject *parent = nullptr) : QObject(parent) {}
    ~HotKeyAccel() override;

    // Replaces the shortcuts on the window by those of the module.
    void setup(const QString &module, QWidget *window, const HotKeyList &list);
    // One more shortcut on the window, reported with id; false for an empty or unreadable key.
    // With ambiguousToo a key that several shortcuts of the window share still reports.
    bool insertKey(const QString &key, QWidget *window, int id, bool ambiguousToo = false);
    // Removes every shortcut.
    void clear();
    // Return and Enter first complete a text being typed in a line or text edit.
    bool forwardReturn(int id, QWidget *fallback) const;

    int returnId() const { return _returnId; }
    int enterId() const { return _enterId; }
    int shortcutCount() const { return int(_shortcuts.size()); }
    QShortcut *shortcut(int i) const { return _shortcuts[size_t(i)]; }
    int idOf(int i) const { return _ids[size_t(i)]; }

signals:
    void activated(int id);

private:

    std::vector<QShortcut *> _shortcuts;
    std::vector<int> _ids;
    int _returnId = -999;
    int _enterId = -999;
};
