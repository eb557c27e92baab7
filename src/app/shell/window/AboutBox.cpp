/*
 * Builds the tabbed dialog that shows the version, the start-up picture and the licence texts. The
 * constructor creates the pages with empty titles, languageChange() titles the licence pages, the
 * window is sized from those titles, and init() fills in the texts. Licence texts come from
 * resources through licenseResource(), are escaped, and end as HTML in the page's browser. Pages
 * are found by widget pointer, not by tab index, since init() drops the encoder and CD pages when
 * the audio factory does not know their formats.
 */
#include "app/shell/window/AboutBox.h"

#include "basic/Globals.h"
#include "basic/fileutil.h"
#include "basic/gui/guiscale.h"
#include "basic/startup.h"
#include "file/AudioFactory.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString kProduct = QStringLiteral("reelMonarch");

// What a window manager's frame may add to a window's width.
constexpr int kFrameAllowance = 16;

// The pre element keeps the line breaks and indents of a plain text file. Escaping is needed
// because licence texts may hold angle brackets and ampersands, which the browser would read as
// markup. An empty text gives an empty block.
QString escaped(const QString &text)
{
    return QStringLiteral("<pre style=\"font-size:small\">") + text.toHtmlEscaped() + QStringLiteral("</pre>");
}

// One library page: who made the library this build links in the place the page names,
// then its Debian copyright statement, then the full text of the licence it points to
// (the copyright files name the common GNU licences instead of quoting them).
QString libraryPage(const QString &credit, const char *copyrightFile, const char *fullLicense)
{
    // The credit goes in unescaped because it carries its own bold markup, so callers must pass
    // HTML, not plain text.
    QString html = QStringLiteral("<p>") + credit + QStringLiteral("</p>");
    html += QStringLiteral("<p><b>%1</b></p>").arg(AboutBox::tr("Copyright und Lizenz (Debian):"));
    html += escaped(AboutBox::licenseResource(QString::fromLatin1(copyrightFile)));
    if (fullLicense) {
        html += QStringLiteral("<p><b>%1</b></p>").arg(QString::fromLatin1(fullLicense));
        html += escaped(AboutBox::licenseResource(QString::fromLatin1(fullLicense)));
    }
    return html;
}

} // namespace

// The order of steps matters: the pages must exist before scaling, and their titles must be set
// before the minimum width is measured. languageChange() and init() are virtual, but called from a
// constructor they run this class's own versions, not those of a subclass.
AboutBox::AboutBox(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("AboutBox"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("AboutBoxLayout"));
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);

    textVersion = new QLabel(this);
    textVersion->setObjectName(QStringLiteral("textVersion"));
    QPalette black = textVersion->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    textVersion->setPalette(black);
    QFont versionFont(QStringLiteral("Verdana"), 12);
    versionFont.setBold(true);
    textVersion->setFont(versionFont);
    grid->addWidget(textVersion, 0, 0);

    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // Every page title in view: the box grows wider instead of hiding titles behind arrows.
    tabWidget->setUsesScrollButtons(false);
    grid->addWidget(tabWidget, 1, 0);

    LogoPage = new QWidget(tabWidget);
    LogoPage->setObjectName(QStringLiteral("LogoPage"));
    auto *logo = new QVBoxLayout(LogoPage);
    logo->setObjectName(QStringLiteral("LogoPageLayout"));
    logo->setContentsMargins(11, 11, 11, 11);
    logo->setSpacing(6);
    pixmapSplash = new QLabel(LogoPage);
    pixmapSplash->setObjectName(QStringLiteral("pixmapSplash"));
    pixmapSplash->setScaledContents(true);
    // The picture fills the page at any size; it does not make the box wider than its screen.
    pixmapSplash->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    logo->addWidget(pixmapSplash);
    tabWidget->addTab(LogoPage, QString());

    LicenseTab = new QWidget(tabWidget);
    LicenseTab->setObjectName(QStringLiteral("LicenseTab"));
    auto *license = new QGridLayout(LicenseTab);
    license->setObjectName(QStringLiteral("LicenseTabLayout"));
    textLicense = new QTextBrowser(LicenseTab);
    textLicense->setObjectName(QStringLiteral("textLicense"));
    license->addWidget(textLicense, 0, 0, 1, 2);
    textAbout1 = new QLabel(LicenseTab);
    textAbout1->setObjectName(QStringLiteral("textAbout1"));
    textAbout1->setFont(QFont(QStringLiteral("Arial"), 7));
    license->addWidget(textAbout1, 1, 1);
    tabWidget->addTab(LicenseTab, QString());

    // The tabs appear in the order of these calls. Member names do not always match the library
    // shown: akripPage is titled libcdio-paranoia, and tab_2 is titled expat.
    paPage = addLibraryPage("paPage", "paPageLayout", "textLicensePortAudio", textLicensePortAudio);
    pmPage = addLibraryPage("pmPage", "pmPageLayout", "textLicensePortMIDI", textLicensePortMIDI);
    tab = addLibraryPage("tab", "tabLayout", "textLicenseSndFile", textLicenseSndFile);
    tab_2 = addLibraryPage("tab_2", "tabLayout_2", "textLicenseXmlio", textLicenseXmlio);
    TabPage = addLibraryPage("TabPage", "TabPageLayout", "textLicenseResample", textLicenseResample);
    LAMEPage = addLibraryPage("LAMEPage", "LAMEPageLayout", "textLicenseLAME", textLicenseLAME);
    TwoLAMEPage = addLibraryPage("TwoLAMEPage", "TwoLAMEPageLayout", "textLicenseTwoLAME", textLicenseTwoLAME);
    akripPage = addLibraryPage("akripPage", "akripPageLayout", "textLicenseAkrip", textLicenseAkrip);
    vstPage = addLibraryPage("vstPage", "vstPageLayout", "textLicenseVSTHost", textLicenseVSTHost);
    soundTouchPage =
        addLibraryPage("soundTouchPage", "soundTouchPageLayout", "textLicenseSoundTouch", textLicenseSoundTouch);

    // Scaling runs once the whole widget tree stands and before minimumSizeHint() is read, so its
    // effect is already in the measured size.
    scaleWidgetTree(this);
    languageChange();
    QSize hint = minimumSizeHint();
    // Every page title in view where the screen is wide enough; on a narrower one (1024
    // pixels) the titles scroll, and the box keeps well within the screen wherever the
    // window manager places it.
    const QRect area = (parent ? parent->screen() : screen())->availableGeometry();
    // Nine tenths of the usable width, less the frame: an area 1024 pixels wide gives 921 - 16 =
    // 905. A minimum width of 1100 would then turn on the scroll buttons, while an area of 1920
    // pixels leaves room for 1712 and the same titles stay in view.
    const int room = area.width() * 9 / 10 - kFrameAllowance;
    if (hint.width() > room) {
        tabWidget->setUsesScrollButtons(true);
        tabWidget->updateGeometry();
        // The layout caches its sizes, so it is recomputed at once; otherwise minimumSizeHint()
        // could still return the width from before the scroll buttons.
        layout()->activate();
        hint = minimumSizeHint();
    }
    // 882 by 652 is the smallest opening size; a minimum hint of 905 by 500 gives 905 by 652.
    resize(std::max(882, hint.width()), std::max(652, hint.height()));
    init();
}

