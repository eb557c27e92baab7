#pragma once
// What the clean-up of a project directory may offer for deletion, and the deletion itself.
// Offered are only plain files directly in the project directory: audio files that nothing
// of the project uses, display data (".rdd") of audio not in use, snapshot files, and the
// partial files (".~NAME") that killed renders and copies left, unless a writer holds one. An
// audio file is in use when the audio factory holds it or its silent ".alg" placeholder
// open (a file that could not be opened at load stands as its placeholder), or when a
// region of the arrangement, the pool, the cutters or an undo or redo step names it.
// Symbolic links are never offered nor followed, and the deletion checks every file again.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class AudioFactory;
class MTDoc;

// The file names (no directory) of the audio files the project names anywhere: regions of
// the arrangement, the pool, the two cutter clips and the commands of both undo and redo
// lists; a placeholder counts under the name of the file it stands for. With dir given,
// only files that lie directly in dir.
struct ReferencedFiles {
    QSet<QString> inDir;    // files directly in the project directory
    QSet<QString> anyNames; // the file names of every referenced file, wherever it lies
};
ReferencedFiles referencedAudioFiles(const MTDoc &doc, const QString &dir);

// "*.wav", "*.mp3", ... from the extensions of the registered formats.
QStringList audioNameFilters(const AudioFactory &fab);

// Decides whether a file of the project directory (full path) is in use.
using InUseTest = std::function<bool(const QString &path)>;
// The test for doc's directory: the factory's open files and the project's references.
InUseTest projectInUseTest(const MTDoc &doc, AudioFactory *fab);

// The unused files of dir, sorted by name. An empty or missing dir offers nothing.
QStringList findUnusedProjectFiles(const QString &dir, const QStringList &audioFilters, const InUseTest &inUse);

// Deletes the named files of dir that are still plain files directly in dir (no links, no
// paths) and still not in use. The number deleted.
int deleteUnusedProjectFiles(const QString &dir, const QStringList &names, const InUseTest &inUse);
