#pragma once
// A reproducible stream of random edits on the test document: sets, additions, removals,
// nested groups (visible and invisible), cancels, guards that roll back, quick repeats,
// unjournalled view commands, undos and redos. The same seed gives the same edits and,
// because every uid comes from the seed, the same journal bytes in any process.

#include "CommandTestDoc.h"

#include "doc/command/CommandGroup.h"

#include <random>

namespace cmdtest {

class RandomEditSession {
public:
    RandomEditSession(uint32_t seed, CommandManager &mgr, Doc *doc) : _rng(seed), _seed(seed), _mgr(mgr), _doc(doc) {}

    void step()
    {
        const int op = pick(100);
        if (op < 30)
            setValue();
        else if (op < 38)
            addItem();
        else if (op < 44)
            removeItem();
        else if (op < 54) {
            if (_mgr.depth() < 4)
                _mgr.startGroup(kNames[pick(3)]);
        } else if (op < 64) {
            if (_mgr.depth() > 0)
                _mgr.endGroup(pick(100) < 15);
        } else if (op < 68) {
            if (_mgr.depth() > 0)
                _mgr.cancelGroup();
        } else if (op < 80)
            _mgr.undo();
        else if (op < 88)
            _mgr.redoUser();
        else if (op < 93)
            quickRepeat();
        else if (op < 98)
            guardedGroup();
        else
            _mgr.executeCommand(new UnjournalledCommand);
    }

    void closeAllGroups()
    {
        while (_mgr.depth() > 0)
            _mgr.endGroup();
    }

private:
    static constexpr const char *kNames[3] = {"Clips verschieben", "Regler", "Spur löschen"};

    int pick(int n) { return int(_rng() % uint32_t(n)); }

    Item *anyItem()
    {
        if (_doc->items.empty())
            return nullptr;
        return _doc->items[size_t(pick(int(_doc->items.size())))].get();
    }

    void setValue()
    {
        if (Item *item = anyItem())
            _mgr.executeCommand(new SetValueCommand(item, pick(1000)));
    }

    void addItem()
    {
        ref_ptr<Item> item(new Item);
        item->setUid(Uid(_seed, 2, 0, _nextUid++));
        item->value = pick(1000);
        _mgr.executeCommand(new AddItemCommand(_doc, item.get(), pick(int(_doc->items.size()) + 1)));
    }

    void removeItem()
    {
        if (Item *item = anyItem())
            _mgr.executeCommand(new RemoveItemCommand(_doc, item));
    }

    // A marker command repeated quickly: the same-named group before absorbs it.
    void quickRepeat()
    {
        if (_doc->items.empty())
            return;
        CommandGroup grp(_mgr, "MIDI-Befehl");
        if (grp.ended())
            return;
        grp.execute(new SetValueCommand(_doc->items[0].get(), pick(1000)));
        _mgr.swapLastTimedGroups(0);
        grp.end();
    }

    void guardedGroup()
    {
        CommandGroup grp(_mgr, "Gruppe");
        for (int i = 0, n = 1 + pick(3); i < n; ++i) {
            if (Item *item = anyItem())
                grp.execute(new SetValueCommand(item, pick(1000)));
        }
        if (pick(4) != 0)
            grp.end(pick(10) == 0);
    }

    std::mt19937 _rng;
    uint32_t _seed;
    CommandManager &_mgr;
    Doc *_doc;
    uint32_t _nextUid = 0;
};

} // namespace cmdtest
