// The effect window on the offscreen platform: header, programs and their names, preset and
// bank files with their failures, bypass through the rack, and closing.

#include "FxRackFixture.h"
#include "VST/host/CEffect.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace fxracktest;

namespace {

// Adds to RackTest the helpers that let a test compare the plug-in's own program names with the
// items of the window's box, and that play a user's typing and menu choices.
class FxWindow : public RackTest {
protected:
    // Reads the names from the plug-in by index instead of selecting each program, so a test can
    // call it between two steps without disturbing the current program. Slot 0 must hold a
    // plug-in, since the pointer is used directly.
    QStringList programNames()
    {
        QStringList names;
        CEffect *fx = slot(0)->Effect();
        for (int i = 0; i < fx->NumPrograms(); ++i) {
            QByteArray name;
            fx->EffGetProgramNameIndexed(-1, i, name);
            names << QString::fromUtf8(name);
        }
        return names;
    }
    QStringList boxItems(FXWindow *w)
    {
        QStringList items;
        for (int i = 0; i < w->presetSelectBox->count(); ++i)
            items << w->presetSelectBox->itemText(i);
        return items;
    }
    // The user types text into the program box (as the line edit reports typing).
    void type(FXWindow *w, const QString &text)
    {
        // QLineEdit::setText() emits textChanged but not textEdited, so the signal that stands for
        // a user's typing has to be emitted by hand.
        w->presetSelectBox->lineEdit()->setText(text);
        emit w->presetSelectBox->lineEdit()->textEdited(text);
    }
    // Plays the preset menu: item id, then the file chosen.
    void presetMenu(FXWindow *w, int id, const QString &path)
    {
        // Both answers are queued before the click, because the menu and the chooser ask for them
        // while click() is still running. The ids are 0 load preset, 1 save preset, 2 load bank
        // and 3 save bank; an empty path plays a cancelled chooser.
        dialogs.answerMenu(id).answerPath(path);
        w->presetFileMenu->click();
    }
    // Googletest builds a new fixture object for each test, so files written by one test are not
    // seen by the next.
    rmtest::TempDir dir;
};

} // namespace

TEST_F(FxWindow, AnEmptySlotGivesAHeaderSizedWindowWithoutPresetMenu)
{
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(form->fxEdit[0]->isChecked());
    EXPECT_EQ(form->fxEdit[0]->pixmapState(), 1);
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(w->parentWidget(), form);
    // With a frame of 0 x 0 only the header is left to give the window its size.
    EXPECT_EQ(w->size(), QSize(w->headerMinimumWidth(), w->headerHeight()));
    EXPECT_LE(w->headerHeight(), 24);
    EXPECT_EQ(w->fxFrame->size(), QSize(0, 0));
    EXPECT_EQ(w->fxSelectButton->text(), "kein Effekt");
    EXPECT_TRUE(w->fxSelectButton->font().italic());
    EXPECT_EQ(w->presetSelectBox->count(), 0);

    w->presetFileMenu->click();
    EXPECT_TRUE(dialogs.calls().empty()) << "without a plug-in the preset button does nothing";

    // Opening again raises the same window
    form->fxEdit[0]->setChecked(false);
    // The control has to drop its pointer as soon as the button is unchecked; no deferred deletes
    // are delivered before this check.
    EXPECT_EQ(control.windowControl(0)->window(), nullptr);
    EXPECT_FALSE(form->fxEdit[0]->isChecked());
}

TEST_F(FxWindow, OffscreenThePluginEditorStaysClosed)
{
    put(0, "editor");
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(control.windowControl(0)->editorOpen());
    EXPECT_EQ(w->size(), QSize(w->headerMinimumWidth(), w->headerHeight()));
    // The title counts slots from 1, so slot 0 appears as Insert 1, followed by the effect's name.
    EXPECT_EQ(w->windowTitle(), "Master Insert 1: editor");
}

