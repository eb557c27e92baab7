// The new-project dialog's status line and buttons on temporary folders, its answer, and
// the project folder chooser's marks.

#include "TestUtil.h"

#include "basic/gui/ScriptedUserDialogs.h"
#include "dialogs/project/NewProjectDialog.h"
#include "dialogs/project/ProjectFolderChooser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Runs one NewProjectDialog against folders built afresh in a temporary directory for each test,
// and checks what its buttons, status line and answer make of them. The fixture creates the
// folders first and then hands the dialog a request through readSettings, so its first status
// already describes what is on disk. The tests type names, click buttons or replace the
// chooseFolder callback, and read the outcome from the widgets, projectPath or writeSettings.
// Message boxes are answered and recorded by the scripted dialogs, so an answer has to be queued
// before the click that asks.
class NewProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // absolutePath gives no trailing slash, so the expected strings can append "/neu" or "/"
        // themselves.
        base = QDir(tmp.path()).absolutePath();
        mk("neu");
        touch("neu/project.xml");
        touch("neu/arranger.xml");
        mk("leer");
        // Holds the same two files as "neu" but is not the request's own folder, so creating over
        // it stays disabled.
        mk("alt");
        touch("alt/project.xml");
        touch("alt/arranger.xml");
        mk("voll");
        touch("voll/notiz.txt");
        mk("halb");
        touch("halb/project.xml");
        touch("datei");
        // The trailing slash belongs to the request; the path field shows the folder without it,
        // while the status line and the answer keep it.
        request.dir = base + "/neu/";
        request.sampleRate = 48000;
        request.tracks = 6;
        dialog.readSettings(request);
    }
    // A failed ASSERT leaves only this helper. Called from SetUp, the rest of SetUp still runs,
    // but googletest then skips the test body.
    void mk(const QString &d) { ASSERT_TRUE(QDir(base).mkpath(d)); }
    void touch(const QString &f) { ASSERT_TRUE(rmtest::writeAll(base + "/" + f, "x")); }
    void type(const QString &name) { dialog.newProjectLineEdit->setEditText(name); }
    bool red() const
    {
        return dialog.newProjectLineEdit->lineEdit()->palette().color(QPalette::Text) == QColor(Qt::red);
    }

    rmtest::TempDir tmp;
    QString base;
    NewProjectRequest request;
    NewProjectDialog dialog;
    ScriptedUserDialogs dialogs;
    // Declared after the object it points to, so it is destroyed first and never holds a dangling
    // pointer.
    ScopedUserDialogs scope{&dialogs};
};

TEST_F(NewProject, TheStatusLineAndTheButtonsFollowTheTarget)
{
    // Red and create are independent: "a:b" is shown red because of the colon, yet can be created
    // because the path becomes "a_b".
    const struct {
        const char *name;
        bool create, open, openDefault, red;
        const char *status; // %1: the path
    } cases[] = {
        {"alt", false, true, true, false, "Das Verzeichnis %1 enthält bereits ein Projekt."},
        {"leer", true, false, false, false, "Das neue Projekt wird im Verzeichnis %1 angelegt."},
        {"frisch", true, false, false, false, "Das neue Projekt wird im Verzeichnis %1 angelegt."},
        {"voll", false, false, false, false, "Das Verzeichnis %1 existiert, enthält aber kein Projekt."},
        // "project.xml" without "arranger.xml" is no project here.
        {"halb", false, false, false, false, "Das Verzeichnis %1 existiert, enthält aber kein Projekt."},
        {"datei", false, false, false, false, "Eine Datei '%1' existiert bereits, daher kann kein Projekt angelegt werden."},
        {"a:b", true, false, false, true, "Das neue Projekt wird im Verzeichnis %1 angelegt."},
        {"x/y", true, false, false, true, "Das neue Projekt wird im Verzeichnis %1 angelegt."},
    };
    // The settings' own folder may be re-created although it holds a project; Return opens it.
    EXPECT_EQ(dialog.pathLineEdit->text(), base + "/neu");
    // With an empty name the target is the path field's folder itself, here the project of the
    // request.
    EXPECT_EQ(dialog.newProjectLineEdit->currentText(), "");
    EXPECT_TRUE(dialog.buttonOk->isEnabled());
    EXPECT_TRUE(dialog.buttonOpen->isEnabled());
    EXPECT_TRUE(dialog.buttonOpen->isDefault());
    EXPECT_FALSE(dialog.buttonOk->isDefault());
    EXPECT_EQ(dialog.statusLine->text(),
              QString("Das Verzeichnis %1 enthält bereits ein Projekt, mit \"Erzeugen\" wird dies gelöscht.").arg(base + "/neu/"));

    // The other names inside the temporary folder.
    dialog.chooseFolder = [this](const QString &) { return base; };
    // The chosen folder holds no project, so it replaces "neu" as the parent and the names below
    // are resolved against the temporary folder.
    dialog.searchNewProjectPressed();
    for (const auto &c : cases) {
        type(QString::fromUtf8(c.name));
        const QString path = dialog.projectPath(true);
        EXPECT_EQ(dialog.buttonOk->isEnabled(), c.create) << c.name;
        EXPECT_EQ(dialog.buttonOpen->isEnabled(), c.open) << c.name;
        EXPECT_EQ(dialog.buttonOpen->isDefault(), c.openDefault) << c.name;
        // For "voll" both buttons are disabled, and neither may be the default: create is false,
        // so this expects false just as the line before does.
        EXPECT_EQ(dialog.buttonOk->isDefault(), c.create && !c.openDefault) << c.name;
        EXPECT_EQ(red(), c.red) << c.name;
        EXPECT_EQ(dialog.statusLine->text(), QString::fromUtf8(c.status).arg(path)) << c.name;
    }
    // Bad characters are replaced in the path; the project stays in the shown folder.
    type("a:b");
    EXPECT_EQ(dialog.projectPath(true), base + "/a_b/");
    type("x/y");
    EXPECT_EQ(dialog.projectPath(true), base + "/x_y/");

    // A name no folder can have: red and nothing to create.
    for (const QString &bad : {QString(300, 'n'), QStringLiteral("   ")}) {
        // 300 characters exceed the 255 that common file systems allow for one name; the three
        // blanks cover a text that is not empty but names nothing.
        type(bad);
        EXPECT_TRUE(red());
        EXPECT_FALSE(dialog.buttonOk->isEnabled());
    }
}

