/*
 * Shows one marker of a list as an editable form and turns edits into signals, without writing to
 * the marker. setMarker binds owner, list and index and attaches the window to both subjects;
 * updateFields and updateMIDIRows then copy the marker into the widgets. A MIDI edit travels back
 * through a slot that builds a new command text with the markercommand functions and emits it
 * together with owner, list and index. A change event of the subjects reaches notify, which
 * refreshes or closes the window.
 */
#include "dialogs/marker/MTMarkerDialog.h"

#include "basic/timetext.h"
#include "dialogs/marker/MarkerCommand.h"
#include "gui/widgets/OwnKeys.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace markercommand;

namespace {

// Plain int field numbers: the class declares rowChanged with an int, so its header needs no
// MarkerCommand.h. fieldOf maps them to Field.
enum { ActiveField, TypeField, ChannelField, Value1Field, Value2Field };

Field fieldOf(int f)
{
    switch (f) {
    case TypeField:
        return Field::Type;
    case ChannelField:
        return Field::Channel;
    case Value1Field:
        return Field::Value1;
    case Value2Field:
        return Field::Value2;
    default:
        // ActiveField lands here, as does a number without a case of its own.
        return Field::Active;
    }
}

} // namespace

MTMarkerDialog::MTMarkerDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A tool window of the main window, whose own keys come first.
    keepOwnKeys(this);
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    // Has to come before the connections, since it creates the widgets they name.
    buildForm();
    connect(deleteMarkerButton, &QPushButton::clicked, this, &MTMarkerDialog::deletePressed);
    connect(markerDescription, &WheelLineEdit::textEditFinished, this, &MTMarkerDialog::titleEditFinished);
    connect(markerPosition, &WheelLineEdit::textEditFinished, this, &MTMarkerDialog::positionEditFinished);
    // The mask keeps the layout of a time text: every digit of position 0 may be any digit.
    QString escaped;
    // In a Qt input mask 9 stands for a required digit and a backslash makes the next character
    // literal. A time text "0:00" would give the mask "9\:99". Without the backslash, a separator
    // that Qt knows as a mask character would lose its literal meaning.
    for (const QChar c : formatTime(0, 44100, true))
        escaped += c.isDigit() ? QStringLiteral("9") : QStringLiteral("\\") + c;
    markerPosition->setInputMask(escaped);
    // One set of slots serves the four rows; rowOf later finds the row from the sending widget.
    for (const MidiRow &row : _midiRows) {
        row.message->addItems(typeNames());
        row.message->setMaxVisibleItems(typeCount());
        // The ranges come before the values, because a spin box clamps what it is given: with its
        // initial range of 0 to 99, a data byte of 127 would show as 99. They also come before the
        // connections, since raising the channel from 0 to 1 emits valueChanged.
        row.channel->setRange(1, 16);
        row.value1->setRange(0, 127);
        row.value2->setRange(0, 127);
        connect(row.active, &QCheckBox::toggled, this, &MTMarkerDialog::midiActiveToggled);
        // activated fires only on a user's choice, while toggled and valueChanged also fire when
        // code sets a value.
        connect(row.message, &QComboBox::activated, this, &MTMarkerDialog::midiMessageChanged);
        connect(row.channel, &QSpinBox::valueChanged, this, &MTMarkerDialog::midiChannelChanged);
        connect(row.value1, &QSpinBox::valueChanged, this, &MTMarkerDialog::midiValue1Changed);
        connect(row.value2, &QSpinBox::valueChanged, this, &MTMarkerDialog::midiValue2Changed);
        connect(row.add, &QPushButton::clicked, this, &MTMarkerDialog::addMIDICommandPressed);
        connect(row.del, &QPushButton::clicked, this, &MTMarkerDialog::delMIDICommandPressed);
    }
    // Nothing is bound yet, so the form starts empty and disabled.
    updateFields();
}

// Detaches from list and owner, so that neither calls notify on a destroyed window.
MTMarkerDialog::~MTMarkerDialog() { observe(false); }

