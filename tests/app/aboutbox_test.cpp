// The about box: caption, version, size, the pages in order and the pages that depend on the
// registered formats, and the licence texts kept in the program.

#include "support/TestUtil.h"

#include "app/shell/window/AboutBox.h"
#include "basic/Globals.h"
#include "basic/startup.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using namespace rmtest;

// Format records that only carry the names the about box looks for.
AudioFormat *mpegOnly(int index)
{
    // The record is static so that the pointer handed out outlives the call. Index 0 yields it and
    // any other index yields null, so a caller counting up from 0 finds exactly one format.
    static AudioFormat mpeg(nullptr, "MPEG Layer3", ".mp3", 48000, 2, 1, 0, 0);
    return index == 0 ? &mpeg : nullptr;
}

// Kept apart from mpegOnly so that a case can register either list, both or neither.
AudioFormat *cdaOnly(int index)
{
    static AudioFormat cda(nullptr, "cda File", ".cda", 44100, 2, 1, 0, 0);
    return index == 0 ? &cda : nullptr;
}

// Reads the titles from left to right, so comparing the result with a list checks wording, order
// and absent pages in one step.
QStringList titlesOf(const AboutBox &box)
{
    QStringList titles;
    for (int i = 0; i < box.tabWidget->count(); ++i)
        titles << box.tabWidget->tabText(i);
    return titles;
}

class AboutBoxTest : public ::testing::Test {
protected:
    // The version string belongs to the whole program and must be set before a box is built, since
    // the box shows it in textVersion.
    void SetUp() override { setVersionString("reelMonarch v1.45.2223 (Jul 13 2019)"); }
    // Runs after a failed ASSERT as well. A factory local to the test is gone by then, so the
    // global pointer must not keep its address.
    void TearDown() override { Globals::setAudioFab(nullptr); }
    // No formats are added to this one. It serves the tests that do not depend on the optional
    // pages.
    AudioFactory fab;
};