TEST_F(NewProject, CreatingOverAProjectAsksFirst)
{
    type("");
    // Index 1 is "&Nein". The answer is queued first because the box is asked and answered inside
    // click().
    dialogs.answerButton(1);
    dialog.buttonOk->click();
    // A dialog's result starts at 0 and Accepted is 1, so 0 shows that the refusal did not accept
    // the dialog.
    EXPECT_EQ(dialog.result(), 0);
    const auto asked = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message.text,
              QString("Das Verzeichnis %1 enthält bereits ein Projekt. Soll es gelöscht werden?").arg(base + "/neu/"));
    EXPECT_EQ(asked[0].message.buttons, (QStringList{"&Ja", "&Nein"}));
    // The default is the No button, so pressing Return at the question deletes nothing.
    EXPECT_EQ(asked[0].message.defaultButton, 1);

    dialogs.answerButton(0);
    dialog.buttonOk->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    NewProjectRequest answer;
    dialog.writeSettings(answer);
    EXPECT_FALSE(answer.openExisting);
    EXPECT_EQ(answer.dir, base + "/neu/");

    // Opening asks nothing.
    dialog.buttonOpen->click();
    dialog.writeSettings(answer);
    EXPECT_TRUE(answer.openExisting);
    // One box came from the refused and one from the confirmed creation; a third would mean that
    // opening asked too.
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 2u);
}

TEST_F(NewProject, TheAnswerAndTheRates)
{
    type("leer");
    // The check box works inverted: checked, it comes back as showDialog == false.
    dialog.newProjectDialog->setChecked(true);
    dialog.newTracksEdit->setValue(9);
    NewProjectRequest answer;
    dialog.writeSettings(answer);
    EXPECT_EQ(answer.dir, base + "/neu/leer/");
    EXPECT_EQ(answer.tracks, 9);
    EXPECT_EQ(answer.sampleRate, 48000);
    EXPECT_FALSE(answer.showDialog);
    EXPECT_FALSE(answer.useReference);

    // A device that serves 44.1 and 48 kHz only: the wanted 96 kHz falls back to 44.1.
    NewProjectRequest narrow = request;
    narrow.sampleRate = 96000;
    narrow.supportedRates = {44100, 48000};
    narrow.useReference = true;
    // The reference is wanted but not available, so the wish is dropped and the choice falls to
    // noReferenceProjectRB.
    narrow.referenceAvailable = false;
    dialog.readSettings(narrow);
    EXPECT_TRUE(dialog.radioButton44->isChecked());
    EXPECT_FALSE(dialog.radioButton96->isEnabled());
    EXPECT_FALSE(dialog.radioButton88->isEnabled());
    EXPECT_FALSE(dialog.referenceProjectRB->isEnabled());
    EXPECT_TRUE(dialog.noReferenceProjectRB->isChecked());
    // None served: 44.1 stays chosen although disabled.
    narrow.supportedRates = {};
    dialog.readSettings(narrow);
    EXPECT_TRUE(dialog.radioButton44->isChecked());
    EXPECT_FALSE(dialog.radioButton44->isEnabled());

    // With a reference project the copy disables rate and tracks.
    narrow.referenceAvailable = true;
    narrow.referencePath = base + "/voll";
    dialog.readSettings(narrow);
    EXPECT_TRUE(dialog.referenceProjectRB->isChecked());
    EXPECT_FALSE(dialog.projectPropertyFrame->isEnabled());
    EXPECT_EQ(dialog.referenceProjectLineEdit->text(), base + "/voll");
    dialog.writeSettings(answer);
    EXPECT_TRUE(answer.useReference);
}

