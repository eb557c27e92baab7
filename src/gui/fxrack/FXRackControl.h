#pragma once
// Drives one effect rack: three insert slots of an effect stack, each bypassed, chosen from
// the plug-in catalogue or emptied as one undoable step, with a window per slot for the
// plug-in's editor, programs, presets and banks. The control only observes the stack and
// mirrors it; every change goes through the command manager it was given.

#include "control/ControlBase.h"
#include "control/ControllerInterfaces.h"
#include "gui/fxrack/FXRackForms.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class FXWindowControl;
class MTSettings;
class QBoxLayout;
class QPushButton;
class Q2PixmapButton;
struct MenuItem;

class FXRackControl : public QObject, public ControlBase, public IFXRackControl {
    Q_OBJECT
public:
    // The rack drives form (not owned); the windows of its slots are children of form.
    explicit FXRackControl(FXRack *form, QObject *parent = nullptr);
    ~FXRackControl() override;

    // ICommandUser
    void setCmdMgr(CommandManager *manager) override { ControlBase::setCmdMgr(manager); }
    CommandManager *CmdMgr() const override { return _cmdMgr; }
    CommandManager *CmdMgr() override { return _cmdMgr; }
    // IFXRackControl
    void setFXStack(const ref_ptr<FXStackDoc> &stack) override;

    int notify(ObservedSubject *subject, Event *event) override;

    FXRack *form() const { return _form; }
    // The form goes with the control (the master rack the box shows and hides).
    void setOwnsForm(bool on) { _ownsForm = on; }
    const ref_ptr<FXStackDoc> &stack() const { return _stack; }
    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    // Where the preset dialogs start and what they leave behind ("lastVstPresetDir"); null
    // keeps the folder for this rack only.
    void setSettings(MTSettings *settings) { _settings = settings; }
    QString lastPresetDir() const;
    void setLastPresetDir(const QString &dir);

    // Shift 0x100, as the key bindings store it. Tests and tools put their own source in.
    using ModifierSource = std::function<int()>;
    static void setModifierSource(ModifierSource source);
    static int modifiers();

    int muteFxClicked(int slot, bool on);
    int selectFx(int slot);
    void openWindow(int slot);
    void updateAllSlots();
    void updateSlotButtons(int slot, Q2PixmapButton *bypass, Q2PixmapButton *window, QPushButton *choose);
    ref_ptr<FXDoc> effectAt(int index) const;
    // The slot's window controller, null before its first opening.
    FXWindowControl *windowControl(int slot) const;

    // The chooser's entries as the menu seam gets them ("kein Effekt" first), and the
    // plug-in name behind each id of 100 or more.
    std::vector<MenuItem> effectMenu(std::vector<QString> &namesById) const;

public slots:
    void MuteFx1toggled(bool on);
    void MuteFx2toggled(bool on);
    void MuteFx3toggled(bool on);
    void EditFx1toggled(bool on);
    void EditFx2toggled(bool on);
    void EditFx3toggled(bool on);
    void SelectFx1clicked();
    void SelectFx2clicked();
    void SelectFx3clicked();
    int insertFX(int slot, const QString &name);
    int removeFX(int slot);
    void notifyWindowClose(int slot);
    void timer();

protected:
    // The slot texts are the control's: a language change writes them again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editFxToggled(int slot, bool on);
    int replaceFX(int slot, const QString &group, const QString &dll, const QString &name);

    QPointer<FXRack> _form;
    QString _name;
    ref_ptr<FXStackDoc> _stack;
    std::unique_ptr<FXWindowControl> _windows[3];
    QTimer _timer;
    MTSettings *_settings = nullptr;
    QString _presetDir;
    bool _ownsForm = false;
};

// A rack named name ("Cutter1 Insert " for a cutter's): its form in parent, added to layout
// when one is given, and its control over it; the control deletes the form when it goes.
std::unique_ptr<FXRackControl> makeFXRack(QWidget *parent, const QString &name, QBoxLayout *layout = nullptr);
// The master rack of the box ("Master Insert "), as the box's rack factory asks for it.
std::unique_ptr<FXRackControl> makeMasterFXRack(QWidget *parent, QBoxLayout *layout = nullptr);
