/*
 * Checks the main window's frame against fixed expectations: actions, menus, toolbars, default
 * slots, language switching, and a directory watcher that signals new entries. One table,
 * kActions, drives both the per-action comparison and the check that the English translation
 * covers those texts. Menu and toolbar contents are compared as tab-separated lines taken from
 * dumpUi, so order counts as much as membership. The German texts are also the lookup keys for
 * translation, so changing one in the frame means changing it here and in the language file. Tests
 * that switch language share application-wide state and go back to German afterwards.
 */
#include "app/shell/window/MTApplication.h"
#include "app/shell/window/MTMainWindow.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "app/shell/start/UiDump.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/resultcodes.h"

#include "TestUtil.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// One expected action. Rows are matched to the frame's actions by position, not by name, so a new
// action needs its row at the same index.
struct ActionRow {
    const char *name;
    // Expected as the action's iconText(), not its text().
    const char *text;
    const char *menuText; // the text where the frame gives no other
    // An empty string means no shortcut; it gives an empty QKeySequence, which equals that of an
    // action without one.
    const char *shortcut;
    bool toggle;
    // An empty string means no icon. It must not be null, because the test reads its first
    // character.
    const char *icon;
};

// The frame's actions in the order they are made, as the frame's tables give them.
const ActionRow kActions[] = {
    {"fileNewAction", "Neues Projekt", "&Neu", "Ctrl+N", false, "filenew"},
    {"fileOpenAction", "Projekt öffnen", "&Öffnen...", "Ctrl+O", false, "fileopen"},
    {"fileSaveAction", "Projekt speichern", "&Speichern", "Ctrl+S", false, "filesave"},
    {"fileSaveAsAction", "Projekt speichern als", "Speichern &als...", "", false, ""},
    {"filePrintAction", "Drucken", "&Drucken...", "", false, ""},
    {"fileExportDB", "Projekt in DB speichern", "In &DB speichern", "", false, "ProjectToDB.png"},
    {"fileExitAction", "Beenden", "&Beenden", "", false, ""},
    {"editUndoAction", "Undo", "&Undo", "Ctrl+Z", false, "undo.png"},
    {"editRedoAction", "Redo", "&Redo", "Ctrl+Y", false, "redo.png"},
    {"editOpenUndoRedoListAction", "Undo-/Redo-Liste öffnen", "Undo-/Redo-&Liste öffnen", "", false, ""},
    {"importAudioAction", "Lokale Audiodatei ins Clipboard holen", "&Lokale Audiodatei ins Clipboard holen", "", false,
     "importAudio.png"},
    {"importSPOOLeditNXAction", "SPOOLedit NX Projekt importieren", nullptr, "", false, ""},
    {"importSPOOLeditAction", "SPOOLedit Projekt importieren", nullptr, "", false, ""},
    {"makeAllAudioLocalAction", "Externe Audiodateien in Projektverzeichnis kopieren", "Externe Audiodateien kopieren", "",
     false, ""},
    {"importAudioToArrAction", "Lokale Audiodatei ins Arrangement holen", "&Lokale Audiodatei ins Arrangement holen", "",
     false, "importAudio.png"},
    {"mixdown2DBAction", "Projekt als Audiodatei in Datenbank exportieren",
     "Projekt als Audiodatei in &Datenbank exportieren", "", false, ""},
    {"mixdown2FileAction", "Projekt als Audiodatei exportieren", "Projekt als &Audiodatei exportieren", "", false, ""},
    {"exportAudioAction", "lokale Audiodatei erzeugen", "lokale &Audiodatei erzeugen", "", false, "exportAudio.png"},
    {"exportDBAction", "Audiodatei an DB exportieren", "Audiodatei an &DB exportieren", "", false, "ToDB.png"},
    {"helpContentsAction", "Inhalt", "&Inhalt...", "", false, ""},
    {"helpIndexAction", "Index", "&Index...", "", false, ""},
    {"helpAboutAction", "Über reelMonarch", "&Über reelMonarch", "", false, ""},
    {"digasDBMAction", "Datenbank-Manager", "&Wechsel zum Datenbank-Manager", "", false, "digasDBM.png"},
    {"IOConfigAction", "Audiokanäle ...", nullptr, "", true, ""},
    {"fileEinstellungenAction", "Einstellungen...", nullptr, "", false, ""},
    {"exportEinstellungenAction", "Einstellungen exportieren...", nullptr, "", false, ""},
    {"switchEinstellungenAction", "Einstellungen umschalten...", nullptr, "", false, ""},
    {"largeIconsAction", "Grosse Icons", nullptr, "", true, ""},
    {"showToolbarAction", "Standard Toolbar", nullptr, "", true, ""},
    {"showProjectToolbarAction", "Projekt Toolbar", nullptr, "", true, ""},
    {"showClockAction", "Uhrzeit", nullptr, "", true, ""},
    {"fileCleanupAction", "Ungenutzte Dateien löschen...", nullptr, "", false, ""},
    {"fileRefreshCBFromProjectDir", "Clipboard aus Projektverzeichnis aktualisieren...", "Clipboard aktualisieren...", "",
     false, ""},
    {"showMarkerToolbarAction", "Allgemeine Toolbar", nullptr, "", true, ""},
    {"showArrangerToolbarAction", "Arranger Toolbar", nullptr, "", true, ""},
    {"showCutterToolbarAction", "Cutter Toolbar", nullptr, "", true, ""},
    {"showViewToolbarAction", "Ansicht Toolbar", nullptr, "", true, ""},
    {"showDBToolbarAction", "Datenbank Toolbar", nullptr, "", true, ""},
    {"showSelectionToolbarAction", "Action", nullptr, "", true, ""},
    {"hideClipboardAction", "Clipboard anzeigen", nullptr, "", true, ""},
    {"twoCutterViewAction", "zwei Cutter darstellen", nullptr, "", true, ""},
    {"storeDefaultLayoutAction", "Fensteranordnung als Standard speichern", nullptr, "", false, ""},
    {"showCDRToolbarAction", "CDR Toolbar", nullptr, "", true, ""},
};

