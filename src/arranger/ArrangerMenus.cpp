/*
 * Builds the arranger's context menus and its delete question as plain data, without touching the
 * control or the document. The caller passes a state or a flag, gets a list of MenuItem back and
 * recognises the choice by its id. Entries that do not apply are left out rather than disabled.
 * Two kinds of text run side by side: the visible words are translated, while module and command
 * names stay untranslated because the key callback and actionIconName() look them up.
 */
#include "arranger/ArrangerMenus.h"

#include <QCoreApplication>

namespace arrangermenus {

namespace {

// The texts are the arranger control's: the menus are its own.
QString translated(const char *text)
{
    // The context has to equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing
    // and the German source text is shown. It runs each time a menu is built.
    return QCoreApplication::translate("MTArrangerControl", text);
}

// Appends to a list owned by the caller and keeps just a reference to it, so the list has to
// outlive the builder.
class Builder {
public:
    explicit Builder(std::vector<MenuItem> &items) : _items(items) {}
    void add(const QString &text, int id, const QString &icon = QString())
    {
        MenuItem item;
        item.text = text;
        item.id = id;
        item.icon = icon;
        _items.push_back(item);
    }
    void separator()
    {
        MenuItem item;
        item.separator = true;
        _items.push_back(item);
    }

private:
    std::vector<MenuItem> &_items;
};

// Module names for the key lookup, not for display. "Arranger" has to match the module text in the
// arranger's key table.
const QString kArranger = QStringLiteral("Arranger");
const QString kGeneral = QStringLiteral("Allgemein");

} // namespace

std::vector<MenuItem> trackMenu(const TrackMenuState &state)
{
    std::vector<MenuItem> items;
    Builder b(items);
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Marker setzen")), kTrackMarker);
    if (state.ringFilled)
        b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Einfügen")), kTrackPaste);
    b.separator();
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "neue Spur einfügen")), kTrackInsert);
    // The last remaining track cannot be deleted from this menu.
    if (state.trackCount > 1)
        b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Spur löschen")), kTrackDelete);
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Spur duplizieren")), kTrackDuplicate);
    return items;
}

// frozen, muted and duckMasters are compared with selected, so they have to be counts within the
// selection. Without a selection the list is empty, not even holding separators.
std::vector<MenuItem> clipMenu(const ClipMenuState &s, const KeyText &key)
{
    std::vector<MenuItem> items;
    if (s.selected <= 0)
        return items;
    Builder b(items);
    // The space at the end belongs to the text, and a translation has to keep it, because the word
    // is joined on directly.
    const QString prefix = s.selected > 1 ? translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Clips ")) : translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Clip "));
    const QString tab = QStringLiteral("\t");
    // Joins prefix, word, a tab and the key text; Qt menus show what follows a tab in the shortcut
    // column. With two clips and Ctrl+Del assigned, the word "löschen" becomes "Clips löschen",
    // tab, "Ctrl+Del". Without a key callback nothing follows the tab.
    const auto entry = [&](const char *word, const QString &command, int id, bool withPrefix = true,
                           const QString &module = kArranger, const QString &iconOf = QString()) {
        b.add((withPrefix ? prefix : QString()) + translated(word) + tab + (key ? key(module, command) : QString()), id,
              iconOf.isEmpty() ? QString() : actionIconName(iconOf));
    };
    // The separate freeze, melt, mute and unmute actions have no icon in the key table, so they
    // borrow that of their toggle. The key shown is still the one of the separate action.
    const QString freezeToggle = QStringLiteral("Clips einfrieren/auftauen");
    const QString muteToggle = QStringLiteral("Clips stumm schalten/anschalten");
    const bool one = s.selected == 1;
    if (one) {
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "editieren"), QStringLiteral("Clip editieren"), kClipEdit);
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "Eigenschaften"), QStringLiteral("Eigenschaften"), kClipProperties, false, kGeneral);
        b.separator();
    }
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "löschen"), QStringLiteral("Clips löschen"), kClipDelete);
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "in das Clipboard verschieben"), QStringLiteral("Clips ins Clipboard verschieben"), kClipMoveToPool);
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "in das Clipboard kopieren"), QStringLiteral("Clips ins Clipboard kopieren"), kClipCopyToPool);
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "auf nächste Spur duplizieren"), QStringLiteral("Clips auf nächste Spur duplizieren"), kClipDuplicateNext);
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "auf gleicher Spur duplizieren"), QStringLiteral("Clips auf gleicher Spur duplizieren"), kClipDuplicateSame);
    if (s.underLocator > 0)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "am Tonkopf zerschneiden"), QStringLiteral("Clips am Tonkopf zerschneiden"), kClipSplit);
    b.separator();
    // A mixed selection gets both directions: with 3 clips selected and 1 frozen, freezing and
    // melting are both offered; with 3 of 3 frozen, just melting. Mute and duck info follow the
    // same pattern.
    if (s.frozen < s.selected)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "einfrieren"), QStringLiteral("Clips einfrieren"), kClipFreeze, true, kArranger, freezeToggle);
    if (s.frozen > 0)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "auftauen"), QStringLiteral("Clips auftauen"), kClipMelt, true, kArranger, freezeToggle);
    if (s.muted < s.selected)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "stumm schalten"), QStringLiteral("Clips stumm schalten"), kClipMute, true, kArranger, muteToggle);
    if (s.muted > 0)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "anschalten"), QStringLiteral("Clips anschalten"), kClipUnmute, true, kArranger, muteToggle);
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "auf Standard Ein-/Ausblende setzen"), QStringLiteral("Clips Standard Ein-/Ausblende setzen"),
          kClipStandardFade);
    if (s.duckMasters < s.selected)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "als Duck-Info verwenden"), QStringLiteral("Clips als Duck-Info verwenden"), kClipDuck);
    if (s.duckMasters > 0)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "nicht als Duck-Info verwenden"), QStringLiteral("Clips nicht als Duck-Info verwenden"), kClipUnduck);
    // Duck editing needs exactly one clip, and that clip has to be a duck master. Both variants
    // show the key of the same toggle command; they differ in label and id.
    if (one && s.duckMasters == 1) {
        if (s.onlyIsDuckClip)
            entry(QT_TRANSLATE_NOOP("MTArrangerControl", "Duckinfo nicht mehr editieren"), QStringLiteral("Duck-Info editieren"), kClipStopEditDuck, false);
        else
            entry(QT_TRANSLATE_NOOP("MTArrangerControl", "Duckinfo editieren"), QStringLiteral("Duck-Info editieren"), kClipEditDuck, false);
    }
    b.separator();
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "normalisieren"), QStringLiteral("Clips normalisieren"), kClipNormalize);
    // Either way the key is that of "Clip-Mixer öffnen". The second label names the clip itself
    // and therefore goes without the prefix.
    if (s.mixerOpen)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "zum Mischer hinzufügen"), QStringLiteral("Clip-Mixer öffnen"), kClipAddToMixer);
    else
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "Clip-Mixer öffnen"), QStringLiteral("Clip-Mixer öffnen"), kClipOpenMixer, false);
    b.separator();
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "in Take zusammenführen"), QStringLiteral("Clips in Take zusammenführen"), kClipToTake, true,
          kArranger, QStringLiteral("Clips in Take zusammenführen"));
    entry(QT_TRANSLATE_NOOP("MTArrangerControl", "in Datei exportieren"), QStringLiteral("Clips in Datei exportieren"), kClipToFile, true,
          kArranger, QStringLiteral("Clips in Datei exportieren"));
    if (s.dbAvailable)
        entry(QT_TRANSLATE_NOOP("MTArrangerControl", "in Datenbank exportieren"), QStringLiteral("Clips in Datenbank exportieren"), kClipToDatabase,
              true, kArranger, QStringLiteral("Clips in Datenbank exportieren"));
    return items;
}

