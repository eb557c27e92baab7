// Persistent document objects: their element shape, whole-file save and load, the result
// codes of every failure, and the uid registration that the journal replay relies on.

#include "basic/DocumentObject.h"
#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"

#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A small document with a text, a number, a colour, a checked value and child documents.
class NoteDoc : public DocumentObject {
public:
    QString title;
    // A fresh document starts with gain 1, black and curve 0. The children built by makeTree()
    // keep these values, so a round trip covers defaults as well as set ones.
    double gain = 1.0;
    ArgbColor colour{0, 0, 0};
    int curve = 0;
    std::vector<ref_ptr<NoteDoc>> children;
    // When set, writeContent() throws after the title has gone out, which leaves a save broken in
    // the middle of the document.
    bool failWhileWriting = false;

    // This name becomes the element that write() puts around the content. The child handler in
    // read() looks for the same "Note", so the two must change together.
    const char *typeName() const override { return "Note"; }

    void writeContent(XML::Output &out) const override
    {
        // The base writes the uid, and it has to come first: the tests look for it directly below
        // the root tag.
        DocumentObject::writeContent(out);
        out.WriteElement("title", toXmlText(title));
        if (failWhileWriting)
            throw XML::FileException("note.xml", "disk full");
        out.WriteElement("gain", gain);
        out.WriteElement("colour", colorToXmlText(colour));
        out.WriteElement("curve", curve);
        out.BeginElement("children", 0);
        // Each child goes through write() and not writeContent(), since it needs its own Note
        // element around it to be found again on reading. Nesting of any depth follows from this
        // recursion.
        for (const auto &c : children)
            c->write(out);
        out.EndElement(0);
    }

    // Fills this object from an element by handing each known child element to a handler. Children
    // are appended to those already held, so a load that should equal the file starts from a fresh
    // object.
    void read(XML::Element &element) override
    {
        // Both handler tables live on this call's stack and are used only while Process() runs. A
        // nested Note calls read() again and gets tables of its own, bound to that child.
        XML::Handler childHandlers[] = {XML::Handler("Note", [this](XML::Element &e) {
            ref_ptr<NoteDoc> c(new NoteDoc);
            c->read(e);
            // The child is added only once it has been read. If its read() throws, the reference
            // releases it and the parent's list stays as it was.
            children.push_back(c);
        })};
        XML::Handler handlers[] = {
            uidHandler(),
            XML::Handler("title", readXmlText, &title),
            XML::Handler("gain", &gain, 0, 0),
            XML::Handler("colour", readXmlColor, &colour),
            XML::Handler("curve", [this](XML::Element &e) {
                curve = e.GetText().toInt();
                // Valid curves run from 0 to 8 inclusive, so the 9 in badcurve.xml is refused. The
                // value is stored before the check, and the exception carries the code that load()
                // then returns.
                if (curve < 0 || curve > 8)
                    throw ErrorException(rc::CURVE_TYPE);
            }),
            XML::Handler("children", childHandlers),
        };
        element.Process(handlers, this);
    }

    // Enters this object first and then its children, depth first, which is the order the registry
    // test expects. A null registry is passed down too, so the base must accept it on each level.
    void registerUids(UidRegistry *registry) override
    {
        DocumentObject::registerUids(registry);
        for (const auto &c : children)
            c->registerUids(registry);
    }
    // An index outside the list gives a null reference. The range is checked as int before the
    // cast, because a negative index cast to size_t would become a huge one.
    ref_ptr<DocumentObject> child(int index) const override
    {
        return index >= 0 && index < int(children.size()) ? ref_ptr<DocumentObject>(children[size_t(index)]) : nullptr;
    }
    int childCount() const override { return int(children.size()); }
};

// Only the base's behaviour.
class PlainDoc : public DocumentObject {
public:
    const char *typeName() const override { return "Plain"; }
};

ref_ptr<NoteDoc> makeTree()
{
    ref_ptr<NoteDoc> root(new NoteDoc);
    // The title mixes what XML text has to escape or encode: quotes, angle brackets, an ampersand,
    // the "]]>" sequence, umlauts and a tab. All of it must come back unchanged.
    root->title = QStringLiteral("Sendung \"Abend\" <live> & ]]> mit Grüßen\tund Tab");
    // In doubles this sum is 0.30000000000000004 and not 0.3, so a gain written with too few
    // digits fails the exact comparison in expectSameTree().
    root->gain = 0.1 + 0.2;
    // Three different bytes, so that swapped colour channels would show.
    root->colour = ArgbColor(0x12, 0x34, 0x56);
    root->curve = 6;
    for (const char *t : {"Intro", "Beitrag 1"}) {
        ref_ptr<NoteDoc> c(new NoteDoc);
        c->title = QString::fromUtf8(t);
        root->children.push_back(c);
    }
    return root;
}

