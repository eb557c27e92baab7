#pragma once
// The base of every persistent model object: counted, observable, identified by a Uid,
// written as an XML element named by its type whose first child is "uid".

#include "basic/ErrorException.h"
#include "basic/Observer.h"
#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "basic/xml/Input.h"

#include <QByteArray>
#include <QString>

namespace XML {
class Output;
class ParseException;
}

class DocumentObject;

// Where registerUids enters objects by their uid. The command manager implements it for
// its replay uid map; the support library only knows this interface, so it never depends
// on the command system.
class UidRegistry {
public:
    // Enters the object under its own uid (replacing an entry of the same uid) and keeps a
    // reference to it.
    virtual void registerObject(const ref_ptr<DocumentObject> &object) = 0;

protected:
    ~UidRegistry() = default;
};

class DocumentObject : public ref_base, public ObservedSubject {
public:
    // A fresh uid, no observers, count 0.
    DocumentObject();
    // A copy is another object and gets a uid of its own.
    DocumentObject(const DocumentObject &other);
    DocumentObject &operator=(const DocumentObject &other);

    // The virtual operations keep this order; derived classes add theirs behind them.
    ~DocumentObject() override;
    // Enters this object into the registry; documents with children enter those too. The
    // object must already be held by a ref_ptr (the registry takes a reference).
    virtual void registerUids(UidRegistry *registry);
    // The XML element name of the class ("Clip", "Track", "Arrangement").
    virtual const char *typeName() const = 0;
    // The child elements; "uid" comes first, so every override writes the base first.
    virtual void writeContent(XML::Output &out) const;
    // The element named by typeName around writeContent.
    virtual void write(XML::Output &out) const;
    // The element as its file would hold it: what an edit changed, and whether undo gave it back.
    QByteArray toXml() const;
    // This object's content into target (or a new object when target is null); the base
    // has nothing to copy and returns target as it is.
    virtual ref_ptr<DocumentObject> copyInto(const ref_ptr<DocumentObject> &target) const;
    // The element's children by name; the base reads "uid". Overrides put uidHandler()
    // into their own handler list.
    virtual void read(XML::Element &element);
    // Children of the document tree (tracks of an arrangement, clips of a track); null
    // and 0 in the base. childAt is the same accessor under a second name.
    virtual ref_ptr<DocumentObject> child(int index) const;
    virtual ref_ptr<DocumentObject> childAt(int index) const;
    virtual int childCount() const;

    const Uid &uid() const { return _uid; }
    void setUid(const Uid &uid) { _uid = uid; }

    // The whole file with this object's element as root. save: 0 or -984 (also for an
    // empty name); an existing file is replaced only once the new one is complete.
    // load: 0, -982 (empty name, missing or unreadable file), -947 (syntax error, also
    // printed to standard error) or the code of an ErrorException.
    int save(const QString &fileName) const;
    int load(const QString &fileName);

protected:
    // The "uid" handler for the read overrides' lists.
    XML::Handler uidHandler() { return XML::Handler("uid", readXmlUid, &_uid); }

    Uid _uid;
};

// The object's content under a root element chosen by the caller (templates, presets,
// window layouts). 0 or -984; the file is replaced only once complete.
int saveXMLtoFile(const DocumentObject &object, const char *rootName, const QString &fileName);
int saveXMLtoFileRef(const ref_ptr<DocumentObject> &object, const char *rootName, const QString &fileName);
// Reads the root element of that name into the object. 0, -955 (empty name), -982, -947
// (also on the debug output) or the code of an ErrorException.
int loadXMLfromFile(DocumentObject &object, const char *rootName, const QString &fileName);

// "ERROR: <message> (line <l>, column <c>)" on the debug output.
void reportParseError(const XML::ParseException &e);
