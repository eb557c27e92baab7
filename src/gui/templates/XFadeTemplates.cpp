#include "gui/templates/XFadeTemplates.h"

#include "basic/DocumentObject.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/clip/XFadeDoc.h"

#include <QFileInfo>
#include <QtDebug>

namespace {

// A crossfade seen as a document, so that the XML layer's whole-file writer and reader
// serve it; it writes no uid, only the crossfade's five values.
class XFadeDocument : public DocumentObject {
public:
    explicit XFadeDocument(const XFadeDoc &xfade) : _read(nullptr), _write(&xfade) {}
    XFadeDocument(XFadeDoc &xfade, const QString &owner) : _read(&xfade), _write(&xfade), _owner(owner) {}
    const char *typeName() const override { return "XFade"; }
    void writeContent(XML::Output &out) const override { _write->writeContent(out); }
    void read(XML::Element &element) override
    {
        _rootSeen = true;
        if (_read)
            _read->read(element, _owner);
    }
    bool rootSeen() const { return _rootSeen; }

private:
    XFadeDoc *_read;
    const XFadeDoc *_write;
    QString _owner;
    bool _rootSeen = false;
};

} // namespace

int saveXMLtoFile(const XFadeDoc &xfade, const char *rootName, const QString &path)
{
    const XFadeDocument document(xfade);
    return saveXMLtoFile(static_cast<const DocumentObject &>(document), rootName, path);
}

int loadXMLfromFile(XFadeDoc &xfade, const char *rootName, const QString &path)
{
    // Read into a copy: a file that fails half-way must not leave half a crossfade behind.
    XFadeDoc loaded;
    loaded.clear();
    XFadeDocument document(loaded, QFileInfo(path).completeBaseName());
    const int rc = loadXMLfromFile(static_cast<DocumentObject &>(document), rootName, path);
    if (rc != rc::OK)
        return rc;
    if (!document.rootSeen()) {
        qDebug().noquote() << QStringLiteral("ERROR: no element \"%1\" in %2").arg(QLatin1String(rootName), path);
        return rc::XML_SYNTAX;
    }
    xfade = loaded;
    return rc::OK;
}
