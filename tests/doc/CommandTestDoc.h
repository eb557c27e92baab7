/*
 * Commands change an Item or a Doc's item list directly and keep what the reverse step needs, such
 * as the old value or the index. For replay a command is default-constructed, given a manager and
 * filled by read; resolveUids then turns the stored uids into references to live objects. Items
 * are held by ref_ptr, so one taken out of its Doc lives on in the command and can go back as the
 * same object. A failing execute or undo returns its rc code before the document is touched.
 */
#pragma once
// A small document and a few commands over it, for testing the command manager, the
// registry and the journal without the clip and track documents. The commands behave like
// the real ones: set commands merge per target, additions and removals carry their object
// whole and never merge, targets are named by uid in the journal.

#include "basic/DocumentObject.h"
#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/Command.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"

#include <QByteArray>
#include <vector>

namespace cmdtest {

class Item : public DocumentObject {
public:
    const char *typeName() const override { return "Item"; }
    void writeContent(XML::Output &out) const override
    {
        DocumentObject::writeContent(out);
        out.WriteElement("value", value);
    }
    void read(XML::Element &element) override
    {
        element.Process({uidHandler(), XML::Handler("value", &value, 0, 0)}, this);
    }
    int value = 0;
};

class Doc : public DocumentObject {
public:
    const char *typeName() const override { return "TestDoc"; }
    void writeContent(XML::Output &out) const override
    {
        DocumentObject::writeContent(out);
        for (const ref_ptr<Item> &item : items)
            item->write(out);
    }
    // Appends to items without clearing them, so a Doc that already holds items keeps them in
    // front of those read.
    void read(XML::Element &element) override
    {
        element.Process({uidHandler(), XML::Handler("Item", [this](XML::Element &e) {
                             ref_ptr<Item> item(new Item);
                             item->read(e);
                             items.push_back(item);
                         })},
                        this);
    }
    // Registers the items along with the document, because resolveUids of the set and remove
    // commands looks items up by uid through the manager.
    void registerUids(UidRegistry *registry) override
    {
        DocumentObject::registerUids(registry);
        for (const ref_ptr<Item> &item : items)
            item->registerUids(registry);
    }
    // Compares object identity, not value or uid; -1 means the document does not hold this item.
    int indexOf(const Item *item) const
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].get() == item)
                return int(i);
        }
        return -1;
    }
    // The document as the journal's first element would show it.
    QByteArray xml() const
    {
        XML::MemoryOutputStream stream;
        XML::Output out(stream);
        write(out);
        // Flushed before the data is taken, so that nothing still buffered in the output is
        // missing from the result.
        out.flush();
        return stream.data();
    }
    std::vector<ref_ptr<Item>> items;
};

inline JournalDocumentKind docKind()
{
    return {"TestDoc", [] { return ref_ptr<DocumentObject>(new Doc); }};
}

// Sets one item's value; merges with an earlier set of the same item.
class SetValueCommand : public Command {
public:
    SetValueCommand() = default;
    SetValueCommand(Item *item, int value) : _item(item), _value(value) {}
    int execute() override
    {
        if (!_item)
            return rc::INVALID_ARGUMENT;
        // Taken on each run, redo included. After a merge this still fits: undo has put the older
        // value back, and the redo reads that one again.
        _old = _item->value;
        _item->value = _value;
        return rc::OK;
    }
    int undo() override
    {
        _item->value = _old;
        return rc::OK;
    }
    int read(XML::Element &element) override
    {
        element.Process({XML::Handler("item", readXmlUid, &_itemUid), XML::Handler("value", &_value, 0, 0)});
        return rc::OK;
    }
    int write(CommandLogWriter &w) const override
    {
        w.writeObjectRef("item", _item.get());
        w.writeInt("value", _value);
        return rc::OK;
    }
    int resolveUids() override
    {
        _item = ref_ptr_cast<Item>(manager()->findObject(_itemUid));
        return _item ? rc::OK : rc::UID_UNRESOLVED;
    }
    // This command is the later of the two and takes over the old value of the earlier one, so a
    // single undo goes back past both. With an item going from 0 to 5 and then to 9, the second
    // command holds old value 5; after absorbing it holds 0, and undo gives 0. For another item or
    // another kind of command nothing changes and the result is false.
    bool absorb(Command *previous) override
    {
        auto *p = dynamic_cast<SetValueCommand *>(previous);
        if (!p || p->_item != _item)
            return false;
        _old = p->_old;
        return true;
    }
    // True only for a set of a different item: the two then write separate values, so their order
    // makes no difference.
    bool independentOf(const Command *previous) const override
    {
        auto *p = dynamic_cast<const SetValueCommand *>(previous);
        return p && p->_item != _item;
    }
    int value() const { return _value; }
    int oldValue() const { return _old; }
    Item *item() const { return _item.get(); }

private:
    ref_ptr<Item> _item;
    // Filled by read for resolveUids. A command built from an Item leaves it unset, since write
    // takes the reference from _item.
    Uid _itemUid;
    int _value = 0;
    int _old = 0;
};

