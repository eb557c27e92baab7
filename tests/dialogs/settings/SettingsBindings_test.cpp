// The key, MIDI and colour pages of the settings dialog: conflicts, capture, files, the
// clipboard table, and the colour working copy with its preview.

#include "dialogs/settings/SettingsDialog.h"

#include "FakeSoundCards.h"
#include "SettingsFakes.h"
#include "basic/AudioDevices.h"
#include "TestUtil.h"
#include "basic/gui/ScriptedUserDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives one SettingsDialog through its widgets and checks its key, MIDI and colour pages without
// real devices or visible message boxes. SetUp fills fake values and hands them to the dialog,
// which works on its own lists and colour scheme; the tests change those by clicks, and
// writeSettings carries them back. A fake host supplies folders, default colours and incoming MIDI
// messages and counts previews, while the scripted dialogs answer file choices and record
// messages. The fake sound cards are installed globally, so they must be in place before the
// dialog is built and stay until it is gone.
class BindingPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        setAudioDeviceInfo(&cards);
        host.dir = dir.path();
        // An empty key is a command without a binding. "Ctrl+T" is held twice from the start, by
        // "Arranger" and by "Cutter", which do not conflict with each other.
        for (auto [module, command, key] : {std::tuple{"Allgemein", "Speichern", "Ctrl+S"}, std::tuple{"Aufnahme", "Start", ""},
                                            std::tuple{"Arranger", "Schneiden", ""}, std::tuple{"Arranger", "Teilen", "Ctrl+T"},
                                            std::tuple{"Cutter", "Teilen", "Ctrl+T"}, std::tuple{"Cutter", "Zoom", "Ctrl+Z"}})
            values.keys.set(module, command, key);
        values.midi.set("Arranger", "Spur 1 Lautstärke", "B0 07");
        values.midi.set("Arranger", "Spur 2 Lautstärke", "");
        values.midi.set("Allgemein", "Abspielen", "90 3C");
        values.scheme = host.defaultColors();
        dialog = std::make_unique<SettingsDialog>(nullptr, "settings", false, Qt::WindowFlags(), &host);
        dialog->readSettings(values);
        dialog->readAudioSettings(values);
    }

    void TearDown() override
    {
        // The dialog goes first, while the sound cards are still installed. Afterwards the global
        // pointer is cleared, because the cards die with the fixture.
        dialog.reset();
        setAudioDeviceInfo(nullptr);
    }

    void selectRow(QTreeWidget *list, const QString &text)
    {
        const auto rows = list->findItems(text, Qt::MatchExactly, 0);
        // Guards first() against an empty result. A failure leaves only this helper, so the
        // calling test goes on with its old selection.
        ASSERT_EQ(rows.size(), 1) << text.toStdString();
        list->setCurrentItem(rows.first());
    }
    QString keyOf(const char *module, const char *command) const
    {
        // The result of find is used unchecked, so the pair has to be one that SetUp entered.
        return dialog->hotKeys().find(module, command)->Key();
    }

    rmtest::TempDir dir;
    rmtest::FakeSoundCards cards{{{"Karte", 2, 2}}};
    FakeHost host;
    FakeValues values;
    ScriptedUserDialogs answers;
    ScopedUserDialogs scripted{&answers};
    std::unique_ptr<SettingsDialog> dialog;
};

