#pragma once
// The writable clip of a recording: one region per file, files named from patterns with
// "%c" (the file counter), "%t" (the time), "%d" (the date), in either letter case, and
// " (%i)" to keep a name unique in its folder; the title follows its own pattern. A
// compressing format gets the bit rate when a file is created.

#include "doc/clip/WritableClipDoc.h"

#include <QDateTime>

#include <functional>

class RecordClipDoc : public WritableClipDoc {
public:
    class NextFileGenerator : public WritableClipDoc::NextFileGenerator {
    public:
        int expandPattern(QString &name, int counter) override;

        QString titlePattern;
        QString title; // the title pattern as last expanded
    };

    RecordClipDoc(const AudioFormat &format, const QString &pattern, const QString &titlePattern);
    ~RecordClipDoc() override;

    // kbit/s per channel; 0 or less hands the format no bit rate.
    void setBitrate(int kbits) { _bitrate = kbits; }
    int Bitrate() const { return _bitrate; }
    void setTitlePattern(const QString &pattern) { _generator.titlePattern = pattern; }

    // The frames written, or a negative code. Files end at the length that keeps them below
    // 4 GiB whatever maximum is set.
    int write(int32_t pos, int32_t count, SampleBuffer &buffers, int32_t offset) override;
    WritableClipDoc::NextFileGenerator *FileNameGenerator() override { return &_generator; }
    const WritableClipDoc::NextFileGenerator *FileNameGenerator() const override { return &_generator; }
    int _setNewAudioFile() override;

    // What the GUI thread may rely on while the async thread writes: the regions so far,
    // the first region's file and length, and the title of the first file, read together
    // under the clip's mutex. The title stays empty until the first file is complete.
    struct Snapshot {
        int regionCount = 0;
        QString firstFile;
        int32_t firstLength = 0;
        QString title;
    };
    Snapshot snapshot() const;

    // The clock the names are made from; tests and tools fix it. Null: the current time.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

private:
    NextFileGenerator _generator;
    int _bitrate = 192;
    QString _firstTitle; // under the clip's mutex
};
