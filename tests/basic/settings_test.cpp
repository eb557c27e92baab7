// The settings store: typed values over the value map, recent projects, languages, the
// settings file path, shortcut registration, and the store's elements in a file of either
// shape (a sequence of top-level elements, or inside one root).

#include <gtest/gtest.h>

#include "support/TestUtil.h"
#include "basic/gui/ShortcutBinding.h"
#include "basic/startup.h"
#include "basic/vunoSettings.h"

#include <QAction>
#include <QDir>
#include <QLocale>
#include <QToolButton>
#include <QRegularExpression>
#include <QFile>

namespace {

// The language list and the settings path are process-wide; every test leaves them empty.
class Settings : public ::testing::Test {
protected:
    // The default locale is process-wide too, and one test switches it to German.
    void TearDown() override
    {
        clearLanguages();
        setSettingsFilePath(QString());
        QLocale::setDefault(QLocale::c());
    }
    rmtest::TempDir tmp;
};

QString fileText(const QString &path)
{
    return QString::fromUtf8(rmtest::readAll(path));
}

} // namespace

TEST_F(Settings, TypedValues)
{
    vunoSettings s;
    // Stored as raw text so that the typed getters have to parse it. Blanks around a number are
    // ignored, but "12a" is rejected as a whole rather than read as 12.
    s.setString("int", "42");
    s.setString("padded", " -7 ");
    s.setString("broken", "12a");
    s.setString("empty", "");
    s.setString("rect", "10,20,300,200");
    s.setString("short rect", "10,20,300");
    s.setString("bad rect", "10,20,x,200");
    s.setString("negative rect", "-5,-6,7,8");

    EXPECT_EQ(s.getInt("absent", 5), 5);
    EXPECT_EQ(s.getInt("int", 5), 42);
    EXPECT_EQ(s.getInt("padded", 5), -7);
    // Not a number: the default, like an absent value, never a made-up 0.
    EXPECT_EQ(s.getInt("broken", 5), 5);
    EXPECT_EQ(s.getInt("empty", 5), 5);
    EXPECT_EQ(s.getString("absent", "x"), "x");
    EXPECT_EQ(s.getString("empty", "x"), "") << "an empty value is still a value";

    const QRect def(1, 2, 3, 4);
    // The order is x, y, width, height. Unless there are four valid numbers the complete default
    // comes back, not a mix of both.
    EXPECT_EQ(s.getRect("rect", def), QRect(10, 20, 300, 200));
    EXPECT_EQ(s.getRect("short rect", def), def);
    EXPECT_EQ(s.getRect("bad rect", def), def);
    EXPECT_EQ(s.getRect("absent", def), def);
    EXPECT_EQ(s.getRect("negative rect", def), QRect(-5, -6, 7, 8));

    s.setRect("r", QRect(-1, 2, 640, 480));
    EXPECT_EQ(s.getString("r"), "-1,2,640,480");
    EXPECT_EQ(s.getRect("r", def), QRect(-1, 2, 640, 480));
    s.setInt("i", -123);
    EXPECT_EQ(s.getString("i"), "-123");
    s.setString("i", "9");
    EXPECT_EQ(s.getInt("i"), 9) << "a second store replaces the value";
}

TEST_F(Settings, NumbersIgnoreTheUserLocale)
{
    // German writes a decimal comma and groups thousands with dots, so a locale-dependent
    // conversion would show up as "0,5" or "1.234.567".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    vunoSettings s;
    s.setDouble("gain", 0.5);
    s.setInt("big", 1234567);
    EXPECT_EQ(s.getString("gain"), "0.5");
    EXPECT_EQ(s.getString("big"), "1234567");
    EXPECT_EQ(s.getDouble("gain"), 0.5);
    s.setString("comma", "0,5");
    // The comma form is not a number here, so the default -1.0 is returned.
    EXPECT_EQ(s.getDouble("comma", -1.0), -1.0);
    s.setDouble("third", 1.0 / 3.0);
    // Comparing for exact equality is deliberate: the stored text must carry enough digits to
    // restore the same double.
    EXPECT_EQ(s.getDouble("third"), 1.0 / 3.0) << "written in a form that reads back exactly";
}