AboutBox::~AboutBox() = default;

// The page belongs to the tab widget and the browser to the page, so Qt deletes both with the
// dialog. The browser is handed back through the reference, the page as the result.
QWidget *AboutBox::addLibraryPage(const char *pageName, const char *layoutName, const char *browserName,
                                  QTextBrowser *&browser)
{
    auto *page = new QWidget(tabWidget);
    page->setObjectName(QString::fromLatin1(pageName));
    auto *layout = new QGridLayout(page);
    layout->setObjectName(QString::fromLatin1(layoutName));
    browser = new QTextBrowser(page);
    browser->setObjectName(QString::fromLatin1(browserName));
    layout->addWidget(browser, 0, 0);
    tabWidget->addTab(page, QString());
    return page;
}

// The leading colon selects Qt's built-in resources, so GPL-3 is read from :/licenses/GPL-3 and
// not from a file on disk. The bytes are decoded as UTF-8.
QString AboutBox::licenseResource(const QString &name)
{
    QFile file(QStringLiteral(":/licenses/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void AboutBox::languageChange()
{
    // The pages credit the libraries this build links in the places the titles of the
    // original form named; the object names stay those of the form.
    const std::pair<QWidget *, QString> titles[] = {
        {LicenseTab, tr("Lizenz")},
        {paPage, QStringLiteral("PortAudio")},
        {pmPage, QStringLiteral("PortMIDI")},
        {tab, QStringLiteral("sndfile")},
        {tab_2, QStringLiteral("expat")},
        {TabPage, QStringLiteral("libsoxr")},
        {LAMEPage, QStringLiteral("LAME")},
        {TwoLAMEPage, QStringLiteral("TwoLAME")},
        {akripPage, QStringLiteral("libcdio-paranoia")},
        {vstPage, QStringLiteral("VSTHost")},
        {soundTouchPage, QStringLiteral("SoundTouch")},
    };
    // indexOf() returns -1 for a page that init() has removed, so a later call skips it. The logo
    // tab is not in the table because init() titles it.
    for (const auto &[page, title] : titles)
        if (const int at = tabWidget->indexOf(page); at >= 0)
            tabWidget->setTabText(at, title);
}

void AboutBox::init()
{
    setWindowTitle(tr("Über ") + kProduct);
    tabWidget->setTabText(tabWidget->indexOf(LogoPage), kProduct);

    // The path ends in splashreelMonarch.png, directly in the application directory. If the
    // picture cannot be loaded, the label stays without one and the tab remains.
    const QPixmap splash(applicationDir() + QStringLiteral("/splash") + kProduct + QStringLiteral(".png"));
    if (!splash.isNull())
        pixmapSplash->setPixmap(splash);
    textVersion->setText(versionString());

    // arg() binds to the translated text alone and replaces all three places of %1. The licence
    // text is joined afterwards, so a percent sign in it is never taken for a placeholder.
    textLicense->setHtml(
        tr("<h3>%1</h3>"
           "<p>%1 ist freie Software: Sie können das Programm unter den Bedingungen der GNU General Public "
           "License, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder verändern, "
           "entweder gemäß Version 3 der Lizenz oder (nach Ihrer Wahl) jeder späteren Version "
           "(GPL-3.0-or-later).</p>"
           "<p>Das Programm wird in der Hoffnung verbreitet, dass es nützlich ist, aber OHNE JEDE GEWÄHRLEISTUNG, "
           "sogar ohne die implizite Gewährleistung der MARKTREIFE oder der EIGNUNG FÜR EINEN BESTIMMTEN ZWECK. "
           "Einzelheiten stehen in der GNU General Public License.</p>"
           "<p>%1 verwendet libcdio-paranoia (GPL 3 oder später), libburn und die FFmpeg-Bibliotheken von Debian "
           "(GPL 2 oder später); die Bibliotheken der folgenden Seiten stehen unter ihren eigenen Lizenzen.</p>")
                .arg(kProduct) +
        escaped(licenseResource(QStringLiteral("GPL-3"))));
    textAbout1->setText(tr("Dieses Programm ist freie Software und kommt OHNE JEDE GEWÄHRLEISTUNG (GPL-3.0-or-later)."));

    textLicensePortAudio->setHtml(libraryPage(
        tr("Die Audiogeräte werden über die Bibliothek <b>PortAudio</b> angesprochen (Ross Bencina, Phil Burk "
           "und andere)."),
        "portaudio.copyright", nullptr));
    textLicensePortMIDI->setHtml(libraryPage(
        tr("Die MIDI-Geräte werden über die Bibliothek <b>PortMidi</b> angesprochen (Roger B. Dannenberg und "
           "andere)."),
        "portmidi.copyright", nullptr));
    textLicenseSndFile->setHtml(libraryPage(
        tr("Wave-Dateien werden mit der Bibliothek <b>libsndfile</b> gelesen und geschrieben (Erik de Castro "
           "Lopo)."),
        "sndfile.copyright", "LGPL-2.1"));
    textLicenseXmlio->setHtml(libraryPage(
        tr("XML-Dateien werden mit dem XML-Parser <b>expat</b> gelesen (James Clark und das Expat-Team)."),
        "expat.copyright", nullptr));
    textLicenseResample->setHtml(libraryPage(
        tr("Abtastraten werden mit der Bibliothek <b>libsoxr</b> umgerechnet (Rob Sykes)."), "soxr.copyright",
        "LGPL-2.1"));
    textLicenseVSTHost->setHtml(
        tr("<p>Die VST-2-Effekte werden von der eigenen VST-Schicht von %1 geladen; sie ist Teil des Programms "
           "und steht wie das Programm unter der GNU General Public License, Version 3 oder später.</p>")
            .arg(kProduct) +
        escaped(licenseResource(QStringLiteral("GPL-3"))));
    textLicenseSoundTouch->setHtml(libraryPage(
        tr("Die Zeitdehnung verwendet die Bibliothek <b>SoundTouch</b> (Olli Parviainen)."), "soundtouch.copyright",
        "LGPL-2.1"));

    AudioFactory *fab = Globals::AudioFab();
    // One format, MPEG Layer3, decides over both encoder pages. A null factory counts as not
    // having the format, so both pages go.
    if (fab && fab->formatByName(QStringLiteral("MPEG Layer3"))) {
        textLicenseLAME->setHtml(libraryPage(
            tr("MPEG Layer 3 wird mit dem Encoder <b>LAME</b> geschrieben (Mike Cheng, Mark Taylor und das "
               "LAME-Team)."),
            "lame.copyright", "LGPL-2"));
        textLicenseTwoLAME->setHtml(libraryPage(
            tr("MPEG Layer 2 wird mit dem Encoder <b>TwoLAME</b> geschrieben (Nicholas J. Humfrey und andere)."),
            "twolame.copyright", "LGPL-2.1"));
    } else {
        for (QWidget *page : {LAMEPage, TwoLAMEPage}) {
            // removeTab() takes the page out of the tabs but does not delete it. The page and its
            // browser still belong to the dialog's widget tree, so the public pointers stay valid
            // while the page is hidden.
            tabWidget->removeTab(tabWidget->indexOf(page));
            page->hide();
        }
    }
    if (fab && fab->formatByName(QStringLiteral("cda File"))) {
        textLicenseAkrip->setHtml(libraryPage(
            tr("Audio-CDs werden mit der Bibliothek <b>libcdio-paranoia</b> gelesen (Monty, Rocky Bernstein und "
               "andere)."),
            "cdio-paranoia.copyright", "GPL-3"));
    } else {
        // Decided apart from the encoder pages: the CD page can stay while they go, and the other
        // way round.
        tabWidget->removeTab(tabWidget->indexOf(akripPage));
        akripPage->hide();
    }
}
