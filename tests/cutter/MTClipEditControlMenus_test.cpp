// The cutter controller's context and template menus: the entries each menu offers under
// its conditions, what the node menus act on, the fade and crossfade templates saved,
// listed and loaded through them, and broken or unwritable templates.

#include "CutterControlFixture.h"

#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "cutter/ClipPositionBar.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/TrackClipData.h"
#include "gui/QPixmapButton.h"
#include "gui/templates/XFadeTemplates.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

using CutterControl = cuttertest::CutterControlFixture;

// ---- menus ----

TEST_F(CutterControl, ContextMenusOfferTheirEntriesUnderTheirConditions)
{
    ASSERT_TRUE(activated);
    // One menu case: prepare brings the clip or host into the state under test and may be null,
    // open shows the menu, entries is the exact list in order. A "-" takes a place of its own in
    // that list.
    struct Row {
        const char *name;
        std::function<void(CutterControl &)> prepare;
        std::function<int(MTClipEditControl &)> open;
        QStringList entries;
    };
    const Row rows[] = {
        {"selection", nullptr, [](MTClipEditControl &c) { return c.openSelectionMenu(); },
         {"Selektion zurücksetzen", "Ausschneiden", "Kopieren", "Zeitbereich duplizieren",
          "Zeitbereich stumm schalten", "Zeitbereich in Arranger kopieren", "Zeitbereich in Datenbank exportieren",
          "Zeitbereich in Datei exportieren", "Zeitbereich in Take zusammenführen",
          "Zeitbereich in Clipboard kopieren", "Zeitbereich in Cutter zusammenführen"}},
        {"selection without database", [](CutterControl &t) {
             // A disabled host action is left out of the menu instead of being shown greyed: ten
             // entries remain of the eleven in the row above, in the same order.
             t.host.boxAction("Zeitbereich in Datenbank exportieren")->setEnabled(false);
         },
         [](MTClipEditControl &c) { return c.openSelectionMenu(); },
         {"Selektion zurücksetzen", "Ausschneiden", "Kopieren", "Zeitbereich duplizieren",
          "Zeitbereich stumm schalten", "Zeitbereich in Arranger kopieren", "Zeitbereich in Datei exportieren",
          "Zeitbereich in Take zusammenführen", "Zeitbereich in Clipboard kopieren",
          "Zeitbereich in Cutter zusammenführen"}},
        {"region border, uncut", nullptr, [](MTClipEditControl &c) { return c.openRegionBorderMenu(0); },
         {"Bis Anfang auswählen", "Bis Ende auswählen", "Region markieren"}},
        {"region border at a cut with a ring clip",
         [](CutterControl &t) {
             // Two conditions are set up at once, each accounting for one entry more than in the
             // uncut row: the cut at 96000 brings "Schnitt aufheben", the copied range in the ring
             // brings "Einfügen". The selection has to exist before editCopy().
             t.cutAt(96000, 48000);
             t.c().setSelection(0, 100);
             t.c().editCopy();
         },
         [](MTClipEditControl &c) { return c.openRegionBorderMenu(96000); },
         {"Schnitt aufheben", "Bis Anfang auswählen", "Bis Ende auswählen", "Region markieren", "Einfügen"}},
        {"general", nullptr, [](MTClipEditControl &c) { return c.openMenu(); },
         {"Marker setzen", "Zeitbereich über alles setzen", "Region markieren", "Clip Eigenschaften"}},
        {"marker", [](CutterControl &t) {
             // setMarker() and openMarkerMenu() take no position, so the locator places the marker
             // and the edit locator is then put on the same 4800 for the menu to find it.
             t.c().setLocator(4800);
             t.c().setMarker();
             t.c().setEditLocator(4800);
         },
         [](MTClipEditControl &c) { return c.openMarkerMenu(); },
         {"Marker editieren", "Marker löschen", "Bis Anfang auswählen", "Bis Ende auswählen"}},
        {"volume node at 1.0", [](CutterControl &t) { t.c().insertVolumeMarker(4800, 1.0f, 6); },
         [](MTClipEditControl &c) { return c.openVolumeMarkerMenu(0); },
         {"Linear", "Logarithmic", "Cosine", "-", "&Entfernen"}},
        {"volume node at 0.5", [](CutterControl &t) { t.c().insertVolumeMarker(4800, 0.5f, 0); },
         [](MTClipEditControl &c) { return c.openVolumeMarkerMenu(0); },
         {"Linear", "Logarithmic", "Cosine", "-", "&Auf 0dB zurücksetzen", "&Entfernen"}},
        {"pan node at 1.5", [](CutterControl &t) { t.c().insertPanMarker(4800, 1.5f, 0); },
         [](MTClipEditControl &c) { return c.openPanMarkerMenu(0); },
         {"Linear", "Cosine", "-", "&Auf Mittelstellung zurücksetzen", "&Entfernen"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from the same state. Without this reset the database action disabled by
        // the second row and the ring clip copied by the fourth would change the menus of the rows
        // after them.
        mgr.clear();
        host.ring.clear();
        host.boxAction("Zeitbereich in Datenbank exportieren")->setEnabled(true);
        clip = clipOver(sweep, 10 * 48000, "Sweep");
        c().setClip(clip);
        focus(0);
        if (r.prepare)
            r.prepare(*this);
        // Cleared after prepare, so that only calls made while opening the menu count. The answer
        // is queued before open(), because the menu asks for it inside that call.
        dialogs.clear();
        dialogs.answerMenu(-1);
        r.open(c());
        EXPECT_EQ(menuTexts(), r.entries);
    }
    // The checked curve type of a node.
    ASSERT_EQ(c().insertVolumeMarker(100, 0.5f, 0), 0);
    // The clip is still the one from the last row, which has a pan node but no volume node, so the
    // volume node just inserted has index 0. Clearing the record drops the loop's menu, which
    // would otherwise make the count below two.
    dialogs.clear();
    dialogs.answerMenu(-1);
    c().openVolumeMarkerMenu(0);
    const auto menus = dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu);
    ASSERT_EQ(menus.size(), 1u);
    const auto &m = menus.back().menu;
    // The node was inserted with type 0, so the check mark sits on "Linear" at index 0 and not on
    // "Cosine" at index 2.
    EXPECT_TRUE(m[0].checked);
    EXPECT_FALSE(m[2].checked);
}

TEST_F(CutterControl, ACrossfadeMenuOpensOnlyAtAnInnerBoundary)
{
    ASSERT_TRUE(activated);
    cutAt(96000, 48000);
    // The side of the cut decides, not the distance to it: 1000 lies 95000 in front of the cut and
    // opens nothing, 200000 lies 104000 behind it and still opens the menu.
    const std::pair<LocatorPos, bool> rows[] = {{0, false}, {1000, false}, {96000, true}, {200000, true}};
    for (const auto &[edit, opens] : rows) {
        SCOPED_TRACE(edit);
        dialogs.clear();
        dialogs.answerMenu(-1);
        TimeViewControl &tvc = c();
        tvc.setEditLocator(edit);
        c().openXFadeMenu();
        EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu).size(), opens ? 1u : 0u);
    }
}

