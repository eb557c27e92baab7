#include "basic/DocumentObject.h"

#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cstdio>
#include <memory>
#include <cstring>
#include <algorithm>

namespace {

QByteArray parseErrorLine(const XML::ParseException &e)
{
    return QStringLiteral("ERROR: %1 (line %2, column %3)\n")
        .arg(e.GetMessage())
        .arg(e.GetLine())
        .arg(e.GetColumn())
        .toUtf8();
}

// A project's save writes every document, most of them unchanged: rewriting one costs a
// new file, a data sync and a directory sync, and gains nothing over the file already there
// (saved the same way before). So the writer's blocks are compared with the file as they
// come, and the atomic write starts only at the first difference, with the equal part
// copied over from the old file. No more than a block is held, however large the document.
class SaveIfChangedStream : public XML::OutputStream {
public:
    explicit SaveIfChangedStream(const QString &path) : _path(path), _old(path)
    {
        if (!QFileInfo(_old).isFile() || !_old.open(QIODevice::ReadOnly))
            diverge();
    }
    ~SaveIfChangedStream() override = default; // an uncommitted write removes its partial file

    // Ends the save; the file is left alone when it held the document already.
    void finish()
    {
        flushBuffer();
        if (!_atomic && _old.size() == _matched)
            return;
        if (!_atomic)
            diverge();
        _atomic->commit();
    }

protected:
    void sink(const char *data, qsizetype size) override
    {
        if (!_atomic) {
            _scratch.resize(size);
            if (_old.read(_scratch.data(), size) == size && std::memcmp(_scratch.constData(), data, size_t(size)) == 0) {
                _matched += size;
                return;
            }
            diverge();
        }
        _atomic->write(data, size);
    }

private:
    void diverge()
    {
        _atomic = std::make_unique<XML::AtomicFileOutputStream>(_path);
        if (_matched > 0) {
            if (!_old.seek(0))
                throw XML::FileException(_path, _old.errorString());
            for (qint64 left = _matched; left > 0;) {
                const QByteArray chunk = _old.read(std::min<qint64>(left, qint64(1) << 20));
                if (chunk.isEmpty())
                    throw XML::FileException(_path, _old.errorString());
                _atomic->write(chunk);
                left -= chunk.size();
            }
        }
        _old.close();
        _scratch = QByteArray();
    }

    QString _path;
    QFile _old;
    QByteArray _scratch;
    qint64 _matched = 0;
    std::unique_ptr<XML::AtomicFileOutputStream> _atomic;
};

template <class WriteBody>
int writeWholeFile(const QString &fileName, WriteBody body)
{
    if (fileName.isEmpty())
        return rc::FILE_WRITE;
    // Every region names its file; their folders are resolved once per document.
    const ResolvedDirScope folders;
    try {
        SaveIfChangedStream stream(fileName);
        XML::Output out(stream);
        out.BeginDocument("1.0", "UTF-8", true);
        body(out);
        out.EndDocument();
        stream.finish();
    } catch (const XML::FileException &e) {
        logMessage("XML: cannot write %s", e.what());
        return rc::FILE_WRITE;
    }
    return rc::OK;
}

// One root handler that hands the root element to the object's read.
void readRoot(XML::Element &element, void *target) { static_cast<DocumentObject *>(target)->read(element); }

} // namespace

DocumentObject::DocumentObject() : _uid(Uid::create()) {}

DocumentObject::DocumentObject(const DocumentObject &other)
    : ref_base(other), ObservedSubject(other), _uid(Uid::create())
{
}

DocumentObject &DocumentObject::operator=(const DocumentObject &other)
{
    // The identity stays: only content is assigned.
    (void)other;
    return *this;
}

DocumentObject::~DocumentObject() = default;

void DocumentObject::registerUids(UidRegistry *registry)
{
    if (registry)
        registry->registerObject(ref_ptr<DocumentObject>(this));
}

void DocumentObject::writeContent(XML::Output &out) const { writeXmlUid(out, _uid); }

void DocumentObject::write(XML::Output &out) const
{
    out.BeginElement(typeName(), 0);
    writeContent(out);
    out.EndElement(0);
}

QByteArray DocumentObject::toXml() const
{
    XML::MemoryOutputStream stream;
    XML::Output out(stream);
    write(out);
    out.flush();
    return stream.data();
}

ref_ptr<DocumentObject> DocumentObject::copyInto(const ref_ptr<DocumentObject> &target) const { return target; }

void DocumentObject::read(XML::Element &element) { element.Process({uidHandler()}, this); }

ref_ptr<DocumentObject> DocumentObject::child(int) const { return nullptr; }

ref_ptr<DocumentObject> DocumentObject::childAt(int index) const { return child(index); }

int DocumentObject::childCount() const { return 0; }

int DocumentObject::save(const QString &fileName) const
{
    return writeWholeFile(fileName, [this](XML::Output &out) { write(out); });
}

int DocumentObject::load(const QString &fileName)
{
    if (fileName.isEmpty())
        return rc::FILE_OPEN;
    try {
        XML::FileInputStream stream(fileName);
        XML::Input input(stream);
        input.Process({XML::Handler(typeName(), readRoot, this)});
    } catch (const XML::ParseException &e) {
        std::fputs(parseErrorLine(e).constData(), stderr);
        return rc::XML_SYNTAX;
    } catch (const XML::FileException &) {
        return rc::FILE_OPEN;
    } catch (const ErrorException &e) {
        return e.code;
    }
    return rc::OK;
}

int saveXMLtoFile(const DocumentObject &object, const char *rootName, const QString &fileName)
{
    return writeWholeFile(fileName, [&](XML::Output &out) {
        out.BeginElement(rootName, 0);
        object.writeContent(out);
        out.EndElement(0);
    });
}

int saveXMLtoFileRef(const ref_ptr<DocumentObject> &object, const char *rootName, const QString &fileName)
{
    if (!object)
        return rc::FILE_WRITE;
    return saveXMLtoFile(*object, rootName, fileName);
}

int loadXMLfromFile(DocumentObject &object, const char *rootName, const QString &fileName)
{
    if (fileName.isEmpty())
        return rc::EMPTY_NAME;
    try {
        XML::FileInputStream stream(fileName);
        XML::Input input(stream);
        input.Process({XML::Handler(rootName, readRoot, &object)});
    } catch (const XML::ParseException &e) {
        reportParseError(e);
        return rc::XML_SYNTAX;
    } catch (const XML::FileException &) {
        return rc::FILE_OPEN;
    } catch (const ErrorException &e) {
        return e.code;
    }
    return rc::OK;
}

void reportParseError(const XML::ParseException &e) { qDebug().noquote() << parseErrorLine(e).chopped(1); }
