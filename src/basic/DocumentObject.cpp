#include "basic/DocumentObject.h"

#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cstdio>

namespace {

QByteArray parseErrorLine(const XML::ParseException &e)
{
    return QStringLiteral("ERROR: %1 (line %2, column %3)\n")
        .arg(e.GetMessage())
        .arg(e.GetLine())
        .arg(e.GetColumn())
        .toUtf8();
}

// True when fileName is a regular file that holds exactly these bytes.
bool holdsAlready(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!QFileInfo(file).isFile() || file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray now = file.readAll();
    return file.error() == QFileDevice::NoError && now == bytes;
}

template <class WriteBody>
int writeWholeFile(const QString &fileName, WriteBody body)
{
    if (fileName.isEmpty())
        return rc::FILE_WRITE;
    try {
        XML::MemoryOutputStream text;
        {
            // Every region names its file; their folders are resolved once per document.
            const ResolvedDirScope folders;
            XML::Output out(text);
            out.BeginDocument("1.0", "UTF-8", true);
            body(out);
            out.EndDocument();
            out.flush();
        }
        const QByteArray &bytes = text.data();
        // A project's save writes every document, most of them unchanged: rewriting one
        // costs a new file, a data sync and a directory sync, and gains nothing over the
        // file already there (saved the same way before).
        if (holdsAlready(fileName, bytes))
            return rc::OK;
        XML::AtomicFileOutputStream stream(fileName);
        stream.write(bytes);
        stream.commit();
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