void MTMarkerDialog::buildForm()
{
    setWindowTitle(tr("Marker"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(5);
    textLabel1 = new QLabel(tr("Beschreibung"), this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    markerDescription = new WheelLineEdit(this, "markerDescription");
    markerDescription->setObjectName(QStringLiteral("markerDescription"));
    textLabel2 = new QLabel(tr("Position"), this);
    textLabel2->setObjectName(QStringLiteral("textLabel2"));
    markerPosition = new WheelLineEdit(this, "markerPosition");
    markerPosition->setObjectName(QStringLiteral("markerPosition"));
    grid->addWidget(textLabel1, 0, 0);
    grid->addWidget(markerDescription, 0, 1, 1, 2);
    grid->addWidget(textLabel2, 1, 0);
    grid->addWidget(markerPosition, 1, 1, 1, 2);

    boxMIDIEvents = new QGroupBox(tr("MIDI-Ereignisse"), this);
    boxMIDIEvents->setObjectName(QStringLiteral("boxMIDIEvents"));
    auto *boxLayout = new QVBoxLayout(boxMIDIEvents);
    boxLayout->setContentsMargins(5, 5, 5, 5);
    boxLayout->setSpacing(6);
    auto *frame = new QFrame(boxMIDIEvents);
    frame->setObjectName(QStringLiteral("frame3"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    boxLayout->addWidget(frame);
    auto *rows = new QGridLayout(frame);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(6);
    // Five headings for seven columns: the "+" and "-" buttons stand without one.
    const QStringList headers{tr("Aktiv"), tr("Ereignis"), tr("Kanal"), tr("Wert 1"), tr("Wert 2")};
    for (int c = 0; c < headers.size(); ++c)
        rows->addWidget(new QLabel(headers.at(c), frame), 0, c);
    QFont bold = font();
    bold.setBold(true);
    QWidget *previous = markerPosition;
    // Puts w behind the widget of the previous call, so the order of the calls is the tab order:
    // position, then the rows from left to right, then the two buttons.
    auto chain = [&previous](QWidget *w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (int i = 0; i < 4; ++i) {
        // Object names count from 1, so the first row holds midiActive1 to midiDel1. Grid row 0 is
        // taken by the headings, hence i + 1 there too.
        const QString n = QString::number(i + 1);
        MidiRow &r = _midiRows[size_t(i)];
        r.active = new QCheckBox(frame);
        r.active->setObjectName(QStringLiteral("midiActive") + n);
        r.active->setMaximumWidth(16);
        r.message = new QComboBox(frame);
        r.message->setObjectName(QStringLiteral("midiMessage") + n);
        r.channel = new QSpinBox(frame);
        r.channel->setObjectName(QStringLiteral("midiChannel") + n);
        r.channel->setMaximumWidth(50);
        r.value1 = new QSpinBox(frame);
        r.value1->setObjectName(QStringLiteral("midiValue1_") + n);
        r.value1->setMaximumWidth(60);
        r.value2 = new QSpinBox(frame);
        r.value2->setObjectName(QStringLiteral("midiValue2_") + n);
        r.value2->setMaximumWidth(60);
        r.add = new QPushButton(QStringLiteral("+"), frame);
        r.add->setObjectName(QStringLiteral("midiAdd") + n);
        r.add->setFixedSize(16, 16);
        r.add->setFont(bold);
        r.del = new QPushButton(QStringLiteral("-"), frame);
        r.del->setObjectName(QStringLiteral("midiDel") + n);
        r.del->setFixedSize(16, 16);
        r.del->setFont(bold);
        const QList<QWidget *> widgets{r.active, r.message, r.channel, r.value1, r.value2, r.add, r.del};
        for (int c = 0; c < widgets.size(); ++c) {
            rows->addWidget(widgets.at(c), i + 1, c);
            chain(widgets.at(c));
        }
    }
    grid->addWidget(boxMIDIEvents, 2, 0, 1, 3);

    deleteMarkerButton = new QPushButton(tr("Löschen"), this);
    deleteMarkerButton->setObjectName(QStringLiteral("deleteMarkerButton"));
    buttonOk = new QPushButton(tr("Ok"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    grid->addWidget(deleteMarkerButton, 3, 0);
    grid->addWidget(buttonOk, 3, 2);
    chain(deleteMarkerButton);
    chain(buttonOk);
    setTabOrder(markerDescription, markerPosition);
}

// Attaches to or detaches from whichever of the two subjects is set; a null pointer is skipped, so
// this also works on an unbound window.
void MTMarkerDialog::observe(bool on)
{
    for (ObservedSubject *s : {static_cast<ObservedSubject *>(_list.get()), static_cast<ObservedSubject *>(_owner.get())}) {
        if (!s)
            continue;
        if (on)
            s->attach(this);
        else
            s->detach(this);
    }
}

void MTMarkerDialog::setMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index)
{
    // Must run while _owner and _list still hold the old pair; once they are replaced, the old
    // subjects could no longer be detached here.
    observe(false);
    _owner = owner;
    _list = list;
    _index = index;
    // The unsigned comparison tests both ends at once: index -1 becomes 4294967295, which no count
    // reaches, and _marker becomes null.
    _marker = _list && unsigned(index) < unsigned(_list->Count()) ? _list->Marker(index) : nullptr;
    observe(true);
    updateFields();
}

// The slots test this before they use the index, as the list may have changed since setMarker.
bool MTMarkerDialog::bound() const { return _list && unsigned(_index) < unsigned(_list->Count()); }

QString MTMarkerDialog::command() const { return bound() ? _list->Marker(_index)->Command() : QString(); }

int MTMarkerDialog::notify(ObservedSubject *, Event *event)
{
    // Other kinds of event are ignored, and so is any event while no list is bound.
    auto *changed = dynamic_cast<TextMarkerChangedEvent *>(event);
    if (!changed || !_list)
        return 0;
    // The marker is searched by its address, because its index may have changed together with the
    // list.
    int found = -1;
    for (int i = 0; i < _list->Count(); ++i) {
        if (_list->Marker(i) == _marker) {
            found = i;
            break;
        }
    }
    // The new index must be stored before the comparison. If the marker moved from 2 to 1 and the
    // event names index 2, the window closes; if the event names 1, it refreshes. The test for
    // _index >= 0 keeps an event with index -1 from matching a marker that was not found.
    _index = found;
    if (changed->index == _index && _index >= 0)
        updateFields();
    else
        reject();
    return 0;
}

void MTMarkerDialog::updateFields()
{
    // A list without a valid index only disables the form. Returning here keeps Marker() from
    // being called with an index outside the list.
    if (_list && !bound()) {
        const bool on = false;
        for (QWidget *w : std::initializer_list<QWidget *>{markerDescription, markerPosition, deleteMarkerButton, boxMIDIEvents})
            w->setEnabled(on);
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{markerDescription, markerPosition, deleteMarkerButton, boxMIDIEvents})
        w->setEnabled(_list != nullptr);
    // With a list set, the index is valid at this point; without one, the texts are cleared.
    const TextMarker *m = _list ? _list->Marker(_index) : nullptr;
    markerDescription->setText(m ? m->Text() : QString());
    markerPosition->setText(m ? formatTime(m->Locator(), 0, true) : QString());
    updateMIDIRows();
}

// Fills the four rows from the command text. A row without an event shows the default event, which
// is inactive, so only its check box can be used.
void MTMarkerDialog::updateMIDIRows()
{
    const QString text = command();
    const int events = int(sections(text).size());
    // Both colours come from the window's palette, since the combo's own Base colour is
    // overwritten below.
    const QColor base = palette().color(QPalette::Active, QPalette::Base);
    const QColor disabled = palette().color(QPalette::Disabled, QPalette::Window);
    for (int i = 0; i < 4; ++i) {
        const MidiRow &r = _midiRows[size_t(i)];
        // Without the blockers, setChecked and setValue would run the slots and send the shown
        // values back as edits. They last until the end of this row's pass.
        const QSignalBlocker b1(r.active), b2(r.message), b3(r.channel), b4(r.value1), b5(r.value2);
        const uint32_t v = eventAt(text, i);
        const bool active = isActive(v);
        const int status = statusOf(v);
        // -1 for a status byte the combo does not list; the combo then shows no entry and stays
        // disabled.
        const int type = typeIndex(status);
        const int length = messageLength(status);
        const bool channelMessage = isChannelMessage(status);
        r.active->setChecked(active);
        r.message->setCurrentIndex(type);
        r.message->setEnabled(active && type >= 0);
        QPalette p = r.message->palette();
        p.setColor(QPalette::Base, active && type >= 0 ? base : disabled);
        r.message->setPalette(p);
        // The low nibble counts channels from 0, so status 0x93 shows channel 4. For other
        // messages the 0 is clamped to 1 by the spin box, which is disabled then.
        r.channel->setValue(channelMessage ? (status & 0x0F) + 1 : 0);
        r.channel->setEnabled(active && channelMessage);
        r.value1->setValue(data1Of(v));
        // The length includes the status byte: a program change has length 2, so value 1 is
        // enabled and value 2 is not.
        r.value1->setEnabled(active && length >= 2);
        r.value2->setValue(data2Of(v));
        r.value2->setEnabled(active && length >= 3);
        r.add->setEnabled(active);
        // An inactive event can be removed, though not doubled, as "+" needs an active one.
        r.del->setEnabled(i < events);
    }
}

// Finds the row that holds the given widget; -1 for any other object, and for null when a slot was
// called directly and not by a signal.
int MTMarkerDialog::rowOf(QObject *sender) const
{
    for (int i = 0; i < 4; ++i) {
        const MidiRow &r = _midiRows[size_t(i)];
        for (QObject *o : std::initializer_list<QObject *>{r.active, r.message, r.channel, r.value1, r.value2, r.add, r.del}) {
            if (o == sender)
                return i;
        }
    }
    return -1;
}

// Common path of the five field slots. It is called directly from them, so sender() still names
// the widget that fired.
void MTMarkerDialog::rowChanged(int field, int value)
{
    if (!bound())
        return;
    const int row = rowOf(sender());
    if (row < 0)
        return;
    QString text = command();
    // changeField works on the local copy and returns false when nothing changed, so choosing the
    // shown type again sends no command.
    if (changeField(text, row, fieldOf(field), value))
        emit setMarkerCommand(_owner, _list, _index, text);
}

void MTMarkerDialog::titleEditFinished(const QString &text)
{
    if (bound())
        emit setMarkerText(_owner, _list, _index, text);
}

void MTMarkerDialog::positionEditFinished(const QString &text)
{
    if (bound())
        emit setMarkerLocator(_owner, _list, _index, parseTime(text));
}

void MTMarkerDialog::deletePressed()
{
    if (!bound())
        return;
    // A receiver that deletes the marker at once may cause notify to run inside this emit;
    // accept() then sets the final result of the dialog.
    emit deleteMarker(_owner, _list, _index);
    accept();
}

void MTMarkerDialog::midiActiveToggled(bool on) { rowChanged(ActiveField, on ? 1 : 0); }
// The combo index is passed on as it is; changeField turns it into a status byte through
// typeStatus.
void MTMarkerDialog::midiMessageChanged(int index) { rowChanged(TypeField, index); }
void MTMarkerDialog::midiChannelChanged(int value) { rowChanged(ChannelField, value); }
void MTMarkerDialog::midiValue1Changed(int value) { rowChanged(Value1Field, value); }
void MTMarkerDialog::midiValue2Changed(int value) { rowChanged(Value2Field, value); }

void MTMarkerDialog::addMIDICommandPressed()
{
    if (!bound())
        return;
    // Without a sending row, as in a direct call, the first event is doubled.
    const int row = std::max(0, rowOf(sender()));
    QString text = command();
    if (duplicateEvent(text, row))
        emit setMarkerCommand(_owner, _list, _index, text);
}

void MTMarkerDialog::delMIDICommandPressed()
{
    if (!bound())
        return;
    // Here -1 is passed on; removeEvent refuses it and no signal is sent.
    const int row = rowOf(sender());
    QString text = command();
    if (removeEvent(text, row))
        emit setMarkerCommand(_owner, _list, _index, text);
}
