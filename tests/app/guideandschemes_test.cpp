// What "Hilfe > Inhalt" and "Einstellungen > Farbschemata" lead to: the user's guide and the
// colour schemes that lie beside the program, as the build puts them there.

#include "ControllerFixture.h"

#include "app/shell/window/MTApplication.h"
#include "app/project/SettingsFiles.h"
#include "basic/gui/QtColor.h"
#include "box/MTBoxControl.h"
#include "control/settings/ColorSettings.h"
#include "dialogs/help/HelpWindow.h"
#include "basic/HotKey.h"
#include "recording/RecordDialog.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBrowser>
#include <QTextDocumentFragment>

#include <memory>

namespace {

QString guideFile(const QString &code)
{
    return rmtest::binDir() + "/reelMonarch-" + code + ".html";
}

QString plainText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
}

// One row of a key table as the reader sees it: module, command, key.
using KeyRow = std::tuple<QString, QString, QString>;

// The tables of a guide, read from its HTML.
std::vector<KeyRow> guideKeyTables(const QString &file)
{
    const QString html = QString::fromUtf8(rmtest::readAll(file));
    std::vector<KeyRow> rows;
    static const QRegularExpression heading(QStringLiteral("<h3 id=\"keys-\\d+\">(.*?)</h3>"));
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td></tr>"));
    auto h = heading.globalMatch(html);
    std::vector<std::pair<qsizetype, QString>> modules;
    while (h.hasNext()) {
        const auto m = h.next();
        modules.emplace_back(m.capturedStart(), plainText(m.captured(1)));
    }
    auto r = row.globalMatch(html);
    while (r.hasNext()) {
        const auto m = r.next();
        QString module;
        for (const auto &[at, name] : modules)
            if (at < m.capturedStart())
                module = name;
        rows.emplace_back(module, plainText(m.captured(1)), plainText(m.captured(2)));
    }
    return rows;
}

class Guide : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        setControllerSetFactory({});
    }
    void TearDown() override
    {
        if (mt && mt->recordDialog())
            mt->recordDialog()->close();
        if (mt && mt->helpWindow())
            mt->helpWindow()->close();
        settle();
        ControllerFixture::TearDown();
    }
    // The program as it starts for a language: its translators, and settings that name it.
    void startIn(const QString &code)
    {
        translators.setLanguage(code);
        setCurrentLanguageCode(code);
        settings([&](MTSettings &s) { s.setLanguage(languageNameForCode(code)); });
        make();
    }
    LanguageTranslators translators;
};

TEST_F(Guide, HelpContentsOpensTheGuideOfTheLanguageInOneWindow)
{
    for (const QString code : {"de", "en"}) {
        SCOPED_TRACE(code.toStdString());
        // Given the program in that language
        startIn(code);
        // When "Hilfe > Inhalt" is chosen twice
        mt->helpContentsAction->trigger();
        settle();
        HelpWindow *window = mt->helpWindow();
        ASSERT_NE(window, nullptr);
        mt->helpContentsAction->trigger();
        settle();

        // Then one window shows that language's guide from its start, and nothing is reported
        EXPECT_EQ(mt->helpWindow(), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->browser()->source().toLocalFile(), QFileInfo(guideFile(code)).absoluteFilePath());
        const QString text = window->browser()->document()->toPlainText();
        EXPECT_TRUE(text.contains(code == "de" ? "Tastenbelegung" : "Key bindings")) << text.left(200).toStdString();
        EXPECT_EQ(window->windowTitle(), code == "de" ? "reelMonarch - Hilfe" : "reelMonarch - Help");
        EXPECT_TRUE(dialogs.calls().empty());
        window->close();
        settle();
        mt.reset();
    }
}

TEST_F(Guide, HelpIndexOpensTheGuideAtItsKeyTablesAndContentsAtItsTop)
{
    startIn("de");
    mt->show();
    // When the index is asked for (Ctrl+F1: "Hilfe Index")
    mt->helpIndexAction->trigger();
    settle();
    HelpWindow *window = mt->helpWindow();
    ASSERT_NE(window, nullptr);
    QTextBrowser *browser = window->browser();
    // Then the guide stands at its key tables
    EXPECT_EQ(browser->source().fragment(), "keys");
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    const QTextCursor top = browser->cursorForPosition(QPoint(5, 5));
    EXPECT_TRUE(browser->document()->toPlainText().indexOf("Tastenbelegung", top.position()) >= 0);

    // And the contents bring it back to its start in the same window
    mt->helpContentsAction->trigger();
    settle();
    EXPECT_EQ(mt->helpWindow(), window);
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(dialogs.calls().empty());
}

