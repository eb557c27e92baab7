/*
 * Turns one packed MIDI message into text by splitting it into status, channel and two data bytes.
 * The first switch handles channel messages by the upper half of the status. System messages have
 * no channel and drop through its default to the second switch, which tests the whole byte.
 */
#include "app/midi/MidiMessageText.h"

#include <QCoreApplication>

QString formatMIDIMessage(uint32_t message, bool withValue, const int *parameters, const int *dataEntries)
{
    const unsigned s = message & 0xFF;
    const int ch = int(s & 0x0F) + 1;
    const int d1 = int((message >> 8) & 0xFF);
    const int d2 = int((message >> 16) & 0xFF);
    if (s < 0x80)
        return QCoreApplication::translate("MT", "<ungültig>");

    // The formats are the stored form of a binding: never translated.
    auto channelText = [&](const char *format, int number) { return QString::fromLatin1(format).arg(ch).arg(number); };
    // Without withValue this adds an empty string, leaving just the part that identifies the
    // control.
    auto value = [&](const char *format, int v) { return withValue ? QString::fromLatin1(format).arg(v) : QString(); };

    switch (s & 0xF0) {
    case 0x80:
        return channelText("Ch %1 NoteOff %2", d1) + value(" Vel %1", d2);
    case 0x90:
        // A note-on with velocity 0 means note-off in MIDI, so 0x003C90 gives "Ch 1 NoteOff 60".
        return channelText(d2 > 0 ? "Ch %1 NoteOn %2" : "Ch %1 NoteOff %2", d1) + value(" Vel %1", d2);
    case 0xA0:
        return channelText("Ch %1 KeyAT %2", d1) + value(" Val %1", d2);
    case 0xB0:
        // Controllers 6 and 38 are the two halves of a data entry. Both print the caller's
        // combined value for the channel, not d2.
        if ((d1 == 6 || d1 == 38) && parameters && dataEntries) {
            const int parameter = parameters[ch - 1];
            const int entry = dataEntries[ch - 1];
            // The flag lies above the 14-bit number and is masked off for display: 0x10001 prints
            // as RPN 1.
            if (parameter & MIDI_RPN_FLAG)
                return channelText("Ch %1 RPN %2", parameter & ~MIDI_RPN_FLAG) + value(" Val %1", entry);
            return channelText("Ch %1 NRPN %2", parameter) + value(" Val %1", entry);
        }
        return channelText("Ch %1 Ctrl %2", d1) + value(" Val %1", d2);
    case 0xC0:
        return channelText("Ch %1 Prg %2", d1);
    case 0xD0:
        return channelText("Ch %1 AT %2", d1);
    case 0xE0:
        // Data 1 holds the low seven bits. The centre, d1 = 0 and d2 = 64, gives 8192 - 8192 = 0.
        return QString::fromLatin1("Ch %1 Pitch").arg(ch) + value(" %1", ((d2 << 7) | d1) - 8192);
    default:
        break;
    }
    switch (s) {
    case 0xF0:
        return QStringLiteral("Sysex");
    case 0xF1:
        return QStringLiteral("MTC");
    case 0xF2:
        return QStringLiteral("SongPosition") + value(" %1", (d2 << 7) | d1);
    case 0xF3:
        return QStringLiteral("SongSelect") + value(" %1", d1);
    case 0xF6:
        return QStringLiteral("TuningRequest");
    case 0xF7:
        return QStringLiteral("end of Sysex");
    case 0xF8:
        return QStringLiteral("MIDI Clock");
    case 0xFA:
        return QStringLiteral("Start playback");
    case 0xFB:
        return QStringLiteral("Continue playback");
    case 0xFC:
        return QStringLiteral("Stop playback");
    case 0xFE:
        return QStringLiteral("Active sensing");
    case 0xFF:
        return QStringLiteral("Reset");
    default: // 0xF4, 0xF5, 0xF9, 0xFD
        return QStringLiteral("<undefined %1>").arg(s, 0, 16);
    }
}
