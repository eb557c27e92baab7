#pragma once
// What an offline merge asks of the application: a progress display with a cancel button,
// the database export answers, the project directory and the take settings. The main
// controller answers for every render started from the main window, the CD dialog for its
// own; tests and rmtool answer from a script. GUI thread only.

#include "basic/ref_ptr.h"
#include "basic/types.h"

#include <QString>

#include <optional>

class ArrangerDoc;
class ClipDoc;
struct AudioFormat;

// A production handed to a database that saves it later (a clip or an arrangement range).
struct DatabaseMergeRequest {
    ref_ptr<ClipDoc> clip;
    ref_ptr<ArrangerDoc> arrangement;
    QString title;
    LocatorPos start = 0;
    int length = -1;
    int channelMode = -1;
};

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
    // Whether a database takes exports now. Without one a database export renders nothing:
    // its file would stay in the export folder with nobody to take it.
    virtual bool databaseServes() { return true; }
    virtual QString projectDir() = 0;
    // kbit/s for formats that compress.
    virtual int mpegBitrate() = 0;
    // The sample format code of take files; negative keeps the format's own.
    virtual int sampleFormat() = 0;
    // A database that takes productions later gets the request here and the database render
    // ends with its answer; none (the default) renders into the export folder at once.
    virtual std::optional<int> handOverToDatabase(const DatabaseMergeRequest &) { return std::nullopt; }
};
