// The template files and menus on two temporary folders standing for the settings
// directory and the project directory.

#include "TestUtil.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "basic/vunoSettings.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/track/TrackClipData.h"
#include "gui/templates/ManageTemplatesDialog.h"
#include "gui/templates/TemplateSaveDialog.h"
#include "gui/templates/Templates.h"
#include "gui/templates/XFadeTemplates.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Points the program-wide settings path and project directory at two temporary folders, so the
// template functions find just the files a test puts there. S() and P() build paths in the
// settings and the project folder.
class TemplateFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both old values are read before the setters replace them, because TearDown() needs them.
        _oldSettings = settingsFilePath();
        _oldProject = currentProjectDir();
        // Global templates lie beside the settings file, so naming a file inside the temporary
        // folder is enough; SetUp() does not create it.
        setSettingsFilePath(settings.file("mtsettings.pjxset"));
        setCurrentProjectDir(project.path() + "/");
        // The name dialog changes this remembered choice, so each test starts from the same value
        // and not from what the test before it left.
        setTemplateSaveGlobal(true);
    }
    void TearDown() override
    {
        setSettingsFilePath(_oldSettings);
        setCurrentProjectDir(_oldProject);
    }
    QString S(const QString &name) const { return settings.path() + "/" + name; }
    QString P(const QString &name) const { return project.path() + "/" + name; }
    // ASSERT_TRUE returns from touch() alone: a failed write marks the test as failed, but the
    // caller goes on.
    static void touch(const QString &path) { ASSERT_TRUE(rmtest::writeAll(path, "<fade/>")); }

    // The name dialog answered with a name and the "global speichern" box.
    static ScriptedUserDialogs::DialogScript nameAnswer(const QString &name, bool global)
    {
        // Name and flag are captured by value because the script runs later, when nameAnswer() has
        // long returned.
        return [name, global](QDialog &d) {
            // The widgets are found by object name. If the dialog renames them, findChild() gives
            // null and the script crashes here.
            d.findChild<QLineEdit *>("nameEdit")->setText(name);
            d.findChild<QCheckBox *>("saveGlobal")->setChecked(global);
            return int(QDialog::Accepted);
        };
    }

    // TearDown() runs before these members are destroyed, so the program's paths no longer point
    // at the folders by then.
    rmtest::TempDir settings, project;
    // The scripted answers take effect just in tests that open a ScopedUserDialogs on this object.
    ScriptedUserDialogs dialogs;

private:
    QString _oldSettings, _oldProject;
};

// Flattens a menu to numbers so that a test can compare it in one line. A separator becomes -2,
// which is neither a list index, nor a command id, nor the -1 of a menu closed without a choice.
std::vector<int> ids(const std::vector<MenuItem> &menu)
{
    std::vector<int> out;
    for (const MenuItem &m : menu)
        out.push_back(m.separator ? -2 : m.id);
    return out;
}

// The order is by folder first and then by name without regard to case: A, b from the settings,
// then a, c, Z from the project. A case-sensitive sort would put Z before a, and one sort over
// both folders would mix them. x.duck does not match the pattern and is left out.
TEST_F(TemplateFolders, ListsSettingsBeforeProjectInCaseInsensitiveOrder)
{
    for (const char *n : {"b.fade", "A.fade", "x.duck"})
        touch(S(n));
    for (const char *n : {"c.fade", "Z.fade", "a.fade"})
        touch(P(n));
    const QStringList list = templateList("*.fade");
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(QFileInfo(list[0]).fileName(), "A.fade");
    EXPECT_EQ(QFileInfo(list[1]).fileName(), "b.fade");
    EXPECT_EQ(QFileInfo(list[2]).fileName(), "a.fade");
    EXPECT_EQ(QFileInfo(list[3]).fileName(), "c.fade");
    EXPECT_EQ(QFileInfo(list[4]).fileName(), "Z.fade");
    EXPECT_TRUE(QFileInfo::exists(list[0]));
    // Entries 0 and 2 differ in case alone, so the folder is checked to prove that this one is the
    // project's.
    EXPECT_EQ(QFileInfo(list[2]).absolutePath(), QFileInfo(P("a.fade")).absolutePath());

    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, "Kreuzblende");
    // A template's id is its index in the list, so a choice below 1000 can pick the path directly.
    // Separators close the settings group and the project group, then come the commands: 1001
    // saves the global default, 1004 the project default, 1002 asks for a new name and 1003 opens
    // the manager.
    EXPECT_EQ(ids(menu), (std::vector<int>{0, 1, -2, 2, 3, 4, -2, 1001, 1004, 1002, 1003}));
    EXPECT_EQ(menu[0].text, "A");
    EXPECT_EQ(menu[9].text, "Kreuzblende als neue Vorlage speichern");

    std::vector<MenuItem> empty;
    templateAddToMenu(empty, {}, "Duckkurve");
    // With no templates there is no group to close, so the separators go as well.
    EXPECT_EQ(ids(empty), (std::vector<int>{1001, 1004, 1002, 1003}));
}