// A key of the main window's table reaches its action by the key alone, wherever the action
// stands: the help index (Ctrl+F1) in no menu, the database manager only in a tool bar the
// user may hide.
TEST_F(Guide, TheKeysOfActionsOutsideTheMenusWorkWithEveryToolBarHidden)
{
    // Given the main window active with all its tool bars hidden
    startIn("de");
    mt->show();
    QApplication::setActiveWindow(mt.get());
    settle();
    for (QToolBar *bar : mt->findChildren<QToolBar *>())
        bar->hide();
    settle();

    // When each key of the main window's table whose action stands in no menu is pressed
    const HotKeyList &keys = mt->Settings()->ShortCuts();
    QStringList pressed;
    for (int i = 0; i < keys.count(); ++i) {
        const HotKey *key = keys.at(i);
        if (key->Module() != QLatin1String("Hauptfenster") || key->Key().isEmpty())
            continue;
        QAction *action = nullptr;
        for (QAction *a : mt->findChildren<QAction *>())
            if (a->shortcut() == QKeySequence(key->Key()))
                action = a;
        ASSERT_NE(action, nullptr) << qPrintable(key->Command());
        // (an action of no use at the moment, such as the database manager's without a
        // database, is disabled and takes no key)
        const auto associated = action->associatedObjects();
        if (!action->isEnabled() ||
            std::any_of(associated.begin(), associated.end(), [](QObject *o) { return qobject_cast<QMenu *>(o); }))
            continue;
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keySequence(mt.get(), QKeySequence(key->Key()));
        settle();
        // Then its action runs, once
        EXPECT_EQ(triggered.count(), 1) << qPrintable(key->Command() + " " + key->Key());
        pressed << key->Command();
    }
    EXPECT_TRUE(pressed.contains("Hilfe Index")) << qPrintable(pressed.join(", "));

    // And Ctrl+F1 showed the guide at its key tables
    HelpWindow *window = mt->helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->browser()->source().fragment(), "keys");
}

TEST(GuideFile, TheLanguagesGuideElseTheGermanElseThePlainOne)
{
    rmtest::TempDir dir;
    struct Case {
        QStringList present;
        const char *code;
        QString chosen;
    };
    const Case cases[] = {
        {{"reelMonarch-en.html", "reelMonarch-de.html", "reelMonarch.html"}, "en", "reelMonarch-en.html"},
        {{"reelMonarch-de.html", "reelMonarch.html"}, "en", "reelMonarch-de.html"},
        {{"reelMonarch.html"}, "fr", "reelMonarch.html"},
        {{}, "de", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.present.join(' ').toStdString());
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.file(name));
        for (const QString &name : c.present)
            ASSERT_TRUE(rmtest::writeAll(dir.file(name), "<html><body>Hilfe</body></html>"));
        const QString found = helpFileFor(dir.path(), c.code);
        EXPECT_EQ(found, c.chosen.isEmpty() ? QString() : dir.file(c.chosen));
        HelpWindow window;
        EXPECT_EQ(window.openGuide(found), !c.chosen.isEmpty());
    }
}

TEST_F(Guide, KeyTablesAreThoseTheProgramRegisters)
{
    for (const QString code : {"de", "en"}) {
        SCOPED_TRACE(code.toStdString());
        // Given the program in that language with every table registered, the recording
        // window's included
        startIn(code);
        mt->openRecordDialog();
        settle();
        std::vector<KeyRow> program;
        const HotKeyList &keys = mt->Settings()->ShortCuts();
        for (int i = 0; i < keys.count(); ++i) {
            const HotKey *k = keys.at(i);
            program.emplace_back(k->translatedModule(), k->translatedCommand(),
                                 k->keyText().isEmpty() ? QString::fromUtf8("–") : k->keyText());
        }

        // Then the guide of that language lists the same bindings under the same modules
        std::vector<KeyRow> guide = guideKeyTables(guideFile(code));
        auto byModule = [](const KeyRow &a, const KeyRow &b) { return std::get<0>(a) < std::get<0>(b); };
        std::stable_sort(program.begin(), program.end(), byModule);
        std::stable_sort(guide.begin(), guide.end(), byModule);
        ASSERT_GT(program.size(), 100u);
        EXPECT_EQ(guide, program);
        mt->recordDialog()->close();
        settle();
        mt.reset();
    }
}

