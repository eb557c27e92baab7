#pragma once
// Keyboard (and MIDI) shortcuts as user data. Keys are kept in a language-independent
// text form ("Ctrl+Shift+F6", "PgUp", "Media Play") so that a settings file written under
// one interface language still works under another; display texts are made from it on
// demand.

#include <QString>

#include "basic/vnVector.h"

namespace XML {
class Output;
class Element;
}

// Language-independent text of a Qt key code with modifier bits (a QKeyCombination's
// toCombined()). Modifiers come first in the order Meta, Ctrl, Alt, Shift.
QString keyToText(int keyCode);

// Parses a key text (English or in the current interface language, as Qt's key-sequence
// parser accepts it) and gives keyToText of its first key; empty for empty or unparsable text.
// Without the window layer's key forms the text is kept as written.
QString normalizeKeyText(const QString &text);

// What reading and showing key texts needs of Qt's key sequences, which belong to the window
// layer (basic/gui installs them in every program that links it). A program without it, a
// command-line tool, keeps key texts as they are written.
struct KeyTextForms {
    // The first key of a text in the interface language or English, with its modifier bits;
    // 0 when the text names no key.
    int (*parse)(const QString &text) = nullptr;
    // Qt's English name of a key the historical table lacks.
    QString (*qtName)(int key) = nullptr;
    // A stored key text in the interface language; empty when it is no key text.
    QString (*shown)(const QString &portableText) = nullptr;
};
void setKeyTextForms(const KeyTextForms &forms);

class HotKey {
public:
    HotKey(const QString &module, const QString &command, const QString &key = QString())
        : _module(module), _command(command), _key(key) {}

    const QString &Module() const { return _module; }
    const QString &Command() const { return _command; }
    const QString &Key() const { return _key; }

    // The keyboard page stores what the user typed in normalised form; the MIDI page
    // stores event descriptions that are no key texts at all.
    void setKeyNormalized(const QString &text) { _key = normalizeKeyText(text); }
    void setKey(const QString &text) { _key = text; }

    // The key in the current interface language, for menus and tool tips (as stored without
    // the window layer).
    QString keyText() const;
    QString translatedModule() const;
    QString translatedCommand() const;

    bool isBoundToAction() const { return _boundToAction; }
    void setBoundToAction(bool on) { _boundToAction = on; }
    bool isUsed() const { return _used; }
    void setUsed(bool on) { _used = on; }

private:
    QString _module;
    QString _command;
    QString _key;
    bool _boundToAction = false;
    bool _used = false;
};

class HotKeyList {
public:
    explicit HotKeyList(bool normalizeKeys = true) : _normalize(normalizeKeys) {}
    HotKeyList(const HotKeyList &) = delete;
    HotKeyList &operator=(const HotKeyList &) = delete;

    bool normalizesKeys() const { return _normalize; }
    int count() const { return _keys.count(); }
    HotKey *at(int index) const { return _keys.at(index); }

    HotKey *find(const QString &module, const QString &command) const;
    // Updates the binding's key or appends a new binding; the bound-to-action flag is
    // cleared because the action (if any) still carries the old key.
    HotKey *set(const QString &module, const QString &command, const QString &key);
    HotKey *add(const QString &module, const QString &command, const QString &key) { return set(module, command, key); }
    void assign(const HotKeyList &other);
    int indexOf(const HotKey *binding) const { return _keys.find(binding); }

    // An empty key never conflicts: unbound commands are not in each other's way.
    HotKey *findKeyConflictInModule(const QString &key, const HotKey *excluded, const QString &module) const;
    HotKey *findKeyConflict(const QString &key, const HotKey *excluded) const;
    HotKey *findByDisplayNames(const QString &translatedModule, const QString &translatedCommand) const;

    void clearAllKeys();
    void removeUnused();

    // The keyboard file: root "Keyboard" with one "ShortCut" per binding ("Module",
    // "Command", "Key"). load: 0, -982 (missing file or empty path), -947 (syntax, with a
    // line on standard error) or an ErrorException's code; save: 0 or -984.
    int load(const QString &path);
    int save(const QString &path) const;
    // The list element of the settings file ("Keyboard", or "MIDI" for the MIDI list).
    void writeKeyboardElement(XML::Output &out, const char *elementName = "Keyboard") const;
    // The "ShortCut" children alone, inside an element the caller opened.
    void write(XML::Output &out) const;
    // Element handler of a list element (target: the HotKeyList): clears every key, then
    // sets the key of each "ShortCut" it holds, appending bindings it does not know.
    static void read(XML::Element &element, void *list);

private:
    QString keyForStore(const QString &key) const { return _normalize ? normalizeKeyText(key) : key; }

    vnPtrVector<HotKey> _keys;
    bool _normalize;
};