// The literals hold umlauts, so they are decoded explicitly as UTF-8 before being compared with Qt
// strings.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Every test gets a fresh window, so changes made to one frame cannot reach the next test.
class Frame : public ::testing::Test {
protected:
    // gtest runs this once, before the first fixture object and thus before its window member is
    // built, so the images are installed by the time that frame asks for its icons.
    static void SetUpTestSuite()
    {
        installVunoLibImages();
        installMtLibImages();
    }
    MTMainWindow window;
};

TEST_F(Frame, EveryActionHasTheTextsShortcutToggleAndIconOfItsTable)
{
    const auto &actions = window.frameActions();
    // Stops the test on a mismatch, since the loop would otherwise index kActions past its end or
    // leave rows unchecked.
    ASSERT_EQ(actions.size(), std::size(kActions));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const ActionRow &row = kActions[i];
        const QAction *a = actions[i];
        // Adds the action's name to each failure inside the loop, which would otherwise not show
        // the row.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(a->objectName(), s(row.name));
        // Qt derives an unset icon text from text() by stripping "&" and "...". A row such as
        // "Einstellungen..." therefore passes only if the frame sets the icon text itself.
        EXPECT_EQ(a->iconText(), s(row.text));
        // For fileNewAction this expects "&Neu" while iconText() is "Neues Projekt"; for
        // largeIconsAction menuText is null, so both must be "Grosse Icons".
        EXPECT_EQ(a->text(), s(row.menuText ? row.menuText : row.text));
        EXPECT_EQ(a->shortcut(), QKeySequence(s(row.shortcut)));
        EXPECT_EQ(a->isCheckable(), row.toggle);
        EXPECT_EQ(MTMainWindow::iconNameOf(a), s(row.icon));
        EXPECT_EQ(a->icon().isNull(), *row.icon == 0) << "an icon is shown exactly where one is named";
    }
    // These two tooltips differ from the actions' other texts and have no column in the table, so
    // they are checked by hand.
    EXPECT_EQ(window.IOConfigAction->toolTip(), s("Audiokanäle konfigurieren"));
    EXPECT_EQ(window.digasDBMAction->toolTip(), s("Wechsel zum Datenbank-Manager"));
}