TEST_F(CutterControl, NodeMenusActOnTheSelectionsNodesWhenTheClickedOneIsInside)
{
    ASSERT_TRUE(activated);
    // Inserted in ascending order, so the node indices 0 to 3 used below follow the positions
    // 10000, 20000, 30000 and 90000.
    for (LocatorPos p : {10000, 20000, 30000})
        ASSERT_EQ(c().insertVolumeMarker(p, 0.5f, 0), 0);
    ASSERT_EQ(c().insertVolumeMarker(90000, 0.25f, 0), 0);
    // Starts at 5000 and runs for 30000, so it ends at 35000: the first three nodes lie inside,
    // the one at 90000 outside.
    c().setSelection(5000, 30000);
    // The clicked node inside: all three go to 0 dB relative to it.
    dialogs.answerMenu(MTClipEditControl::MenuResetNode);
    c().openVolumeMarkerMenu(1);
    // This is the clip's own list, not a snapshot: the checks after the next two menus read their
    // results through the same pointer.
    const auto vm = clip->VolumeMarkers();
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(vm->Marker(i)->Gain(), 1.0f) << i;
    EXPECT_FLOAT_EQ(vm->Marker(3)->Gain(), 0.25f);
    // Outside the selection: that node alone.
    dialogs.answerMenu(MTClipEditControl::MenuCurveCosine);
    // Choosing cosine stores type 6, while linear is 0. Node 0 is checked as well, because a
    // selection still exists and must not be drawn in when the clicked node lies outside it.
    c().openVolumeMarkerMenu(3);
    EXPECT_EQ(vm->Marker(3)->Type(), 6);
    EXPECT_EQ(vm->Marker(0)->Type(), 0);
    dialogs.answerMenu(MTClipEditControl::MenuRemoveNode);
    // Node 0 is inside the selection again, so removing it takes the other two along: four nodes
    // minus three leaves the one at 90000.
    c().openVolumeMarkerMenu(0);
    EXPECT_EQ(vm->Count(), 1);
}

