#pragma once
// The splash screen shown while the program starts, and the progress reporter that writes
// the plug-in scan onto it.

#include "basic/progressFileCallBack.h"

#include <QCoreApplication>

class QSplashScreen;

class SplashProgressCallBack : public progressFileCallBack {
    Q_DECLARE_TR_FUNCTIONS(SplashProgressCallBack)

public:
    explicit SplashProgressCallBack(QSplashScreen *splash) : _splash(splash) {}

    // Shows "Analysiere: " and the name at the bottom left; never cancels.
    bool nextFile(const QString &source, const QString &target) override;
    bool progress(qint64 bytes) override;
    void start(const QString &caption, qint64 total) override;
    void finish() override;
    using progressFileCallBack::start;

private:
    QSplashScreen *_splash;
};

// The splash screen over "splashreelMonarch.png" of the program directory, shown. Without a
// readable image it is a plain grey panel with the product name, so a broken installation
// still shows that the program is starting.
QSplashScreen *createSplashScreen(const QString &programDir);
