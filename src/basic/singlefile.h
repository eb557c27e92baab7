#pragma once
// The single-file project: a project directory packed behind an empty WAV file, so that it
// can go where only audio files are accepted.
//
//   0   44 bytes  header of an empty one-channel 16-bit "Linear Wave" file
//   44  "DAVD"
//   48  32-bit 0
//   52  entries to the end of the file, each (big-endian, as Qt 3.3's QDataStream wrote it):
//       name     32-bit byte length (all bits set: null), UTF-16BE characters
//       time     32-bit Julian day, 32-bit milliseconds since midnight (local time; on
//                Linux the file's modification time)
//       size     32-bit signed byte count
//       content  size bytes

#include "basic/progressFileCallBack.h"

#include <QDataStream>
#include <QString>
#include <QStringList>
#include <functional>

constexpr qint64 kSingleFileArchiveOffset = 52;
constexpr qint64 kSingleFileWaveHeaderSize = 44;

// Creates path as an empty one-channel "Linear Wave" file at the current sample rate (the
// audio file factory knows how); 0 or a result code.
using EmptyWaveWriter = std::function<int(const QString &path)>;
// The audio file layer installs its writer at start-up; without one packing gives -984.
void setEmptyWaveWriter(EmptyWaveWriter writer);

// True when the four bytes at offset 44 are "DAVD": a packed project, not a plain WAV.
bool isDavdWave(const QString &path);

// Writes one entry for the file at path (its name, modification time, size and content).
// -982 unreadable, -941 cancelled, -979 short write, -980 read error, -984 for a file of
// 2 GiB or more (the entry's size field has 31 bits).
int DumpFileToStream(const QString &path, QDataStream &stream, progressFileCallBack *cb = nullptr);

// Reads one entry into dir. Only a plain file name is accepted (no separator, not "." or
// ".."), and a size that is negative or runs past the end of the data is refused, both with
// -971; a header cut short is -980. An empty entry creates no file. -984 the file cannot be
// created, -941 cancelled, -979 short write, -933 the time cannot be set.
int readFileFromStream(const QString &dir, QDataStream &stream, progressFileCallBack *cb = nullptr);

// Checks every entry of file (name, size within the file), unpacks every entry into a hidden
// folder inside dir and, once the archive is whole, replaces the plain files of dir by them
// (callers warn the user first); the files named in keep stay (a marker of the folder). A
// broken archive, a failure or a cancel leaves dir as it was and gives the first failing
// entry's code (as readFileFromStream); a kill leaves dir as it was or an unpack that
// finishSingleFileUnpack completes. 0 only after a clean end of the archive. -982 the file
// cannot be opened, -971 it is no packed project, -984 dir cannot be made.
int extractSingleFileProject(const QString &dir, const QString &file, progressFileCallBack *cb = nullptr,
                             const QStringList &keep = {});
inline int LoadDirFromSingleFile(const QString &dir, const QString &file, progressFileCallBack *cb = nullptr,
                                 const QStringList &keep = {})
{
    return extractSingleFileProject(dir, file, cb, keep);
}
// Completes an unpack into dir that a kill interrupted once its archive was whole, and drops
// one interrupted before: whoever looks at dir as a project calls it first, with the keep of
// the unpack. 0, or -984 when a file cannot be moved into place.
int finishSingleFileUnpack(const QString &dir, const QStringList &keep = {});
// Injection point of tests: called at each step of an unpack (each file written, the unpack
// made whole, each file moved into place), so that a test can see the folder as a kill would
// leave it at that moment. Null: none.
void setUnpackStepHook(std::function<void()> hook);

// Packs the non-empty plain files of dir that match include (";"-separated wildcards,
// default "*.wav;*.xml") and not exclude into target. Every file is checked before anything
// is written: one of 2 GiB or more gives -984. The archive is written beside target (see
// basic/FileBeside.h) and renamed to it when complete; a failure removes it, logs and
// returns the first failing entry's code (the reason is noted, basic/WriteFailure.h).
int StoreAllFilesToSingleFile(const QString &dir, const QString &target, const QString &include,
                              const QString &exclude, progressFileCallBack *cb = nullptr);
// The argument order of the project's hand-over code.
inline int StoreAllFilesToSingleFile(const QString &dir, const QString &target, progressFileCallBack *cb,
                                     const QString &include = QString(), const QString &exclude = QString())
{
    return StoreAllFilesToSingleFile(dir, target, include, exclude, cb);
}