// Inserts an item; the journal carries it whole, uid included.
class AddItemCommand : public Command {
public:
    AddItemCommand() = default;
    AddItemCommand(Doc *doc, Item *item, int index) : _doc(doc), _item(item), _index(index) {}
    int execute() override
    {
        // An index equal to the item count is allowed and appends: with 3 items, 0 to 3 pass and 4
        // is refused.
        if (!_doc || !_item || _index < 0 || _index > int(_doc->items.size()))
            return rc::INVALID_ARGUMENT;
        _doc->items.insert(_doc->items.begin() + _index, _item);
        return rc::OK;
    }
    int undo() override
    {
        // Searches for the item instead of using _index, so the right one goes even if its
        // position has shifted since execute.
        const int i = _doc->indexOf(_item.get());
        if (i < 0)
            return rc::CLIP_NOT_HELD;
        _doc->items.erase(_doc->items.begin() + i);
        return rc::OK;
    }
    int read(XML::Element &element) override
    {
        _item = new Item;
        element.Process({XML::Handler("doc", readXmlUid, &_docUid), XML::Handler("idx", &_index, 0, 0),
                         XML::Handler("item", [this](XML::Element &e) { _item->read(e); })});
        // Comes after Process, when the item has its uid from the journal. Later commands that
        // name this item can then resolve it through the same manager, which must therefore be set
        // before read is called.
        _item->registerUids(manager());
        return rc::OK;
    }
    int write(CommandLogWriter &w) const override
    {
        w.writeObjectRef("doc", _doc.get());
        w.writeInt("idx", _index);
        w.writeObject("item", _item.get());
        return rc::OK;
    }
    int resolveUids() override
    {
        _doc = ref_ptr_cast<Doc>(manager()->findObject(_docUid));
        return _doc ? rc::OK : rc::UID_UNRESOLVED;
    }
    bool mergeable() const override { return false; }

private:
    ref_ptr<Doc> _doc;
    ref_ptr<Item> _item;
    Uid _docUid;
    int _index = 0;
};

class RemoveItemCommand : public Command {
public:
    RemoveItemCommand() = default;
    RemoveItemCommand(Doc *doc, Item *item) : _doc(doc), _item(item) {}
    int execute() override
    {
        if (!_doc || !_item)
            return rc::INVALID_ARGUMENT;
        // Looked up at each execute, not at construction, so a redo records the position the item
        // has then. An item the document does not hold is refused.
        _index = _doc->indexOf(_item.get());
        if (_index < 0)
            return rc::INVALID_ARGUMENT;
        _doc->items.erase(_doc->items.begin() + _index);
        return rc::OK;
    }
    int undo() override
    {
        // Needs a successful execute before it and the list as that left it. Removing B from A, B,
        // C stores index 1; inserting at 1 in A, C restores the order.
        _doc->items.insert(_doc->items.begin() + _index, _item);
        return rc::OK;
    }
    int read(XML::Element &element) override
    {
        element.Process({XML::Handler("doc", readXmlUid, &_docUid), XML::Handler("item", readXmlUid, &_itemUid)});
        return rc::OK;
    }
    int write(CommandLogWriter &w) const override
    {
        w.writeObjectRef("doc", _doc.get());
        w.writeObjectRef("item", _item.get());
        return rc::OK;
    }
    int resolveUids() override
    {
        _doc = ref_ptr_cast<Doc>(manager()->findObject(_docUid));
        _item = ref_ptr_cast<Item>(manager()->findObject(_itemUid));
        return _doc && _item ? rc::OK : rc::UID_UNRESOLVED;
    }
    bool mergeable() const override { return false; }

private:
    ref_ptr<Doc> _doc;
    ref_ptr<Item> _item;
    Uid _docUid;
    Uid _itemUid;
    int _index = -1;
};

