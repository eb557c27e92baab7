/*
 * Turns Qt key codes into stored key texts and keeps a list of bindings from a module and command
 * to such a text. Typed text goes through the installed parser to a key code and back through
 * keyToText, so different spellings of one key end up as the same string. The list relies on this:
 * its conflict searches are plain string comparisons against what was stored. Lookups scan from
 * the front and return the first match, or null when there is none.
 */
#include "basic/HotKey.h"

#include <QCoreApplication>

namespace {

// Shared by all lists and read without a lock. Installing other forms does not convert key texts
// that are already stored.
KeyTextForms g_keyForms;

struct KeyName {
    int key;
    const char *name;
};

// The stored names are the historical English ones and are part of every settings and
// keyboard file ever written, so they never follow Qt's naming or a translation. Where two
// rows name the same text ("Home") the first wins when parsing back.
const KeyName kKeyNames[] = {
    {Qt::Key_Space, "Space"},
    {Qt::Key_Escape, "Esc"},
    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Backtab, "Backtab"},
    {Qt::Key_Backspace, "Backspace"},
    {Qt::Key_Return, "Return"},
    {Qt::Key_Enter, "Enter"},
    {Qt::Key_Insert, "Ins"},
    {Qt::Key_Delete, "Del"},
    {Qt::Key_Pause, "Pause"},
    {Qt::Key_Print, "Print"},
    {Qt::Key_SysReq, "SysReq"},
    {Qt::Key_Home, "Home"},
    {Qt::Key_End, "End"},
    {Qt::Key_Left, "Left"},
    {Qt::Key_Up, "Up"},
    {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},
    {Qt::Key_PageUp, "PgUp"},
    {Qt::Key_PageDown, "PgDown"},
    {Qt::Key_CapsLock, "CapsLock"},
    {Qt::Key_NumLock, "NumLock"},
    {Qt::Key_ScrollLock, "ScrollLock"},
    {Qt::Key_Menu, "Menu"},
    {Qt::Key_Help, "Help"},
    {Qt::Key_Back, "Back"},
    {Qt::Key_Forward, "Forward"},
    {Qt::Key_Stop, "Stop"},
    {Qt::Key_Refresh, "Refresh"},
    {Qt::Key_VolumeDown, "Volume Down"},
    {Qt::Key_VolumeMute, "Volume Mute"},
    {Qt::Key_VolumeUp, "Volume Up"},
    {Qt::Key_BassBoost, "Bass Boost"},
    {Qt::Key_BassUp, "Bass Up"},
    {Qt::Key_BassDown, "Bass Down"},
    {Qt::Key_TrebleUp, "Treble Up"},
    {Qt::Key_TrebleDown, "Treble Down"},
    {Qt::Key_MediaPlay, "Media Play"},
    {Qt::Key_MediaStop, "Media Stop"},
    {Qt::Key_MediaPrevious, "Media Previous"},
    {Qt::Key_MediaNext, "Media Next"},
    {Qt::Key_MediaRecord, "Media Record"},
    {Qt::Key_HomePage, "Home"},
    {Qt::Key_Favorites, "Favorites"},
    {Qt::Key_Search, "Search"},
    {Qt::Key_Standby, "Standby"},
    {Qt::Key_OpenUrl, "Open URL"},
    {Qt::Key_LaunchMail, "Launch Mail"},
    {Qt::Key_LaunchMedia, "Launch Media"},
    {Qt::Key_Launch0, "Launch (0)"},
    {Qt::Key_Launch1, "Launch (1)"},
    {Qt::Key_Launch2, "Launch (2)"},
    {Qt::Key_Launch3, "Launch (3)"},
    {Qt::Key_Launch4, "Launch (4)"},
    {Qt::Key_Launch5, "Launch (5)"},
    {Qt::Key_Launch6, "Launch (6)"},
    {Qt::Key_Launch7, "Launch (7)"},
    {Qt::Key_Launch8, "Launch (8)"},
    {Qt::Key_Launch9, "Launch (9)"},
    {Qt::Key_LaunchA, "Launch (A)"},
    {Qt::Key_LaunchB, "Launch (B)"},
    {Qt::Key_LaunchC, "Launch (C)"},
    {Qt::Key_LaunchD, "Launch (D)"},
    {Qt::Key_LaunchE, "Launch (E)"},
    {Qt::Key_LaunchF, "Launch (F)"},
};

} // namespace