TEST_F(Settings, RecentProjects)
{
    vunoSettings s;
    // With room for four, the fifth project pushes out the oldest, "/p/1". The list runs from
    // oldest to newest.
    s.setMaxRecentProjects(4);
    for (const char *p : {"/p/1", "/p/2", "/p/3", "/p/4", "/p/5"})
        s.addRecentProject(p);
    EXPECT_EQ(s.recentProjects(), (QStringList{"/p/2", "/p/3", "/p/4", "/p/5"}));

    // Opening a listed project again moves it to the newest end.
    s.addRecentProject("/p/3");
    EXPECT_EQ(s.recentProjects(), (QStringList{"/p/2", "/p/4", "/p/5", "/p/3"}));

    // Linux file names differ by case: these are two projects.
    vunoSettings t;
    t.addRecentProject("d:/proj");
    t.addRecentProject("D:/Proj");
    EXPECT_EQ(t.recentProjects(), (QStringList{"d:/proj", "D:/Proj"}));
}

TEST_F(Settings, DriveIndependentPaths)
{
    vunoSettings s;
    struct Case {
        QChar letter;
        const char *path;
        const char *stored;
        const char *readBack;
    };
    // The program's own drive is stored as "?" and filled in again on reading, so a path follows
    // the program to another drive letter. The comparison ignores case, and the configured
    // letter's case is what comes back: "c:/Projekte/A" with 'C' returns as "C:/Projekte/A". Other
    // drives, paths without a drive and a null letter leave the text unchanged.
    const Case cases[] = {
        {QChar('C'), "c:/Projekte/A", "?:/Projekte/A", "C:/Projekte/A"},
        {QChar('C'), "D:/Projekte/A", "D:/Projekte/A", "D:/Projekte/A"},
        {QChar('c'), "C:/x", "?:/x", "c:/x"},
        {QChar(), "c:/Projekte/A", "c:/Projekte/A", "c:/Projekte/A"},
        {QChar('C'), "/home/a", "/home/a", "/home/a"},
        {QChar(), "?:/x", "?:/x", "?:/x"}, // no letter to put back: left as it is
        {QChar('C'), "c", "c", "c"},
    };
    for (const Case &c : cases) {
        s.setProgramDriveLetter(c.letter);
        const QString stored = s.toDriveIndependentPath(c.path);
        EXPECT_EQ(stored, c.stored) << c.path;
        EXPECT_EQ(s.fromDriveIndependentPath(stored), c.readBack) << c.path;
    }
}

TEST_F(Settings, Languages)
{
    EXPECT_EQ(languageNameForCode("de"), QString()) << "an empty list has no entry 0";
    addLanguage("de", "Deutsch");
    addLanguage("en", "English");
    addLanguage("de", "Deutsch (zweites)");
    EXPECT_EQ(languageCount(), 3);
    EXPECT_EQ(languageIndex("en"), 1);
    EXPECT_EQ(languageIndex("de"), 0) << "the first of two entries with one code";
    EXPECT_EQ(languageIndex("fr"), -1);
    EXPECT_EQ(languageCode(1), "en");
    EXPECT_EQ(languageName(2), "Deutsch (zweites)");
    EXPECT_EQ(languageCode(3), QString());
    EXPECT_EQ(languageName(-1), QString());
    EXPECT_EQ(languageNameForCode("en"), "English");
    // An unknown code or name falls back to entry 0, so the order in which languages are added
    // decides the default. Lookups by index give -1 or an empty text instead.
    EXPECT_EQ(languageNameForCode("fr"), "Deutsch");
    EXPECT_EQ(languageCodeForName("English"), "en");
    EXPECT_EQ(languageCodeForName("Français"), "de");
}

TEST_F(Settings, NewStoreSpeaksTheLanguageTheProgramStartedIn)
{
    addLanguage("en", "English");
    addLanguage("de", "Deutsch");
    EXPECT_EQ(vunoSettings().language(), "English") << "no language chosen yet: the first entry";
    // The current code takes effect when a store is constructed, hence a new temporary for each
    // check.
    setCurrentLanguageCode("de");
    EXPECT_EQ(vunoSettings().language(), "Deutsch");
    setCurrentLanguageCode("xx");
    EXPECT_EQ(vunoSettings().language(), "English");
    // TearDown does not reset the current code, so the test has to do it itself.
    setCurrentLanguageCode(QString());
}

TEST_F(Settings, SettingsFilePath)
{
    EXPECT_TRUE(isSettingsFilePathEmpty());
    qputenv("RM_SETTINGS_TEST_DIR", tmp.path().toUtf8());
    // The part between percent signs is replaced by the value of that environment variable.
    setSettingsFilePath("%RM_SETTINGS_TEST_DIR%/sub/mtsettings.pjxset");
    EXPECT_EQ(settingsFilePath(), tmp.path() + "/sub/mtsettings.pjxset");
    EXPECT_EQ(settingsDirectory(), tmp.path() + "/sub/");
    EXPECT_FALSE(isSettingsFilePathEmpty());

    setSettingsFilePath("rel/s.pjxset");
    // A relative path is completed with the current working directory.
    EXPECT_EQ(settingsFilePath(), QDir::currentPath() + "/rel/s.pjxset");
    qunsetenv("RM_SETTINGS_TEST_DIR");
}

