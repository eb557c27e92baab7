// Draws the start-up picture "splashreelMonarch.png" at build time, so the artwork lives as
// code in the tree instead of as a binary file.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splashgen OUT.png\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QImage img(480, 280, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(43, 58, 85));
    g.setColorAt(1, QColor(15, 22, 38));
    p.fillRect(img.rect(), g);

    // A few reels of waveform across the picture.
    p.setPen(QPen(QColor(224, 160, 48, 150), 2));
    for (int x = 40; x < 440; x += 4) {
        const double a = 18 * std::abs(std::sin(x * 0.09)) * (0.4 + 0.6 * std::abs(std::sin(x * 0.013)));
        p.drawLine(QPointF(x, 190 - a), QPointF(x, 190 + a));
    }
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(240, 240, 240));
    p.drawText(QRect(0, 50, img.width(), 60), Qt::AlignCenter, QStringLiteral("reelMonarch"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(200, 208, 224));
    p.drawText(QRect(0, 110, img.width(), 24), Qt::AlignCenter,
               QString::fromUtf8("Mehrspur-Editor für die Radioproduktion"));

    // The start-up shows its progress ("Analysiere: " and a plug-in's name) in black at the
    // bottom left: a light band there keeps it readable on the dark picture.
    const int band = 34;
    p.fillRect(QRect(0, img.height() - band, img.width(), band), QColor(232, 235, 241));
    p.setPen(QPen(QColor(224, 160, 48), 2));
    p.drawLine(QPointF(0, img.height() - band), QPointF(img.width(), img.height() - band));
    p.end();
    return img.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