// Compares two trees field by field and then child by child, uids included. Two trees built
// separately would therefore differ even with equal content.
void expectSameTree(const NoteDoc &a, const NoteDoc &b)
{
    EXPECT_EQ(a.uid(), b.uid());
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.gain, b.gain);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.curve, b.curve);
    // A different child count ends this call before the loop, which would otherwise index past the
    // end of the shorter list.
    ASSERT_EQ(a.childCount(), b.childCount());
    for (int i = 0; i < a.childCount(); ++i)
        expectSameTree(*a.children[size_t(i)], *b.children[size_t(i)]);
}

TEST(DocumentObject, SaveAndLoadGiveBackTheSameTree)
{
    // Given a document tree saved to a file
    rmtest::TempDir dir;
    const QString path = dir.file("note.xml");
    const ref_ptr<NoteDoc> original = makeTree();
    ASSERT_EQ(original->save(path), 0);

    // Then the file is well-formed, rooted in the type name, with "uid" first
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());
    const QByteArray text = rmtest::readAll(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""));
    EXPECT_TRUE(text.contains("\n<Note>\n  <uid>" + original->uid().toText() + "</uid>\n")) << text.constData();

    // When it is loaded into a fresh object, everything comes back, uids included
    ref_ptr<NoteDoc> loaded(new NoteDoc);
    ASSERT_EQ(loaded->load(path), 0);
    expectSameTree(*original, *loaded);
}

