#pragma once
// The writer of one command journal: the XML declaration and the document element when a
// journal starts new, then one top-level element per journalled command and the empty
// "undo" and "redo" markers, without an enclosing root. The manager flushes it after each
// batch, so a process that is killed loses nothing it had completed, and syncs it at each
// completed undo step, so a power cut loses nothing the user had completed either.
//
// A journal started new is written under a temporary name beside the journal, synced and
// only then renamed into place: a kill or a power cut at any moment leaves either the
// journal that was there before (unsaved steps included) or the complete new one, never
// an empty or half-written journal.
//
// Writing never reports to the edit: an edit that was done stays done when the journal
// cannot take it. The first failure is logged, the writer stops writing (anything behind
// a gap would replay onto the wrong state) and journalBroken() tells the application,
// which can still save the project.

#include "basic/Uid.h"

#include <QString>
#include <memory>

namespace XML {
class FileOutputStream;
class Output;
}

class Command;
class DocumentObject;

class CommandLogWriter {
public:
    explicit CommandLogWriter(const QString &path);
    ~CommandLogWriter();
    CommandLogWriter(const CommandLogWriter &) = delete;
    CommandLogWriter &operator=(const CommandLogWriter &) = delete;

    // Opens the file, appending or replacing it; when not appending writes the declaration
    // and the document's element and syncs. -984 when the file cannot be opened or
    // written. A journal continued behind a cut last element is first shortened to
    // completeSize (a negative size keeps the file as it is). A journal started new for a
    // document that stands in for an unread file (standInFor) holds the element
    // "standIn" with that file's name in front of the document.
    int create(const DocumentObject *document, bool append, qint64 completeSize = -1,
               const QString &standInFor = QString());

    // The temporary name a new journal is written under before it replaces the journal.
    static QString temporaryName(const QString &path);
    // Test seam: called at each stage of starting a journal new ("opened", "written",
    // "synced", "renamed"), so a test can end the process exactly there.
    static void (*creationHook)(const char *stage);

    // An element named by the command's XML name around its write; nothing for a command
    // whose class is not registered. True when an element was written.
    bool writeCommand(const Command &command);
    void writeUndo();
    void writeRedo();
    void flush();
    // Flushes and waits until the journal is on the disk: at the end of a completed step.
    void sync();

    // Typed children of the command element being written.
    void writeString(const char *name, const QString &text);
    void writeInt(const char *name, int value);
    void writeUInt(const char *name, unsigned value);
    void writeDouble(const char *name, double value);
    void writeUid(const char *name, const Uid &uid);
    // The object's uid: a reference that the replay resolves through its uid map.
    void writeObjectRef(const char *name, const DocumentObject *object);
    // An element named name around the object's child elements.
    void writeObject(const char *name, const DocumentObject *object);
    // The object's own element, named by its type.
    void writeDocument(const DocumentObject *object);

    // For a command that writes a nested structure through the XML layer itself.
    XML::Output &output();

    const QString &path() const { return _path; }
    bool journalBroken() const { return _broken; }

private:
    template <class F>
    void guarded(F &&write);
    void startNew(const DocumentObject *document, const QString &standInFor);
    static void reached(const char *stage);
    void fail(const char *what, const QString &reason);

    QString _path;
    std::unique_ptr<XML::FileOutputStream> _stream;
    std::unique_ptr<XML::Output> _output;
    bool _broken = false;
};