TEST_F(FxWindow, ProgramsAreListedSelectedAndRenamedByTyping)
{
    put(0, "gain");
    // Program 1 is selected before the window opens, so a box that simply started at its first
    // item would fail the index check below.
    slot(0)->Effect()->EffSetProgram(1);
    const QStringList before = programNames();
    ASSERT_EQ(before, (QStringList{"Leise", "Mittel", "Laut"}));

    // Filling the box renames nothing
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(boxItems(w), before);
    EXPECT_EQ(w->presetSelectBox->currentIndex(), 1);
    EXPECT_EQ(programNames(), before);

    // Choosing a program switches the plug-in and renames nothing
    w->presetSelectBox->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    emit w->presetSelectBox->activated(2);
    EXPECT_EQ(slot(0)->Effect()->EffGetProgram(), 2);
    EXPECT_EQ(programNames(), before);
    EXPECT_EQ(boxItems(w), before);

    // Typing renames the current program and its item, never beyond 23 bytes
    struct Case {
        // All cases run on program 2, each replacing the name left by the one before. The umlaut
        // case has 13 letters of 2 bytes, 26 in all; byte 23 would be half of the twelfth letter,
        // so 11 letters or 22 bytes are stored. The literal with the control character is split in
        // two because "\x01c" would be read as a single escape.
        QString typed;
        QByteArray stored;
    } cases[] = {
        {"Neu", "Neu"},
        {QString(40, 'x'), QByteArray(23, 'x')},
        {QString(200, 'y'), QByteArray(23, 'y')},
        {QString::fromUtf8("ÄÖÜäöüßÄÖÜäöü"), QString::fromUtf8("ÄÖÜäöüßÄÖÜä").toUtf8()},
        {QString::fromUtf8("a\tb\x01" "c"), QByteArray("a\tb\x01" "c")},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type(w, c.typed);
        EXPECT_EQ(slot(0)->Effect()->EffGetProgramName(), c.stored);
        EXPECT_LE(slot(0)->Effect()->EffGetProgramName().size(), 23);
        EXPECT_EQ(w->presetSelectBox->count(), 3) << "no item is added";
        // The item must show the stored name, not the typed one: 40 typed letters leave 23 in the
        // list as well.
        EXPECT_EQ(w->presetSelectBox->itemText(2), QString::fromUtf8(c.stored));
        // An empty name stays empty in the plug-in and in the box, while the slot's own list
        // reports it as "not set".
        EXPECT_EQ(slot(0)->ProgramNames().at(2), c.stored.isEmpty() ? "not set" : QString::fromUtf8(c.stored));
        EXPECT_EQ(programNames().mid(0, 2), before.mid(0, 2)) << "the other programs keep their names";
    }
}

// Tests the cutting rule directly, without a window or a plug-in, so the limits can be checked to
// the byte.
TEST_F(FxWindow, TheProgramNameRuleCutsBetweenCharacters)
{
    // The euro sign takes 3 bytes in UTF-8. After 22 letters it would end at byte 25, so it is
    // dropped whole and 22 bytes remain; after 20 letters it ends exactly at 23 and stays.
    struct Case {
        QString text;
        int bytes;
    } cases[] = {
        {QString(23, 'a'), 23},
        {QString(24, 'a'), 23},
        {QString::fromUtf8("ÄÖÜäöüßÄÖÜäöü"), 22},
        {QString(22, 'a') + QString::fromUtf8("€"), 22},
        {QString(20, 'a') + QString::fromUtf8("€"), 23},
        {QString(), 0},
    };
    for (const Case &c : cases) {
        const QByteArray b = FXWindowControl::programNameBytes(c.text);
        EXPECT_EQ(b.size(), c.bytes) << c.text.toStdString();
        // The result has to be a plain prefix of the text: bytes are cut off at the end, none are
        // replaced.
        EXPECT_TRUE(c.text.toUtf8().startsWith(b));
        // A character cut in half would decode to the replacement character and encode back to
        // different bytes, so this round trip finds a bad cut.
        EXPECT_EQ(QString::fromUtf8(b).toUtf8(), b) << "valid UTF-8";
    }
}

