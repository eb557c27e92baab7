// Hot keys: the stored key texts, their normalisation from what users type or files hold,
// the binding list and its conflict checks, and the shortcuts installed on a window.

#include <gtest/gtest.h>

#include "support/TestUtil.h"
#include "basic/HotKey.h"
#include "basic/gui/HotKeyAccel.h"

#include <QApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>

TEST(KeyToText, Table)
{
    struct Case {
        int code;
        const char *text;
    };
    // Covers plain keys, Qt's short names, keys with a number or letter in brackets, and
    // combinations. Modifiers are bits and carry no order of their own; the text lists them as
    // Meta, Ctrl, Alt, Shift. A code of 0 is no key and gives an empty text.
    const Case cases[] = {
        {Qt::Key_F6, "F6"},
        {Qt::Key_F1, "F1"},
        {Qt::Key_F35, "F35"},
        {Qt::Key_Space, "Space"},
        {Qt::Key_A, "A"},
        {Qt::Key_5, "5"},
        {Qt::Key_Percent, "%"},
        {Qt::Key_AsciiTilde, "~"},
        {Qt::Key_Escape, "Esc"},
        {Qt::Key_Insert, "Ins"},
        {Qt::Key_Delete, "Del"},
        {Qt::Key_PageUp, "PgUp"},
        {Qt::Key_PageDown, "PgDown"},
        {Qt::Key_Return, "Return"},
        {Qt::Key_Enter, "Enter"},
        {Qt::Key_VolumeDown, "Volume Down"},
        {Qt::Key_MediaPrevious, "Media Previous"},
        {Qt::Key_HomePage, "Home"},
        {Qt::Key_OpenUrl, "Open URL"},
        {Qt::Key_Launch0, "Launch (0)"},
        {Qt::Key_Launch9, "Launch (9)"},
        {Qt::Key_LaunchA, "Launch (A)"},
        {Qt::Key_LaunchF, "Launch (F)"},
        {Qt::Key_Adiaeresis, "\xC3\x84"}, // Ä: a key outside the table is its character
        {(Qt::CTRL | Qt::Key_S).toCombined(), "Ctrl+S"},
        {(Qt::SHIFT | Qt::CTRL | Qt::Key_F5).toCombined(), "Ctrl+Shift+F5"},
        {(Qt::SHIFT | Qt::ALT | Qt::CTRL | Qt::META | Qt::Key_Left).toCombined(), "Meta+Ctrl+Alt+Shift+Left"},
        {(Qt::ALT | Qt::Key_Space).toCombined(), "Alt+Space"},
        {int(Qt::CTRL), "Ctrl"},
        {0, ""},
    };
    // Printed in hexadecimal, as Qt writes its key codes, so that a failing entry is easy to find.
    for (const Case &c : cases)
        EXPECT_EQ(keyToText(c.code), QString::fromUtf8(c.text)) << std::hex << c.code;
}

TEST(KeyToText, KeysTheOldTableNeverKnewKeepAName)
{
    // Losing the key would silently unbind a user's shortcut.
    const QString text = keyToText(Qt::Key_MediaPause);
    // No particular name is demanded, only that there is one and that it reads back unchanged.
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(normalizeKeyText(text), text);
}

