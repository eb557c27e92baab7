#pragma once
// The MIDI events of a text marker as its command text holds them: up to four events,
// separated by "|", each the hexadecimal text (lower case, no prefix) of a 32-bit value:
// bits 0-7 the status byte, 8-14 data byte 1, 16-22 data byte 2, bit 24 set when the event
// is inactive. An empty text holds no events.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace markercommand {

constexpr int kMaxEvents = 4;
// Inactive "Note On" on channel 1 with 64 and 127: what a row without an event shows.
constexpr uint32_t kDefaultEvent = 0x17F4090;
constexpr uint32_t kInactiveBit = 0x1000000;

// The event types of the dialog's combo, in its order, and their status bytes.
QStringList typeNames();
int typeCount();
int typeStatus(int index);
// The combo index of a status byte (channel in the low nibble for channel messages); -1
// for a status byte without an entry.
int typeIndex(int status);
// Bytes of the message: 3, 2, 1, 99 (system exclusive, time code) or -1.
int messageLength(int status);
bool isChannelMessage(int status);

inline int statusOf(uint32_t v) { return int(v & 0xff); }
inline int data1Of(uint32_t v) { return int((v >> 8) & 0x7f); }
inline int data2Of(uint32_t v) { return int((v >> 16) & 0x7f); }
inline bool isActive(uint32_t v) { return !(v & kInactiveBit); }

// Sections of the text, empty ones skipped.
QStringList sections(const QString &command);
int eventCount(const QString &command);
// Event k of the text, or the default event when there is none (or it is no number).
uint32_t eventAt(const QString &command, int k);
QString eventText(uint32_t value);
// Takes section k out with one neighbouring "|": the section, empty when there is none.
QString takeSection(QString &command, int k);
// Puts text in as section k (k equal to the count appends); false beyond that.
bool insertSection(QString &command, int k, const QString &text);

// Field kinds a row can change.
enum class Field { Active, Type, Channel, Value1, Value2 };
// Row r's field set to value (combo index, spin value, 1/0 for active) in the command text:
// rows beyond the last event are filled with default events first. False (text unchanged)
// when the value is negative or the event stays the same.
bool changeField(QString &command, int row, Field field, int value);
// "+": event r doubled in place, then at most four kept.
bool duplicateEvent(QString &command, int row);
// "-": event r removed; false when there is none.
bool removeEvent(QString &command, int row);

} // namespace markercommand