TEST_F(AboutBoxTest, PagesFollowTheRegisteredFormats)
{
    // These seven pages open the row in every case. The optional ones come after libsoxr and
    // before VSTHost, which is why each tail below repeats the last two titles.
    const QStringList always = {"reelMonarch", "Lizenz", "PortAudio", "PortMIDI", "sndfile", "expat", "libsoxr"};
    struct Case {
        const char *what;
        bool mpeg, cda;
        QStringList tail;
    };
    // With neither format the row has 7 + 2 = 9 titles, with both it has 7 + 5 = 12.
    const Case cases[] = {
        {"no MPEG, no CD", false, false, {"VSTHost", "SoundTouch"}},
        {"MPEG only", true, false, {"LAME", "TwoLAME", "VSTHost", "SoundTouch"}},
        {"CD only", false, true, {"libcdio-paranoia", "VSTHost", "SoundTouch"}},
        {"both", true, true, {"LAME", "TwoLAME", "libcdio-paranoia", "VSTHost", "SoundTouch"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new factory for each case, so that formats added for one do not show up in the next.
        AudioFactory factory;
        if (c.mpeg)
            factory.addFormats(&mpegOnly);
        if (c.cda)
            factory.addFormats(&cdaOnly);
        // The constructor is given no factory, so the global one has to be in place before the box
        // is built.
        Globals::setAudioFab(&factory);
        AboutBox box(nullptr, "AboutBox", true);
        EXPECT_EQ(titlesOf(box), always + c.tail);
        // Object names stay those of the form, whatever the title says.
        EXPECT_EQ(box.tabWidget->indexOf(box.tab_2), 5);
        EXPECT_EQ(box.tab_2->objectName(), "tab_2");
        EXPECT_EQ(box.findChild<QTextBrowser *>("textLicenseXmlio"), box.textLicenseXmlio);
        // indexOf returns -1 for a widget that is not a page of the tab widget, so the comparison
        // gives true exactly when the page is in the row.
        EXPECT_EQ(box.tabWidget->indexOf(box.LAMEPage) >= 0, c.mpeg);
        EXPECT_EQ(box.tabWidget->indexOf(box.akripPage) >= 0, c.cda);
        if (c.mpeg) {
            EXPECT_TRUE(box.textLicenseLAME->toPlainText().contains("GNU LIBRARY GENERAL PUBLIC LICENSE"));
            EXPECT_TRUE(box.textLicenseTwoLAME->toPlainText().contains("GNU LESSER GENERAL PUBLIC LICENSE"));
        }
        if (c.cda) {
            EXPECT_TRUE(box.textLicenseAkrip->toPlainText().contains("GNU GENERAL PUBLIC LICENSE"));
        }
        // Box and factory end with this pass of the loop, so the global pointer is cleared first.
        Globals::setAudioFab(nullptr);
    }
}

TEST_F(AboutBoxTest, CaptionVersionSizeAndLicences)
{
    Globals::setAudioFab(&fab);
    AboutBox box(nullptr, "AboutBox", true);
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("Über reelMonarch"));
    EXPECT_EQ(box.objectName(), "AboutBox");
    EXPECT_TRUE(box.isModal());
    // Lower bounds only, so a layout that needs more room still passes. The exact width is pinned
    // in the test for narrow screens.
    EXPECT_GE(box.width(), 882);
    EXPECT_GE(box.height(), 652);
    EXPECT_EQ(box.textVersion->text(), "reelMonarch v1.45.2223 (Jul 13 2019)");
    EXPECT_TRUE(box.textVersion->font().bold());
    EXPECT_EQ(box.textVersion->font().pointSize(), 12);

    // The program's own page: GPL 3 or later with the full text
    const QString own = box.textLicense->toPlainText();
    EXPECT_TRUE(own.contains("GPL-3.0-or-later"));
    EXPECT_TRUE(own.contains("GNU GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE(own.contains("Version 3, 29 June 2007"));
    EXPECT_FALSE(box.textAbout1->text().isEmpty());

    // Each library page credits the library linked and quotes its Debian copyright file
    struct Page {
        QTextBrowser *browser;
        const char *credit;
        const char *licence;
    };
    // The browsers belong to the box above, so the table is valid only while that box lives. To
    // cover another page, add its browser, a word from the credit and a phrase typical of its
    // licence.
    const Page pages[] = {
        {box.textLicensePortAudio, "PortAudio", "Permission is hereby granted"},
        {box.textLicensePortMIDI, "PortMidi", "Permission is hereby granted"},
        {box.textLicenseSndFile, "libsndfile", "GNU LESSER GENERAL PUBLIC LICENSE"},
        {box.textLicenseXmlio, "expat", "Permission is hereby granted"},
        {box.textLicenseResample, "libsoxr", "GNU LESSER GENERAL PUBLIC LICENSE"},
        {box.textLicenseVSTHost, "VST", "Version 3, 29 June 2007"},
        {box.textLicenseSoundTouch, "SoundTouch", "GNU LESSER GENERAL PUBLIC LICENSE"},
    };
    for (const Page &p : pages) {
        // All pages share the same two checks, so the browser's object name tells which one
        // failed.
        SCOPED_TRACE(p.browser->objectName().toStdString());
        const QString text = p.browser->toPlainText();
        EXPECT_TRUE(text.contains(p.credit));
        EXPECT_TRUE(text.contains(p.licence));
    }
}

// On a screen narrower than the row of page titles (1024 pixels, and the tests' smaller
// one) the titles scroll and the box keeps its own width, instead of growing past the
// screen's right edge.
TEST_F(AboutBoxTest, PageTitlesScrollWhereTheScreenIsNarrowerThanThem)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A wider screen may have room for the whole row, and then there is nothing to scroll.
    if (area.width() > 1024)
        GTEST_SKIP() << "a screen of " << area.width() << " pixels holds every title";
    Globals::setAudioFab(&fab);
    AboutBox box(nullptr, "AboutBox", true);
    box.show();
    // Lets the pending show and layout events run before the width is read.
    QApplication::processEvents();
    EXPECT_TRUE(box.tabWidget->usesScrollButtons());
    EXPECT_EQ(box.width(), 882);
}

TEST_F(AboutBoxTest, LicenceTextsInTheProgramMatchTheRepository)
{
    // The program's page shows the same text the repository carries as COPYING.
    QFile copying(dataDir() + "/../../COPYING");
    ASSERT_TRUE(copying.open(QIODevice::ReadOnly));
    // The whole text is compared, so a change to COPYING must reach the program's copy too, down
    // to the white space.
    EXPECT_EQ(AboutBox::licenseResource("GPL-3"), QString::fromUtf8(copying.readAll()));
    for (const char *name : {"portaudio.copyright", "portmidi.copyright", "sndfile.copyright", "expat.copyright",
                             "soxr.copyright", "lame.copyright", "twolame.copyright", "cdio-paranoia.copyright",
                             "soundtouch.copyright", "LGPL-2", "LGPL-2.1"})
        EXPECT_FALSE(AboutBox::licenseResource(name).isEmpty()) << name;
    // An unknown name gives an empty text, which is why the loop above tests for emptiness to
    // notice a licence that was not found.
    EXPECT_TRUE(AboutBox::licenseResource("missing").isEmpty());
}

TEST_F(AboutBoxTest, Picture)
{
    AudioFactory factory;
    // With the MPEG format registered the pictures include the LAME and TwoLAME tabs.
    factory.addFormats(&mpegOnly);
    Globals::setAudioFab(&factory);
    AboutBox box(nullptr, "AboutBox", true);
    box.show();
    const QImage image = box.grab().toImage();
    EXPECT_GE(image.width(), 882);
    // Without this variable the test only checks the width and writes no files.
    const QString out = QString::fromUtf8(qgetenv("RM_PICTURE_DIR"));
    if (!out.isEmpty()) {
        EXPECT_TRUE(image.save(out + "/about-logo.png"));
        // A grab paints the page currently shown, so each further picture needs its page made
        // current first.
        box.tabWidget->setCurrentWidget(box.LicenseTab);
        EXPECT_TRUE(box.grab().toImage().save(out + "/about-licence.png"));
        box.tabWidget->setCurrentWidget(box.tab);
        EXPECT_TRUE(box.grab().toImage().save(out + "/about-sndfile.png"));
    }
}

} // namespace
