// The arranger's context menus: the entries by selection, clip states, locator, track count
// and clip ring, their key texts, and what the chosen entries do to the arrangement.

#include "ArrangerFakes.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerMenus.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/TrackClipData.h"

#include <gtest/gtest.h>

namespace {

using namespace arrfake;
using namespace arrangermenus;

// "ID TEXT" per entry, "-" for a separator; the key after the tab shown as "[KEY]".
QString renderMenu(const std::vector<MenuItem> &items)
{
    QStringList out;
    for (const MenuItem &i : items) {
        if (i.separator) {
            out << QStringLiteral("-");
            continue;
        }
        QString text = i.text;
        // The first tab splits the label from the key. An entry with a tab but no key therefore
        // ends in " []", while an entry without a tab, as in the track menu, gets no brackets at
        // all.
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            text = text.left(tab) + QStringLiteral(" [") + text.mid(tab + 1) + QStringLiteral("]");
        // The text is put in last, so a percent sign in a label can't be taken for a place marker.
        out << QStringLiteral("%1 %2").arg(i.id).arg(text);
    }
    return out.join(QStringLiteral(" | "));
}

// The lookup matches the module and the German command name exactly. The clip commands are asked
// for under their plural name even when the menu says "Clip": the one-clip menu below still
// expects "3 Clip löschen [Ctrl+Del]".
const KeyText menuKeys = [](const QString &module, const QString &command) -> QString {
    // A few bound keys; the rest unbound.
    if (module == QStringLiteral("Arranger") && command == QStringLiteral("Clips löschen"))
        return QStringLiteral("Ctrl+Del");
    if (module == QStringLiteral("Arranger") && command == QStringLiteral("Clips einfrieren/auftauen"))
        return QStringLiteral("Ctrl+F");
    if (module == QStringLiteral("Allgemein") && command == QStringLiteral("Eigenschaften"))
        return QStringLiteral("Ctrl+Shift+P");
    if (module == QStringLiteral("Arranger") && command == QStringLiteral("Zeitbereich kopieren"))
        return QStringLiteral("Ctrl+Alt+C");
    // An empty key stands for an unbound command, and the expected texts show it as "[]".
    return QString();
};

TEST(ArrangerMenus, EntriesFollowSelectionStatesAndLocator)
{
    // These entries are shared by the two menus for three clips. Here 15 and 16 are missing
    // because no clip is a duck master, and 23 because there is no database.
    const QString tail = QStringLiteral(
        "13 Clips auf Standard Ein-/Ausblende setzen [] | 14 Clips als Duck-Info verwenden [] | - | "
        "18 Clips normalisieren [] | 20 Clip-Mixer öffnen [] | - | 21 Clips in Take zusammenführen [] | "
        "22 Clips in Datei exportieren []");
    // The list starts at 3, since editing and properties (1 and 2) are expected for a single clip
    // only.
    const QString head = QStringLiteral(
        "3 Clips löschen [Ctrl+Del] | 4 Clips in das Clipboard verschieben [] | 5 Clips in das Clipboard kopieren [] "
        "| 6 Clips auf nächste Spur duplizieren [] | 7 Clips auf gleicher Spur duplizieren [] | ");
    // The states are filled by position: clips selected, frozen, duck masters, muted, under the
    // locator, then three flags, of which the last is the database. With 3 selected and 2 frozen,
    // one clip can still be frozen and two thawed, so 9 and 10 both appear. With 3 of 3 frozen, 9
    // goes. Entry 8 needs a clip under the locator and stands before the separator.
    const struct {
        const char *name;
        ClipMenuState state;
        QString expected;
    } cases[] = {
        {"nothing selected", {}, QString()},
        {"three, two frozen, locator on their edges", {3, 2, 0, 0, 0, false, false, false},
         head + QStringLiteral("- | 9 Clips einfrieren [] | 10 Clips auftauen [] | 11 Clips stumm schalten [] | ") +
             tail},
        {"three, all frozen, one under the locator", {3, 3, 0, 0, 1, false, false, false},
         head + QStringLiteral("8 Clips am Tonkopf zerschneiden [] | - | 10 Clips auftauen [] | "
                               "11 Clips stumm schalten [] | ") +
             tail},
        {"one clip, muted duck master being edited, mixer open, database", {1, 0, 1, 1, 0, true, true, true},
         QStringLiteral("1 Clip editieren [] | 2 Eigenschaften [Ctrl+Shift+P] | - | 3 Clip löschen [Ctrl+Del] | "
                        "4 Clip in das Clipboard verschieben [] | 5 Clip in das Clipboard kopieren [] | "
                        "6 Clip auf nächste Spur duplizieren [] | 7 Clip auf gleicher Spur duplizieren [] | - | "
                        "9 Clip einfrieren [] | 12 Clip anschalten [] | "
                        "13 Clip auf Standard Ein-/Ausblende setzen [] | "
                        "15 Clip nicht als Duck-Info verwenden [] | 16 Duckinfo nicht mehr editieren [] | - | "
                        "18 Clip normalisieren [] | 19 Clip zum Mischer hinzufügen [] | - | "
                        "21 Clip in Take zusammenführen [] | 22 Clip in Datei exportieren [] | "
                        "23 Clip in Datenbank exportieren []")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(renderMenu(clipMenu(c.state, menuKeys)), c.expected) << c.name;
    // One duck master that is not the one being edited offers editing its envelope.
    const std::vector<MenuItem> duck = clipMenu({1, 0, 1, 0, 0, false, false, false}, menuKeys);
    // Entry 16 and the entry for starting the edit exclude each other, so both are checked on the
    // same menu.
    EXPECT_TRUE(offers(duck, kClipEditDuck));
    EXPECT_FALSE(offers(duck, kClipStopEditDuck));
    EXPECT_FALSE(offers(clipMenu({2, 0, 2, 0, 0, false, false, false}, menuKeys), kClipEditDuck)) << "two selected";
}

// "ID=ICON" for every entry that shows a picture.
QString renderIcons(const std::vector<MenuItem> &items)
{
    // Separators and entries without a picture are left out, so a picture that appears on a
    // further entry changes the string and fails the comparison.
    QStringList out;
    for (const MenuItem &i : items)
        if (!i.separator && !i.icon.isEmpty())
            out << QStringLiteral("%1=%2").arg(i.id).arg(i.icon);
    return out.join(QLatin1Char(' '));
}

TEST(ArrangerMenus, StateAndExportEntriesShowThePicturesOfTheirActions)
{
    // One muted clip among three leaves something to mute and something to switch on, so 11 and 12
    // both appear. A single clip that is neither frozen nor muted loses 10 and 12, and the
    // database flag adds 23.
    const struct {
        const char *name;
        ClipMenuState state;
        const char *expected;
    } cases[] = {
        {"three, two frozen, one muted", {3, 2, 0, 1, 0, false, false, false},
         "9=snowman.png 10=snowman.png 11=MuteOn.png 12=MuteOn.png 21=ToTake.png 22=ToFile.png"},
        {"one, with the database", {1, 0, 0, 0, 0, false, false, true},
         "9=snowman.png 11=MuteOn.png 21=ToTake.png 22=ToFile.png 23=ToDB.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(renderIcons(clipMenu(c.state, menuKeys)), QString::fromUtf8(c.expected)) << c.name;
    // The track and selection menus show none: their actions have no picture.
    EXPECT_EQ(renderIcons(trackMenu({2, true})), QString());
    EXPECT_EQ(renderIcons(selectionMenu(true, menuKeys)), QString());
    // Pictures are found by command name. A command without a picture and a name that does not
    // exist both give an empty string, so a caller can't tell them apart by the result.
    EXPECT_EQ(actionIconName(QStringLiteral("Tracks automatisch setzen")), QStringLiteral("CDRAutoTracks.png"));
    EXPECT_EQ(actionIconName(QStringLiteral("Clips löschen")), QString());
    EXPECT_EQ(actionIconName(QStringLiteral("keine solche Aktion")), QString());
}

TEST(ArrangerMenus, TrackAndSelectionMenusAndTheDeleteQuestion)
{
    // The state holds the track count and whether the clip ring has something to paste. Deleting
    // (3) needs a second track, because the last one must stay; pasting (1) needs a filled ring.
    const struct {
        TrackMenuState state;
        const char *expected;
    } tracks[] = {
        {{1, false}, "0 Marker setzen | - | 2 neue Spur einfügen | 4 Spur duplizieren"},
        {{2, true}, "0 Marker setzen | 1 Einfügen | - | 2 neue Spur einfügen | 3 Spur löschen | 4 Spur duplizieren"},
    };
    for (const auto &t : tracks)
        EXPECT_EQ(renderMenu(trackMenu(t.state)), QString::fromUtf8(t.expected));

    // The flag stands for the database. Without it number 3 is left out and the other ids keep
    // their values, so the code that handles a chosen id does not depend on the position in the
    // menu.
    EXPECT_EQ(renderMenu(selectionMenu(false, menuKeys)),
              QStringLiteral("1 Zeitbereich ausschneiden [] | 2 Zeitbereich kopieren [Ctrl+Alt+C] | "
                             "4 Zeitbereich in Datei exportieren [] | 5 Zeitbereich in Take zusammenführen [] | "
                             "6 Selektion aufheben []"));
    EXPECT_TRUE(renderMenu(selectionMenu(true, menuKeys)).contains(QStringLiteral("| 3 Zeitbereich in DB exportieren [] |")));

    // The number is written out only in the plural, and the clipboard is named only when the
    // second argument is true.
    const struct {
        int n;
        bool movesClip;
        const char *expected;
    } questions[] = {
        {1, false, "Soll der Clip aus dem Arrangement gelöscht werden?"},
        {3, true, "Sollen die 3 Clips aus dem Arrangement und dem Clipboard gelöscht werden?"},
    };
    for (const auto &q : questions)
        EXPECT_EQ(deleteQuestion(q.n, q.movesClip), QString::fromUtf8(q.expected));
}

// Runs the menus through the real control: a test queues the answers, emits a signal of the track
// view, and then looks at the arrangement, the undo texts and the recorded menus.
class ArrangerMenuControl : public ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The scripted dialogs replace the installed ones for the length of a test. The old
        // pointer is kept because TearDown must put it back before the member dialogs is
        // destroyed; otherwise the installed pointer would dangle.
        previous = setUserDialogs(&dialogs);
        // Clips at 0 s and 10 s on track 0, one at 5 s on track 1, each 4 s long.
        rebind(2, {{0, 0, 4 * kTransportRate}, {0, 10 * kTransportRate, 4 * kTransportRate},
                   {1, 5 * kTransportRate, 4 * kTransportRate}});
        // This is the key that the menu text is expected to show, so the test also covers the way
        // from the shortcut settings into the menu.
        host.s.ShortCuts().set(QStringLiteral("Arranger"), QStringLiteral("Clips löschen"), QStringLiteral("Ctrl+Del"));
    }
    void TearDown() override
    {
        setUserDialogs(previous);
        ControlFixture::TearDown();
    }
    void select(std::initializer_list<std::pair<int, int>> clips)
    {
        // Each pair is a track and the index of the clip within that track, not within the
        // arrangement.
        ClipDocList list;
        for (const auto &[t, k] : clips)
            list.append(arr->Track(t)->Clip(k));
        control->tracks()->setSelectedClips(list, true);
    }
    // Needs at least one recorded menu, as back() on an empty list is undefined. Call it only
    // after a signal that opened one.
    std::vector<MenuItem> lastMenu() const { return dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu).back().menu; }

    ScriptedUserDialogs dialogs;
    IUserDialogs *previous = nullptr;
};

TEST_F(ArrangerMenuControl, ClipMenuShowsKeysAndRunsTheChosenStateChange)
{
    select({{0, 0}, {1, 0}});
    // The answer is queued before the signal is emitted, because the menu is opened and answered
    // inside the emit.
    dialogs.answerMenu(kClipFreeze);
    emit control->tracks()->clipMenu(QPoint(10, 10));
    const QString menu = renderMenu(lastMenu());
    EXPECT_TRUE(menu.startsWith(QStringLiteral("3 Clips löschen [Ctrl+Del]"))) << menu.toStdString();
    for (int t = 0; t < 2; ++t)
        EXPECT_TRUE(arr->Track(t)->clipData(0)->Frozen()) << t;
    // Undo text 0 is the latest step. The empty text 1 checked at the end shows that freezing two
    // clips made one undo step, not two.
    EXPECT_EQ(host.mgr.undoText(0), QStringLiteral("Clips einfrieren"));

    // Now all frozen: only thawing is offered; dismissing changes nothing.
    dialogs.answerMenu(-1);
    emit control->tracks()->clipMenu(QPoint(10, 10));
    EXPECT_FALSE(offers(lastMenu(), kClipFreeze));
    EXPECT_TRUE(offers(lastMenu(), kClipMelt));
    EXPECT_TRUE(arr->Track(0)->clipData(0)->Frozen());

    // An id the menu does not show runs nothing.
    dialogs.answerMenu(kClipFreeze);
    emit control->tracks()->clipMenu(QPoint(10, 10));
    // The queued freeze was not on offer, so no second step may have been added on top of the
    // first.
    EXPECT_EQ(host.mgr.undoText(0), QStringLiteral("Clips einfrieren"));
    EXPECT_TRUE(host.mgr.undoText(1).isEmpty());
}

TEST_F(ArrangerMenuControl, DeleteAsksAndTrackMenuKnowsTrackCountAndRing)
{
    select({{0, 0}, {0, 1}});
    // The answers are used up in this order over two emits: menu and button 1 (no) for the first,
    // menu and button 0 (yes) for the second.
    dialogs.answerMenu(kClipDelete).answerButton(1).answerMenu(kClipDelete).answerButton(0);
    emit control->tracks()->clipMenu(QPoint());
    EXPECT_EQ(arr->Track(0)->ClipCount(), 2) << "Nein";
    emit control->tracks()->clipMenu(QPoint());
    const auto q = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).back().message;
    EXPECT_EQ(q.title, QStringLiteral("Clips löschen"));
    EXPECT_EQ(q.text, QStringLiteral("Sollen die 2 Clips aus dem Arrangement und dem Clipboard gelöscht werden?"));
    // Both clips of track 0 were selected, so the track is empty but still there; the count of
    // tracks is tested next.
    EXPECT_EQ(arr->Track(0)->ClipCount(), 0);

    dialogs.answerMenu(kTrackDelete);
    emit control->tracks()->trackMenu(QPoint(), 1);
    EXPECT_EQ(arr->TrackCount(), 1);
    // The same answer is queued again, but with one track left the entry is not shown, so the
    // choice must have no effect.
    dialogs.answerMenu(kTrackDelete);
    emit control->tracks()->trackMenu(QPoint(), 0);
    EXPECT_FALSE(offers(lastMenu(), kTrackDelete));
    EXPECT_FALSE(offers(lastMenu(), kTrackPaste)) << "empty ring";
    EXPECT_EQ(arr->TrackCount(), 1);

    // A single object in the ring is enough for the paste entry to appear; its content plays no
    // part here.
    host.ring.append(new ClipObject(ref_ptr<DocumentObject>(new FadeClipDoc(100)), 0, 0));
    dialogs.answerMenu(kTrackInsert);
    emit control->tracks()->trackMenu(QPoint(), 0);
    EXPECT_TRUE(offers(lastMenu(), kTrackPaste));
    EXPECT_EQ(arr->TrackCount(), 2);
}

TEST_F(ArrangerMenuControl, SelectionMenuClearsOnlyTheLength)
{
    // The first emit opens no menu and so leaves this answer in the queue, where the second emit
    // finds it.
    dialogs.answerMenu(kSelClear);
    emit control->tracks()->selectionMenu(QPoint());
    EXPECT_TRUE(dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu).empty()) << "no time selection, no menu";
    // Start and length are given: a selection from 2 s, lasting 1 s. Clearing has to leave the
    // start at 2 s and set only the length to 0.
    control->selectionChanged(2 * kTransportRate, kTransportRate);
    emit control->tracks()->selectionMenu(QPoint());
    EXPECT_EQ(control->selectionStart(), 2 * kTransportRate);
    EXPECT_EQ(control->selectionLength(), 0);
}

