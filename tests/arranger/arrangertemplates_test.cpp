// Templates on the arranger view: applied as one group of requests, loaded with their
// failures shown once, and saved from the handles' menus.

#include "ArrangerSignalRecorder.h"
#include "TestUtil.h"
#include "arranger/ArrangerEdit.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "basic/vunoSettings.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

ref_ptr<ClipDoc> templateClip(int32_t length, const QString &title)
{
    ref_ptr<ClipDoc> c(new FadeClipDoc(length));
    c->setTitle(title);
    return c;
}

// Works on two overlapping clips of track 0, A over 0..96000 and B over 72000..168000, so
// 72000..96000 is their crossfade. Settings and project paths point into temporary folders for
// each test, which keeps saved templates apart from the user's own and lets a test count the files
// it produced.
class ArrangerTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths are global to the process, so they are kept here before being replaced and
        // put back in TearDown().
        _oldSettings = settingsFilePath();
        _oldProject = currentProjectDir();
        setSettingsFilePath(settings.file("mtsettings.pjxset"));
        setCurrentProjectDir(project.path() + "/");
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(3));
        a = templateClip(96000, "A");
        b = templateClip(96000, "B");
        arr->Track(0)->_addClip(a, 0);
        arr->Track(0)->_addClip(b, 72000);
        // The view counts as shown and gets its real size, but no window appears on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(600, 300);
        view.show();
        view.setArrangement(arr);
        // 240000 samples over 600 px make 400 samples per pixel, so the overlap of A and B lies at
        // x 180 to 240.
        view.setView(0, 240000);
        view.setTrackView(0, 3000);
        // Attached last, so that signals sent while the view is set up do not end up in the
        // compared lines.
        rec.attach(view);
        both.append(a);
        both.append(b);
    }
    void TearDown() override
    {
        setSettingsFilePath(_oldSettings);
        setCurrentProjectDir(_oldProject);
    }
    QString S(const QString &name) const { return settings.path() + "/" + name; }
    // A script that fills in the save dialog and accepts it. The widgets are looked up by object
    // name, so renaming them in the dialog makes findChild() return null here. The checked box
    // sends the template to the settings folder, where S() finds it.
    static ScriptedUserDialogs::DialogScript named(const QString &name)
    {
        return [name](QDialog &d) {
            d.findChild<QLineEdit *>("nameEdit")->setText(name);
            d.findChild<QCheckBox *>("saveGlobal")->setChecked(true);
            return int(QDialog::Accepted);
        };
    }
    // Name of the document's root element as xmllint sees it, without the line break at the end of
    // its output.
    static QString rootOf(const QString &path)
    {
        return QString::fromUtf8(rmtest::run("xmllint", {"--xpath", "name(/*)", path}).out.trimmed());
    }

    rmtest::TempDir settings, project;
    ScriptedUserDialogs dialogs;
    ref_ptr<ArrangerDoc> arr;
    ref_ptr<ClipDoc> a, b;
    // A before B; the recorder prints the list as "A,B".
    ClipDocList both;
    ArrangerEdit view;
    arrgesture::Recorder rec;

private:
    QString _oldSettings, _oldProject;
};