TEST_F(Settings, ProgramDirectoryEndsWithASlash)
{
    vunoSettings s;
    EXPECT_TRUE(programDirectory().endsWith('/'));
    EXPECT_FALSE(programDirectory().isEmpty());
}

TEST_F(Settings, ApplyShortcutRegistersAndBinds)
{
    vunoSettings s;
    // This must be stored before applyShortcut is called for "Stop", or the default "Space" would
    // be registered.
    s.ShortCuts().set("Allgemein", "Stop", "Ctrl+F9"); // the user's own key, from the file

    QToolButton button;
    button.setToolTip("Abspielen (F4)");
    // With index -1 the call registers the command and labels the button but dispatches nothing,
    // so it returns false.
    EXPECT_FALSE(applyShortcut(s, -1, "Allgemein", "Abspielen", "F5", &button, nullptr));
    EXPECT_EQ(button.toolTip(), "Abspielen (F5)") << "the old key suffix is replaced, not repeated";
    const HotKey *play = s.ShortCuts().find("Allgemein", "Abspielen");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Key(), "F5");
    EXPECT_TRUE(play->isUsed());
    // A tool button marks the key as used; only a QAction binds it to an action.
    EXPECT_FALSE(play->isBoundToAction());

    QAction action("Stop");
    action.setToolTip("Stop");
    applyShortcut(s, -1, "Allgemein", "Stop", "Space", nullptr, &action);
    const HotKey *stop = s.ShortCuts().find("Allgemein", "Stop");
    EXPECT_EQ(stop->Key(), "Ctrl+F9") << "a stored key wins over the default";
    EXPECT_EQ(action.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
    // The tooltip shows keyText(), the form meant for display, not the stored Key().
    EXPECT_EQ(action.toolTip(), "Stop (" + stop->keyText() + ")");
    EXPECT_TRUE(stop->isBoundToAction());
    EXPECT_TRUE(stop->isUsed());

    // Dispatch by index: only the binding at that index answers.
    const int stopIndex = s.ShortCuts().indexOf(stop);
    // Index and names must both fit. The right index with another command, or an index just past
    // the end, returns false.
    EXPECT_TRUE(s.applyShortcut(stopIndex, "Allgemein", "Stop", "Space"));
    EXPECT_FALSE(s.applyShortcut(stopIndex, "Allgemein", "Abspielen", "F5"));
    EXPECT_FALSE(s.applyShortcut(s.ShortCuts().count(), "Allgemein", "Stop", "Space"));

    // A command without a key gets no brackets.
    QToolButton quiet;
    quiet.setToolTip("Leise");
    applyShortcut(s, -1, "Allgemein", "Leise", "", &quiet, nullptr);
    EXPECT_EQ(quiet.toolTip(), "Leise");
}