// The three steps run from no file, over the global one, to both. The global file still exists at
// the end, so the last check proves precedence and not mere presence.
TEST_F(TemplateFolders, ProjectDefaultWinsOverGlobal)
{
    EXPECT_EQ(templateDefaultPath(".cfade"), QString());
    touch(S("Standard.cfade"));
    EXPECT_EQ(QFileInfo(templateDefaultPath(".cfade")).absoluteFilePath(), QFileInfo(S("Standard.cfade")).absoluteFilePath());
    touch(P("Standard.cfade"));
    EXPECT_EQ(QFileInfo(templateDefaultPath(".cfade")).absoluteFilePath(), QFileInfo(P("Standard.cfade")).absoluteFilePath());
}

// The result tells the caller what to do with the path: 0 means load it, 1 means save to it, and
// -1 means that the menu was closed.
TEST_F(TemplateFolders, MenuChoicesGiveLoadAndSavePaths)
{
    ScopedUserDialogs scope(&dialogs);
    touch(S("eins.fade"));
    touch(P("Standard.fade"));
    // The list holds eins.fade from the settings at index 0 and Standard.fade from the project at
    // index 1.
    const QStringList list = templateList("*.fade");
    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, "Ein-/Ausblende");
    QString path;

    struct Case {
        int choice;
        int result;
        QString path;
    };
    // The global default of the last case does not exist yet while the project's does; both come
    // back as plain save paths.
    const Case cases[] = {
        {0, 0, list[0]},
        {1, 0, list[1]},
        {-1, -1, QString()},
        // The project default is overwritten without a question and without a name.
        {1004, 1, P("Standard.fade")},
        {1001, 1, S("Standard.fade")},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        dialogs.answerMenu(c.choice);
        EXPECT_EQ(templateMenuExec(menu, ".fade", list, "Ein-/Ausblende-Vorlage speichern", path), c.result) << c.choice;
        // The path variable is shared by all cases, so the -1 case, which follows a load, also
        // shows that an old path is cleared.
        EXPECT_EQ(QFileInfo(path).absoluteFilePath(), c.path.isEmpty() ? QString() : QFileInfo(c.path).absoluteFilePath());
        EXPECT_TRUE(dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog).empty()) << c.choice;
        EXPECT_TRUE(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).empty()) << c.choice;
    }
}

