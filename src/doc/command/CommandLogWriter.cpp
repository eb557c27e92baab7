/*
 * Writes the journal as a stream of XML elements and keeps write errors away from the edits.
 * create must succeed first: it either continues the file or builds a new one through startNew.
 * After that every write goes through guarded, which does nothing without an output or once
 * _broken is set, and turns the first file exception into that flag. writeCommand opens an element
 * and hands the writer to the command, whose typed calls pass through guarded again, nested in the
 * outer one.
 */
#include "doc/command/CommandLogWriter.h"

#include "basic/DocumentObject.h"
#include "basic/XmlText.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/Command.h"
#include "doc/command/CommandRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <typeinfo>

namespace {
// Writes go to a buffer that is never handed to a file: the typed writers of a command may
// still be called while the writer is broken, and must cost nothing then.
class NullOutputStream : public XML::OutputStream {
protected:
    void sink(const char *, qsizetype) override {}
};
} // namespace

void (*CommandLogWriter::creationHook)(const char *stage) = nullptr;

CommandLogWriter::CommandLogWriter(const QString &path) : _path(path) {}

QString CommandLogWriter::temporaryName(const QString &path)
{
    return path + QStringLiteral(".tmp");
}

void CommandLogWriter::reached(const char *stage)
{
    if (creationHook)
        creationHook(stage);
}

CommandLogWriter::~CommandLogWriter()
{
    // The output writes into the stream and so has to go before it. Closing can throw, which must
    // not leave a destructor.
    _output.reset();
    if (_stream) {
        try {
            _stream->close();
        } catch (const XML::FileException &e) {
            fail("close", e.GetReason());
        }
    }
}

void CommandLogWriter::fail(const char *what, const QString &reason)
{
    // Only the first failure is logged; later ones, such as closing a stream that already failed,
    // stay quiet.
    if (!_broken)
        logMessage("CommandLogWriter: the journal %s cannot be written any more (%s: %s); edits go on without it",
                   qPrintable(_path), what, qPrintable(reason));
    _broken = true;
}

template <class F>
void CommandLogWriter::guarded(F &&write)
{
    if (_broken || !_output)
        return;
    try {
        write();
    } catch (const XML::FileException &e) {
        fail("write", e.GetReason());
    }
}

int CommandLogWriter::create(const DocumentObject *document, bool append, qint64 completeSize,
                             const QString &standInFor)
{
    _output.reset();
    _stream.reset();
    _broken = false;
    try {
        // Only ever shortens: with completeSize 940 a file of 1000 bytes is cut to 940, while a
        // shorter file is left alone, as resize would pad it. This has to happen before the stream
        // opens the file for appending.
        if (append && completeSize >= 0 && QFileInfo(_path).size() > completeSize) {
            // Whatever a crash left of a last element goes, or the next element would be
            // written into it.
            QFile file(_path);
            if (!file.resize(completeSize))
                throw XML::FileException(_path, file.errorString());
        }
        if (append) {
            _stream = std::make_unique<XML::FileOutputStream>(_path, true);
            _output = std::make_unique<XML::Output>(*_stream);
            _output->flush();
        } else {
            startNew(document, standInFor);
        }
    } catch (const XML::FileException &e) {
        logMessage("CommandLogWriter::create: %s", e.what());
        _output.reset();
        // The path is fetched before the stream goes, and the file is removed only after it. The
        // suffix test keeps a journal that was being appended to or written in place from being
        // deleted along with leftovers. With _output null, later writes do nothing.
        const QString written = _stream ? _stream->path() : QString();
        _stream.reset();
        if (written.endsWith(temporaryName(QString())))
            QFile::remove(written);
        return rc::FILE_WRITE;
    }
    return rc::OK;
}