TEST_F(BindingPages, KeyConflictsFollowTheModules)
{
    struct Case {
        const char *module;
        const char *command;
        const char *key;
        const char *conflict; // "module: command", or "" for none
    };
    // A key conflicts within its own module and between "Allgemein" and "Arranger" or "Cutter",
    // but "Aufnahme" may share "Ctrl+S" with "Allgemein". In the last row "Arranger: Teilen" also
    // holds "Ctrl+T" and was entered earlier, yet the conflict is the one in the same module.
    const Case cases[] = {
        {"Aufnahme", "Start", "Ctrl+S", ""},
        {"Arranger", "Schneiden", "Ctrl+S", "Allgemein: Speichern"},
        {"Arranger", "Schneiden", "Ctrl+Z", ""},
        {"Allgemein", "Speichern", "Ctrl+Z", "Cutter: Zoom"},
        {"Cutter", "Zoom", "Ctrl+T", "Cutter: Teilen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.module) + ": " + c.command + " " + c.key);
        const HotKey *binding = dialog->hotKeys().find(c.module, c.command);
        const HotKey *conflict = dialog->findKeyConflict(binding, QString::fromLatin1(c.key));
        EXPECT_EQ(conflict ? SettingsDialog::keyBindingText(*conflict) : QString(), QString::fromUtf8(c.conflict));
    }
}

TEST_F(BindingPages, CaptureAndAssignAKey)
{
    // Given the command "Arranger: Schneiden" chosen and the capture label focused
    dialog->show();
    dialog->activateWindow();
    // A widget reports focus only in the active window, so without this wait the focus check below
    // could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    selectRow(dialog->CommandlistBox, "Arranger: Schneiden");
    dialog->NewKeyText->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->NewKeyText->hasFocus(); }));

    // Tab is captured instead of moving the focus.
    QTest::keyClick(dialog->NewKeyText, Qt::Key_Tab);
    EXPECT_EQ(dialog->NewKeyText->text(), "Tab");
    EXPECT_TRUE(dialog->NewKeyText->hasFocus());
    EXPECT_EQ(dialog->AssignedCommandBtn->text(), "Kein Kommando im Konflikt");

    // A key of "Allgemein" is shown as the conflict and loses its key on assigning.
    QTest::keyClick(dialog->NewKeyText, Qt::Key_S, Qt::ControlModifier);
    // The label shows the key in the platform's notation, while the list stores the portable form
    // "Ctrl+S"; on some systems the two differ.
    EXPECT_EQ(dialog->NewKeyText->text(), QKeySequence("Ctrl+S").toString(QKeySequence::NativeText));
    EXPECT_EQ(dialog->AssignedCommandBtn->text(), "Allgemein: Speichern");
    dialog->AssignKeyBtn->click();
    EXPECT_EQ(keyOf("Arranger", "Schneiden"), "Ctrl+S");
    EXPECT_EQ(keyOf("Allgemein", "Speichern"), "");
    EXPECT_EQ(dialog->CommandlistBox->findItems("Allgemein: Speichern", Qt::MatchExactly)[0]->text(1), "");
    EXPECT_EQ(dialog->KeylistBox->item(0)->text(), QKeySequence("Ctrl+S").toString(QKeySequence::NativeText));
    // Assigning empties the capture. The step further down that clears a key by assigning again
    // relies on this.
    EXPECT_TRUE(dialog->NewKeyText->text().isEmpty());

    // A key two others hold is taken from both.
    dialog->hotKeys().find("Arranger", "Teilen")->setKeyNormalized("Ctrl+T");
    // A command of "Allgemein" conflicts with both modules that hold "Ctrl+T", so one assignment
    // has to clear two bindings, though the button has room for only one name.
    selectRow(dialog->CommandlistBox, "Allgemein: Speichern");
    dialog->NewKeyText->setFocus();
    QTest::keyClick(dialog->NewKeyText, Qt::Key_T, Qt::ControlModifier);
    dialog->AssignKeyBtn->click();
    EXPECT_EQ(keyOf("Allgemein", "Speichern"), "Ctrl+T");
    EXPECT_EQ(keyOf("Arranger", "Teilen"), "");
    EXPECT_EQ(keyOf("Cutter", "Teilen"), "");

    // Assigning an empty capture clears the command's key.
    dialog->AssignKeyBtn->click();
    EXPECT_EQ(keyOf("Allgemein", "Speichern"), "");

    // The conflict button jumps to its row.
    selectRow(dialog->CommandlistBox, "Cutter: Teilen");
    // The jump goes by the button's text, so setting the text by hand is enough and no conflict
    // has to be produced first.
    dialog->AssignedCommandBtn->setText("Cutter: Zoom");
    dialog->AssignedCommandBtn->click();
    EXPECT_EQ(dialog->CommandlistBox->currentItem()->text(0), "Cutter: Zoom");

    // Nothing reaches the settings before OK.
    EXPECT_EQ(values.keys.find("Allgemein", "Speichern")->Key(), "Ctrl+S");
    dialog->writeSettings(values);
    EXPECT_EQ(values.keys.find("Allgemein", "Speichern")->Key(), "");
    EXPECT_EQ(values.keys.find("Arranger", "Schneiden")->Key(), "Ctrl+S");
}

TEST_F(BindingPages, LearningAMidiMessage)
{
    selectRow(dialog->MIDICommandlistBox, "Arranger: Spur 2 Lautstärke");
    // The host reports the same message twice: with its value byte for display, and without it for
    // the binding. Storing "90 3C" keeps the binding independent of the value 7F.
    host.lastWithValue = "90 3C 7F";
    host.lastMessage = "90 3C";
    // Called directly, so the test picks up the message without waiting.
    dialog->timeout();
    EXPECT_EQ(dialog->MIDINewKeyText->text(), "90 3C 7F");
    // The conflict is found through the short form: "Abspielen" holds "90 3C", which the full text
    // "90 3C 7F" would not equal.
    EXPECT_EQ(dialog->MIDIAssignedCommandBtn->text(), "Allgemein: Abspielen");
    dialog->MIDINewKeyText->clear();
    dialog->MIDIAssignKeyBtn->click();
    EXPECT_EQ(dialog->midiKeys().find("Arranger", "Spur 2 Lautstärke")->Key(), "90 3C") << "the last message, not the label";
    EXPECT_EQ(dialog->midiKeys().find("Allgemein", "Abspielen")->Key(), "");

    dialog->MIDIUnassignKeyBtn->click();
    EXPECT_EQ(dialog->midiKeys().find("Arranger", "Spur 2 Lautstärke")->Key(), "");
    EXPECT_EQ(dialog->MIDIKeylistBox->count(), 0);
}

