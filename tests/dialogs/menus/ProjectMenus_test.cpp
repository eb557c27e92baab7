// The snapshot and colour-scheme menus on real folders.

#include "dialogs/menus/ProjectMenus.h"

#include "TestUtil.h"
#include "basic/gui/ScriptedUserDialogs.h"

#include <QAction>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

struct MenuHost : ISnapshotHost, IColorSchemeHost {
    QString projectDir() const override { return dir; }
    int saveSnapshot(bool force) override
    {
        calls << QStringLiteral("save %1").arg(force);
        return 0;
    }
    int loadSnapshot(const QString &postFix) override
    {
        calls << "load " + postFix;
        return 0;
    }
    QString settingsDir() const override { return dir; }
    QString shippedSchemesDir() const override { return shipped; }
    int applyColorScheme(const QString &path) override
    {
        calls << "apply " + path;
        return rmtest::readAll(path).startsWith("<ColorSettings") ? 0 : -947;
    }
    QString dir;
    QString shipped;
    QStringList calls;
};

QStringList texts(const QMenu &menu)
{
    QStringList out;
    for (QAction *a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("--") : a->text());
    return out;
}

TEST(ProjectMenus, SnapshotsByDateThenTheSaveEntry)
{
    rmtest::TempDir dir;
    MenuHost host;
    host.dir = dir.path();
    SnapshotMenu menu(&host, nullptr);

    // Without snapshots only the save entry, without separator; it saves even unchanged.
    menu.updateMenu();
    EXPECT_EQ(texts(menu), QStringList({"Jetzt aktuellen Stand als Version speichern"}));
    menu.actions().last()->trigger();
    EXPECT_EQ(host.calls, QStringList({"save 1"}));

    // Given two snapshots and a file whose name is no date
    for (const char *name : {"arranger-2019-07-13T10_20_30.xml", "arranger-2018-01-02T08_00_00.xml", "arranger-garbage.xml",
                             "clipboard-2019-07-13T10_20_30.xml"})
        ASSERT_TRUE(rmtest::writeAll(dir.file(name), "<x/>"));
    menu.updateMenu();
    const QString july = QDateTime(QDate(2019, 7, 13), QTime(10, 20, 30)).toString(Qt::TextDate);
    const QString january = QDateTime(QDate(2018, 1, 2), QTime(8, 0, 0)).toString(Qt::TextDate);
    EXPECT_EQ(texts(menu), QStringList({january, july, "ungültiges Datum (garbage)", "--", "Jetzt aktuellen Stand als Version speichern"}));

    // Choosing one loads by its postfix; the odd file loads only its own postfix.
    host.calls.clear();
    menu.actions()[1]->trigger();
    menu.actions()[2]->trigger();
    EXPECT_EQ(host.calls, QStringList({"load -2019-07-13T10_20_30", "load -garbage"}));
}

TEST(ProjectMenus, ColourSchemesApplyOrWarn)
{
    rmtest::TempDir dir;
    MenuHost host;
    host.dir = dir.path();
    ASSERT_TRUE(rmtest::writeAll(dir.file("Nacht.studio.colors"), "<ColorSettings/>"));
    ASSERT_TRUE(rmtest::writeAll(dir.file("alt.colors"), "kaputt"));
    ASSERT_TRUE(rmtest::writeAll(dir.file("notiz.txt"), "x"));
    ColorTemplateMenu menu(&host, nullptr);
    menu.updateMenu();
    EXPECT_EQ(texts(menu), QStringList({"alt", "Nacht.studio"}));

    ScriptedUserDialogs answers;
    ScopedUserDialogs scripted(&answers);
    menu.actions()[1]->trigger();
    EXPECT_TRUE(answers.calls().empty());
    menu.actions()[0]->trigger();
    const auto boxes = answers.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.title, "Farbeinstellung importieren");
    EXPECT_EQ(boxes[0].message.text, "Fehler beim Importieren der Datei " + dir.file("alt.colors") + ".");
    EXPECT_EQ(boxes[0].message.buttons, QStringList({"Abbruch"}));
}

TEST(ProjectMenus, ColourSchemesOfTheProgramJoinTheUsersOwnUnlessTheyHaveTheSameName)
{
    // Given the program's schemes and a settings folder with one of the same name
    rmtest::TempDir own, shipped;
    MenuHost host;
    host.dir = own.path();
    host.shipped = shipped.path();
    for (const char *name : {"Standard.colors", "Dunkel.colors"})
        ASSERT_TRUE(rmtest::writeAll(shipped.file(name), "<ColorSettings/>"));
    for (const char *name : {"Standard.colors", "abend.colors"})
        ASSERT_TRUE(rmtest::writeAll(own.file(name), "<ColorSettings/>"));
    ColorTemplateMenu menu(&host, nullptr);

    // When the menu opens, each name is listed once in order
    menu.updateMenu();
    EXPECT_EQ(texts(menu), QStringList({"abend", "Dunkel", "Standard"}));

    // Then each entry applies its file: the program's where the user has none of that name
    for (QAction *a : menu.actions())
        a->trigger();
    EXPECT_EQ(host.calls, QStringList({"apply " + own.file("abend.colors"), "apply " + shipped.file("Dunkel.colors"),
                                       "apply " + own.file("Standard.colors")}));

    // Settings kept beside the program list the schemes once.
    host.dir = shipped.path();
    menu.updateMenu();
    EXPECT_EQ(texts(menu), QStringList({"Dunkel", "Standard"}));
}

} // namespace