TEST_F(ArrangerTemplates, FadeTemplateIsOneGroupAndRollsBackOnFailure)
{
    ScopedUserDialogs scope(&dialogs);
    TrackClipData t(nullptr, 0);
    // The length has a fraction on purpose: the request below carries 4800, so it is cut off and
    // not rounded to 4801.
    t.setFadein(4800.9f, 0.25f, -0.5f);
    t.setFadeout(2400.0f, -0.25f, 0.5f);
    ASSERT_EQ(saveXMLtoFile(t, "fade", S("f.fade")), 0);

    // With true as the last argument only the shape is applied: no length request appears between
    // start and end.
    EXPECT_EQ(view.setFadeFromTemplate(false, both, S("f.fade"), true), 0);
    EXPECT_EQ(rec.lines, (std::vector<QString>{"start Einblende setzen", "fadeInStretch A,B 0.2500 -0.5000", "end 0"}))
        << rec.dump();

    rec.clear();
    EXPECT_EQ(view.setFadeFromTemplate(false, both, S("f.fade"), false), 0);
    EXPECT_EQ(rec.lines[1], "fadeIn A,B 4800");

    // A failing length request rolls the whole group back.
    rec.clear();
    // The recorder answers the length request with this code. The view then has to skip the
    // stretch request, close the group as cancelled and return the same code.
    rec.failFades = -962;
    EXPECT_EQ(view.setFadeFromTemplate(false, both, S("f.fade"), false), -962);
    EXPECT_EQ(rec.lines, (std::vector<QString>{"start Einblende setzen", "fadeIn A,B 4800", "end 1"})) << rec.dump();
    // A request that fails shows no box from here; the message boxes of these tests belong to
    // templates that fail to load.
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ArrangerTemplates, CrossfadeTemplateGivesEachClipItsHalf)
{
    ScopedUserDialogs scope(&dialogs);
    TrackClipData t(nullptr, 0);
    t.setFadein(0.5f, 0.1f, 0.2f);
    t.setFadeout(0.75f, 0.3f, 0.4f);
    ASSERT_EQ(saveXMLtoFile(t, "Crossfade", S("x.cfade")), 0);
    // The earlier clip comes first in the call. B, the later one, fades in with the fade-in
    // values, and A fades out with the fade-out values, all within one group.
    EXPECT_EQ(view.setCrossFadeFromTemplate(a, b, S("x.cfade")), 0);
    EXPECT_EQ(rec.lines, (std::vector<QString>{"start Kreuzblende setzen", "xfadeIn B 0.5000 0.1000 0.2000",
                                               "xfadeOut A 0.7500 0.3000 0.4000", "end 0"}))
        << rec.dump();
}

TEST_F(ArrangerTemplates, TemplatesFromElsewhereBringNoNumberOntoTheClips)
{
    // Given templates (a project's "Standard" files travel with it) holding values that are
    // no number or far out of range
    ScopedUserDialogs scope(&dialogs);
    // The ramps a duck template lacks keep the placement's default.
    const QString ramp = QString::number(TrackClipData(nullptr, 0).duckinLength());
    struct Case {
        const char *file;
        const char *content;
        std::vector<QString> lines; // the requests sent; empty: refused with a message
    };
    // Values that are not finite are refused, while finite ones are clamped. A length of 1e10
    // becomes 2147483520, the largest float below 2^31, and a stretch of 1e30 becomes 1. In a
    // crossfade the length is a share, so 1e30 gives 1 and -1e30 gives 0. Fields missing from a
    // file keep their default, such as the depth of 0.5 in negative.duck.
    const Case cases[] = {
        {"nan.fade", "<fade><fadeinLen>nan</fadeinLen></fade>", {}},
        {"inf.fade", "<fade><fadeinLen>inf</fadeinLen></fade>", {}},
        {"huge.fade", "<fade><fadeinLen>1e10</fadeinLen><fadeinStretchHor>1e30</fadeinStretchHor></fade>",
         {"start Einblende setzen", "fadeIn A,B 2147483520", "fadeInStretch A,B 1.0000 0.0000", "end 0"}},
        {"nan.cfade", "<Crossfade><fadeoutStretchVer>-inf</fadeoutStretchVer></Crossfade>", {}},
        {"huge.cfade", "<Crossfade><fadeinLen>1e30</fadeinLen><fadeoutLen>-1e30</fadeoutLen></Crossfade>",
         {"start Kreuzblende setzen", "xfadeIn B 1.0000 0.0000 0.0000", "xfadeOut A 0.0000 0.0000 0.0000",
          "end 0"}},
        {"nan.duck", "<Duck><duckDepth>nan</duckDepth></Duck>", {}},
        {"huge.duck",
         "<Duck><duckDepth>1e30</duckDepth><duckinStart>-2147483648</duckinStart>"
         "<duckoutEnd>2147483647</duckoutEnd></Duck>",
         {"start Duckkurve setzen", "duckin A -2147483648 " + ramp, "duckout A 2147483647 " + ramp,
          "depth A 1.0000", "end 0"}},
        // Ramps of a negative length: empty ramps, as a gesture leaves them at the most.
        {"negative.duck",
         "<Duck><duckinStart>-100</duckinStart><duckinLength>-48000</duckinLength>"
         "<duckoutEnd>100</duckoutEnd><duckoutLength>-2147483648</duckoutLength></Duck>",
         {"start Duckkurve setzen", "duckin A -100 0", "duckout A 100 0", "depth A 0.5000", "end 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(rmtest::writeAll(S(c.file), c.content));
        rec.clear();
        dialogs.clear();
        // When the arranger applies them
        const QString suffix = QFileInfo(c.file).suffix();
        // The suffix decides which call is tested: a fade goes to both clips including its length,
        // a crossfade to the overlapping pair and a duck curve to A alone.
        int rc = 0;
        if (suffix == "fade")
            rc = view.setFadeFromTemplate(false, both, S(c.file), false);
        else if (suffix == "cfade")
            rc = view.setCrossFadeFromTemplate(a, b, S(c.file));
        else
            rc = view.setDuckFromTemplate(a, S(c.file));
        // Then a template with a value that is no number is refused with its message, and
        // every other one sends values inside the range of their fields
        EXPECT_EQ(rec.lines, c.lines) << rec.dump();
        // An empty list stands for a refusal: a code other than 0, one message box and no request
        // at all, not even the start of a group. An accepted template has to show the opposite in
        // all three.
        EXPECT_EQ(rc == 0, !c.lines.empty());
        EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), c.lines.empty() ? 1u : 0u);
    }
}

