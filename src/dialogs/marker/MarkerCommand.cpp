/*
 * Reads and rewrites the command text of a marker, with no state beyond a constant table of
 * message types. The editing functions split the text at "|", change one section and join it
 * again. changeField builds on takeSection and insertSection, and packs or unpacks the bits of a
 * single event in between. Functions that return a bool leave the caller's text as it was when
 * they return false.
 */
#include "dialogs/marker/MarkerCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace markercommand {

namespace {

// name is the untranslated source text; status is the status byte, with channel nibble 0 for
// channel messages.
struct Type {
    const char *name;
    int status;
};

// The position in this table is the combo index, so typeNames, typeStatus and typeIndex depend on
// the same order. QT_TRANSLATE_NOOP only marks the names for translation; typeNames translates
// them at run time under the same context.
const Type kTypes[] = {
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Note Off"), 0x80},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Note On"), 0x90},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Key Pressure"), 0xA0},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Control Change"), 0xB0},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Program Change"), 0xC0},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Channel Pressure"), 0xD0},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Pitch Wheel"), 0xE0},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Song Position"), 0xF2},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Song Select"), 0xF3},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Tune Request"), 0xF6},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Timing Clock"), 0xF8},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Start"), 0xFA},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Continue"), 0xFB},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Stop"), 0xFC},
    {QT_TRANSLATE_NOOP("MTMarkerDialog", "Reset"), 0xFF},
};

} // namespace

QStringList typeNames()
{
    QStringList names;
    for (const Type &t : kTypes)
        names << QCoreApplication::translate("MTMarkerDialog", t.name);
    return names;
}

int typeCount() { return int(std::size(kTypes)); }

int typeStatus(int index) { return index >= 0 && index < typeCount() ? kTypes[index].status : -1; }

bool isChannelMessage(int status) { return status >= 0x80 && status < 0xF0; }

int typeIndex(int status)
{
    // Drops the channel before the search: 0x93 becomes 0x90 and gives index 1, while 0xF8 is
    // searched unchanged and gives index 10.
    const int key = isChannelMessage(status) ? (status & 0xF0) : status;
    for (int i = 0; i < typeCount(); ++i) {
        if (kTypes[i].status == key)
            return i;
    }
    return -1;
}

int messageLength(int status)
{
    if (isChannelMessage(status)) {
        // The length is the same on all 16 channels; program change and channel pressure carry one
        // data byte, the others two.
        switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 2;
        default:
            return 3;
        }
    }
    switch (status) {
    case 0xF2:
        return 3;
    case 0xF3:
        return 2;
    case 0xF6:
    case 0xF7:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 1;
    case 0xF0:
    case 0xF1:
        return 99;
    default:
        return -1;
    }
}

QStringList sections(const QString &command) { return command.split(QLatin1Char('|'), Qt::SkipEmptyParts); }

// Counts the separators, which agrees with how takeSection and insertSection split the text; the
// result is therefore the index at which a new section is appended.
int eventCount(const QString &command) { return command.isEmpty() ? 0 : int(command.count(QLatin1Char('|'))) + 1; }

uint32_t eventAt(const QString &command, int k)
{
    const QStringList list = sections(command);
    if (k < 0 || k >= list.size())
        return kDefaultEvent;
    bool ok = false;
    // Blanks around the digits are accepted. A section that is no hexadecimal number or does not
    // fit 32 bits yields the default event.
    const uint32_t v = list.at(k).trimmed().toUInt(&ok, 16);
    return ok ? v : kDefaultEvent;
}

QString eventText(uint32_t value) { return QString::number(value, 16); }

QString takeSection(QString &command, int k)
{
    QStringList list = command.split(QLatin1Char('|'));
    // Splitting an empty text gives one empty section, so the empty text is tested separately.
    // From "a|b|c", k = 1 returns "b" and leaves "a|c".
    if (command.isEmpty() || k < 0 || k >= list.size())
        return {};
    const QString taken = list.takeAt(k);
    command = list.join(QLatin1Char('|'));
    return taken;
}

bool insertSection(QString &command, int k, const QString &text)
{
    // An empty text must start as an empty list; otherwise inserting "a" at 0 would give "a|"
    // instead of "a".
    QStringList list = command.isEmpty() ? QStringList() : command.split(QLatin1Char('|'));
    if (k < 0 || k > list.size())
        return false;
    list.insert(k, text);
    command = list.join(QLatin1Char('|'));
    return true;
}

bool changeField(QString &command, int row, Field field, int value)
{
    if (value < 0 || row < 0 || row >= kMaxEvents)
        return false;
    // All work is done on a copy, so a return of false also discards the rows filled in below.
    QString text = command;
    int n = eventCount(text);
    // Example: an empty text, row 1 and Active set to 1. The loop makes "17f4090|17f4090", then
    // bit 24 of the second event is cleared, giving "17f4090|7f4090".
    while (row >= n) {
        insertSection(text, n, eventText(kDefaultEvent));
        ++n;
    }
    const QString old = takeSection(text, row);
    bool ok = false;
    uint32_t v = old.trimmed().toUInt(&ok, 16);
    if (!ok)
        v = kDefaultEvent;
    const uint32_t before = v;
    const int status = statusOf(v);
    switch (field) {
    case Field::Type: {
        const int newStatus = typeStatus(value);
        if (newStatus < 0)
            return false;
        int s = newStatus;
        // The channel survives a change between channel messages: 0x93 changed to Control Change
        // gives 0xB3. Coming from a system message, the channel starts at 1.
        if (isChannelMessage(status) && isChannelMessage(newStatus))
            s = newStatus | (status & 0x0F);
        v = (v & ~0xffu) | uint32_t(s);
        break;
    }
    case Field::Channel:
        if (value < 1)
            return false;
        // Channel 10 is stored as nibble 9, so 0x90 becomes 0x99.
        v = (v & ~0xffu) | uint32_t((status & 0xF0) | std::min(value - 1, 15));
        break;
    case Field::Value1:
        // The limit of 127 keeps the value within its seven bits, so it cannot spill into the
        // neighbouring field: 60 turns 7f4090 into 7f3c90.
        v = (v & ~0x7f00u) | (uint32_t(std::min(value, 127)) << 8);
        break;
    case Field::Value2:
        v = (v & ~0x7f0000u) | (uint32_t(std::min(value, 127)) << 16);
        break;
    case Field::Active:
        v = value ? (v & ~kInactiveBit) : (v | kInactiveBit);
        break;
    }
    if (v == before)
        return false;
    insertSection(text, row, eventText(v));
    command = text;
    return true;
}

bool duplicateEvent(QString &command, int row)
{
    const QStringList list = command.isEmpty() ? QStringList() : command.split(QLatin1Char('|'));
    if (row < 0 || row >= list.size())
        return false;
    QString text = command;
    insertSection(text, row, list.at(row));
    // Drops events from the end: doubling row 1 of "a|b|c|d" gives "a|b|b|c" and loses d.
    while (eventCount(text) > kMaxEvents)
        takeSection(text, eventCount(text) - 1);
    command = text;
    return true;
}

bool removeEvent(QString &command, int row)
{
    if (row < 0 || row >= eventCount(command))
        return false;
    // Removing the only event leaves an empty text.
    takeSection(command, row);
    return true;
}

} // namespace markercommand