void CommandLogWriter::startNew(const DocumentObject *document, const QString &standInFor)
{
    // A device (or pipe) given as the journal cannot be replaced by a file: written in place.
    // A link stays a link: its target is replaced.
    const QFileInfo link(_path);
    const QFileInfo target(link.isSymLink() ? link.symLinkTarget() : _path);
    const bool inPlace = target.exists() && !target.isFile();
    const QString real = target.absoluteFilePath();
    // The temporary file lies beside the link's target, not beside the link, so the rename stays
    // within one folder.
    _stream = std::make_unique<XML::FileOutputStream>(inPlace ? _path : temporaryName(real), false);
    reached("opened");
    _output = std::make_unique<XML::Output>(*_stream);
    _output->BeginDocument("1.0", "UTF-8", false);
    if (!standInFor.isEmpty())
        _output->WriteElement("standIn", toXmlText(standInFor));
    if (document)
        document->write(*_output);
    _output->flush();
    reached("written");
    if (inPlace)
        return;
    // The contents must be on the disk before the rename; otherwise a power cut could leave the
    // new name on an incomplete file.
    _stream->sync();
    reached("synced");
    // Until here the journal that was there is untouched: it may hold the only copy of
    // unsaved steps. The move syncs the folder after the rename.
    _stream->moveTo(real);
    reached("renamed");
}

bool CommandLogWriter::writeCommand(const Command &command)
{
    // Looked up by the exact runtime type. The result says only whether the class is registered; a
    // failed write shows in journalBroken() instead.
    const CommandInfo *entry = cmdRegistry().find(typeid(command));
    if (!entry)
        return false;
    guarded([&] {
        _output->BeginElement(entry->xmlName.constData());
        command.write(*this);
        _output->EndElement();
    });
    return true;
}

void CommandLogWriter::writeUndo()
{
    guarded([&] {
        _output->BeginElement("undo");
        _output->EndElement();
    });
}

void CommandLogWriter::writeRedo()
{
    guarded([&] {
        _output->BeginElement("redo");
        _output->EndElement();
    });
}

void CommandLogWriter::flush()
{
    guarded([&] { _output->flush(); });
}

void CommandLogWriter::sync()
{
    guarded([&] {
        // What the output still buffers must reach the stream first, or the sync would miss it.
        _output->flush();
        _stream->sync();
    });
}

void CommandLogWriter::writeString(const char *name, const QString &text)
{
    guarded([&] { _output->WriteElement(name, toXmlText(text)); });
}

void CommandLogWriter::writeInt(const char *name, int value)
{
    guarded([&] { _output->WriteElement(name, value); });
}

void CommandLogWriter::writeUInt(const char *name, unsigned value)
{
    guarded([&] { _output->WriteElement(name, value); });
}

void CommandLogWriter::writeDouble(const char *name, double value)
{
    guarded([&] { _output->WriteElement(name, value); });
}

void CommandLogWriter::writeUid(const char *name, const Uid &uid)
{
    guarded([&] { writeXmlUid(*_output, uid, name); });
}

void CommandLogWriter::writeObjectRef(const char *name, const DocumentObject *object)
{
    // A null object still writes its element, with a default Uid, so the child is present either
    // way.
    writeUid(name, object ? object->uid() : Uid());
}

void CommandLogWriter::writeObject(const char *name, const DocumentObject *object)
{
    // A null object leaves an empty element here, whereas writeDocument writes nothing for one.
    guarded([&] {
        _output->BeginElement(name);
        if (object)
            object->writeContent(*_output);
        _output->EndElement();
    });
}

void CommandLogWriter::writeDocument(const DocumentObject *object)
{
    if (!object)
        return;
    guarded([&] { object->write(*_output); });
}

// Callers write without a guard of their own: inside Command::write a file exception travels up to
// the guard in writeCommand. Don't keep the reference, since create replaces the output and a
// failure switches to the discarding one.
XML::Output &CommandLogWriter::output()
{
    if (_output && !_broken)
        return *_output;
    static NullOutputStream nullStream;
    static XML::Output nullOutput(nullStream);
    return nullOutput;
}