TEST_F(BindingPages, ExportAndImportGiveTheSameLists)
{
    // A name without an extension gets ".keys" or ".midi" according to the page; "liste.txt" keeps
    // the one it has.
    struct Case {
        bool midi;
        const char *answer;
        const char *written;
    };
    for (const Case &c : {Case{false, "belegung", "belegung.keys"}, Case{true, "belegung", "belegung.midi"},
                          Case{false, "liste.txt", "liste.txt"}}) {
        SCOPED_TRACE(c.written);
        // A reference to the dialog's working list, so the loops below see what the import
        // changes.
        HotKeyList &list = c.midi ? dialog->midiKeys() : dialog->hotKeys();
        answers.answerPath(dir.file(c.answer));
        (c.midi ? dialog->MIDIkeysExportButton : dialog->keysExportButton)->click();
        const QString file = dir.file(c.written);
        ASSERT_TRUE(QFileInfo::exists(file));
        // Checks only that the file is well-formed XML. The program xmllint has to be installed:
        // if it cannot be started, execute returns -2 and the check fails.
        EXPECT_EQ(QProcess::execute("xmllint", {"--noout", file}), 0);

        QStringList before;
        for (int i = 0; i < list.count(); ++i)
            before << list.at(i)->Module() + "|" + list.at(i)->Command() + "|" + list.at(i)->Key();
        // Overwrites every binding, also the empty ones, so the lists can match again only if the
        // import restored each key, including the commands that had none.
        for (int i = 0; i < list.count(); ++i)
            list.at(i)->setKey("F12");
        answers.answerPath(file);
        (c.midi ? dialog->MIDIkeysImportButton : dialog->keysImportButton)->click();
        QStringList after;
        for (int i = 0; i < list.count(); ++i)
            after << list.at(i)->Module() + "|" + list.at(i)->Command() + "|" + list.at(i)->Key();
        EXPECT_EQ(after, before);
    }
}

TEST_F(BindingPages, ACorruptBindingFileIsReportedAndTheListStays)
{
    // Three kinds of damage: XML that breaks off, well-formed XML with another root element, and
    // plain bytes. The last needs its length of 4 given, since the array would otherwise end
    // before the zero byte.
    for (const QByteArray &content : {QByteArray("<Keyboard><Key><Module>Arr"), QByteArray("<Farben/>"), QByteArray("\x01\x02\xff\x00", 4)}) {
        const QString file = dir.file("kaputt.keys");
        ASSERT_TRUE(rmtest::writeAll(file, content));
        // Drops the boxes recorded in the round before, so that exactly one is expected each time.
        answers.clear();
        answers.answerPath(file);
        dialog->keysImportButton->click();
        const auto boxes = answers.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message.title, "Tastaturbelegung importieren");
        EXPECT_EQ(boxes[0].message.text, "Fehler beim Importieren der Datei " + file + ".");
        EXPECT_EQ(boxes[0].message.buttons, QStringList({"Abbruch"}));
        // A half-done import would leave the tree and the list with different numbers of entries.
        EXPECT_EQ(dialog->CommandlistBox->topLevelItemCount(), dialog->hotKeys().count());
    }
}

TEST_F(BindingPages, TheClipboardTable)
{
    answers.clear();
    dialog->keysToClipboardButton->click();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QString("Modul").leftJustified(12) + " " + QString("Kommando").leftJustified(40) + " Taste");
    EXPECT_EQ(lines[1], QString(64, '-'));
    // "Allgemein" has 9 letters and is padded with 3 blanks to 12, then one blank separates the
    // columns. The key appears in the platform's notation, as on the page.
    EXPECT_EQ(lines[2], QString("Allgemein").leftJustified(12) + " " + QString("Speichern").leftJustified(40) + " " +
                            QKeySequence("Ctrl+S").toString(QKeySequence::NativeText));
    const auto boxes = answers.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.title, "Tastaturbelegung");
    EXPECT_TRUE(dialog->midiClipboardText().startsWith(QString("Modul").leftJustified(12) + " " +
                                                       QString("Kommando").leftJustified(40) + " MIDI-Nachricht\n"));
}

// ---- colours ----