TEST_F(ArrangerMenuControl, ToggleCommandsActOnTheWholeSelection)
{
    // Two clips are frozen first and the third is added to the selection afterwards, which makes
    // the mixed state that the toggle has to resolve.
    select({{0, 0}, {0, 1}});
    ASSERT_EQ(control->freezeClips(), 0);
    select({{0, 0}, {0, 1}, {1, 0}});
    // A mixed selection is frozen, an all-frozen one thawed.
    ASSERT_EQ(control->toggleFreezeClips(), 0);
    for (const auto &[t, k] : {std::pair{0, 0}, {0, 1}, {1, 0}})
        EXPECT_TRUE(arr->Track(t)->clipData(k)->Frozen());
    ASSERT_EQ(control->toggleFreezeClips(), 0);
    for (const auto &[t, k] : {std::pair{0, 0}, {0, 1}, {1, 0}})
        EXPECT_FALSE(arr->Track(t)->clipData(k)->Frozen());

    // The count of 3 covers both tracks: two clips on the first and one on the second.
    ASSERT_EQ(control->selectAllClips(), 0);
    EXPECT_EQ(control->tracks()->selectedClips().count(), 3);
    // The hot key deletes the last track; with one track left nothing goes.
    control->deleteTrack();
    EXPECT_EQ(arr->TrackCount(), 1);
    control->deleteTrack();
    EXPECT_EQ(arr->TrackCount(), 1);
}

} // namespace