TEST_F(TemplateFolders, NewNameAppendsTheExtensionAndRemembersTheFolder)
{
    ScopedUserDialogs scope(&dialogs);
    QString path;
    dialogs.answerMenu(1002).answerDialog(nameAnswer("x.fade", false));
    // The menu may be empty here because the scripted answer supplies the command id by itself.
    EXPECT_EQ(templateMenuExec({}, ".fade", {}, "Cap", path), 1);
    // The extension is added even when the typed name already ends in it, and the unchecked box
    // sends the file to the project folder.
    EXPECT_EQ(path, P("x.fade.fade"));
    EXPECT_FALSE(templateSaveGlobal());
    const auto shown = dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Cap");
    EXPECT_EQ(shown[0].dialogName, "TemplateSaveDialog");

    // The box shows the remembered choice the next time.
    dialogs.clear();
    // It starts as true, so the check below also fails if the name dialog never opens.
    bool shownGlobal = true;
    dialogs.answerMenu(1002).answerDialog([&shownGlobal](QDialog &d) {
        shownGlobal = d.findChild<QCheckBox *>("saveGlobal")->isChecked();
        return int(QDialog::Rejected);
    });
    // A rejected name dialog gives back the command id 1002 instead of 1, and empties the path
    // left from the first save.
    EXPECT_EQ(templateMenuExec({}, ".duck", {}, "Cap", path), 1002);
    EXPECT_FALSE(shownGlobal);
    EXPECT_TRUE(path.isEmpty());

    // An empty name saves nothing.
    dialogs.clear();
    dialogs.answerMenu(1002).answerDialog(nameAnswer("", true));
    // Accepting an empty name ends the same way as rejecting the dialog.
    EXPECT_EQ(templateMenuExec({}, ".duck", {}, "Cap", path), 1002);
}

// A name that is taken brings up a question whose buttons count from 0: "Ja" overwrites, "Ändern"
// goes back to the name dialog, "Abbruch" gives up.
TEST_F(TemplateFolders, ExistingNameAsksAndChangeReturnsToTheNameDialog)
{
    ScopedUserDialogs scope(&dialogs);
    touch(S("alt.duck"));
    QString path;
    // "Ändern", then a free name.
    dialogs.answerMenu(1002).answerDialog(nameAnswer("alt", true)).answerButton(1).answerDialog(nameAnswer("neu", true));
    EXPECT_EQ(templateMenuExec({}, ".duck", {}, "Duckkurven-Vorlage speichern", path), 1);
    EXPECT_EQ(path, S("neu.duck"));
    const auto asked = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message.buttons, (QStringList{"Ja", "Ändern", "Abbruch"}));
    EXPECT_TRUE(asked[0].message.text.contains(S("alt.duck")));

    // Button 0 returns 1 with the path of the existing file; button 2 returns 1002 with an empty
    // path.
    for (int button : {0, 2}) {
        dialogs.clear();
        dialogs.answerMenu(1002).answerDialog(nameAnswer("alt", true)).answerButton(button);
        EXPECT_EQ(templateMenuExec({}, ".duck", {}, "C", path), button == 0 ? 1 : 1002);
        EXPECT_EQ(path, button == 0 ? S("alt.duck") : QString());
    }
}

// A name must stay a plain file name within the chosen folder. The backslash is refused too, even
// where the system would take it as an ordinary character, and so are the bare dots, although the
// extension would still be added to them.
TEST_F(TemplateFolders, NamesWithFolderPartsWriteNothing)
{
    ScopedUserDialogs scope(&dialogs);
    for (const char *name : {"../x", "a/b", "a\\b", ".", ".."}) {
        dialogs.clear();
        QString path;
        // The button answer closes the error box; there is no second name dialog.
        dialogs.answerMenu(1002).answerDialog(nameAnswer(name, true)).answerButton(0);
        EXPECT_EQ(templateMenuExec({}, ".fade", {}, "Ein-/Ausblende-Vorlage speichern", path), 1002) << name;
        EXPECT_TRUE(path.isEmpty()) << name;
        const auto boxes = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].message.kind, MessageKind::Critical);
        // Just the start and the end of the text are fixed, which leaves open how the path between
        // the quotes is written.
        EXPECT_TRUE(boxes[0].message.text.startsWith("Vorlage konnte nicht nach \"")) << qPrintable(boxes[0].message.text);
        EXPECT_TRUE(boxes[0].message.text.endsWith("\" gespeichert werden"));
    }
}

