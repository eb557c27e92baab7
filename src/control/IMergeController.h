#pragma once
// What an offline merge asks of the application: a progress display with a cancel button,
// the database export answers, the project directory and the take settings. The main
// controller answers for every render started from the main window, the CD dialog for its
// own; tests and rmtool answer from a script. GUI thread only.

#include <QString>

struct AudioFormat;

class IMergeController {
public:
    virtual ~IMergeController() = default;

    // Opens the progress display; true when progress is to be reported to it.
    virtual bool startProgress(const QString &text, const QString &text2) = 0;
    virtual void stopProgress() = 0;
    // False once the user has cancelled.
    virtual bool setProgress(int percent) = 0;
    virtual void setProgressText(const QString &text, const QString &text2) = 0;
    // The audio format of database exports (not owned; copied by the caller).
    virtual AudioFormat *dbExportFormat() = 0;
    // Hands a finished export file to the database side; 0 on success.
    virtual int registerFile2DB(const QString &path, const QString &title) = 0;
    // The folder for database exports; empty when there is none or the user cancelled.
    virtual QString dbExportTarget() = 0;
    virtual QString projectDir() = 0;
    // kbit/s for formats that compress.
    virtual int mpegBitrate() = 0;
    // The sample format code of take files; negative keeps the format's own.
    virtual int sampleFormat() = 0;
};