TEST(AppendKeyToText, Table)
{
    HotKey f5("m", "c", "F5");
    HotKey none("m", "c", "");
    struct Case {
        const char *text;
        const HotKey *key;
        const char *result;
    };
    // An old suffix counts only if the text ends with a closing bracket; it is then cut from the
    // last " (" on. With an empty key the old suffix is removed and nothing is added.
    const Case cases[] = {
        {"Play", &f5, "Play (F5)"},
        {"Play (F4)", &f5, "Play (F5)"},
        {"Play (F4)", &none, "Play"},
        {"(F4)", &f5, "(F4) (F5)"},        // " (" must stand after the first character
        {"A (b) c", &f5, "A (b) c (F5)"},  // a bracket inside the text stays
        {"A (b (c)", &f5, "A (b (F5)"},    // cut at the last " ("
        {"", &f5, " (F5)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vunoSettings::appendKeyToText(c.text, c.key), c.result) << c.text;
}

TEST_F(Settings, FileRoundTripInBothShapes)
{
    // The directories must really exist, because loading drops projects that are gone and the
    // comparison of the lists would fail.
    QDir(tmp.path()).mkpath("projects/a");
    QDir(tmp.path()).mkpath("projects/b");
    const QString a = tmp.file("projects/a"), b = tmp.file("projects/b");

    vunoSettings s;
    s.setLanguage("Deutsch");
    s.setString("/CDR/speed", "8");
    // Quotes, markup characters, "]]>", umlauts and a tab must come back unchanged, in the key as
    // well as in the value.
    s.setString("quote\"<&>'", "Wert mit <Zeichen> & \"Anführung\" ]]> äöü\tTab");
    s.setString("a", "1"); // sorted before the others in the file
    s.ShortCuts().set("Allgemein", "Abspielen", "F5");
    s.ShortCuts().set("Ansicht", "Zoom", "Ctrl++");
    s.addRecentProject(a);
    s.addRecentProject(b);

    // The cast gives both list entries the same type, which the braced list needs. Null stands for
    // a file without a root.
    for (const char *root : {static_cast<const char *>(nullptr), "MTSettings"}) {
        SCOPED_TRACE(root ? root : "rootless");
        const QString path = tmp.file(root ? "rooted.pjxset" : "rootless.pjxset");
        ASSERT_EQ(s.saveFile(path, root), 0);
        // Several top-level elements are not well-formed XML, so xmllint can only judge the rooted
        // file.
        if (rmtest::haveTool("xmllint") && root)
            EXPECT_EQ(rmtest::xmllintErrors(path), QString());

        vunoSettings r;
        ASSERT_EQ(r.loadFile(path), 0);
        EXPECT_EQ(r.language(), "Deutsch");
        EXPECT_EQ(r.valueMap(), s.valueMap());
        EXPECT_EQ(r.recentProjects(), s.recentProjects());
        // Checked with ASSERT because the next line follows the pointer from find.
        ASSERT_EQ(r.ShortCuts().count(), 2);
        EXPECT_EQ(r.ShortCuts().find("Ansicht", "Zoom")->Key(), "Ctrl++");

        // Every value entry stays on one line, so the file's value map reads like a table.
        const QString text = fileText(path);
        EXPECT_TRUE(text.contains("<e name=\"/CDR/speed\">8</e>")) << text.toStdString();
        // Entries are sorted by key, not by order of insertion: '/' sorts before 'a'.
        EXPECT_LT(text.indexOf("name=\"/CDR/speed\""), text.indexOf("name=\"a\""));
    }

    // The rootless file is a sequence of the store's elements with nothing around them.
    const QString rootless = fileText(tmp.file("rootless.pjxset"));
    EXPECT_TRUE(rootless.contains(QRegularExpression("\\?>\\s*<language>")));
}

TEST_F(Settings, EmptyValueMapWritesNoElement)
{
    vunoSettings s;
    ASSERT_EQ(s.saveFile(tmp.file("s.xml"), "MTSettings"), 0);
    const QString text = fileText(tmp.file("s.xml"));
    EXPECT_FALSE(text.contains("ValueMap"));
    // Unlike the value map, the recent projects element is written even when the list is empty.
    EXPECT_TRUE(text.contains("<RecentProjects"));
}

TEST_F(Settings, LoadDropsProjectsThatAreGoneAndResolvesTheDrive)
{
    QDir(tmp.path()).mkpath("keep");
    const QString keep = tmp.file("keep");
    const QString gone = tmp.file("gone");
    // One missing directory, one empty entry and one existing directory; only the last may survive
    // loading.
    rmtest::writeAll(tmp.file("s.pjxset"), QString("<?xml version=\"1.0\"?>\n"
                                                   "<MTSettings><RecentProjects>"
                                                   "<Project>%1</Project><Project></Project>"
                                                   "<Project>%2</Project></RecentProjects></MTSettings>\n")
                                               .arg(gone, keep)
                                               .toUtf8());
    vunoSettings s;
    ASSERT_EQ(s.loadFile(tmp.file("s.pjxset")), 0);
    EXPECT_EQ(s.recentProjects(), QStringList{keep});
}

TEST_F(Settings, FileErrors)
{
    vunoSettings s;
    s.setString("k", "v");
    EXPECT_EQ(s.saveFile(QString()), -984);
    // Saving does not create missing directories. Failures to open give -984 for saving and -982
    // for loading.
    EXPECT_EQ(s.saveFile(tmp.file("missing/dir/s.pjxset")), -984);
    EXPECT_EQ(s.loadFile(QString()), -982);
    EXPECT_EQ(s.loadFile(tmp.file("none.pjxset")), -982);

    // The unclosed e element breaks the file only after the language element is complete, so
    // loading fails with -947 yet the language is already set. A caller must therefore not take a
    // failed load for an untouched store.
    rmtest::writeAll(tmp.file("bad.pjxset"), "<?xml version=\"1.0\"?>\n<language>Deutsch</language>\n<ValueMap><e name=\"x\">1</ValueMap>\n");
    vunoSettings r;
    EXPECT_EQ(r.loadFile(tmp.file("bad.pjxset")), -947);
    EXPECT_EQ(r.language(), "Deutsch") << "what was read before the error stays";
}
