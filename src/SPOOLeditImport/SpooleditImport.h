#pragma once
// The import of the older editor's projects into a new arrangement: the XML arrangements of
// its later edition (".arr") and the sectioned text arrangements of the earlier one
// (".arg") with their clip files. The documents are built only through commands on private
// command managers, so nothing of an import reaches a journal or the undo history;
// problems go as German lines to the load-problem collector.
//
// Old projects carry Windows paths: a file that does not exist under the name the project
// gives is looked for once more as its own name in the project's folder.

#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <QHash>
#include <QString>

class SpooleditImport {
public:
    // The arrangement, or null when the file is not an arrangement (missing, not XML, no
    // positive "Frequency"); frequency is set when the file gives one.
    ref_ptr<ArrangerDoc> readXmlArrangement(const QString &path, int &frequency);
    // Never null: an unreadable file gives an empty arrangement.
    ref_ptr<ArrangerDoc> readTextArrangement(const QString &path, int &frequency);
    // A clip file of the earlier editor as a clip, or null.
    ref_ptr<ClipDoc> _readFromSPOOLFile(const QString &path);

    // findOldProjectFile, asked of the disk once per name and folder during one import: a
    // large project names the same few files in thousands of regions.
    QString findFile(const QString &path, const QString &folder);

    QString baseFolder;
    QHash<QString, QString> foundFiles;
    ref_ptr<ArrangerDoc> arrangement;
    ref_ptr<TrackDoc> track;
    ref_ptr<ClipDoc> clip;
};

// Picks the reader by the file's complete extension ("arg": the text reader).
void importArrangementFile(ref_ptr<ArrangerDoc> &arrangement, const QString &path, int &frequency);

// The existing file: path itself, else folder + "/" + the name after path's last "\" or "/"
// when that exists; path unchanged when neither does.
QString findOldProjectFile(const QString &path, const QString &folder);
