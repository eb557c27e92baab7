#pragma once
// The window "Marker": the description, position and, for markers of the arrangement, up
// to four MIDI events of one text marker. It changes nothing itself: every edit is a signal
// the box controller turns into an undoable command. It observes the marker list and its
// owner; a change of its own marker refreshes it, a change of another marker of the list
// closes it (the marker may have moved away from its index).

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/markers/TextMarkerList.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class WheelLineEdit;

class MTMarkerDialog : public QDialog, public Observer {
    Q_OBJECT

public:
    MTMarkerDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags);
    ~MTMarkerDialog() override;

    // Binds the dialog to one marker; index -1 unbinds.
    virtual void setMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index);
    const ref_ptr<MarkerListParent> &Owner() const { return _owner; }
    const ref_ptr<TextMarkerList> &List() const { return _list; }
    int Index() const { return _index; }

    int notify(ObservedSubject *subject, Event *event) override;

    struct MidiRow {
        QCheckBox *active;
        QComboBox *message;
        QSpinBox *channel;
        QSpinBox *value1;
        QSpinBox *value2;
        QPushButton *add;
        QPushButton *del;
    };
    const MidiRow &midiRow(int i) const { return _midiRows[size_t(i)]; }

    QLabel *textLabel1;
    QLabel *textLabel2;
    WheelLineEdit *markerDescription;
    WheelLineEdit *markerPosition;
    QGroupBox *boxMIDIEvents;
    QPushButton *deleteMarkerButton;
    QPushButton *buttonOk;

signals:
    void deleteMarker(ref_ptr<MarkerListParent> owner, ref_ptr<TextMarkerList> list, int index);
    void setMarkerText(ref_ptr<MarkerListParent> owner, ref_ptr<TextMarkerList> list, int index, const QString &text);
    void setMarkerCommand(ref_ptr<MarkerListParent> owner, ref_ptr<TextMarkerList> list, int index,
                          const QString &command);
    void setMarkerLocator(ref_ptr<MarkerListParent> owner, ref_ptr<TextMarkerList> list, int index, LocatorPos pos);

public slots:
    void titleEditFinished(const QString &text);
    void positionEditFinished(const QString &text);
    void deletePressed();
    void midiActiveToggled(bool on);
    void midiMessageChanged(int index);
    void midiChannelChanged(int value);
    void midiValue1Changed(int value);
    void midiValue2Changed(int value);
    void addMIDICommandPressed();
    void delMIDICommandPressed();

private:
    void buildForm();
    void updateFields();
    void updateMIDIRows();
    bool bound() const;
    QString command() const;
    int rowOf(QObject *sender) const;
    void rowChanged(int field, int value);
    void observe(bool on);

    ref_ptr<MarkerListParent> _owner;
    ref_ptr<TextMarkerList> _list;
    int _index = -1;
    // The bound marker, to find it again after the list changed; only compared, never read.
    const TextMarker *_marker = nullptr;
    std::array<MidiRow, 4> _midiRows{};
};