// ---- templates through the menus ----

TEST_F(CutterControl, FadeTemplatesAreListedSavedMirroredAndLoadedAsStretchOnly)
{
    ASSERT_TRUE(activated);
    const QString S = settingsDir.path() + "/", P = projectDir.path() + "/";
    // Writes a template with its own length of 100 on both sides, which a later check can tell
    // from the clip's length. An ASSERT in a lambda only leaves the lambda, so after a failed
    // write the test would go on.
    auto fade = [](const QString &path, float inHor, float inVer, float outHor, float outVer) {
        TrackClipData t(nullptr, 0);
        t.setFadein(100, inHor, inVer);
        t.setFadeout(100, outHor, outVer);
        ASSERT_EQ(saveXMLtoFile(t, "fade", path), 0);
    };
    fade(S + "Weich.fade", 0.1f, 0.1f, 0.1f, 0.1f);
    fade(P + "Hart.fade", 0.2f, 0.2f, 0.2f, 0.2f);
    dialogs.answerMenu(-1);
    c().openFadeInMenu();
    // The order is fixed: templates of the settings folder, those of the project folder, then the
    // four commands, with a separator between the groups.
    EXPECT_EQ(menuTexts(), (QStringList{"Weich", "-", "Hart", "-", "globalen Standard definieren",
                                        "Projekt-Standard definieren",
                                        "Ein-/Ausblendkurve als neue Vorlage speichern", "Vorlagen verwalten"}));

    // A global and a project default: the project's shapes the first fade.
    fade(S + "Standard.fade", 0.3f, 0.3f, 0.3f, 0.3f);
    ASSERT_EQ(c().setFadeInStretch(0.6f, -0.4f), 0);
    dialogs.answerMenu(templates::ProjectDefaultId);
    // The menu call returns 1 when a template was saved; the load further down returns 0.
    ASSERT_EQ(c().openFadeInMenu(), 1);
    // Read back into a fresh object, so the values can only come from the file and not from the
    // clip that was saved.
    TrackClipData saved(nullptr, 0);
    ASSERT_EQ(loadXMLfromFile(saved, "fade", P + "Standard.fade"), 0);
    EXPECT_FLOAT_EQ(saved.fadeinStretchHor(), 0.6f);
    EXPECT_FLOAT_EQ(saved.fadeinStretchVer(), -0.4f);
    EXPECT_FLOAT_EQ(saved.fadeoutStretchHor(), -0.6f) << "the other side is the mirror image";
    EXPECT_FLOAT_EQ(saved.fadeoutStretchVer(), 0.4f);
    EXPECT_EQ(rmtest::xmllintErrors(P + "Standard.fade"), QString());
    EXPECT_TRUE(rmtest::readAll(P + "Standard.fade").contains("<fade"));

    const ref_ptr<ClipDoc> fresh = clipOver(sweep, 96000, "Neu");
    // A clip without a fade takes its stretch from the default when it first gets a length. Both
    // defaults exist at this point, and 0.6/-0.4 instead of 0.3/0.3 shows that the project's wins
    // over the global one.
    c().setClip(fresh);
    ASSERT_EQ(c().setFadeInLength(4800), 0);
    EXPECT_FLOAT_EQ(fresh->Fadein().StretchHor(), 0.6f);
    EXPECT_FLOAT_EQ(fresh->Fadein().StretchVer(), -0.4f);
    // A later length change keeps the current shape.
    ASSERT_EQ(c().setFadeInStretch(0.9f, 0.9f), 0);
    ASSERT_EQ(c().setFadeInLength(9600), 0);
    EXPECT_FLOAT_EQ(fresh->Fadein().StretchHor(), 0.9f);

    // Loading a template changes only the stretch: length and type stay.
    ASSERT_EQ(c().setFadeInType(6), 0);
    // Taken after length, stretch and type are set, so the comparison after undo() covers the load
    // alone.
    const int steps = mgr.undoCount();
    const QStringList list = templateList("*.fade");
    // A template's menu id is its index in the list of paths. S already ends in a slash, so the
    // path is looked up with a doubled slash first and then with a single one; either spelling in
    // the list is accepted.
    dialogs.answerMenu(int(list.indexOf(S + "/Weich.fade") >= 0 ? list.indexOf(S + "/Weich.fade")
                                                                  : list.indexOf(S + "Weich.fade")));
    ASSERT_EQ(c().openFadeInMenu(), 0);
    EXPECT_FLOAT_EQ(fresh->Fadein().StretchHor(), 0.1f);
    // The clip's 9600 stays although the file says 100; only the stretch goes from 0.9 to 0.1, and
    // the undo below brings 0.9 back.
    EXPECT_EQ(fresh->Fadein().Length(), 9600);
    EXPECT_EQ(fresh->Fadein().Type(), 6);
    EXPECT_EQ(mgr.undoText(0), "Ein-/Ausblendkurve setzen");
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(mgr.undoCount(), steps) << "one step";
    EXPECT_FLOAT_EQ(fresh->Fadein().StretchHor(), 0.9f);
}