TEST(NormalizeKeyText, Table)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // Case, modifier order and long key names are brought to the one form that keyToText writes,
    // so that equal keys compare as equal texts.
    const Case cases[] = {
        {"Ctrl+S", "Ctrl+S"},
        {"ctrl+s", "Ctrl+S"},
        {"Shift+Ctrl+F5", "Ctrl+Shift+F5"},
        {"Alt+Meta+x", "Meta+Alt+X"},
        {"Escape", "Esc"},
        {"Page Down", "PgDown"},
        {"Nonsense", ""}, // not a key name: no key rather than a wrong one
        {"PgDown", "PgDown"},
        {"Ctrl+S, Ctrl+Q", "Ctrl+S"}, // only the first key of a sequence
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizeKeyText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(NormalizeKeyText, EveryStoredNameParsesBackToItself)
{
    // Includes names with blanks and brackets, such as "Volume Down" and "Launch (0)", which are
    // the ones most easily lost in parsing.
    const int keys[] = {Qt::Key_Space, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backspace,
                        Qt::Key_Return, Qt::Key_Enter, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Pause,
                        Qt::Key_Print, Qt::Key_SysReq, Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Up,
                        Qt::Key_Right, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_CapsLock,
                        Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Menu, Qt::Key_Help, Qt::Key_Back,
                        Qt::Key_Forward, Qt::Key_Stop, Qt::Key_Refresh, Qt::Key_VolumeDown,
                        Qt::Key_VolumeMute, Qt::Key_VolumeUp, Qt::Key_BassBoost, Qt::Key_BassUp,
                        Qt::Key_BassDown, Qt::Key_TrebleUp, Qt::Key_TrebleDown, Qt::Key_MediaPlay,
                        Qt::Key_MediaStop, Qt::Key_MediaPrevious, Qt::Key_MediaNext, Qt::Key_MediaRecord,
                        Qt::Key_Favorites, Qt::Key_Search, Qt::Key_Standby, Qt::Key_OpenUrl,
                        Qt::Key_LaunchMail, Qt::Key_LaunchMedia, Qt::Key_Launch0, Qt::Key_Launch5,
                        Qt::Key_LaunchA, Qt::Key_LaunchF, Qt::Key_F12, Qt::Key_F35};
    for (int key : keys) {
        // Ctrl is added so that the name has to survive within a combination as well. Loading a
        // keyboard file normalises its keys, so a name that did not parse back would be lost
        // between saving and loading.
        const QString text = keyToText(Qt::CTRL | key);
        EXPECT_EQ(normalizeKeyText(text), text) << std::hex << key;
    }
}

// Runs a test with Qt's own German texts installed. The translator affects the whole application,
// so it must be gone before the next test, which may expect English names.
class GermanKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running. TearDown still runs; removeTranslator
        // then finds nothing to remove and just returns false.
        if (!_tr.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            GTEST_SKIP() << "Qt's German translation is not installed";
        QCoreApplication::installTranslator(&_tr);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&_tr); }
    // The application keeps only a pointer to it, so it has to live as long as it is installed; as
    // a member it outlasts the test body.
    QTranslator _tr;
};

TEST_F(GermanKeys, TranslatedAndEnglishTextsStoreTheSame)
{
    // NativeText is the translated form, the one a German user sees and types.
    const QString german = QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText);
    // Guards the rest: with an untranslated text the comparisons below would pass without testing
    // anything.
    ASSERT_NE(german, QStringLiteral("Ctrl+S")) << "the translator did not take effect";
    EXPECT_EQ(normalizeKeyText(german), "Ctrl+S");
    EXPECT_EQ(normalizeKeyText("Ctrl+S"), "Ctrl+S");

    // The display follows the language, the stored text does not.
    HotKey k("Allgemein", "Speichern");
    // The key is normalised on the way in, and keyText translates it again on the way out.
    k.setKeyNormalized(german);
    EXPECT_EQ(k.Key(), "Ctrl+S");
    EXPECT_EQ(k.keyText(), german);
}

TEST(HotKeyList, SetNormalisesUpdatesAndAppends)
{
    HotKeyList list;
    HotKey *play = list.set("Allgemein", "Abspielen", "f5");
    EXPECT_EQ(play->Key(), "F5");
    play->setBoundToAction(true);
    play->setUsed(true);

    // The same module and command update the existing entry, so the pointer handed out earlier
    // stays usable.
    EXPECT_EQ(list.set("Allgemein", "Abspielen", "shift+f5"), play);
    EXPECT_EQ(play->Key(), "Shift+F5");
    EXPECT_FALSE(play->isBoundToAction()) << "the action still has the old key";
    EXPECT_TRUE(play->isUsed());

    // The module belongs to the identity: the same command in another module is a second entry.
    list.set("Ansicht", "Abspielen", "F6");
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.indexOf(list.find("Ansicht", "Abspielen")), 1);
    EXPECT_EQ(list.find("Ansicht", "Stop"), nullptr);
    EXPECT_EQ(list.indexOf(nullptr), -1);
}

