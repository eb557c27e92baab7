/*
 * Checks the dialog layer from both ends: a script that answers in place of a user, and the real
 * Qt menu on the offscreen platform. Most script tests queue their answers first, then install the
 * script with a scope object so that userDialogs() hands it out, and afterwards compare results,
 * recorded calls and the counters of unexpected calls and pending answers. A script is declared
 * before its scope and so outlives it. The chooser test talks to the script directly, without a
 * scope. The menu test acts from a callback, because chooseMenu returns only after the menu has
 * closed.
 */
#include "basic/gui/QtUserDialogs.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/UserInterface.h"
#include "basic/gui/MimeSourceFactory.h"
#include "support/ModalAnswer.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

TEST(UserDialogs, ScriptedAnswersAreConsumedInOrderAndCallsRecorded)
{
    ScriptedUserDialogs script;
    // Six answers for the six calls below, queued in the order of those calls. The true in the
    // second one is the tick for applying the answer to all, read back as applyAll.
    script.answerButton(1).answerButton(0, true).answerMenu(42).answerPath(QStringLiteral("/tmp/a.wav"))
        .answerPaths({QStringLiteral("/x"), QStringLiteral("/y")}).answerText(QStringLiteral("Take 1"));
    ScopedUserDialogs scoped(&script);

    IUserDialogs &ui = userDialogs();
    // The scripted 1 is neither the default button 0 nor the escape button 2, so a result of 1 can
    // only come from the script.
    EXPECT_EQ(ui.question(QStringLiteral("Programm beenden"), QStringLiteral("Änderungen speichern?"),
                          {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbruch")}, 0, 2),
              1);
    MessageRequest r;
    r.kind = MessageKind::Warning;
    r.buttons = {QStringLiteral("Überschreiben"), QStringLiteral("Überspringen")};
    r.applyAllText = QStringLiteral("Für alle übernehmen");
    const MessageAnswer a = ui.message(r);
    EXPECT_EQ(a.button, 0);
    EXPECT_TRUE(a.applyAll);
    // The result is the id of an entry, not its position: 42 stands at index 1.
    EXPECT_EQ(ui.chooseMenu({{QStringLiteral("Eins"), 41}, {QStringLiteral("Zwei"), 42}}), 42);
    EXPECT_EQ(ui.saveFileName(QStringLiteral("Speichern"), QStringLiteral("/tmp"), QStringLiteral("*.wav")),
              QStringLiteral("/tmp/a.wav"));
    EXPECT_EQ(ui.openFileNames(QStringLiteral("Öffnen"), QString(), QString()),
              (QStringList{QStringLiteral("/x"), QStringLiteral("/y")}));
    // Starts false, so the true expected below must have been set by the call.
    bool ok = false;
    EXPECT_EQ(ui.textInput(QStringLiteral("Name"), QStringLiteral("Titel:"), QString(), &ok),
              QStringLiteral("Take 1"));
    EXPECT_TRUE(ok);

    EXPECT_EQ(script.unexpectedCalls(), 0);
    EXPECT_EQ(script.pendingAnswers(), 0);
    // Stops here on a wrong count, because the lines below index the list. The order is question,
    // message, menu, save, open files, text, so index 3 is the save chooser.
    ASSERT_EQ(script.calls().size(), 6u);
    EXPECT_EQ(script.calls()[0].message.title, QStringLiteral("Programm beenden"));
    EXPECT_EQ(script.calls()[0].message.kind, MessageKind::Question);
    EXPECT_EQ(script.calls()[3].kind, ScriptedUserDialogs::CallKind::SaveFile);
    EXPECT_EQ(script.calls()[3].filter, QStringLiteral("*.wav"));
}

TEST(UserDialogs, UnscriptedOrMismatchedCallsAnswerAsCancelAndAreCounted)
{
    ScriptedUserDialogs script;
    script.answerMenu(7); // but a message comes first
    ScopedUserDialogs scoped(&script);
    IUserDialogs &ui = userDialogs();

    EXPECT_EQ(ui.question(QStringLiteral("Frage"), QStringLiteral("?"), {QStringLiteral("Ja"), QStringLiteral("Nein")},
                          0, 1),
              1);                                   // escape button
    EXPECT_EQ(ui.chooseMenu({{QStringLiteral("x"), 7}}), 7); // the script was kept for it
    // The single menu answer was used up by the call above; the same call now gets the cancel
    // value.
    EXPECT_EQ(ui.chooseMenu({{QStringLiteral("x"), 7}}), -1);
    EXPECT_EQ(ui.existingDirectory(QStringLiteral("Ordner"), QString()), QString());
    // Starts true, so the false below must come from the call. A cancelled input returns an empty
    // text and not the preset "alt".
    bool ok = true;
    EXPECT_EQ(ui.textInput(QStringLiteral("Name"), QString(), QStringLiteral("alt"), &ok), QString());
    EXPECT_FALSE(ok);
    ui.critical(QStringLiteral("Fehler"), QStringLiteral("Der Wav-Codec konnte nicht geladen werden."));
    // Counted are the question, the second menu, the directory, the text input and the critical
    // message. The menu that received 7 is not among them.
    EXPECT_EQ(script.unexpectedCalls(), 5);
    EXPECT_EQ(script.calls().back().message.kind, MessageKind::Critical);
    EXPECT_EQ(script.calls().back().message.title, QStringLiteral("Fehler"));
}

TEST(UserDialogs, ScopesRestoreThePreviousDialogs)
{
    // Taken before any scope exists; the last check compares addresses, so the very same object
    // must be back and not merely one that behaves alike.
    IUserDialogs *outerDefault = &userDialogs();
    ScriptedUserDialogs first, second;
    {
        ScopedUserDialogs a(&first);
        EXPECT_EQ(&userDialogs(), &first);
        {
            ScopedUserDialogs b(&second);
            EXPECT_EQ(&userDialogs(), &second);
        }
        EXPECT_EQ(&userDialogs(), &first);
    }
    EXPECT_EQ(&userDialogs(), outerDefault);
}

} // namespace

namespace {

TEST(UserDialogs, WithoutAScreenUnscriptedQuestionsAreCancelledNotShown)
{
    // The tests run on the offscreen platform: a real message box would wait forever.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    IUserDialogs &ui = userDialogs();
    // The pointer form of dynamic_cast yields null for another type, so null means that the
    // default here is not the implementation that opens real windows.
    EXPECT_EQ(dynamic_cast<QtUserDialogs *>(&ui), nullptr);
    // Button 1 is the escape button and 0 the default, so the result tells a cancel from an
    // accepted default.
    EXPECT_EQ(ui.question(QStringLiteral("Frage"), QStringLiteral("?"), {QStringLiteral("Ja"), QStringLiteral("Nein")},
                          0, 1),
              1);
    EXPECT_EQ(ui.openFileName(QStringLiteral("Öffnen"), QString(), QString()), QString());
}

} // namespace

TEST(UserDialogs, TheSaveChooserTellsTheChosenFilterEntry)
{
    SaveFileRequest request;
    request.caption = QStringLiteral("Take");
    request.filters = QStringList{"Linear Wave ( *.wav )", "MPEG Layer3 ( *.mp3 )", "Zwei ( *.tds *.tdm )"};
    ScriptedUserDialogs script;
    // The answers cover the ways to tell a filter: by the entry's text, which must be turned into
    // index 1, by index 2 directly, or not at all.
    script.answerSavePath(QStringLiteral("/tmp/take"), QStringLiteral("MPEG Layer3 ( *.mp3 )"))
        .answerSavePath(QStringLiteral("/tmp/take.TDM"), QString())
        .answerPath(QStringLiteral("/tmp/take.wav"))
        .answerSave(QStringLiteral("/tmp/take.mp3"), 2)
        .answerPath(QString());
    struct Case {
        const char *path;
        int selected; // the filter selected when the dialog opens
        int filter;
    };
    // A told entry or index is the one in force; otherwise the selection stays, also after
    // a cancel.
    const Case cases[] = {{"/tmp/take", -1, 1},
                          {"/tmp/take.TDM", -1, -1},
                          {"/tmp/take.wav", 1, 1},
                          {"/tmp/take.mp3", 0, 2},
                          {"", 1, 1}};
    for (const Case &c : cases) {
        // Each row sets its own selection on the shared request. Row three opens with 1 and is
        // told nothing, so 1 stays; row four opens with 0 but is told index 2, so 2 wins.
        request.selectedFilter = c.selected;
        const SaveFileAnswer answer = script.saveFile(request);
        EXPECT_EQ(answer.path, c.path);
        EXPECT_EQ(answer.filter, c.filter) << c.path;
    }
    EXPECT_EQ(script.unexpectedCalls(), 0);
    // Without a told filter the caller may go by the name: the entry whose pattern it
    // matches (any letter case, any of its patterns), else the first.
    const QString joined = request.filters.join(";;");
    EXPECT_EQ(filterEntryForPath(joined, QStringLiteral("/tmp/take.TDM")), "Zwei ( *.tds *.tdm )");
    EXPECT_EQ(filterEntryForPath(joined, QStringLiteral("/tmp/take.flac")), "Linear Wave ( *.wav )");
    EXPECT_EQ(filterEntryForPath(QString(), QStringLiteral("/tmp/a.wav")), QString());
}

namespace {

// Knows one picture: a red square.
class RedSquareSource : public ImageSource {
public:
    QImage image(const QString &name) override
    {
        // A null image says that the name is unknown here; the menu entry with such a name must
        // end up without an icon.
        if (name != QStringLiteral("rmtest-red.png"))
            return QImage();
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        return picture;
    }
};

TEST(UserDialogs, TheRealMenuShowsTheEntriesPictures)
{
    MimeSourceFactory::defaultFactory()->addFactory(new RedSquareSource);
    std::vector<MenuItem> items(4);
    items[0].text = QStringLiteral("Mit Bild");
    items[0].id = 1;
    items[0].icon = QStringLiteral("rmtest-red.png");
    items[1].text = QStringLiteral("Unbekanntes Bild");
    items[1].id = 2;
    items[1].icon = QStringLiteral("rmtest-none.png");
    // The separator is skipped when the open menu is read, so items[3] turns up as shown[2].
    items[2].separator = true;
    items[3].text = QStringLiteral("Ohne Bild");
    items[3].id = 3;
    // What the open menu shows, read while it is open, then dismissed.
    struct Shown {
        QString text;
        bool hasIcon = false;
        QColor centre;
    };
    QList<Shown> shown;
    bool opened = false;
    // Has to exist before chooseMenu is called, since that call blocks until the menu closes. The
    // texts and colours are copied out while the menu is open.
    rmtest::ModalAnswer<QMenu> answer([&](QMenu *menu) {
        opened = true;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            Shown s;
            s.text = a->text();
            s.hasIcon = !a->icon().isNull();
            // Pixel (8, 8) lies in the middle of the 16 by 16 picture, away from the edges.
            if (s.hasIcon)
                s.centre = a->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
            shown << s;
        }
        menu->close();
    });
    QtUserDialogs ui;
    EXPECT_EQ(ui.chooseMenu(items), -1) << "dismissed";
    // Without this check a menu that never opened could pass as dismissed, as -1 is the result in
    // both cases. The size check after it protects the indexing.
    ASSERT_TRUE(opened);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].hasIcon);
    EXPECT_EQ(shown[0].centre, QColor(Qt::red));
    EXPECT_FALSE(shown[1].hasIcon) << "a name the factory does not know";
    EXPECT_FALSE(shown[2].hasIcon);
    EXPECT_EQ(shown[2].text, QStringLiteral("Ohne Bild"));
}

} // namespace