TEST_F(BindingPages, ColourNumbersAndTheTriangle)
{
    const int before = host.previews;
    dialog->colorList->setCurrentRow(12);
    EXPECT_EQ(host.previews, before) << "choosing a colour previews nothing";
    EXPECT_EQ(dialog->colorPatternStack->currentIndex(), 0);
    dialog->alphaEdit->setValue(128);
    const QColor edited = dialog->workingColors().colors[12];
    // The fake default of colour 12 is (12, 24, 36). With alpha 128 the value in the order alpha,
    // red, green, blue is 0x800C1824.
    EXPECT_EQ(edited.rgba(), (128u << 24) | (12u << 16) | (24u << 8) | 36u) << "only the alpha changes, in the top byte";
    EXPECT_EQ(host.previews, before + 1);
    EXPECT_EQ(host.previewed.colors[12], edited);

    // The colour passed in is opaque, with alpha 255, but only its red, green and blue are taken:
    // the result is 0x80010203.
    dialog->colorChanged(QColor(1, 2, 3));
    EXPECT_EQ(dialog->workingColors().colors[12].rgba(), (128u << 24) | 0x010203u) << "the triangle keeps the alpha";

    // Resetting one colour leaves the others and the picture.
    dialog->colorList->setCurrentRow(13);
    dialog->redEdit->setValue(200);
    dialog->colorList->setCurrentRow(12);
    dialog->resetOneColor->click();
    EXPECT_EQ(dialog->workingColors().colors[12], QColor(12, 24, 36));
    EXPECT_EQ(dialog->workingColors().colors[13].red(), 200);

    dialog->colorList->setCurrentRow(55);
    EXPECT_EQ(dialog->colorPatternStack->currentIndex(), 1);
}

TEST_F(BindingPages, APictureThatIsNoImageChangesNothing)
{
    const QString file = dir.file("kein Bild.png");
    ASSERT_TRUE(rmtest::writeAll(file, "kein Bild"));
    // A copy, taken before the failing choice, so the whole scheme can be compared and not just
    // the picture.
    const ColorScheme before = dialog->workingColors();
    const int previews = host.previews;
    // Replaces the file chooser, so no dialog opens. The lambda holds references to local
    // variables and is called only while this test runs.
    dialog->choosePictureFiles = [&](QWidget *parent) {
        EXPECT_EQ(parent, dialog.get());
        return QStringList{file};
    };
    dialog->choosePattern();
    const auto boxes = answers.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.title, "Hintergrundmuster auswählen");
    EXPECT_EQ(boxes[0].message.text, "Fehler beim Laden der Datei " + file + ". Dateiformat nicht unterstützt.");
    EXPECT_EQ(dialog->workingColors(), before);
    // The count is unchanged too: a rejected picture must not even cause a preview of the old
    // scheme.
    EXPECT_EQ(host.previews, previews);

    dialog->clearPattern();
    EXPECT_TRUE(dialog->workingColors().backgroundImage.isEmpty());
    dialog->resetAllColors->click();
    EXPECT_EQ(dialog->workingColors(), host.defaultColors());
}

} // namespace

namespace {

// The arranger names its per-track MIDI commands with a number between German words; the
// MIDI page shows them in the language of the user interface.
TEST(MidiCommandText, TheArrangersTrackCommandsReadInTheLanguageOfTheTexts)
{
    // The number has to survive with one digit and with two. "Aufnahmelautstärke" begins with
    // "Aufnahme", so matching only the start of the word would give "Recording" instead of
    // "Recording volume".
    const struct {
        const char *stored;
        const char *english;
    } cases[] = {
        {"Spur 3: Lautstärke", "Track 3: Volume"},
        {"Spur 3: Aufnahmelautstärke", "Track 3: Recording volume"},
        {"Spur 12: Aufnahme", "Track 12: Recording"},
        {"Spur 1: Stumm", "Track 1: Mute"},
        {"Spur 16: Balance", "Track 16: Balance"},
    };
    // Runs before a translator is installed, when the German source texts are their own result.
    for (const auto &c : cases)
        EXPECT_EQ(SettingsDialog::translateMidiCommand(QString::fromUtf8(c.stored)), QString::fromUtf8(c.stored))
            << "German stays as stored";
    QTranslator english;
    // Without the language file the second loop would compare German with English, so the test
    // stops here if loading fails.
    ASSERT_TRUE(english.load(rmtest::binDir() + "/language_en.qm"));
    QCoreApplication::installTranslator(&english);
    for (const auto &c : cases)
        EXPECT_EQ(SettingsDialog::translateMidiCommand(QString::fromUtf8(c.stored)), QString::fromUtf8(c.english))
            << c.stored;
    // Translators apply to the whole application, so this one is removed for the tests that
    // follow. The loop uses EXPECT, so a mismatch does not skip the removal.
    QCoreApplication::removeTranslator(&english);
}

} // namespace