TEST(HotKeyList, MidiListKeepsTextsAsGiven)
{
    // False switches normalising off. MIDI texts are not key names, and "Nonsense" in the table
    // above shows that normalising empties what it does not know.
    HotKeyList midi(false);
    EXPECT_EQ(midi.set("Allgemein", "Abspielen", "Note On 1 60")->Key(), "Note On 1 60");
    EXPECT_EQ(midi.set("Allgemein", "Stop", "ctrl+s")->Key(), "ctrl+s");
    HotKey k("Allgemein", "Stop");
    k.setKey("CC 7 127");
    // With no key name to translate, the display falls back to the stored text.
    EXPECT_EQ(k.keyText(), "CC 7 127");
}

TEST(HotKeyList, ConflictChecks)
{
    HotKeyList list;
    // Both bindings get Ctrl+S: set accepts a duplicate, and finding it is left to the conflict
    // checks.
    HotKey *save = list.set("Allgemein", "Speichern", "Ctrl+S");
    HotKey *solo = list.set("Arranger", "Solo", "Ctrl+S");
    HotKey *none1 = list.set("Arranger", "Eins", "");
    list.set("Arranger", "Zwei", "");

    // Never the binding being edited itself.
    EXPECT_EQ(list.findKeyConflictInModule("Ctrl+S", save, "Allgemein"), nullptr);
    // The key asked for is normalised first, so lower case finds the entry. With nullptr no
    // binding is left out of the search.
    EXPECT_EQ(list.findKeyConflictInModule("ctrl+s", nullptr, "Allgemein"), save);
    EXPECT_EQ(list.findKeyConflictInModule("Ctrl+S", save, "Arranger"), solo);
    // Searches all modules, in contrast to findKeyConflictInModule, so the entry in the other
    // module is reported.
    EXPECT_EQ(list.findKeyConflict("Ctrl+S", save), solo);
    EXPECT_EQ(list.findKeyConflict("Ctrl+S", solo), save);
    EXPECT_EQ(list.findKeyConflict("F9", nullptr), nullptr);
    // Clearing a key does not collide with every other unbound command.
    EXPECT_EQ(list.findKeyConflict("", none1), nullptr);
}

TEST(HotKeyList, AssignClearAndRemoveUnused)
{
    HotKeyList list;
    list.set("A", "1", "F1")->setUsed(true);
    list.set("A", "2", "F2");
    list.set("B", "3", "F3")->setUsed(true);

    // Starts with an entry of its own to show that assign replaces the content instead of adding
    // to it.
    HotKeyList copy;
    copy.set("X", "x", "F9");
    copy.assign(list);
    ASSERT_EQ(copy.count(), 3);
    EXPECT_EQ(copy.find("X", "x"), nullptr);
    EXPECT_EQ(copy.at(2)->Key(), "F3");
    // The source entry is marked as used, its copy is not: assign carries the bindings over but
    // not that mark.
    EXPECT_FALSE(copy.at(0)->isUsed());

    // Drops "2", the only entry without the mark; the others keep their order.
    list.removeUnused();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0)->Command(), "1");
    EXPECT_EQ(list.at(1)->Command(), "3");

    // Only the keys are emptied. The entries stay, so the commands can be bound again.
    list.clearAllKeys();
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(list.at(0)->Key().isEmpty());
    EXPECT_TRUE(list.at(1)->Key().isEmpty());
    // Without a translator the display names are the stored ones.
    EXPECT_EQ(list.findByDisplayNames("B", "3"), list.at(1));
    // Command "3" is in B but "1" is in A; both names have to match the same entry.
    EXPECT_EQ(list.findByDisplayNames("B", "1"), nullptr);
}