// ---- colour schemes ----

QStringList entries(QMenu &menu)
{
    emit menu.aboutToShow();
    QStringList out;
    for (QAction *a : menu.actions())
        out << a->text();
    return out;
}

QAction *entry(QMenu &menu, const QString &text)
{
    emit menu.aboutToShow();
    for (QAction *a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

class Schemes : public rmtest::ControllerFixture {
protected:
    // The program's own controllers: they give the scheme to the views and the application.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        setControllerSetFactory({});
    }
    QMenu &menu() { return *mt->findChild<QMenu *>("colorTemplateMenu"); }
};

TEST_F(Schemes, TheMenuListsTheShippedSchemesAndAUsersOwnTakesTheirPlace)
{
    // Given the program with nothing in its settings folder
    make();
    ASSERT_NE(mt->findChild<QMenu *>("colorTemplateMenu"), nullptr);
    EXPECT_EQ(entries(menu()), QStringList({"Dunkel", "Standard"}));

    // When the user keeps a scheme of the same name and one of their own
    ColorSettings own = ColorSettings();
    own.setColor(0, ArgbColor(10, 20, 30));
    ASSERT_EQ(own.save(MTSettings::settingsDir() + "Dunkel.colors"), 0);
    ASSERT_EQ(own.save(MTSettings::settingsDir() + "abend.colors"), 0);

    // Then each name is listed once, in order, and the user's scheme is the one applied
    EXPECT_EQ(entries(menu()), QStringList({"abend", "Dunkel", "Standard"}));
    entry(menu(), "Dunkel")->trigger();
    EXPECT_EQ(mt->Settings()->colorSettings.color(0), ArgbColor(10, 20, 30));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(Schemes, DarkColoursTheProgramAndStandardBringsTheDefaultBack)
{
    make();
    // When "Dunkel" is chosen
    entry(menu(), "Dunkel")->trigger();
    // Then the settings hold it and the window is drawn in it
    const ColorSettings &now = mt->Settings()->colorSettings;
    EXPECT_EQ(now.color(0), ArgbColor(30, 30, 34)) << "track background";
    EXPECT_EQ(now.color(55), ArgbColor(53, 53, 58));
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(53, 53, 58));
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Base), QColor(35, 35, 40));

    // When "Standard" is chosen, the built-in scheme is back, also where the dark one
    // changed the application's own colours
    entry(menu(), "Standard")->trigger();
    for (int i = 0; i < 55; ++i)
        EXPECT_EQ(now.color(i), defaultColorSettings().color(i)) << colorKey(i).toStdString();
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(239, 239, 239));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST(ShippedSchemes, StandardIsTheBuiltInSchemeOnTheProgramsStyleAndDarkNamesEveryColour)
{
    rmtest::TempDir dir;
    MTSettings::setSettingsFile(dir.file("mtsettings.pjxset"));
    const QString shipped = shippedColorSchemesDir();

    ColorSettings standard;
    ASSERT_EQ(standard.load(shipped + "Standard.colors"), 0);
    const ColorSettings builtIn;
    for (int i = 0; i < 55; ++i)
        EXPECT_EQ(standard.color(i), builtIn.color(i)) << colorKey(i).toStdString();
    EXPECT_EQ(standard.backgroundImage, builtIn.backgroundImage);
    // The general colours are those of the style the settings choose by default.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QPalette p = fusion->standardPalette();
    const QPalette::ColorRole roles[9] = {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                          QPalette::Text,   QPalette::Button,     QPalette::ButtonText,
                                          QPalette::Highlight, QPalette::HighlightedText, QPalette::BrightText};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(toQColor(standard.color(55 + i)), p.color(QPalette::Active, roles[i])) << colorKey(55 + i).toStdString();

    // Every colour of the dark scheme is in its file: none keeps a colour it did not name.
    ColorSettings dark;
    for (int i = 0; i < ColorSettings::kColorCount; ++i)
        dark.setColor(i, ArgbColor(1, 2, 3));
    ASSERT_EQ(dark.load(shipped + "Dunkel.colors"), 0);
    for (int i = 0; i < ColorSettings::kColorCount; ++i)
        EXPECT_NE(dark.color(i), ArgbColor(1, 2, 3)) << colorKey(i).toStdString();
    EXPECT_TRUE(dark.backgroundImage.isEmpty());
}

} // namespace
