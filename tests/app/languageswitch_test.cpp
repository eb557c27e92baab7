// The headers of the arranger's and both cutters' time displays when the language is
// switched while the program runs: all of them in the new language at once, each still
// naming what it shows.

#include "EditorFixture.h"

#include "app/shell/window/MTApplication.h"
#include "basic/vunoSettings.h"
#include "control/IArrangerHost.h"
#include "cutter/MTClipEditor.h"
#include "gui/widgets/WheelLineEdit.h"

namespace {

using rmtest::EditorFixture;

class LanguageSwitch : public EditorFixture {
protected:
    void TearDown() override
    {
        mt.reset();
        translators.setLanguage(QStringLiteral("de"));
        EditorFixture::TearDown();
    }
    // What the settings dialog's "Sprache" does once applied.
    void switchTo(const QString &code)
    {
        mt->Settings()->setLanguage(languageNameForCode(code));
        mt->applyLanguageSettings();
        settle();
    }
    LanguageTranslators translators;
};

TEST_F(LanguageSwitch, EveryTimeDisplayHeaderTakesTheNewLanguageAtOnce)
{
    // Given the editor started in German with a clip in the first cutter
    translators.setLanguage(QStringLiteral("de"));
    setCurrentLanguageCode(QStringLiteral("de"));
    settings([](MTSettings &s) { s.setLanguage(languageNameForCode(QStringLiteral("de"))); });
    startEditor();
    makeProject(QStringLiteral("Sendung"), 4);
    mt->arrangerHost()->editClip(arrangementClip());
    settle();

    struct Case {
        const char *code;
        const char *locator, *left, *total;
    };
    const Case cases[] = {
        {"en", "Playhead", "Remaining", "Total length"},
        {"de", "Tonkopf", "Restzeit", "Gesamtlänge"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // When the language is switched while the program runs
        switchTo(QString::fromUtf8(c.code));
        // Then the arranger's three displays and both cutters' read in it, the arranger's
        // middle one still naming the time left after the locator
        EXPECT_EQ(barDisplay("LocatorTimeDisplay")->header(), QString::fromUtf8(c.locator));
        EXPECT_EQ(barDisplay("SelectionTimeDisplay")->header(), QString::fromUtf8(c.left));
        EXPECT_EQ(barDisplay("TotalTimeDisplay")->header(), QString::fromUtf8(c.total));
        for (const char *pane : {"clipEditor1", "clipEditor2"}) {
            auto *cutterForm = mt->findChild<MTClipEditor *>(QLatin1String(pane));
            ASSERT_NE(cutterForm, nullptr) << pane;
            EXPECT_EQ(cutterForm->locatorDisplay->header(), QString::fromUtf8(c.locator)) << pane;
            EXPECT_EQ(cutterForm->totalTimeDisplay->header(), QString::fromUtf8(c.total)) << pane;
        }
        // And the first cutter still shows its clip
        EXPECT_EQ(mt->findChild<MTClipEditor *>(QStringLiteral("clipEditor1"))->titleEdit->text(),
                  arrangementClip()->Title());
    }
}

} // namespace
