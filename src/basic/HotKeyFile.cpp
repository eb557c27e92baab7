// The keyboard file and the "Keyboard" / "MIDI" elements of the settings file.

#include "basic/HotKey.h"

#include "basic/ErrorException.h"
#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <cstdio>

// The children are written under the names that read looks up, so both must change together. No
// enclosing element is written here; writeKeyboardElement supplies it.
void HotKeyList::write(XML::Output &out) const
{
    for (int i = 0; i < _keys.count(); ++i) {
        const HotKey *k = _keys.at(i);
        out.BeginElement("ShortCut");
        out.WriteElement("Module", toXmlText(k->Module()));
        out.WriteElement("Command", toXmlText(k->Command()));
        out.WriteElement("Key", toXmlText(k->Key()));
        out.EndElement();
    }
}

void HotKeyList::writeKeyboardElement(XML::Output &out, const char *elementName) const
{
    out.BeginElement(elementName);
    write(out);
    out.EndElement();
}

// Has the signature of an XML element handler, hence the untyped target: it must point to a
// HotKeyList, as load ensures by passing this.
void HotKeyList::read(XML::Element &element, void *target)
{
    auto *list = static_cast<HotKeyList *>(target);
    // Bindings the file does not mention keep their place but lose their key: the file
    // is the whole keyboard, not a patch over the defaults.
    list->clearAllKeys();
    element.Process({XML::Handler("ShortCut", [list](XML::Element &shortCut) {
        QString module, command, key;
        shortCut.Process({XML::Handler("Module", [&module](XML::Element &e) { readXmlText(e, module); }),
                          XML::Handler("Command", [&command](XML::Element &e) { readXmlText(e, command); }),
                          XML::Handler("Key", [&key](XML::Element &e) { readXmlText(e, key); })});
        // Runs after the whole ShortCut has been processed, so the three values need no fixed
        // order; a child that is absent leaves its string empty.
        list->set(module, command, key);
    })});
}

// Gives 0 on success, -982 for an empty path or a file error, -947 for malformed XML, whose
// position goes to stderr, and otherwise the code carried by the ErrorException.
int HotKeyList::load(const QString &path)
{
    if (path.isEmpty())
        return -982;
    try {
        XML::FileInputStream stream(path);
        XML::Input input(stream);
        input.Process({XML::Handler("Keyboard", &HotKeyList::read, this)});
    } catch (const XML::ParseException &e) {
        std::fprintf(stderr, "ERROR: %s (line %d, column %d)\n", e.GetMessage().toUtf8().constData(), e.GetLine(),
                     e.GetColumn());
        return -947;
    } catch (const XML::FileException &) {
        return -982;
    } catch (const ErrorException &e) {
        return e.code;
    }
    return 0;
}

int HotKeyList::save(const QString &path) const
{
    if (path.isEmpty())
        return -984;
    try {
        XML::AtomicFileOutputStream stream(path);
        XML::Output out(stream);
        out.BeginDocument("1.0", "UTF-8", true);
        writeKeyboardElement(out, "Keyboard");
        out.EndDocument();
        // Reached only when the closing tags are written: an exception before this point skips the
        // commit and, if it is a FileException, becomes -984.
        stream.commit();
    } catch (const XML::FileException &) {
        return -984;
    }
    return 0;
}
