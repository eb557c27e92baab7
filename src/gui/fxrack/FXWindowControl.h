#pragma once
// One slot's effect window: bypass and effect choice (through the rack, so they are the same
// undoable steps), the plug-in's programs and its preset and bank files (on the plug-in
// directly, not undoable), above the plug-in's own editor. The controller lives from the
// slot's first opening until the rack goes; the window only while it is open.

#include "VST/FXDoc.h"
#include "control/ControlBase.h"

#include <QObject>
#include <QPointer>
#include <QString>

class FXRackControl;
class FXWindow;

class FXWindowControl : public QObject, public ControlBase {
    Q_OBJECT
public:
    FXWindowControl(FXRackControl *rack, const QString &name, int index);
    ~FXWindowControl() override;

    void setFXDoc(const ref_ptr<FXDoc> &slot);
    const ref_ptr<FXDoc> &fxDoc() const { return _slot; }
    void showWindow();
    void closeWindow();
    FXWindow *window() const { return _window; }
    bool isOpen() const { return _window != nullptr; }
    bool editorOpen() const { return _editorOpen; }
    QString name() const { return _name; }

    int notify(ObservedSubject *subject, Event *event) override;
    // Shows the slot's state again (the rack saw its plug-in fail).
    void refresh() { updateControls(); }

    // What a typed program name becomes for the plug-in: UTF-8, at most 23 bytes, never cut
    // inside a character (the plug-in's buffer holds 24 with the closing zero).
    static QByteArray programNameBytes(const QString &text);
    // The path a save goes to: the extension appended when the name has none.
    static QString withExtension(const QString &path, const QString &extension);

public slots:
    void windowDestroyed();
    void muteFXclicked(bool on);
    void selectFXclicked();
    void presetActivated(int n);
    void presetMenuClicked();
    void presetNameChanged(const QString &text);

private:
    void updateEditor();
    void updateControls();
    void updatePresets();
    void closeEditor();
    vnVSTEffect *loadedEffect() const;
    QString shownName() const;

    FXRackControl *_rack;
    QString _name;
    int _index;
    ref_ptr<FXDoc> _slot;
    FXWindow *_window = nullptr;
    bool _editorOpen = false;
};