TEST_F(Frame, FiveActionsOfTheMenusCarryNoShortcut)
{
    // The rows of these five in kActions also have an empty shortcut, so giving one of them a key
    // means changing both places.
    for (QAction *a : {window.fileSaveAsAction, window.fileExitAction, window.helpContentsAction, window.helpIndexAction,
                       window.helpAboutAction})
        EXPECT_TRUE(a->shortcut().isEmpty()) << qPrintable(a->objectName());
}

TEST_F(Frame, MenusInOrderWithTheirEntriesAndSeparators)
{
    // Each line holds the kind, the id, the title with its "&", and the entries joined by commas,
    // where "-" is a separator. Menus 3 to 5 are expected empty and so end in a tab. An action
    // missing from these lists, such as filePrintAction or helpIndexAction, must stand in no menu.
    const QStringList expected = {
        "menu\t1\t&Projekt\tfileNewAction,fileOpenAction,fileSaveAction,fileSaveAsAction,fileExportDB,"
        "fileRefreshCBFromProjectDir,-,importAudioToArrAction,importAudioAction,importSPOOLeditNXAction,"
        "importSPOOLeditAction,-,mixdown2DBAction,mixdown2FileAction,-,fileCleanupAction,makeAllAudioLocalAction,-,-,"
        "fileExitAction",
        "menu\t2\t&Bearbeiten\teditUndoAction,editRedoAction,editOpenUndoRedoListAction",
        "menu\t3\t&Cutter\t",
        "menu\t4\t&Arranger\t",
        "menu\t5\tCD&R\t",
        "menu\t6\tAn&sicht\tshowClockAction,showToolbarAction,showProjectToolbarAction,showMarkerToolbarAction,"
        "showArrangerToolbarAction,showCutterToolbarAction,showViewToolbarAction,showDBToolbarAction,"
        "showCDRToolbarAction,-,hideClipboardAction,twoCutterViewAction",
        "menu\t7\t&Einstellungen\tfileEinstellungenAction,exportEinstellungenAction,switchEinstellungenAction,"
        "IOConfigAction,-,storeDefaultLayoutAction,largeIconsAction",
        "menu\t8\t&Hilfe\thelpContentsAction,-,helpAboutAction",
    };
    // The dump also carries toolbar lines; the anchored pattern keeps the menu lines only.
    const QStringList dump = dumpUi(window);
    EXPECT_EQ(dump.filter(QRegularExpression("^menu\t")), expected);
    // The menu bar holds the eight menus in id order.
    const QList<QAction *> bar = window.menubar->actions();
    // Must hold before the loop, which reads bar[0] to bar[7] for ids 1 to 8.
    ASSERT_EQ(bar.size(), 8);
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(bar[id - 1]->menu(), window.menuById(id));
    // Ids start at 1, so 0 and 9 lie just outside the range and must give a null pointer.
    EXPECT_EQ(window.menuById(0), nullptr);
    EXPECT_EQ(window.menuById(9), nullptr);
}

TEST_F(Frame, ToolbarsWithTheirLabelsAndButtons)
{
    // Same line layout as for the menus. Toolbars without entries still have to appear with their
    // label, and an action may stand in a menu as well, as fileExportDB does.
    const QStringList expected = {
        "toolbar\t1\tProjekt\tfileNewAction,fileOpenAction,fileSaveAction,importAudioAction",
        "toolbar\t2\tEdit\teditUndoAction,editRedoAction",
        "toolbar\t3\tAnsicht\t",
        "toolbar\t4\tArranger\t",
        "toolbar\t5\tAllgemein\t",
        "toolbar\t6\tDatenbank\tdigasDBMAction,fileExportDB",
        "toolbar\t7\tSelektion\t",
        "toolbar\t8\tCutter\t",
        "toolbar\t9\tCDR\t",
    };
    EXPECT_EQ(dumpUi(window).filter(QRegularExpression("^toolbar\t")), expected);
    for (QToolBar *bar : window.frameToolbars())
        EXPECT_EQ(window.toolBarArea(bar), Qt::TopToolBarArea);
    // The undo and redo buttons keep the names the drop-down lists look for.
    EXPECT_NE(window.editToolbar->findChild<QWidget *>("editUndoAction_action_button"), nullptr);
    // The button's object name is the action's name plus "_action_button"; findChild gives a null
    // pointer when no descendant has it.
    EXPECT_NE(window.editToolbar->findChild<QWidget *>("editRedoAction_action_button"), nullptr);
}

