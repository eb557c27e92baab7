// Every window and dialog of the editor, opened as the user opens it and at the size it
// opens with, in German and in English: no label, button, field or title shows less than
// its whole text, and nothing lies outside its window where no one can reach it.

#include "ControllerFixture.h"
#include "TextFit.h"

#include "app/shell/window/AboutBox.h"
#include "app/shell/window/MTApplication.h"
#include "arranger/MTArrangerControl.h"
#include "basic/levels.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "cd/MTCDRDialog.h"
#include "control/IArrangerHost.h"
#include "cutter/ClipPropertyDialog.h"
#include "cutter/TakeList.h"
#include "dde/DigasSaveDialog.h"
#include "dialogs/history/UndoRedoList.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "dialogs/marker/MTMarkerDialog.h"
#include "dialogs/project/NewProjectDialog.h"
#include "dialogs/request/RequestTextDialog.h"
#include "dialogs/settings/SettingsDialog.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "gui/fxrack/FXRackForms.h"
#include "gui/take/CreateTakeDialog.h"
#include "gui/templates/ManageTemplatesDialog.h"
#include "gui/templates/TemplateSaveDialog.h"
#include "recording/ClipMixer.h"
#include "recording/RecordDialog.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace rmtest;

// Fields that hold what the user or the project names, of any length: they scroll.
const QStringList kFreeText = {QStringLiteral("titleEdit"), QStringLiteral("PfadLineEdit"), QStringLiteral("filterEdit")};

class TextFit : public ControllerFixture, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        setControllerSetFactory({});
        // The editor switches to the language of its settings when it starts.
        const QString code = QString::fromLatin1(GetParam());
        settings([&code](MTSettings &s) { s.setLanguage(languageNameForCode(code)); });
        translators.setLanguage(code, binDir());
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        translators.setLanguage(QStringLiteral("de"), binDir());
    }

    MT &shown()
    {
        make();
        mt->show();
        settle();
        return *mt;
    }

    // The texts of one window that do not fit, each line prefixed with what was looked at.
    QStringList cut(QWidget *window, const QString &what)
    {
        settle();
        QStringList lines;
        for (const QString &line : cutTexts(window, {kFreeText, {}}))
            lines << what + QStringLiteral(": ") + line;
        return lines;
    }

    LanguageTranslators translators;
};

#define EXPECT_ALL_FIT(lines) EXPECT_TRUE((lines).isEmpty()) << qPrintable((lines).join(QLatin1Char('\n')))

// A clip whose gain and pan give the widest texts the fields show.
ref_ptr<ClipDoc> widestClip()
{
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    clip->setTitle(QStringLiteral("Moderation"));
    clip->setGain(dbToLinear(-99.96));
    clip->setPan(1.0f);
    return clip;
}

TEST_P(TextFit, MainWindowWithTheBoxAndItsPanesAtTheirSmallestSizes)
{
    MT &w = shown();
    w.arrangerHost()->editClip(widestClip());
    EXPECT_ALL_FIT(cut(&w, QStringLiteral("main window")));

    // A splitter never gives a pane less than the pane asks for: at that size each pane
    // still shows its texts whole.
    MTBox *box = w.MTCtrl()->Box();
    ASSERT_TRUE(box);
    QStringList lines;
    for (const char *name : {"ArrangerFrame", "ClipEdit1Frame", "ClipEdit2Frame", "ClipboardFrame"}) {
        auto *pane = box->findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(pane) << name;
        pane->show();
        pane->resize(pane->minimumSizeHint().expandedTo(pane->minimumSize()));
        lines << cut(pane, QLatin1String(name));
    }
    EXPECT_ALL_FIT(lines);
}

TEST_P(TextFit, RecordingWindowWithAndWithoutItsOptionsAndMarkers)
{
    MT &w = shown();
    w.openRecordDialog();
    RecordDialog *rec = w.recordDialog();
    ASSERT_TRUE(rec);
    EXPECT_ALL_FIT(cut(rec, QStringLiteral("recording window")));

    // ">" takes the options away and the window narrows by their width, but never below
    // what its main part needs; ">" again brings them back.
    const int withOptions = rec->width();
    rec->moreOptionsButton->click();
    EXPECT_ALL_FIT(cut(rec, QStringLiteral("recording window without options")));
    EXPECT_LT(rec->width(), withOptions);
    rec->markerButton->click();
    EXPECT_ALL_FIT(cut(rec, QStringLiteral("recording window without options and markers")));
    rec->moreOptionsButton->click();
    rec->markerButton->click();
    EXPECT_ALL_FIT(cut(rec, QStringLiteral("recording window with both again")));
    EXPECT_GE(rec->width(), withOptions);
}