// The first half calls the dialog's methods directly; the second half reaches the same dialog
// through menu command 1003.
TEST_F(TemplateFolders, ManagerCopiesRenamesDeletesAndChoosesByDoubleClick)
{
    touch(S("g1.fade"));
    touch(P("p1.fade"));
    ManageTemplatesDialog dialog;
    // Setting the extension fills both lists, so the counts can be checked straight after it.
    dialog.setTemplateExtension(".fade");
    ASSERT_EQ(dialog.globalList()->count(), 1);
    ASSERT_EQ(dialog.projectList()->count(), 1);

    dialog.globalList()->setCurrentRow(0);
    // The copy takes the current row of the global list, which is why the row is set first.
    dialog.copyGlobal2Project();
    EXPECT_TRUE(QFileInfo::exists(P("g1.fade")));
    EXPECT_EQ(dialog.projectList()->count(), 2);

    // Renamed in place: the file follows the item's text; a folder part is refused.
    dialog.projectList()->setCurrentRow(1);
    // The list is sorted after the copy, g1 before p1, so row 1 is the project's own template.
    QListWidgetItem *item = dialog.projectList()->item(1);
    ASSERT_EQ(item->text(), "p1");
    item->setText("p2");
    // Events are run before the files are checked, so that a rename handled from the event loop is
    // done by then.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(P("p2.fade")));
    EXPECT_FALSE(QFileInfo::exists(P("p1.fade")));
    dialog.projectList()->item(1)->setText("../p3");
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(P("p2.fade")));
    EXPECT_FALSE(QFileInfo::exists(project.path() + "/../p3.fade"));
    // After the refusal the item shows the old name again, so list and folder still agree.
    EXPECT_EQ(dialog.projectList()->item(1)->text(), "p2");

    // Row 0 is the copied g1. Deleting it must leave the global original alone, which the double
    // click below still chooses.
    dialog.projectList()->setCurrentRow(0);
    dialog.deleteProject();
    EXPECT_FALSE(QFileInfo::exists(P("g1.fade")));
    EXPECT_EQ(dialog.projectList()->count(), 1);

    dialog.globalTemplateDoubleClicked(dialog.globalList()->item(0));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenPath(), S("g1.fade"));

    // Through the menu: closing the manager is nothing to do, a double click loads.
    ScopedUserDialogs scope(&dialogs);
    QString path;
    dialogs.answerMenu(1003).answerDialog([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_EQ(templateMenuExec({}, ".fade", {}, "C", path), 1003);
    EXPECT_TRUE(path.isEmpty());
    dialogs.answerMenu(1003).answerDialog([](QDialog &d) {
        // The cast relies on command 1003 opening a ManageTemplatesDialog.
        auto &m = static_cast<ManageTemplatesDialog &>(d);
        m.projectTemplateDoubleClicked(m.projectList()->item(0));
        return m.result();
    });
    // A template chosen in the manager gives 0, the same result as one picked from the menu, so
    // the caller needs no separate case.
    EXPECT_EQ(templateMenuExec({}, ".fade", {}, "C", path), 0);
    EXPECT_EQ(path, P("p2.fade"));
}

// The data belongs to no clip, as the null pointer shows, and loading must not attach one.
TEST_F(TemplateFolders, PlacementRoundTripsThroughTheFile)
{
    TrackClipData written(nullptr, 0);
    // The arguments are length, horizontal stretch and vertical stretch. The two stretches differ
    // in each call, so a swap in writing or reading would show.
    written.setFadein(4800.0f, 0.25f, -0.5f);
    written.setFadeout(96000.0f, -0.25f, 0.5f);
    written.setDuckin(-100, 2400, 0.1f, 0.2f);
    written.setDuckout(300, 1200, -0.3f, -0.4f);
    written.setDuckDepth(0.25f);
    const QString path = S("t.duck");
    ASSERT_EQ(saveXMLtoFile(written, "Duck", path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());
    // The check of the root element needs an external tool and is left out where that is not
    // installed.
    if (rmtest::haveTool("xmllint")) {
        const auto r = rmtest::run("xmllint", {"--xpath", "name(/*)", path});
        EXPECT_EQ(r.out.trimmed(), "Duck");
    }
    TrackClipData read(nullptr, 0);
    // The root name has to be the one used for saving, since a file with another root is refused.
    ASSERT_EQ(loadXMLfromFile(read, "Duck", path), 0);
    EXPECT_FLOAT_EQ(read.fadeinLen(), 4800.0f);
    EXPECT_FLOAT_EQ(read.fadeinStretchVer(), -0.5f);
    EXPECT_FLOAT_EQ(read.fadeoutLen(), 96000.0f);
    EXPECT_EQ(read.duckinStart(), -100);
    EXPECT_EQ(read.duckoutLength(), 1200);
    EXPECT_FLOAT_EQ(read.duckoutStretchVer(), -0.4f);
    EXPECT_FLOAT_EQ(read.duckDepth(), 0.25f);
    EXPECT_EQ(read.Clip(), nullptr);
}

// The numbers a template from elsewhere may carry, into every field of every kind: what is
// no number is refused and leaves the placement as it was; what loads lies in the range
// of its field (a crossfade's lengths are shares of the overlap).
TEST_F(TemplateFolders, ValuesThatAreNoNumberAreRefusedAndTheRestLieInRange)
{
    // The loops try each of the 3 roots with 15 fields and 12 values, 540 files in all, each
    // holding a single field.
    const char *const roots[] = {"fade", "Crossfade", "Duck"};
    const char *const fields[] = {"fadeinLen",     "fadeinStretchVer", "fadeinStretchHor", "fadeoutLen",
                                  "fadeoutStretchVer", "fadeoutStretchHor", "duckDepth",    "duckinStart",
                                  "duckinLength",  "duckinStretchVer", "duckinStretchHor", "duckoutEnd",
                                  "duckoutLength", "duckoutStretchVer", "duckoutStretchHor"};
    struct Value {
        const char *text;
        bool number;
    };
    // 1e30 is a valid float but far outside each range checked below, while 1e39 is above the
    // largest float (about 3.4e38) and so counts as no number. The whole numbers sit at the limits
    // of 32-bit integers.
    const Value values[] = {{"nan", false},        {"-nan", false},        {"inf", false},
                            {"-inf", false},       {"1e30", true},         {"-1e30", true},
                            {"1e10", true},        {"-1e10", true},        {"2147483647", true},
                            {"-2147483648", true}, {"4294967296", true},   {"1e39", false}};
    const QString path = S("t.tmpl");
    for (const char *root : roots) {
        // The largest float below 2^31 for lengths in samples.
        const float longest = QByteArray(root) == "Crossfade" ? 1.0f : 2147483520.0f;
        for (const char *field : fields) {
            for (const Value &v : values) {
                const QString what = QStringLiteral("%1 %2 %3").arg(root, field, v.text);
                ASSERT_TRUE(rmtest::writeAll(path, QStringLiteral("<?xml version=\"1.0\"?><%1><%2>%3</%2></%1>")
                                                       .arg(root, field, v.text)
                                                       .toUtf8()));
                TrackClipData d(nullptr, 0);
                // Values unlike the defaults make a partly applied load visible. The length 7 also
                // lies above a crossfade's limit of 1, so a crossfade that loads must not keep it,
                // even when the file does not mention that field.
                d.setFadein(7.0f, 0.125f, -0.125f);
                const int rc = loadXMLfromFile(d, root, path);
                // The reverse is not demanded: a real number may be refused or brought into range.
                if (!v.number)
                    EXPECT_NE(rc, 0) << what.toStdString();
                if (rc != 0) {
                    EXPECT_FLOAT_EQ(d.fadeinLen(), 7.0f) << what.toStdString();
                    EXPECT_FLOAT_EQ(d.fadeinStretchHor(), 0.125f) << what.toStdString();
                    continue;
                }
                // NaN makes both comparisons false, so it would fail here as well.
                for (const float length : {d.fadeinLen(), d.fadeoutLen()})
                    EXPECT_TRUE(length >= 0.0f && length <= longest) << what.toStdString() << " " << length;
                for (const float stretch : {d.fadeinStretchHor(), d.fadeinStretchVer(), d.fadeoutStretchHor(),
                                            d.fadeoutStretchVer(), d.duckinStretchHor(), d.duckinStretchVer(),
                                            d.duckoutStretchHor(), d.duckoutStretchVer()})
                    EXPECT_TRUE(stretch >= -1.0f && stretch <= 1.0f) << what.toStdString() << " " << stretch;
                EXPECT_TRUE(d.duckDepth() >= 0.0f && d.duckDepth() <= 1.0f) << what.toStdString();
            }
        }
    }
    // The cutter's crossfades keep their own checks: what loads is a crossfade they allow.
    for (const char *field : {"RightLength", "LeftLength", "EqualPower", "Steep", "OffCenter"}) {
        for (const Value &v : values) {
            ASSERT_TRUE(rmtest::writeAll(path, QStringLiteral("<?xml version=\"1.0\"?><XFade><%1>%2</%1></XFade>")
                                                   .arg(field, v.text)
                                                   .toUtf8()));
            XFadeDoc x;
            // A refusal is accepted for every value here, even for a real number; just what loads
            // is held to XFadeDoc's own checks.
            if (loadXMLfromFile(x, "XFade", path) != 0)
                continue;
            EXPECT_TRUE(XFadeDoc::validLength(x.RightLength()) && XFadeDoc::validLength(x.LeftLength()) &&
                        XFadeDoc::validEqualPower(x.EqualPower()) && XFadeDoc::validSteep(x.Steep()) &&
                        XFadeDoc::validOffCenter(x.OffCenter()))
                << field << " " << v.text;
        }
    }
}

// A file that is not there gives FILE_OPEN. Broken XML, an empty file and a well-formed file with
// the wrong root all give XML_SYNTAX.
TEST_F(TemplateFolders, BrokenFilesGiveTheirCodes)
{
    struct Case {
        const char *name;
        const char *content; // null: no file
        int rc;
    };
    const Case cases[] = {
        {"missing.fade", nullptr, rc::FILE_OPEN},
        {"syntax.fade", "<fade><fadeinLen>3</fade>", rc::XML_SYNTAX},
        {"empty.fade", "", rc::XML_SYNTAX},
        {"wrongroot.fade", "<?xml version=\"1.0\"?><Duck><fadeinLen>3</fadeinLen></Duck>", rc::XML_SYNTAX},
    };
    for (const Case &c : cases) {
        // This tests the pointer, not the text: the empty string still creates an empty file, and
        // null alone leaves the file out.
        if (c.content)
            ASSERT_TRUE(rmtest::writeAll(S(c.name), c.content));
        TrackClipData data(nullptr, 0);
        EXPECT_EQ(loadXMLfromFile(data, "fade", S(c.name)), c.rc) << c.name;
    }
    TrackClipData data(nullptr, 0);
    // An empty name has its own code and is not reported as a file that could not be opened.
    EXPECT_EQ(loadXMLfromFile(data, "fade", QString()), rc::EMPTY_NAME);

    // Fields the file lacks keep the placement's defaults.
    ASSERT_TRUE(rmtest::writeAll(S("part.fade"), "<fade><fadeoutLen>960</fadeoutLen></fade>"));
    TrackClipData part(nullptr, 0);
    ASSERT_EQ(loadXMLfromFile(part, "fade", S("part.fade")), 0);
    EXPECT_FLOAT_EQ(part.fadeoutLen(), 960.0f);
    EXPECT_FLOAT_EQ(part.fadeinLen(), 1.0f);
    EXPECT_FLOAT_EQ(part.duckDepth(), 0.5f);

    // A folder that cannot be written.
    TrackClipData any(nullptr, 0);
    // The folder does not exist, and saving reports that instead of creating it.
    EXPECT_EQ(saveXMLtoFile(any, "fade", settings.path() + "/nofolder/x.fade"), rc::FILE_WRITE);
}

} // namespace