TEST_F(NewProject, ChoosingAProjectFolderOffersToOpenIt)
{
    type("leer");
    // The chooser starts at the path field's folder, without the typed "leer". Since the answer is
    // itself a project, that name must be cleared, or the target would stay "neu/leer".
    dialog.chooseFolder = [this](const QString &start) {
        EXPECT_EQ(start, base + "/neu");
        return base + "/neu";
    };
    dialog.searchNewProjectPressed();
    EXPECT_EQ(dialog.newProjectLineEdit->currentText(), "");
    EXPECT_TRUE(dialog.buttonOpen->isEnabled());
    // A plain folder becomes the parent folder; the name stays.
    type("frisch");
    // "voll" contains a file but no project, so only the parent changes and "frisch" is appended
    // to it.
    dialog.chooseFolder = [this](const QString &) { return base + "/voll"; };
    dialog.searchNewProjectPressed();
    EXPECT_EQ(dialog.pathLineEdit->text(), base + "/voll");
    EXPECT_EQ(dialog.projectPath(true), base + "/voll/frisch/");
    // Cancelled: nothing changes.
    dialog.chooseFolder = [](const QString &) { return QString(); };
    dialog.searchNewProjectPressed();
    EXPECT_EQ(dialog.pathLineEdit->text(), base + "/voll");
}

TEST_F(NewProject, TheFolderChooserMarksFoldersByMode)
{
    mk("arr2");
    touch("arr2/a.arr");
    touch("arr2/b.arr");
    mk("arr1");
    touch("arr1/a.arr");
    mk("log");
    touch("log/project.xml.log");
    // Mode 0 takes an existing folder. Mode 1 accepts a lone "project.xml" or "project.xml.log",
    // so "halb" counts here though the dialog calls it no project. Mode 2 needs a single .arr
    // file: "arr1" has one, "arr2" two, "neu" none.
    const struct {
        const char *dir;
        int mode;
        bool counts;
    } cases[] = {{"leer", 0, true}, {"fehlt", 0, false}, {"halb", 1, true}, {"log", 1, true}, {"leer", 1, false},
                 {"arr1", 2, true}, {"arr2", 2, false}, {"neu", 2, false}};
    for (const auto &c : cases)
        EXPECT_EQ(ProjectFolderDialog::folderCounts(base + "/" + c.dir, c.mode), c.counts) << c.dir << c.mode;

    ProjectFolderDialog chooser(nullptr, base, "Import", 2, {}, {});
    EXPECT_EQ(chooser.windowTitle(), "Import");
    // Two .arr files do not count in mode 2, so the button is disabled and its text differs from
    // the one for "arr1".
    chooser.showFolder(base + "/arr2");
    EXPECT_EQ(chooser.acceptText(), "Anlegen");
    EXPECT_FALSE(chooser.acceptEnabled());
    EXPECT_EQ(chooser.statusLabel()->text(), QString("In %1 existiert kein Projekt").arg(base + "/arr2"));
    chooser.showFolder(base + "/arr1");
    EXPECT_EQ(chooser.acceptText(), "Öffnen");
    EXPECT_TRUE(chooser.acceptEnabled());
    EXPECT_EQ(chooser.statusLabel()->text(), QString("Projekt %1").arg(base + "/arr1"));

    // Run through the user dialogs, a cancelled chooser answers a null string.
    EXPECT_TRUE(chooseProjectFolder(base, nullptr, QString(), 1).isNull());
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog).at(0).caption, "Verzeichnis wählen");
}

} // namespace