TEST_F(ArrangerTemplates, BrokenFilesShowTheirPathOncePerGesture)
{
    ScopedUserDialogs scope(&dialogs);
    // The fadeinLen element is never closed, so the file is not well-formed XML.
    ASSERT_TRUE(rmtest::writeAll(S("broken.cfade"), "<Crossfade><fadeinLen>1</Crossfade>"));
    // Well-formed, but its root element is Duck, which the fade loader must turn down with the
    // same code as a syntax error.
    ASSERT_TRUE(rmtest::writeAll(S("duck.fade"), "<Duck><duckDepth>-1</duckDepth></Duck>"));
    struct Case {
        QString path;
        int rc;
    };
    const Case cases[] = {{S("missing.cfade"), rc::FILE_OPEN}, {S("broken.cfade"), rc::XML_SYNTAX}};
    for (const Case &c : cases) {
        dialogs.clear();
        rec.clear();
        EXPECT_EQ(view.setCrossFadeFromTemplate(a, b, c.path), c.rc);
        // The file is read before the group is opened, so a failed load leaves nothing to roll
        // back.
        EXPECT_TRUE(rec.lines.empty()) << rec.dump();
        const auto boxes = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message.title, "Kreuzblendenvorlage laden");
        EXPECT_TRUE(boxes[0].message.text.contains(c.path));
    }
    // A duck template offered as a fade is no fade template.
    dialogs.clear();
    EXPECT_EQ(view.setFadeFromTemplate(false, both, S("duck.fade"), false), rc::XML_SYNTAX);
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Einblende-Vorlage laden");

    // Inside one gesture the same broken file says so once.
    dialogs.clear();
    QPoint p;
    bool found = false;
    // Searches for a spot with hit code 12 instead of relying on fixed pixels, so a change of the
    // handles' size does not break the test. Three tracks share 300 px, so rows 0 to 99 are track
    // 0. Both loops check found and stop at the first hit.
    for (int y = 0; y < 100 && !found; ++y)
        for (int x = 0; x < 600 && !found; ++x) {
            ref_ptr<TrackDoc> t;
            ref_ptr<ClipDoc> c;
            if (view.hitTest(QPoint(x, y), ArrangerEdit::LeftButton, &t, &c) == 12) {
                p = QPoint(x, y);
                found = true;
            }
        }
    ASSERT_TRUE(found);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), view.mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &down);
    // The press must really have started a gesture, since the single message expected below
    // depends on one being in progress.
    ASSERT_NE(view.editMode(), 0);
    // Both calls still return the error; only the second box is held back.
    EXPECT_EQ(view.setCrossFadeFromTemplate(a, b, S("broken.cfade")), rc::XML_SYNTAX);
    EXPECT_EQ(view.setCrossFadeFromTemplate(a, b, S("broken.cfade")), rc::XML_SYNTAX);
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 1u);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), view.mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &up);
    EXPECT_EQ(view.setCrossFadeFromTemplate(a, b, S("broken.cfade")), rc::XML_SYNTAX);
    // The release ended the gesture, so the same file is reported again. The calls were not
    // cleared in between, hence one box from the gesture plus this one.
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 2u);
}

