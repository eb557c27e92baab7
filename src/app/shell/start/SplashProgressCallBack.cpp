/*
 * Shows each scanned file's name on the splash screen and builds that screen, with a drawn panel
 * in place of an image that cannot be loaded. Byte progress, start and finish are ignored.
 */
#include "app/shell/start/SplashProgressCallBack.h"

#include "basic/startup.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

bool SplashProgressCallBack::nextFile(const QString &source, const QString &)
{
    // Without a splash screen the scan still runs on.
    if (_splash)
        _splash->showMessage(tr("Analysiere: ") + source, Qt::AlignLeft | Qt::AlignBottom, Qt::black);
    return true;
}

bool SplashProgressCallBack::progress(qint64)
{
    return true;
}

void SplashProgressCallBack::start(const QString &, qint64) {}

void SplashProgressCallBack::finish() {}

// The splash has no parent, so the caller owns it.
QSplashScreen *createSplashScreen(const QString &programDir)
{
    QPixmap image(programDir + QStringLiteral("/splashreelMonarch.png"));
    if (image.isNull()) {
        image = QPixmap(420, 240);
        image.fill(QColor(205, 205, 200));
        QPainter p(&image);
        QFont f = p.font();
        f.setPointSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(40, 44, 52));
        // Centres the name in the upper 200 of 240 pixels, clear of the messages at the bottom.
        p.drawText(image.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("reelMonarch"));
    }
    auto *splash = new QSplashScreen(image);
    splash->show();
    return splash;
}