TEST_F(CutterControl, BrokenTemplatesShowTheMessageAndLeaveTheClip)
{
    ASSERT_TRUE(activated);
    cutAt(96000, 48000);
    TimeViewControl &tvc = c();
    tvc.setEditLocator(96000);
    const QString P = projectDir.path() + "/";
    // Three ways to fail: no content at all, XML that breaks off inside an element, and
    // well-formed XML whose root belongs to the other template kind.
    const std::pair<const char *, QByteArray> files[] = {
        {"Leer.xfade", QByteArray()},
        {"Kaputt.xfade", "<?xml version=\"1.0\"?><XFade><leftLength>1"},
        {"Falsch.xfade", "<?xml version=\"1.0\"?><fade><fadeinLen>5</fadeinLen></fade>"},
    };
    for (const auto &[name, data] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rmtest::writeAll(P + name, data));
        // Read after the file is written, because the index in this list is the menu answer that
        // selects it.
        const QStringList list = templateList("*.xfade");
        // The serialised clip serves as a snapshot: a template applied in part would show up as a
        // difference in the XML.
        const QByteArray before = clip->toXml();
        dialogs.clear();
        dialogs.answerMenu(int(list.indexOf(P + name)));
        dialogs.answerButton(0);
        // A failed load returns 0 just as a successful one does, so the return value does not
        // reveal the error; the critical message does.
        ASSERT_EQ(c().openXFadeMenu(), 0);
        const auto messages = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message.kind, MessageKind::Critical);
        EXPECT_EQ(messages[0].message.text, QString("Vorlage konnte nicht aus \"%1\" geladen werden").arg(P + name));
        EXPECT_EQ(clip->toXml(), before);
        // Removed so that the next round lists its own file alone, and so that the load below
        // meets a path that no longer exists, which must be an error too.
        QFile::remove(P + name);
        XFadeDoc xf;
        EXPECT_NE(loadXMLfromFile(xf, "XFade", P + name), 0);
    }
    XFadeDoc wrong;
    ASSERT_TRUE(rmtest::writeAll(P + "W.xfade", "<?xml version=\"1.0\"?><fade/>"));
    // This file is well-formed; the root "fade" where "XFade" was asked for is enough to be
    // reported as a syntax error.
    EXPECT_EQ(loadXMLfromFile(wrong, "XFade", P + "W.xfade"), rc::XML_SYNTAX);
    EXPECT_EQ(loadXMLfromFile(wrong, "XFade", QString()), rc::EMPTY_NAME);
    // The parent folders do not exist, and saving fails instead of creating them.
    EXPECT_EQ(saveXMLtoFile(wrong, "XFade", P + "no/such/dir/x.xfade"), rc::FILE_WRITE);
}

