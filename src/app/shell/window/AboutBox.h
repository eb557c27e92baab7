#pragma once
// The about box: version, start-up picture, the program's licence and one page per library
// whose licence must be shown. Each library page credits the library this build links and
// shows its licence as the library's Debian copyright file states it (kept in the program
// as resources). The encoder pages and the CD page are there only when the plug-ins that
// use those libraries are loaded.

#include <QDialog>

class QLabel;
class QTabWidget;
class QTextBrowser;
class QWidget;

class AboutBox : public QDialog {
    Q_OBJECT

public:
    AboutBox(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~AboutBox() override;

    QLabel *textVersion;
    QTabWidget *tabWidget;
    QWidget *LogoPage;
    QLabel *pixmapSplash;
    QWidget *LicenseTab;
    QTextBrowser *textLicense;
    QLabel *textAbout1;
    QWidget *paPage;
    QTextBrowser *textLicensePortAudio;
    QWidget *pmPage;
    QTextBrowser *textLicensePortMIDI;
    QWidget *tab;
    QTextBrowser *textLicenseSndFile;
    QWidget *tab_2;
    QTextBrowser *textLicenseXmlio;
    QWidget *TabPage;
    QTextBrowser *textLicenseResample;
    QWidget *LAMEPage;
    QTextBrowser *textLicenseLAME;
    QWidget *TwoLAMEPage;
    QTextBrowser *textLicenseTwoLAME;
    QWidget *akripPage;
    QTextBrowser *textLicenseAkrip;
    QWidget *vstPage;
    QTextBrowser *textLicenseVSTHost;
    QWidget *soundTouchPage;
    QTextBrowser *textLicenseSoundTouch;

    // A licence text kept in the program ("GPL-3", "LGPL-2.1", "sndfile.copyright", ...);
    // empty when there is none of that name.
    static QString licenseResource(const QString &name);

public slots:
    virtual void init();

protected slots:
    virtual void languageChange();

private:
    QWidget *addLibraryPage(const char *pageName, const char *layoutName, const char *browserName,
                            QTextBrowser *&browser);
};