// Five bindings in a fixed order, because the ids that HotKeyAccel reports are positions in this
// list. Position 1 belongs to another module and position 3 has no key, which leaves gaps in the
// ids for "Aufnahme".
class Accel : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.set("Aufnahme", "Marke", "Return");
        list.set("Allgemein", "Stop", "Space");
        list.set("Aufnahme", "Start", "F5");
        list.set("Aufnahme", "Leer", "");
        list.set("Aufnahme", "Ende", "Enter");
    }
    HotKeyList list;
    QWidget window;
};

TEST_F(Accel, OneShortcutPerBoundKeyOfTheModule)
{
    HotKeyAccel accel;
    accel.setup("Aufnahme", &window, list);
    ASSERT_EQ(accel.shortcutCount(), 3);
    // idOf turns the number of a shortcut into the list position: shortcuts 0, 1, 2 stand for
    // entries 0, 2, 4.
    EXPECT_EQ(accel.idOf(0), 0);
    EXPECT_EQ(accel.idOf(1), 2);
    EXPECT_EQ(accel.idOf(2), 4);
    EXPECT_EQ(accel.shortcut(1)->key(), QKeySequence(Qt::Key_F5));
    // The bindings on Return and Enter are remembered separately, since forwardReturn treats them
    // differently from other keys.
    EXPECT_EQ(accel.returnId(), 0);
    EXPECT_EQ(accel.enterId(), 4);

    std::vector<int> ids;
    QObject::connect(&accel, &HotKeyAccel::activated, [&ids](int id) { ids.push_back(id); });
    // Raising the signal directly needs no visible window and no keyboard focus. The listener must
    // receive list position 2, not shortcut number 1.
    emit accel.shortcut(1)->activated();
    EXPECT_EQ(ids, std::vector<int>{2});

    // A second setup replaces the shortcuts instead of adding to them.
    accel.setup("Allgemein", &window, list);
    EXPECT_EQ(accel.shortcutCount(), 1);
    // -999 stands for no binding on Return; 0 could not, as it is a valid position.
    EXPECT_EQ(accel.returnId(), -999);
    // No events are processed in between, so the old shortcuts must be deleted at once and not
    // merely scheduled for deletion.
    EXPECT_EQ(window.findChildren<QShortcut *>().size(), 1);
}

TEST_F(Accel, ReturnCompletesTypingFirst)
{
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLineEdit;
    auto *text = new QTextEdit;
    auto *fallback = new QWidget;
    // A plain QWidget starts with Qt::NoFocus; this makes it a regular focus target.
    fallback->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(line);
    layout->addWidget(text);
    layout->addWidget(fallback);
    window.show();
    QApplication::setActiveWindow(&window);
    line->setFocus();
    // Activation and focus changes need the event loop, so pending events are handled before the
    // focus is checked.
    QApplication::processEvents();
    if (QApplication::focusWidget() != line)
        GTEST_SKIP() << "the platform gives no keyboard focus";

    HotKeyAccel accel;
    accel.setup("Aufnahme", &window, list);
    // Id 2 is the F5 binding. False tells the caller to carry on with the action, true that the
    // key has been used up.
    EXPECT_FALSE(accel.forwardReturn(2, fallback)) << "not Return: the caller runs the action";

    // A line edit does not take Return: the focus moves on so that the next Return acts.
    EXPECT_TRUE(accel.forwardReturn(accel.returnId(), fallback));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), fallback);

    // Focus outside any text field: the action runs.
    EXPECT_FALSE(accel.forwardReturn(accel.returnId(), fallback));

    text->setFocus();
    QApplication::processEvents();
    // Enter is treated like Return. A text edit takes the key itself: a line break is inserted,
    // and the focus stays where it is, unlike with the line edit.
    EXPECT_TRUE(accel.forwardReturn(accel.enterId(), fallback));
    EXPECT_EQ(text->toPlainText(), "\n");
    EXPECT_EQ(QApplication::focusWidget(), text);
}

