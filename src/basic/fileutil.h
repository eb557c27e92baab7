#pragma once
// File and directory services of the support library: copies with progress and cancel,
// directory paths, file names made valid and unique, file times, the standard folders and
// path placeholders, private temporary files and the job file of renders to delete later.
// The single-file project (a project packed behind an empty WAV file) is in singlefile.h.
//
// Result codes are those of basic/resultcodes.h; functions that return bool say so.

#include "basic/pathutil.h"
#include "basic/progressFileCallBack.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

// ---- copying and directories ------------------------------------------------------------

// Bytes copied between two progress reports (and cancel checks) of copyFile. Large, so that
// an hour of audio goes through the kernel in a few dozen calls instead of tens of
// thousands, yet small enough that a cancel answers within a fraction of a second.
constexpr qint64 kCopyChunkBytes = 8 * 1024 * 1024;

// Copies source to target in chunks of kCopyChunkBytes (the last one shorter), keeping the
// source's modification time on the copy; progress gets the bytes copied after each chunk.
// readFlags / writeFlags are extra POSIX open flags (O_DIRECT, O_SYNC, ...).
// nextFile is asked before the target is touched, and a regular target, new or existing, is
// written beside its name and put in place only once the whole copy has succeeded
// (renameDurably): a cancel, a failure or a kill leaves under the name what was there.
// -982 source cannot be opened, -984 target cannot be created, -941 cancelled,
// -979 short write, -980 read error, -933 modification time cannot be set.
int copyFile(const QString &source, const QString &target, progressFileCallBack *cb = nullptr,
             int readFlags = 0, int writeFlags = 0);

// Creates target (with parents) and copies every plain file of source into it;
// subdirectories are not copied. The first failing copy is logged and returned.
int copyAllFilesInDirectory(const QString &source, const QString &target,
                            progressFileCallBack *cb = nullptr);

using FileFilter = std::function<bool(const QString &fileName)>;

// Removes the plain files of a directory (all, or those the filter accepts by file name).
// A missing directory is 0; a file that cannot be removed is -978 unless ignoreErrors.
int deleteFilesInDirectory(const QString &dir, const FileFilter &filter = {}, bool ignoreErrors = false);

// True when the directory exists afterwards; creates missing parents as needed.
bool makePath(const QString &dir);

qint64 directorySize(const QString &dir);
bool isDirectoryEmpty(const QString &dir);
// Bytes available to the caller on the file system of path (or of its nearest existing
// parent); 0 when unknown.
qint64 diskFreeSpace(const QString &path);
// -1 when the file cannot be opened.
qint64 fileSize(const QString &path);
// Opens an existing regular file for reading (mode adds Text, say) without ever waiting in
// the open: a FIFO, a device or a directory that outside input names is refused at once,
// also when it took the place of a regular file after a check. False when the file is none
// of those or cannot be read.
bool openRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// Linux keeps no settable creation time: both set the modification time (the date-time's
// own time spec decides how it maps to UTC; a plain QDateTime is local time).
bool setFileTimes(const QString &path, const QDateTime &time);
bool setLastWriteTimeLocal(const QString &path, const QDateTime &time);

// ---- names and paths --------------------------------------------------------------------

// Directory of the program file, "/" separators, no trailing "/".
QString applicationDir();

// True when path lies inside dir. Both are made absolute and resolved (symlinks, "..")
// component by component, and compared exactly: Linux file names are case-sensitive.
// An empty dir is never a container.
bool isInsideDirectory(const QString &path, const QString &dir);
// ... inside the open project's directory (currentProjectDir).
bool isInsideDirectory(const QString &path);

// path absolute, with "..", "." and symlinks resolved as the kernel would; the part that does
// not exist yet is appended as written. Empty for an empty path.
QString resolvedPath(const QString &path);

// While at least one scope lives (in any thread), resolvedPath walks each directory only
// once and looks up just the last name of a path each time. A project's save names the
// same few folders for thousands of regions; outside a scope nothing is remembered, so a
// folder renamed or a link re-pointed later is seen at once.
class ResolvedDirScope {
public:
    ResolvedDirScope();
    ~ResolvedDirScope();
    ResolvedDirScope(const ResolvedDirScope &) = delete;
    ResolvedDirScope &operator=(const ResolvedDirScope &) = delete;
};

// Characters that may not appear in a file name become "_": '"', '|', '*', '?', '>', '<'
// always; with wholeName also ':', '/', '\' (the result is one name). Without it a ':' stays
// in front of the first separator (a drive letter), later ones are replaced.
QString toValidFileName(const QString &name, bool wholeName);
bool isValidFileName(const QString &name, bool wholeName);
// One path component made from a title: as toValidFileName(name, true), and a leading "."
// becomes "_", so the result can never name the directory itself, its parent or a hidden file.
QString toSafeFileName(const QString &name);

// Absolute path of name inside dir, or of the first free variant with a counter: the pattern
// holds "%0" for the number ("_%0", " (%0)"). An old counter of that form is replaced.
QString uniqueFileName(const QString &name, const QString &dir, const QString &counterPattern);
// The counter forms that uniqueFileName strips before numbering.
QString stripCounterSuffix(const QString &base);    // "Take (3)" -> "Take", "X [2]" -> "X"
QString stripUnderscoreCounter(const QString &base); // "Mix_7" -> "Mix"

// The per-user private folder for temporary renders (mode 0700, owned by the user), created
// on first use; empty when it cannot be made safe.
QString tempBaseDir();
// Creates a new, empty file (exclusively, mode 0600) in tempBaseDir()/subdir, named after
// prefix with a "_N" counter when needed, and returns its path; empty on failure.
QString tempFileName(const QString &subdir = QString(), const QString &prefix = QStringLiteral("temp"));

// ---- standard folders and placeholders -------------------------------------------------
// Each ends with "/" and is read once.
QString userAppDataDir();   // XDG data home
QString commonAppDataDir(); // the first system-wide XDG data folder
QString userDocumentsDir(); // XDG documents
QString commonDocumentsDir(); // the XDG public-share folder, else the documents folder

// The product's folder name inside the folders above ("reelMonarch" unless the program sets it).
void setProductFolderName(const QString &name);
QString productFolderName();
QString productCommonDataDir();
QString productCommonDocumentsDir();
QString productUserDocumentsDir();
QString productUserDataDir();

// Expands "%NAME%", "$NAME" and "${NAME}" from the environment; unknown names stay as written.
// The text comes back unchanged when the result would grow past 32000 characters.
QString expandEnvironmentStrings(const QString &text);
// Replaces "%USERAPPDATA%", "%COMMONAPPDATA%", "%USERDOCUMENT%", "%COMMONDOCUMENT%" (also with
// doubled percent signs) by the folders above, then expands the environment.
QString expandPathPlaceholders(const QString &text);

// ---- job file ---------------------------------------------------------------------------

// "jobfile" in the per-user product data folder (created, mode 0700).
QString defaultJobFilePath();

// Appends line + "\n"; a new file is created readable by the user only. False when it cannot
// be opened or written.
bool appendLineToFile(const QString &path, const QString &line);

// Works off the job file: a missing file's line is dropped; a file below tempBaseDir() or one
// of allowedDirs that nobody read or changed for more than one calendar day is deleted and
// dropped; entries outside those directories, or not plain files, are dropped untouched;
// everything else stays for the next start. False when the job file cannot be read.
bool processJobFile(const QString &path, const QStringList &allowedDirs = {});