TEST(DocumentObject, WholeFileUnderAChosenRoot)
{
    rmtest::TempDir dir;
    const QString path = dir.file("default.fade");
    const ref_ptr<NoteDoc> original = makeTree();
    // The root is named by the argument here, while typeName() still says Note. The children keep
    // their Note elements, so only the outermost tag differs from a plain save().
    ASSERT_EQ(saveXMLtoFile(*original, "FadeTemplate", path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());
    EXPECT_TRUE(rmtest::readAll(path).contains("\n<FadeTemplate>\n  <uid>"));

    ref_ptr<NoteDoc> loaded(new NoteDoc);
    ASSERT_EQ(loadXMLfromFile(*loaded, "FadeTemplate", path), 0);
    expectSameTree(*original, *loaded);

    // The variant for objects held by reference writes the same file.
    const QString refPath = dir.file("stack.xml");
    ASSERT_EQ(saveXMLtoFileRef(original, "FadeTemplate", refPath), 0);
    // Both files come from the same object with the same uids, so they can be compared byte for
    // byte.
    EXPECT_EQ(rmtest::readAll(refPath), rmtest::readAll(path));
}

TEST(DocumentObject, FailuresReturnTheirCodes)
{
    rmtest::TempDir dir;
    auto write = [&](const char *name, const QByteArray &content) {
        rmtest::writeAll(dir.file(name), content);
        return dir.file(name);
    };
    const QString malformed = write("malformed.xml", "<?xml version=\"1.0\"?>\n<Note>\n  <title>x</titel>\n</Note>\n");
    const QString badUid = write("baduid.xml", "<Note><uid>kein uid</uid></Note>");
    // The title stands before the bad curve on purpose: it has been read by the time 9 is refused,
    // which the check on partial loads below relies on.
    const QString badCurve = write("badcurve.xml", "<Note><title>vorher</title><curve>9</curve></Note>");
    const QString badNumber = write("badnumber.xml", "<Note><gain>laut</gain></Note>");
    const QString missing = dir.file("missing.xml");

    struct Case {
        const char *what;
        std::function<int(NoteDoc &)> call;
        int expected;
    };
    // Each row runs one call on a fresh document. An empty name is the case where the two ways of
    // loading differ: load() reports FILE_OPEN, loadXMLfromFile() reports EMPTY_NAME. Both ways of
    // saving give FILE_WRITE for it.
    const Case cases[] = {
        {"load of an empty name", [](NoteDoc &d) { return d.load(QString()); }, rc::FILE_OPEN},
        {"loadXMLfromFile of an empty name", [](NoteDoc &d) { return loadXMLfromFile(d, "Note", QString()); }, rc::EMPTY_NAME},
        {"save of an empty name", [](NoteDoc &d) { return d.save(QString()); }, rc::FILE_WRITE},
        {"saveXMLtoFile of an empty name", [](NoteDoc &d) { return saveXMLtoFile(d, "Note", QString()); }, rc::FILE_WRITE},
        {"saveXMLtoFileRef of no object", [&](NoteDoc &) { return saveXMLtoFileRef(nullptr, "Note", dir.file("x.xml")); }, rc::FILE_WRITE},
        {"load of a missing file", [&](NoteDoc &d) { return d.load(missing); }, rc::FILE_OPEN},
        {"loadXMLfromFile of a missing file", [&](NoteDoc &d) { return loadXMLfromFile(d, "Note", missing); }, rc::FILE_OPEN},
        {"load of a directory", [&](NoteDoc &d) { return d.load(dir.path()); }, rc::FILE_OPEN},
        {"load of malformed XML", [&](NoteDoc &d) { return d.load(malformed); }, rc::XML_SYNTAX},
        {"loadXMLfromFile of malformed XML", [&](NoteDoc &d) { return loadXMLfromFile(d, "Note", malformed); }, rc::XML_SYNTAX},
        {"load of a garbage uid", [&](NoteDoc &d) { return d.load(badUid); }, rc::XML_SYNTAX},
        {"load of a number that is none", [&](NoteDoc &d) { return d.load(badNumber); }, rc::XML_SYNTAX},
        {"a handler's ErrorException", [&](NoteDoc &d) { return d.load(badCurve); }, rc::CURVE_TYPE},
        {"loadXMLfromFile and a handler's ErrorException", [&](NoteDoc &d) { return loadXMLfromFile(d, "Note", badCurve); }, rc::CURVE_TYPE},
        {"save into a missing directory", [&](NoteDoc &d) { return d.save(dir.file("no/dir/x.xml")); }, rc::FILE_WRITE},
        {"saveXMLtoFile into a missing directory", [&](NoteDoc &d) { return saveXMLtoFile(d, "Note", dir.file("no/dir/x.xml")); }, rc::FILE_WRITE},
    };
    for (const Case &c : cases) {
        NoteDoc doc;
        // Syntax errors are printed to stderr, so the output is caught and dropped here. The check
        // in between is an EXPECT, because an ASSERT would return with the capture still open.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.call(doc), c.expected) << c.what;
        testing::internal::GetCapturedStderr();
    }

    // Loads are not transactional: what was read before the failure stays.
    NoteDoc partial;
    EXPECT_EQ(partial.load(badCurve), rc::CURVE_TYPE);
    EXPECT_EQ(partial.title, QStringLiteral("vorher"));
}

TEST(DocumentObject, SyntaxErrorsArePrintedWithLineAndColumn)
{
    rmtest::TempDir dir;
    const QString path = dir.file("broken.xml");
    rmtest::writeAll(path, "<?xml version=\"1.0\"?>\n<Note>\n  <title>x</titel>\n</Note>\n");
    // The first turn uses load(), the second loadXMLfromFile(); both have to print the position.
    for (int viaRootName = 0; viaRootName < 2; ++viaRootName) {
        NoteDoc doc;
        testing::internal::CaptureStderr();
        const int rc = viaRootName ? loadXMLfromFile(doc, "Note", path) : doc.load(path);
        const std::string err = testing::internal::GetCapturedStderr();
        // The local rc does not hide the namespace here, since a name in front of "::" is looked
        // up among namespaces and types only.
        EXPECT_EQ(rc, rc::XML_SYNTAX);
        EXPECT_NE(err.find("ERROR: "), std::string::npos) << err;
        EXPECT_NE(err.find("(line 3, column 18)"), std::string::npos) << err;
    }
}

TEST(DocumentObject, FailedSaveLeavesThePreviousFile)
{
    // Given a project file saved once
    rmtest::TempDir dir;
    const QString path = dir.file("project.xml");
    ref_ptr<NoteDoc> doc = makeTree();
    ASSERT_EQ(doc->save(path), 0);
    const QByteArray before = rmtest::readAll(path);

    // When the next save fails half-way (the disk fills up)
    doc->title = QStringLiteral("neuer Titel");
    // The new title is already written when the exception comes, so a save that wrote straight
    // into the file would have damaged it.
    doc->failWhileWriting = true;
    EXPECT_EQ(doc->save(path), rc::FILE_WRITE);
    EXPECT_EQ(saveXMLtoFile(*doc, "Note", path), rc::FILE_WRITE);

    // Then the file is the complete old one and no partial file is left beside it
    EXPECT_EQ(rmtest::readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.xml"});
}

TEST(DocumentObject, SaveKeepsSymbolicLinksAndNeverReplacesSpecialFiles)
{
    rmtest::TempDir dir;
    ref_ptr<NoteDoc> doc = makeTree();

    // A project file reached through a link: the link stays, its target gets the document.
    const QString target = dir.file("real.xml");
    const QString link = dir.file("link.xml");
    // The link is made before its target exists, so the save must create the target through a
    // dangling link.
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(doc->save(link), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    ref_ptr<NoteDoc> loaded(new NoteDoc);
    ASSERT_EQ(loaded->load(target), 0);
    EXPECT_EQ(loaded->uid(), doc->uid());

    // A socket named as the file: the save fails and the socket is still there.
    const QString socketPath = dir.file("sock.xml");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    // Strictly less, which leaves room for the terminating zero. That zero comes from the
    // initialisation of addr, as the copy below brings only the path's own bytes.
    ASSERT_LT(size_t(encoded.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
    // Binding creates the socket's entry in the directory, and this is what the two saves find
    // under the name.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    EXPECT_EQ(doc->save(socketPath), rc::FILE_WRITE);
    EXPECT_EQ(saveXMLtoFile(*doc, "Note", socketPath), rc::FILE_WRITE);
    // A regular file here would mean that a save had replaced the socket.
    EXPECT_FALSE(QFileInfo(socketPath).isFile());
    EXPECT_TRUE(QFileInfo::exists(socketPath));
    ::close(fd);
}

// Keeps the registered objects in order of arrival. It holds counted references, which shows in
// the reference count of the root.
class RecordingRegistry : public UidRegistry {
public:
    void registerObject(const ref_ptr<DocumentObject> &object) override { objects.push_back(object); }
    std::vector<ref_ptr<DocumentObject>> objects;
};

TEST(DocumentObject, RegisterUidsEntersTheTreeWithReferences)
{
    ref_ptr<NoteDoc> root = makeTree();
    RecordingRegistry registry;
    root->registerUids(&registry);
    ASSERT_EQ(registry.objects.size(), 3u);
    EXPECT_EQ(registry.objects[0].get(), root.get());
    EXPECT_EQ(registry.objects[1].get(), root->children[0].get());
    EXPECT_EQ(registry.objects[2].get(), root->children[1].get());
    // One reference is the local root, the other the registry's entry.
    EXPECT_EQ(root->refCount(), 2);

    root->registerUids(nullptr); // no registry: nothing happens
    EXPECT_EQ(root->refCount(), 2);
}

TEST(DocumentObject, BaseHasNoChildrenNothingToCopyAndCopiesGetTheirOwnUid)
{
    ref_ptr<PlainDoc> plain(new PlainDoc);
    EXPECT_EQ(plain->childCount(), 0);
    EXPECT_TRUE(plain->child(0).isNull());
    EXPECT_TRUE(plain->childAt(0).isNull());
    ref_ptr<DocumentObject> target(new PlainDoc);
    // With nothing to copy, the base hands back the very target it was given, and null for null.
    EXPECT_EQ(plain->copyInto(target).get(), target.get());
    EXPECT_TRUE(plain->copyInto(nullptr).isNull());

    ref_ptr<NoteDoc> tree = makeTree();
    EXPECT_EQ(tree->childAt(1).get(), tree->child(1).get());
    // The copy shares its child documents with the tree, because the list holds references. Its
    // uid and its reference count are its own: the count starts at 0 although the tree is held.
    NoteDoc copy(*tree);
    EXPECT_NE(copy.uid(), tree->uid());
    EXPECT_EQ(copy.title, tree->title);
    EXPECT_EQ(copy.refCount(), 0);

    // A plain object writes only its uid.
    XML::MemoryOutputStream stream;
    XML::Output out(stream);
    plain->write(out);
    out.EndDocument();
    // The expected text begins with the element itself, as write() puts no XML declaration in
    // front of it.
    EXPECT_EQ(stream.data(), "<Plain>\n  <uid>" + plain->uid().toText() + "</uid>\n</Plain>\n");
}

} // namespace