TEST_F(FxWindow, PresetsAndBanksRoundTripWithTheirExtensions)
{
    put(0, "chunk");
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);

    // An extension is added only when the chosen name has none. "mit.bin" is kept, and so is
    // "bank2.fxp", although it is a bank and its extension is the one for presets.
    struct Case {
        int id;
        QString chosen;
        QString written;
    } cases[] = {
        {1, dir.file("ohne"), dir.file("ohne.fxp")},
        {1, dir.file("mit.bin"), dir.file("mit.bin")},
        {3, dir.file("bank"), dir.file("bank.fxb")},
        {3, dir.file("bank2.fxp"), dir.file("bank2.fxp")},
    };
    for (const Case &c : cases) {
        presetMenu(w, c.id, c.chosen);
        EXPECT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
        EXPECT_EQ(control.lastPresetDir(), dir.path());
    }
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 0u);
    const auto saves = dialogs.callsOf(ScriptedUserDialogs::CallKind::SaveFile);
    // The saves are recorded in the order of the cases, so 0 and 1 are presets, 2 and 3 are banks.
    ASSERT_EQ(saves.size(), 4u);
    EXPECT_EQ(saves[0].caption, "neue Presetdatei wählen");
    EXPECT_EQ(saves[0].filter, "Preset (*.fxp)");
    EXPECT_EQ(saves[2].caption, "neue Bankdatei wählen");
    EXPECT_EQ(saves[2].filter, "Bank (*.fxb)");

    // The chunk preset carries the chunk form
    const QByteArray preset = rmtest::readAll(dir.file("ohne.fxp"));
    // The form id occupies bytes 8 to 11, so the file needs at least 12 bytes before it can be
    // compared.
    ASSERT_GE(preset.size(), 12);
    EXPECT_EQ(preset.left(4), "CcnK");
    EXPECT_EQ(preset.mid(8, 4), "FPCh");

    // Reloaded after a change, it brings name and state back
    const QByteArray state = slot(0)->stateChunk(true);
    const QByteArray name = slot(0)->Effect()->EffGetProgramName();
    type(w, "Anders");
    slot(0)->applyStateChunk(QByteArray("0.9;0.9;0.9;"));
    presetMenu(w, 0, dir.file("ohne.fxp"));
    EXPECT_EQ(slot(0)->Effect()->EffGetProgramName(), name);
    EXPECT_EQ(slot(0)->stateChunk(true), state);
    const auto opens = dialogs.callsOf(ScriptedUserDialogs::CallKind::OpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].caption, "Presetdatei auswählen");
    // The chooser for loading starts in the directory remembered from the saves above.
    EXPECT_EQ(opens[0].dir, dir.path());
}

TEST_F(FxWindow, ABankLoadRefillsTheProgramList)
{
    put(0, "gain");
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);
    // The bank is saved before the renaming, so it still holds the original names, and the load
    // must replace "Umbenannt" in the box as well as in the plug-in.
    presetMenu(w, 3, dir.file("b.fxb"));
    type(w, "Umbenannt");
    ASSERT_EQ(w->presetSelectBox->itemText(0), "Umbenannt");

    presetMenu(w, 2, dir.file("b.fxb"));
    EXPECT_EQ(boxItems(w), (QStringList{"Leise", "Mittel", "Laut"}));
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 0u);
}

TEST_F(FxWindow, BadPresetAndBankFilesAreReportedAndChangeNothing)
{
    put(0, "chunk");
    // Slot 1 holds a different plug-in only to produce a well-formed preset that the plug-in in
    // slot 0 has to refuse.
    put(1, "gain");
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);
    // Files made by the plug-ins themselves, then damaged
    presetMenu(w, 3, dir.file("good.fxb"));
    presetMenu(openWindow(1), 1, dir.file("gain.fxp"));
    const QByteArray bank = rmtest::readAll(dir.file("good.fxb"));
    ASSERT_GT(bank.size(), 60);
    QByteArray beyond = bank;
    // The chunk size field of an opaque bank sits at offset 156; make it reach past the end.
    beyond[156] = char(0x7f);
    // A directory with a preset's name exists but can be neither read nor written as a file, which
    // serves the load case and both save cases.
    QDir().mkpath(dir.file("ordner.fxp"));
    // The truncated bank lies in a directory of its own, so the check of the remembered directory
    // sees it change from one case to the next.
    const QString other = dir.file("subdir");
    QDir().mkpath(other);
    ASSERT_TRUE(rmtest::writeAll(other + "/truncated.fxb", bank.left(bank.size() / 2)));
    ASSERT_TRUE(rmtest::writeAll(dir.file("beyond.fxb"), beyond));
    ASSERT_TRUE(rmtest::writeAll(dir.file("empty.fxp"), QByteArray()));

    struct Case {
        int id;
        QString path;
        QString title;
        QString text;
    } cases[] = {
        {0, dir.file("gain.fxp"), "Preset laden", "Der Preset konnte nicht aus der Datei\n%1\ngeladen werden."},
        {2, other + "/truncated.fxb", "Bank laden", "Die Bank konnte nicht aus der Datei\n%1\ngeladen werden."},
        {2, dir.file("beyond.fxb"), "Bank laden", "Die Bank konnte nicht aus der Datei\n%1\ngeladen werden."},
        {0, dir.file("empty.fxp"), "Preset laden", "Der Preset konnte nicht aus der Datei\n%1\ngeladen werden."},
        {0, dir.file("ordner.fxp"), "Preset laden", "Der Preset konnte nicht aus der Datei\n%1\ngeladen werden."},
        {1, dir.file("ordner.fxp"), "Preset speichern", "Der Preset konnte nicht in die Datei\n%1\ngespeichert werden."},
        {3, dir.file("ordner.fxp"), "Bank speichern", "Die Bank konnte nicht in die Datei\n%1\ngespeichert werden."},
    };
    // Taken once before the loop, so damage done by any case also shows in the cases after it.
    const QByteArray state = slot(0)->stateChunk(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Drops the calls recorded by the setup and by the previous case, so that exactly one
        // message can be expected below.
        dialogs.clear();
        presetMenu(w, c.id, c.path);
        const auto messages = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message.kind, MessageKind::Critical);
        EXPECT_EQ(messages[0].message.title, c.title);
        EXPECT_EQ(messages[0].message.text, c.text.arg(QFileInfo(c.path).absoluteFilePath()));
        EXPECT_EQ(messages[0].message.buttons, QStringList{"Ok"});
        EXPECT_EQ(slot(0)->stateChunk(false), state) << "the plug-in keeps its state";
        EXPECT_FALSE(slot(0)->Failed());
        // The directory is remembered even though the file could not be loaded or saved.
        EXPECT_EQ(control.lastPresetDir(), QFileInfo(c.path).absolutePath());
    }

    // A cancelled chooser and a dismissed menu change nothing
    dialogs.clear();
    // A path that no case uses, so that any write to the remembered directory would be noticed.
    control.setLastPresetDir("/nirgends");
    presetMenu(w, 0, QString());
    dialogs.answerMenu(-1);
    w->presetFileMenu->click();
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 0u);
    EXPECT_EQ(control.lastPresetDir(), "/nirgends");
}