TEST_F(ArrangerTemplates, MenusSaveTheHandlesValues)
{
    ScopedUserDialogs scope(&dialogs);
    a->_setFadeoutLength(1200);
    a->_setFadeoutStretchHor(0.25f);
    a->_setFadeoutStretchVer(-0.75f);
    // The answers are queued before the menu opens: first the choice of a new template, then the
    // dialog that asks for its name.
    dialogs.answerMenu(templates::NewTemplateId).answerDialog(named("aus"));
    view.fadeTemplateMenu(true, QPoint(), a);
    const QString fade = S("aus.fade");
    ASSERT_TRUE(QFileInfo::exists(fade));
    EXPECT_EQ(rmtest::xmllintErrors(fade), QString());
    // Skipped where xmllint is not installed; the checks that read the file back run either way.
    if (rmtest::haveTool("xmllint"))
        EXPECT_EQ(rootOf(fade), "fade");
    TrackClipData back(nullptr, 0);
    ASSERT_EQ(loadXMLfromFile(back, "fade", fade), 0);
    EXPECT_FLOAT_EQ(back.fadeoutLen(), 1200.0f);
    // Saving from a fade-out handle also fills the fade-in side, mirrored: the length is the same
    // 1200 and the stretches change sign, 0.25 to -0.25 and -0.75 to 0.75. The template can thus
    // be used for either end of a clip.
    EXPECT_FLOAT_EQ(back.fadeinLen(), 1200.0f);
    EXPECT_FLOAT_EQ(back.fadeoutStretchHor(), 0.25f);
    EXPECT_FLOAT_EQ(back.fadeinStretchHor(), -0.25f);
    EXPECT_FLOAT_EQ(back.fadeinStretchVer(), 0.75f);

    dialogs.answerMenu(templates::NewTemplateId).answerDialog(named("kreuz"));
    view.crossfadeTemplateMenu(QPoint(), a);
    // Clip index 0 on track 0 is A, the same clip the duck menu is opened for two lines on.
    arr->Track(0)->setClipDuckMaster(0, true);
    dialogs.answerMenu(templates::NewTemplateId).answerDialog(named("duck"));
    view.duckTemplateMenu(QPoint(), 0, 0);
    if (rmtest::haveTool("xmllint")) {
        EXPECT_EQ(rootOf(S("kreuz.cfade")), "Crossfade");
        EXPECT_EQ(rootOf(S("duck.duck")), "Duck");
    }

    // Cancelling writes nothing; the last clip of its track has no crossfade menu.
    dialogs.clear();
    dialogs.answerMenu(-1);
    view.fadeTemplateMenu(false, QPoint(), a);
    // Still the three files saved above: aus.fade, kreuz.cfade and duck.duck.
    EXPECT_EQ(QDir(settings.path()).entryList(QDir::Files).size(), 3u);
    view.crossfadeTemplateMenu(QPoint(), b);
    // The one menu is the cancelled fade menu; the call for B added none.
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu).size(), 1u);

    // A folder that cannot be written: the box with the path.
    setSettingsFilePath(settings.file("gone/mtsettings.pjxset"));
    dialogs.clear();
    // Saving as the global default needs no name, so no dialog answer is queued.
    dialogs.answerMenu(templates::GlobalDefaultId);
    view.fadeTemplateMenu(false, QPoint(), a);
    const auto boxes = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.title, "Ein-/Ausblende-Vorlage speichern");
    EXPECT_TRUE(boxes[0].message.text.endsWith("gespeichert werden"));
}

TEST_F(ArrangerTemplates, CrossfadePartnerIsTheClipOverlappingTheEnd)
{
    ScopedUserDialogs scope(&dialogs);
    // A over 0..100000, N nested inside it, C over 90000..200000.
    const ref_ptr<ClipDoc> A = templateClip(100000, "A2"), N = templateClip(10000, "N"), C = templateClip(110000, "C2");
    arr->Track(2)->_addClip(A, 0);
    arr->Track(2)->_addClip(N, 10000);
    arr->Track(2)->_addClip(C, 90000);
    TrackClipData t(nullptr, 0);
    ASSERT_EQ(saveXMLtoFile(t, "Crossfade", S("a.cfade")), 0);
    // This answer applies a template instead of saving one, so the recorded requests reveal which
    // partner was chosen.
    dialogs.answerMenu(0);
    view.crossfadeTemplateMenu(QPoint(), A);
    EXPECT_TRUE(rec.has("xfadeIn C2 ")) << rec.dump();
    EXPECT_TRUE(rec.has("xfadeOut A2 ")) << rec.dump();
    // The space after the title makes the prefix match the whole title and not just its beginning.
    EXPECT_FALSE(rec.has("xfadeIn N ")) << rec.dump();
}

} // namespace