class KeyboardFile : public ::testing::Test {
protected:
    rmtest::TempDir tmp;
};

TEST_F(KeyboardFile, LoadUpdatesAppendsAndEmptiesTheRest)
{
    const QString path = tmp.file("tasten.xml");
    // The file holds a key in lower case, a command with an escaped ampersand and an element that
    // is not a shortcut; "Stop", which the list below has, is absent.
    rmtest::writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Keyboard>\n"
                           "<ShortCut><Module>Allgemein</Module><Command>Abspielen</Command><Key>shift+f5</Key></ShortCut>\n"
                           "<ShortCut><Module>Ansicht</Module><Command>Zoom &amp; Mehr</Command><Key>Ctrl+Z</Key></ShortCut>\n"
                           "<Other>skipped</Other>\n"
                           "</Keyboard>\n");
    HotKeyList list;
    list.set("Allgemein", "Abspielen", "F5");
    list.set("Allgemein", "Stop", "Space");
    ASSERT_EQ(list.load(path), 0);
    // The two entries that were there plus the one appended from the file; an entry missing in the
    // file loses its key but not its place.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.find("Allgemein", "Abspielen")->Key(), "Shift+F5") << "keys from files are normalised";
    EXPECT_EQ(list.find("Allgemein", "Stop")->Key(), "") << "the file is the whole keyboard";
    EXPECT_EQ(list.find("Ansicht", "Zoom & Mehr")->Key(), "Ctrl+Z");
    EXPECT_EQ(list.indexOf(list.find("Ansicht", "Zoom & Mehr")), 2);
}

TEST_F(KeyboardFile, SaveAndLoadRoundTrip)
{
    HotKeyList list;
    // Angle brackets, quotes and umlauts have to be escaped or encoded properly to come back
    // unchanged.
    list.set("Allgemein", "Speichern <alles>", "Ctrl+S");
    // The key is plus itself, written with the same character that separates the parts of a
    // combination.
    list.set("Ansicht", "Größer \"+\"", "Ctrl++");
    // An entry without a key must be saved too, or the count after loading would be 2.
    list.set("Ansicht", "Ohne", "");
    const QString path = tmp.file("k.xml");
    ASSERT_EQ(list.save(path), 0);
    // xmllint is an outside view of the file and is used only where installed; the comparison
    // below does not depend on it.
    if (rmtest::haveTool("xmllint"))
        EXPECT_EQ(rmtest::xmllintErrors(path), QString());

    // Starts empty, so whatever it holds afterwards, including the order, comes from the file.
    HotKeyList back;
    ASSERT_EQ(back.load(path), 0);
    ASSERT_EQ(back.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.at(i)->Module(), list.at(i)->Module());
        EXPECT_EQ(back.at(i)->Command(), list.at(i)->Command());
        EXPECT_EQ(back.at(i)->Key(), list.at(i)->Key());
    }
}

TEST_F(KeyboardFile, Errors)
{
    HotKeyList list;
    list.set("A", "B", "F1");
    // An empty path and a missing file give the same code on loading; saving has its own code for
    // a target it cannot write.
    EXPECT_EQ(list.load(QString()), -982);
    EXPECT_EQ(list.load(tmp.file("missing.xml")), -982);
    EXPECT_EQ(list.save(QString()), -984);
    EXPECT_EQ(list.save(tmp.file("no/such/dir/k.xml")), -984);
    // ShortCut is not closed before Keyboard ends, so the file can be read but is not well-formed
    // XML, which has a code of its own.
    rmtest::writeAll(tmp.file("bad.xml"), "<Keyboard><ShortCut><Module>A</Module></Keyboard>");
    EXPECT_EQ(list.load(tmp.file("bad.xml")), -947);
}
