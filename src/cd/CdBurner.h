#pragma once
// The one burning layer of the CD dialog, on libburn and libisofs. It lists the drives, reads
// a drive's medium state and write speeds, lays out audio discs (one track per rendered
// file, SAO with pregaps and CD-TEXT) and data discs (an ISO 9660 + Joliet image streamed
// from libisofs, never held whole in memory), and writes them with progress and cancel.
// A drive address of the form "stdio:PATH" is libburn's pseudo-drive that writes into a
// file: the image recorder. GUI thread only; the waits call the progress function, which
// keeps the window alive.

#include "cd/CdBackEnds.h"
#include "cd/CdWritePlan.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct CdDrive {
    QString address;
    QString name;
};

class CdBurner {
public:
    CdBurner();
    ~CdBurner();
    CdBurner(const CdBurner &) = delete;
    CdBurner &operator=(const CdBurner &) = delete;

    // False when libburn or libisofs could not be started.
    bool ok() const { return _ok; }
    // "libburn 1.5.4, libisofs 1.5.4".
    static QString versionText();

    std::vector<CdDrive> scanDrives();
    // 1 blank medium, -1 no medium, 0 anything else (or the drive cannot be grabbed).
    int mediumState(const QString &address);
    // Whether the drive writes an audio disc as one session with the tracks back to back
    // (SAO on a CD medium). The "stdio:" pseudo-drive never does: libburn refuses audio
    // on anything but a CD.
    bool canWriteRawAudio(const QString &address);
    // Write speeds in multiples of single speed (kB/s / 176.4, rounded), highest first.
    std::vector<int> speeds(const QString &address);

    // percent 0..100, phase text (may be empty); true asks to cancel.
    using Progress = std::function<bool(double percent, const QString &phase)>;

    struct Result {
        bool ok = false;
        bool cancelled = false;
        // libburn's messages of the attempt, oldest first.
        QStringList messages;
    };
    // The phase label of each stage; the default speaks as the library does.
    std::function<QString(CdBurnStage stage, int track, bool data)> phaseText;
    // speed -1: the highest the drive offers.
    Result write(const QString &address, const CdWritePlan &plan, int speed, const Progress &progress);

    // The audio disc as it would be written, without writing: sectors per track and the
    // CD-TEXT as an input sheet (one line per entry). 0, or a result code with messages.
    struct AudioLayout {
        std::vector<int> pregaps;
        std::vector<int> sectors;
        QStringList cdtextSheet;
    };
    int describeAudio(const CdWritePlan &plan, AudioLayout &layout, QStringList &messages);
    // Lines naming each track (0 for the disc) whose texts lose characters in CD-TEXT.
    static QStringList lossyTextNotes(const CdWritePlan &plan);
    // Why no image can be written at a "stdio:" address: something other than a regular
    // file lies there (a pipe, whose writer waits for a reader for ever; a device; a
    // socket). Empty for a regular file, a new name, and every other address. No drive of
    // such an address is grabbed, and write() refuses it with this text.
    static QString imageTargetProblem(const QString &address);

    // The WAV as 16-bit little-endian stereo bytes into raw (through the audio factory):
    // the sample data only, never the file's header. 0 or a result code.
    static int wavToCdAudio(const QString &wav, const QString &raw, int64_t *bytes = nullptr);

private:
    struct Disc;
    int buildAudio(const CdWritePlan &plan, Disc &disc, QStringList &messages);
    int buildData(const CdWritePlan &plan, Disc &disc, QStringList &messages);
    // libburn's queued messages; failed is set when one of them reports a failure.
    static QStringList drainMessages(bool *failed = nullptr);

    bool _ok = false;
};