// The first two entries take their keys from the arranger's module, the others from "Allgemein".
std::vector<MenuItem> selectionMenu(bool dbExport, const KeyText &key)
{
    std::vector<MenuItem> items;
    Builder b(items);
    const QString tab = QStringLiteral("\t");
    const auto k = [&key](const QString &module, const QString &command) {
        return key ? key(module, command) : QString();
    };
    // The two actions of the key table show under their own texts.
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Zeitbereich ausschneiden")) + tab + k(kArranger, QStringLiteral("Zeitbereich ausschneiden")), kSelCut);
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Zeitbereich kopieren")) + tab + k(kArranger, QStringLiteral("Zeitbereich kopieren")), kSelCopy);
    if (dbExport)
        b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Zeitbereich in DB exportieren")) + tab +
                  k(kGeneral, QStringLiteral("Zeitbereich in Datenbank exportieren")),
              kSelToDatabase);
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Zeitbereich in Datei exportieren")) + tab + k(kGeneral, QStringLiteral("Zeitbereich in Datei exportieren")),
          kSelToFile);
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Zeitbereich in Take zusammenführen")) + tab +
              k(kGeneral, QStringLiteral("Zeitbereich in Take zusammenführen")),
          kSelToTake);
    // The label differs from the command on purpose of the lookup: the key is found under
    // "Selektion zurücksetzen", not under the visible text.
    b.add(translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Selektion aufheben")) + tab + k(kGeneral, QStringLiteral("Selektion zurücksetzen")), kSelClear);
    return items;
}

// The fragments carry their own spaces, which translations have to keep. One clip with
// deleteMovesClip gives "Soll der Clip aus dem Arrangement und dem Clipboard gelöscht werden?";
// three without it give "Sollen die 3 Clips aus dem Arrangement gelöscht werden?".
QString deleteQuestion(int n, bool deleteMovesClip)
{
    QString text = n == 1 ? translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Soll der Clip")) : translated(QT_TRANSLATE_NOOP("MTArrangerControl", "Sollen die %1 Clips")).arg(n);
    text += translated(QT_TRANSLATE_NOOP("MTArrangerControl", " aus dem Arrangement "));
    if (deleteMovesClip)
        text += translated(QT_TRANSLATE_NOOP("MTArrangerControl", "und dem Clipboard "));
    return text + translated(QT_TRANSLATE_NOOP("MTArrangerControl", "gelöscht werden?"));
}

// Separators are passed over because the builder gives them no id, so their default value must not
// count as a match.
bool offers(const std::vector<MenuItem> &items, int id)
{
    for (const MenuItem &item : items)
        if (!item.separator && item.id == id)
            return true;
    return false;
}

} // namespace arrangermenus
