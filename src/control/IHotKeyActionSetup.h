#pragma once
// How a pane defines one entry of the editor's key table that is also an action of the
// main window: the box controller creates the action once (owned by the main window, with
// its picture, in the named menu and tool bar), binds it to the entry's current key and
// connects it to the receiver's slot exactly once however often the table is registered.
// The arranger reaches the box through it; includes point only down. GUI thread only.

#include <QPointer>
#include <QString>

class QAction;
class QObject;

struct HotKeyActionEntry {
    QString module;     // the binding module, e.g. "Arranger"
    QString command;    // the German command text (translated in the context "HotKey")
    QString defaultKey; // Qt portable text, e.g. "Ctrl+Shift+K"; empty for none
    QString icon;       // the picture's file name in the resources; empty for none
    QString menu;       // the main window's menu by its German title, e.g. "&Arranger"
    QString toolBar;    // the main window's tool bar by its German title; empty for none
    bool toggle = false;    // toggled(bool) instead of triggered()
    bool separator = false; // a separator before it when the menu has items already
};

class IHotKeyActionSetup {
public:
    virtual ~IHotKeyActionSetup() = default;
    // With id < 0 creates (when slot is empty), retranslates, rebinds and reconnects the
    // action and answers false; with id >= 0 answers whether key entry id is this entry.
    virtual bool setupHotKeyAction(int id, const HotKeyActionEntry &entry, QPointer<QAction> &slot,
                                   QObject *receiver, const char *member) = 0;
    // The box's own action of that German command text; null when it has none (yet).
    virtual QAction *boxAction(const QString &command) = 0;
    // The box controller itself, the receiver of entries it runs (the CD dialog).
    virtual QObject *boxReceiver() = 0;
    // Whether the database hand-over is there (its export actions are enabled only then).
    virtual bool dbAvailable() = 0;
};