TEST_F(CutterControl, ACrossfadeSavedAsTemplateLoadsBackIntoTheRegion)
{
    ASSERT_TRUE(activated);
    cutAt(96000, 48000);
    ASSERT_EQ(c().setXFade(0, XFadeDoc(300, 500, 1.0, 0.0, 0.25)), 0);
    TimeViewControl &tvc = c();
    tvc.setEditLocator(96000);
    dialogs.answerMenu(templates::GlobalDefaultId);
    ASSERT_EQ(c().openXFadeMenu(), 1);
    const QString saved = settingsDir.path() + "/Standard.xfade";
    EXPECT_EQ(rmtest::xmllintErrors(saved), QString());
    EXPECT_TRUE(rmtest::readAll(saved).contains("<XFade"));
    // Besides writing the file, saving the global default makes the host load it again.
    EXPECT_TRUE(host.log.contains("loadDefaultXFade"));
    // Overwrites all the values checked at the end, so that they can only pass if the template was
    // really loaded.
    ASSERT_EQ(c().setXFade(0, XFadeDoc(10, 10, 0.0, 0.0, 0.0)), 0);
    const QStringList list = templateList("*.xfade");
    // The default just saved is listed like an ordinary template, and as the single entry it has
    // index 0, the answer given next.
    ASSERT_EQ(list.size(), 1);
    dialogs.answerMenu(0);
    ASSERT_EQ(c().openXFadeMenu(), 0);
    const XFadeDoc &xf = clip->Region(0)->XFade();
    // Unlike a fade template, a crossfade template carries its lengths: the region goes from 10/10
    // back to 300/500.
    EXPECT_EQ(xf.LeftLength(), 300);
    EXPECT_EQ(xf.RightLength(), 500);
    EXPECT_DOUBLE_EQ(xf.EqualPower(), 1.0);
    EXPECT_DOUBLE_EQ(xf.OffCenter(), 0.25);
}

TEST_F(CutterControl, ATemplateFolderThatCannotBeWrittenShowsTheSaveMessage)
{
    ASSERT_TRUE(activated);
    // The settings folder lies below a plain file: nothing can be written there.
    const QString blocker = settingsDir.file("blocker");
    ASSERT_TRUE(rmtest::writeAll(blocker, "x"));
    // The template folder follows from the folder of the settings file, here "blocker/sub". As
    // "blocker" is a plain file, creating that folder fails for any user, so the test does not
    // depend on file permissions.
    setSettingsFilePath(blocker + "/sub/mtsettings.pjxset");
    ASSERT_EQ(c().setFadeOutLength(4800), 0);
    const QByteArray before = clip->toXml();
    dialogs.answerMenu(templates::GlobalDefaultId);
    dialogs.answerButton(0);
    // The result is 1 as after a successful save; it tells that a save was chosen, not that it
    // worked.
    EXPECT_EQ(c().openFadeOutMenu(), 1);
    const auto messages = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.kind, MessageKind::Critical);
    // Only the end is compared, since the path in quotes before it differs from run to run.
    EXPECT_TRUE(messages[0].message.text.endsWith("\" gespeichert werden")) << messages[0].message.text.toStdString();
    EXPECT_EQ(clip->toXml(), before);
    TrackClipData t(nullptr, 0);
    // The same write without the menu, to pin the result code behind the message.
    EXPECT_EQ(saveXMLtoFile(t, "fade", blocker + "/sub/Standard.fade"), rc::FILE_WRITE);
}

TEST_F(CutterControl, ATemplateNameWithAFolderPartWritesNothing)
{
    ASSERT_TRUE(activated);
    dialogs.answerMenu(templates::NewTemplateId);
    // Runs while the name dialog is open: it finds the input by its object name, enters the name
    // and closes the dialog as if OK had been pressed.
    dialogs.answerDialog([](QDialog &d) {
        if (auto *name = d.findChild<QLineEdit *>("nameEdit"))
            name->setText("../boese");
        return int(QDialog::Accepted);
    });
    // Queued in case the refusal shows a message; the test does not demand one.
    dialogs.answerButton(0);
    EXPECT_NE(c().openFadeOutMenu(), 1);
    EXPECT_TRUE(QDir(projectDir.path()).entryList({"*.fade"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(settingsDir.path()).entryList({"*.fade"}, QDir::Files).isEmpty());
    // With ".fade" appended, "../boese" relative to the settings folder would land in its parent.
    // Listing the two folders would miss such a file, so that place is checked by itself.
    EXPECT_FALSE(QFile::exists(settingsDir.path() + "/../boese.fade"));
}

} // namespace