// Adds delta to a counter; execute or undo fail with the given codes. Journalled, so a
// journal can carry a step that fails when it is replayed.
class FlakyCommand : public Command {
public:
    FlakyCommand() = default;
    FlakyCommand(int *counter, int executeResult, int undoResult = 0)
        : _counter(counter), _executeResult(executeResult), _undoResult(undoResult)
    {
    }
    int execute() override
    {
        if (_executeResult != 0)
            return _executeResult;
        if (_counter)
            ++*_counter;
        return rc::OK;
    }
    int undo() override
    {
        if (_undoResult != 0)
            return _undoResult;
        if (_counter)
            --*_counter;
        return rc::OK;
    }
    // Only the execute result is journalled. A replayed step has no counter and an undo result of
    // 0, so it succeeds or fails by its code but counts nothing.
    int read(XML::Element &element) override
    {
        element.Process({XML::Handler("result", &_executeResult, 0, 0)});
        return rc::OK;
    }
    int write(CommandLogWriter &w) const override
    {
        w.writeInt("result", _executeResult);
        return rc::OK;
    }
    bool mergeable() const override { return false; }
    // Lets undo be made to fail after execute has already succeeded.
    void setUndoResult(int r) { _undoResult = r; }

private:
    int *_counter = nullptr;
    int _executeResult = 0;
    int _undoResult = 0;
};

// Never registered: like a view-state command, it changes things outside the document.
class UnjournalledCommand : public Command {
public:
    explicit UnjournalledCommand(int *counter = nullptr) : _counter(counter) {}
    int execute() override
    {
        if (_counter)
            ++*_counter;
        return rc::OK;
    }
    int undo() override
    {
        if (_counter)
            --*_counter;
        return rc::OK;
    }
    int read(XML::Element &) override { return rc::OK; }
    int write(CommandLogWriter &) const override { return rc::OK; }

private:
    int *_counter;
};

// Call this before reading a journal with these commands, as the registry creates them by the XML
// names given here.
inline void registerTestCommands()
{
    registerCommand(CommandInfo::of<SetValueCommand>("TestSetValue", "Set Test Value"));
    registerCommand(CommandInfo::of<AddItemCommand>("TestAddItem", "Add Test Item"));
    registerCommand(CommandInfo::of<RemoveItemCommand>("TestRemoveItem", "Remove Test Item"));
    registerCommand(CommandInfo::of<FlakyCommand>("TestFlaky", "Flaky Test Step"));
}

// A document with n items of value 0 and predictable uids (so that two processes write the
// same journal bytes).
inline ref_ptr<Doc> makeDoc(int n, uint32_t seed = 1)
{
    ref_ptr<Doc> doc(new Doc);
    doc->setUid(Uid(seed, 0, 0, 1));
    for (int i = 0; i < n; ++i) {
        ref_ptr<Item> item(new Item);
        // Item i gets i as the last part. The second part is 0 for the document, 1 here and 2 for
        // items added by RandomEditSession, which keeps them apart under one seed. Two documents
        // made with the same seed share uids, so give them different seeds if one manager must
        // know both.
        item->setUid(Uid(seed, 1, 0, uint32_t(i)));
        doc->items.push_back(item);
    }
    return doc;
}

} // namespace cmdtest