// Builds the modifiers and the key name separately and joins them at the end. For Ctrl, Shift and
// Key_F6 the modifiers give "Ctrl+Shift", the key gives 6 as its distance from Key_F1 plus 1, and
// the result is "Ctrl+Shift+F6".
QString keyToText(int keyCode)
{
    QString mods;
    auto addModifier = [&mods](const char *name) {
        if (!mods.isEmpty())
            mods += QLatin1Char('+');
        mods += QLatin1String(name);
    };
    if (keyCode & Qt::META)
        addModifier("Meta");
    if (keyCode & Qt::CTRL)
        addModifier("Ctrl");
    if (keyCode & Qt::ALT)
        addModifier("Alt");
    if (keyCode & Qt::SHIFT)
        addModifier("Shift");

    // Qt 6 carries a character key as its Unicode code point; there is no separate
    // Unicode-accelerator bit any more, so "its character" covers both cases.
    const int key = keyCode & ~int(Qt::KeyboardModifierMask);
    // The order of the cases matters: function keys are numbered, printable ASCII stands for
    // itself, then the table is asked, and only a key it lacks falls through to the last two.
    // Space (32) is left out of the ASCII range so that the table can name it.
    QString keyPart;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        keyPart = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    } else if (key >= 33 && key <= 126) {
        keyPart = QChar(key);
    } else {
        for (const KeyName &row : kKeyNames) {
            if (row.key == key) {
                keyPart = QLatin1String(row.name);
                break;
            }
        }
        // Up to 0x10FFFF the code is a Unicode character, while Qt's special keys lie above that.
        // fromUcs4 is used because a character beyond 0xFFFF needs two QChars.
        if (keyPart.isEmpty() && key > 0 && key <= 0x10FFFF) {
            const char32_t ch = char32_t(key);
            keyPart = QString::fromUcs4(&ch, 1);
        } else if (keyPart.isEmpty() && key > 0 && g_keyForms.qtName) {
            // Keys the historical table never knew (Qt grew many): Qt's own English name,
            // which is not translated either, rather than losing the binding.
            keyPart = g_keyForms.qtName(key);
        }
    }

    // A lone modifier gets no trailing "+", and a key without a name leaves just the modifiers;
    // code 0 gives an empty text.
    if (!mods.isEmpty() && !keyPart.isEmpty())
        return mods + QLatin1Char('+') + keyPart;
    return mods + keyPart;
}

QString normalizeKeyText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    if (!g_keyForms.parse)
        return text;
    // Text that names no key becomes empty here, so in a normalising list it leaves the command
    // unbound.
    const int key = g_keyForms.parse(text);
    return key ? keyToText(key) : QString();
}

void setKeyTextForms(const KeyTextForms &forms)
{
    g_keyForms = forms;
}

QString HotKey::keyText() const
{
    if (_key.isEmpty())
        return QString();
    // A key text Qt cannot parse (a MIDI event description) is shown as it is.
    const QString shown = g_keyForms.shown ? g_keyForms.shown(_key) : QString();
    return shown.isEmpty() ? _key : shown;
}

// Looked up at each call, so the result follows the translator installed at that moment; a text
// without a translation comes back unchanged.
QString HotKey::translatedModule() const
{
    return QCoreApplication::translate("HotKey", _module.toUtf8().constData());
}

QString HotKey::translatedCommand() const
{
    return QCoreApplication::translate("HotKey", _command.toUtf8().constData());
}

HotKey *HotKeyList::find(const QString &module, const QString &command) const
{
    for (int i = 0; i < _keys.count(); ++i) {
        HotKey *k = _keys.at(i);
        if (k->Module() == module && k->Command() == command)
            return k;
    }
    return nullptr;
}

// Because find runs first, a module and command pair that is already listed is updated in place
// and not added twice. The used flag is left alone; a new binding starts as unused.
HotKey *HotKeyList::set(const QString &module, const QString &command, const QString &key)
{
    HotKey *k = find(module, command);
    if (!k) {
        k = new HotKey(module, command);
        _keys.append(k);
    }
    k->setKey(keyForStore(key));
    k->setBoundToAction(false);
    return k;
}

void HotKeyList::assign(const HotKeyList &other)
{
    // Without this check the clear below would empty the source as well.
    if (&other == this)
        return;
    _keys.clear();
    for (int i = 0; i < other.count(); ++i) {
        const HotKey *k = other.at(i);
        // Keys are copied as stored, without normalising them again, and both flags start as false
        // in the copies. This list keeps its own normalising mode.
        _keys.append(new HotKey(k->Module(), k->Command(), k->Key()));
    }
}

HotKey *HotKeyList::findKeyConflictInModule(const QString &key, const HotKey *excluded, const QString &module) const
{
    // The wanted key gets the same treatment as a stored one, otherwise another spelling of the
    // same key would not match.
    const QString wanted = keyForStore(key);
    if (wanted.isEmpty())
        return nullptr;
    for (int i = 0; i < _keys.count(); ++i) {
        HotKey *k = _keys.at(i);
        // The excluded binding is recognised by its address, not its content, so it has to be the
        // object from this list; null excludes nothing.
        if (k != excluded && k->Module() == module && k->Key() == wanted)
            return k;
    }
    return nullptr;
}

// Same search across all modules, for keys that must be unique in the whole list.
HotKey *HotKeyList::findKeyConflict(const QString &key, const HotKey *excluded) const
{
    const QString wanted = keyForStore(key);
    if (wanted.isEmpty())
        return nullptr;
    for (int i = 0; i < _keys.count(); ++i) {
        HotKey *k = _keys.at(i);
        if (k != excluded && k->Key() == wanted)
            return k;
    }
    return nullptr;
}

// Compares translated texts, so the names passed in must be in the current interface language. If
// two bindings translate alike, the first one is returned.
HotKey *HotKeyList::findByDisplayNames(const QString &translatedModule, const QString &translatedCommand) const
{
    for (int i = 0; i < _keys.count(); ++i) {
        HotKey *k = _keys.at(i);
        if (k->translatedModule() == translatedModule && k->translatedCommand() == translatedCommand)
            return k;
    }
    return nullptr;
}

// The bindings stay in the list with an empty key, and their flags are not touched.
void HotKeyList::clearAllKeys()
{
    for (int i = 0; i < _keys.count(); ++i)
        _keys.at(i)->setKey(QString());
}

void HotKeyList::removeUnused()
{
    // Runs from the end so that a removal does not move the entries still to be checked. Whether a
    // key is set plays no part: bindings to be kept must have been marked with setUsed beforehand.
    for (int i = _keys.count() - 1; i >= 0; --i) {
        if (!_keys.at(i)->isUsed())
            _keys.remove(i);
    }
}