TEST_F(Frame, SelectionToolbarActionStandsInNoMenu)
{
    for (int id = 1; id <= 8; ++id)
        EXPECT_FALSE(window.menuById(id)->actions().contains(window.showSelectionToolbarAction));
    // The row in kActions has no menu text, so the plain text is what the action shows.
    EXPECT_EQ(window.showSelectionToolbarAction->text(), QStringLiteral("Action"));
}

TEST_F(Frame, SlotsWithoutOverrideAreNotSupported)
{
    // The fixture's window is a plain MTMainWindow, so these calls run the base versions, which
    // answer -996 instead of doing any work.
    EXPECT_EQ(window.fileNew(), -996);
    EXPECT_EQ(window.fileOpen(), -996);
    EXPECT_EQ(window.importSPOOLedit(), -996);
    EXPECT_EQ(window.objectName(), QStringLiteral("mtMainWindow"));
    EXPECT_GE(window.width(), 600);
    EXPECT_GE(window.height(), 625);
}

// A frame whose slot is overridden sees its action's trigger.
class CountingFrame : public MTMainWindow {
public:
    int news = 0;
    // Replaces the base version, so a trigger that reaches it raises the counter and gets 0 rather
    // than -996.
    int fileNew() override
    {
        ++news;
        return 0;
    }
};

TEST(FrameSlots, ActionsReachTheOverriddenSlots)
{
    CountingFrame frame;
    // The test connects nothing itself, so the frame must have wired the action while it was
    // built. The call is virtual and comes after construction, so it lands in the override. A
    // count of exactly 1 also rules out a double connection.
    frame.fileNewAction->trigger();
    EXPECT_EQ(frame.news, 1);
}

// ---- language -----------------------------------------------------------------------

TEST(FrameLanguage, EnglishTranslationHasEveryFrameText)
{
    // Used only for direct lookups and not installed, so the application's language stays as it
    // is.
    QTranslator en;
    ASSERT_TRUE(en.load(rmtest::binDir() + "/language_en")) << "language_en.qm beside the program";
    QStringList missing;
    for (const ActionRow &row : kActions) {
        // Shortcuts are looked up too, so "Ctrl+N" needs an entry in the language file just like
        // the visible texts.
        for (const char *text : {row.text, row.menuText, row.shortcut}) {
            // The null test must come first, as menuText may be null. Texts naming reelMonarch are
            // skipped here; the list below looks up "Über %1" and "&Über %1" instead.
            if (!text || !*text || s(text).contains("reelMonarch"))
                continue;
            // A lookup without a match gives an empty string. Gaps are collected so that one run
            // names them all.
            if (en.translate("MTMainWindow", text).isEmpty())
                missing << s(text);
        }
    }
    // Texts that are not in kActions: the two templates, the tooltips, the toolbar labels, the
    // menu titles and the window's name.
    for (const char *text : {"Über %1", "&Über %1", "Audiokanäle konfigurieren", "Wechsel zum Datenbank-Manager",
                             "Projekt", "Edit", "Ansicht", "Arranger", "Allgemein", "Datenbank", "Selektion", "Cutter",
                             "CDR", "&Projekt", "&Bearbeiten", "&Cutter", "&Arranger", "CD&R", "An&sicht",
                             "&Einstellungen", "&Hilfe", "mtMainWindow"})
        if (en.translate("MTMainWindow", text).isEmpty())
            missing << s(text);
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(" | "));
    // The loops only prove that a translation exists; this pins one actual value.
    EXPECT_EQ(en.translate("MTMainWindow", "&Projekt"), QStringLiteral("&Project"));
    // Lookups are separated by context, so texts of other classes need entries under their own
    // class name.
    EXPECT_FALSE(en.translate("TimeToolbar", "Uhrzeit").isEmpty());
    EXPECT_FALSE(en.translate("SplashProgressCallBack", "Analysiere: ").isEmpty());
}

class FrameLanguageSwitch : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a failure in English does not leave later
    // tests with English texts. The windows local to a test are already gone by then.
    void TearDown() override { translators.setLanguage(QStringLiteral("de"), rmtest::binDir()); }
    LanguageTranslators translators;
};