TEST_P(TextFit, ClipMixerShowsEveryLevelAndPanWhole)
{
    MT &w = shown();
    ref_ptr<ArrangerDoc> arr = w.Doc()->Arranger();
    ClipDocList clips;
    // The widest texts the strips show: a loud and a quiet gain, the widest below -100 dB,
    // full left and full right.
    const struct {
        double dB;
        double pan;
    } values[] = {{3.0, -1.0}, {-3.0, 1.0}, {-99.96, 0.0}, {-156.0, -0.5}, {12.04, 0.25}};
    LocatorPos at = 0;
    for (const auto &v : values) {
        ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
        clip->setTitle(QStringLiteral("Moderation"));
        clip->setGain(dbToLinear(v.dB));
        clip->setPan(float(v.pan));
        ASSERT_EQ(arr->Track(0)->_addClip(clip, at), 0);
        at += 96000;
        clips.append(clip);
    }
    ASSERT_EQ(w.MTCtrl()->arrangerControl()->mixClips(arr, clips), 0);
    auto *mixer = dynamic_cast<ClipMixer *>(w.MTCtrl()->arrangerControl()->clipMixer());
    ASSERT_TRUE(mixer);
    EXPECT_ALL_FIT(cut(mixer, QStringLiteral("clip mixer")));
}

TEST_P(TextFit, CdDialog)
{
    MT &w = shown();
    // With the formats of the audio library and, once shown, a drive's speeds.
    ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
    w.openCDDialog();
    auto *cdr = dynamic_cast<MTCDRDialog *>(w.cdDialog());
    ASSERT_TRUE(cdr);
    QWidget *dialog = cdr;
    cdr->applySpeedList({4, 8, 16, 52});
    QApplication::processEvents();
    EXPECT_ALL_FIT(cut(dialog, QStringLiteral("CD dialog")));
}

TEST_P(TextFit, EveryPageOfTheSettingsDialog)
{
    MT &w = shown();
    w.options(-1);
    SettingsDialog *dialog = w.settingsDialog();
    ASSERT_TRUE(dialog);
    QStringList lines;
    for (int page = 0; page < dialog->tabWidget->count(); ++page) {
        dialog->tabWidget->setCurrentIndex(page);
        lines << cut(dialog, QStringLiteral("settings page %1").arg(page));
    }
    EXPECT_ALL_FIT(lines);
}

TEST_P(TextFit, ToolWindowsOfTheMainWindow)
{
    MT &w = shown();
    QStringList lines;

    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    clip->setTitle(QStringLiteral("Jingle"));
    ASSERT_EQ(w.arrangerHost()->clipProperties(clip), 0);
    ASSERT_TRUE(ClipPropertyDialog::existing());
    lines << cut(ClipPropertyDialog::existing(), QStringLiteral("property window"));

    ref_ptr<TextMarkerList> markers(w.Doc()->Arranger()->TextMarkers().get());
    ASSERT_EQ(markers->_insertMarker(100, QStringLiteral("Einsatz")), 0);
    w.openMarkerDialog({}, markers, 0);
    ASSERT_TRUE(w.markerDialog());
    lines << cut(w.markerDialog(), QStringLiteral("marker dialog"));

    w.openUndoRedoList();
    ASSERT_TRUE(w.undoRedoList());
    lines << cut(w.undoRedoList(), QStringLiteral("history"));

    w.openIOConfigDialog();
    ASSERT_TRUE(w.ioConfigDialog());
    lines << cut(w.ioConfigDialog(), QStringLiteral("channel window"));

    ASSERT_TRUE(w.startProgress(QStringLiteral("Moderation.wav"), QStringLiteral("Take speichern")));
    ASSERT_TRUE(w.progressWindow());
    lines << cut(w.progressWindow(), QStringLiteral("progress window"));
    w.stopProgress();
    EXPECT_ALL_FIT(lines);
}

TEST_P(TextFit, DialogsOfTheirOwn)
{
    MT &w = shown();
    QStringList lines;
    const auto check = [&](QWidget *dialog, const char *what) {
        dialog->show();
        lines << cut(dialog, QLatin1String(what));
        delete dialog;
    };
    check(new NewProjectDialog(&w, "newProject", false), "new-project dialog");
    check(new TakeList(&w, "takeList"), "take list");
    check(new DigasSaveDialog(&w, "digasSave"), "database dialog");
    check(new AboutBox(&w, "about"), "about box");
    check(new CreateTakeDialog(&w), "take dialog");
    check(new ManageTemplatesDialog(&w), "templates");
    check(new TemplateSaveDialog(&w, QStringLiteral("Vorlage speichern")), "template save dialog");
    check(new RequestTextDialog(&w, "request", false), "text request");
    check(new FXWindow(&w), "effect window");
    EXPECT_ALL_FIT(lines);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values("de", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

} // namespace