TEST_F(FxWindow, WindowBypassAndChoiceGoThroughTheRack)
{
    put(0, "gain");
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);

    // Shift on the window's bypass reaches all three slots in one step
    modifiers = 0x100;
    // Taken before the click, so undoing once must bring the count back to this value; three
    // separate steps would leave two behind.
    const int steps = mgr.undoCount();
    w->fxBypass->click();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(slot(i)->Bypass()) << i;
    EXPECT_EQ(mgr.undoText(0), "Effect ausschalten");
    EXPECT_TRUE(w->fxBypass->isChecked());
    EXPECT_EQ(w->fxBypass->pixmapState(), 1);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(mgr.undoCount(), steps) << "one step";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(slot(i)->Bypass()) << i;
    // The window's button has to follow the undo, not just the click made on it.
    EXPECT_FALSE(w->fxBypass->isChecked());

    // The choice is the rack's chooser for this slot
    std::vector<QString> names;
    control.effectMenu(names);
    // Menu ids count from 100 in the order of the names, so the position gives the id: index 1
    // would be 101.
    dialogs.answerMenu(100 + int(std::find(names.begin(), names.end(), "chunk") - names.begin()));
    w->fxSelectButton->click();
    EXPECT_EQ(slot(0)->EffectName(), "chunk");
    EXPECT_EQ(w->fxSelectButton->text(), "chunk");
    EXPECT_EQ(w->windowTitle(), "Master Insert 1: chunk");
    EXPECT_EQ(mgr.undoText(0), "Effect setzen");
}

TEST_F(FxWindow, ClosingByTheTitleBarTurnsTheWindowButtonOff)
{
    put(0, "gain");
    put(1, "chunk");
    FXWindow *first = openWindow(0);
    ASSERT_NE(openWindow(1), nullptr);
    ASSERT_NE(first, nullptr);
    // QPointer turns null when the window is destroyed, whereas the raw pointer must not be used
    // after that.
    QPointer<FXWindow> gone = first;

    first->close();
    // With WA_DeleteOnClose, close() only schedules the deletion; the object lives until the
    // deferred deletes are delivered.
    deliverDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(form->fxEdit[0]->isChecked());
    EXPECT_EQ(form->fxEdit[0]->pixmapState(), 0);
    EXPECT_FALSE(control.windowControl(0)->isOpen());
    EXPECT_TRUE(form->fxEdit[1]->isChecked());

    // Shift on a window button closes the other open windows too
    ASSERT_NE(openWindow(0), nullptr);
    openWindow(2);
    modifiers = 0x100;
    form->fxEdit[0]->setChecked(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(form->fxEdit[i]->isChecked()) << i;
        EXPECT_FALSE(control.windowControl(i)->isOpen()) << i;
    }
}