TEST_F(FrameLanguageSwitch, EnglishRetitlesTheMenusAndGermanComesBack)
{
    // Built before the switch and never handed to the translators, so it has to renew its texts
    // itself when the language changes.
    MTMainWindow window;
    translators.setLanguage(QStringLiteral("en"), rmtest::binDir());
    EXPECT_EQ(translators.language(), QStringLiteral("en"));
    EXPECT_EQ(window.menuById(1)->title(), QStringLiteral("&Project"));
    EXPECT_EQ(window.menuById(8)->title(), QStringLiteral("&Help"));
    EXPECT_EQ(window.fileNewAction->iconText(), QStringLiteral("New Project"));
    EXPECT_EQ(window.helpAboutAction->text(), QStringLiteral("&About reelMonarch"));
    EXPECT_EQ(window.editToolbar->windowTitle(), QStringLiteral("Edit"));
    EXPECT_EQ(window.projectToolbar->windowTitle(), QStringLiteral("Project"));
    // A window made after the switch starts in English too.
    MTMainWindow later;
    EXPECT_EQ(later.menuById(6)->title(), QStringLiteral("&View"));

    // Going back must also reach a window that has already been retitled once.
    translators.setLanguage(QStringLiteral("de"), rmtest::binDir());
    EXPECT_EQ(window.menuById(1)->title(), QStringLiteral("&Projekt"));
    EXPECT_EQ(window.fileNewAction->iconText(), QStringLiteral("Neues Projekt"));
}

TEST_F(FrameLanguageSwitch, UnknownLanguageOrBrokenFileKeepsGerman)
{
    MTMainWindow window;
    translators.setLanguage(QStringLiteral("en"), rmtest::binDir());
    // Makes sure English is really in effect; otherwise the German title expected next would prove
    // nothing.
    ASSERT_EQ(window.menuById(1)->title(), QStringLiteral("&Project"));
    translators.setLanguage(QStringLiteral("xx"), rmtest::binDir());
    // The requested code is reported even though the texts fall back to German.
    EXPECT_EQ(translators.language(), QStringLiteral("xx"));
    EXPECT_EQ(window.menuById(1)->title(), QStringLiteral("&Projekt"));

    rmtest::TempDir dir;
    // The name fits but the content lacks the header QTranslator requires, so loading must fail
    // and the German texts must stay.
    ASSERT_TRUE(rmtest::writeAll(dir.file("language_en.qm"), QByteArray("this is no translation file\n")));
    translators.setLanguage(QStringLiteral("en"), dir.path());
    EXPECT_EQ(window.menuById(1)->title(), QStringLiteral("&Projekt"));
    EXPECT_EQ(window.fileSaveAction->iconText(), QStringLiteral("Projekt speichern"));
}

TEST(MediaArrival, OneSignalPerArrivingEntryNoneForLeaving)
{
    rmtest::TempDir dir;
    // Present before watching starts, so it belongs to the initial state and must not count as an
    // arrival.
    ASSERT_TRUE(rmtest::writeAll(dir.file("usb-old"), "x"));
    MediaArrivalWatcher watcher;
    int arrivals = 0;
    QObject::connect(&watcher, &MediaArrivalWatcher::mediaInserted, [&] { ++arrivals; });
    ASSERT_TRUE(watcher.watch(dir.path()));
    // A directory that does not exist is reported through the return value.
    EXPECT_FALSE(MediaArrivalWatcher().watch(dir.file("missing")));

    // Gives the event loop 30 rounds of at most 10 ms each, about 300 ms in all, so that pending
    // notifications reach the lambda before the count is read.
    const auto settle = [] {
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // The removal is settled on its own, so a wrong signal cannot be mistaken for one of the
    // arrivals below.
    ASSERT_TRUE(QFile::remove(dir.file("usb-old")));
    settle();
    EXPECT_EQ(arrivals, 0) << "a medium that goes is no arrival";
    // Both files appear before the loop runs again, so the watcher may see them as one change and
    // must still signal twice. One name being the start of the other must not merge them.
    ASSERT_TRUE(rmtest::writeAll(dir.file("ata-disc-1"), "x"));
    ASSERT_TRUE(rmtest::writeAll(dir.file("ata-disc-1-part1"), "x"));
    settle();
    EXPECT_EQ(arrivals, 2);
}

} // namespace
