#include "basic/gui/MimeSourceFactory.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

MimeSourceFactory *MimeSourceFactory::defaultFactory()
{
    static MimeSourceFactory factory;
    return &factory;
}

MimeSourceFactory::~MimeSourceFactory()
{
    for (ImageSource *s : _sources)
        delete s;
}

void MimeSourceFactory::addFactory(ImageSource *source)
{
    if (source)
        _sources.push_back(source);
}

QImage MimeSourceFactory::image(const QString &name)
{
    for (ImageSource *s : _sources) {
        QImage img = s->image(name);
        if (!img.isNull())
            return img;
    }
    return {};
}

QPixmap MimeSourceFactory::pixmap(const QString &name)
{
    const QImage img = image(name);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

namespace {

struct BuiltinImage {
    const char *name;
    int width;
    int height;
    int depth; // 32: ARGB; 8: two-colour indexed picture with a transparent background
    std::function<void(QPainter &, const QRectF &)> draw;
};

void drawCross(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(190, 30, 30), r.width() / 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft() + QPointF(6, 6), r.bottomRight() - QPointF(6, 6));
    p.drawLine(r.topRight() + QPointF(-6, 6), r.bottomLeft() + QPointF(6, -6));
}

void drawPlay(QPainter &p, const QRectF &r, const QColor &c)
{
    QPainterPath path;
    path.moveTo(r.left() + 8, r.top() + 6);
    path.lineTo(r.right() - 6, r.center().y());
    path.lineTo(r.left() + 8, r.bottom() - 6);
    path.closeSubpath();
    p.fillPath(path, c);
}

void drawMic(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.center().x() - 5, r.top() + 4, 10, 16), 5, 5);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(r.center().x(), r.top() + 22), QPointF(r.center().x(), r.bottom() - 4));
}

void drawLines(QPainter &p, const QRectF &r, int align)
{
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 5; ++i) {
        const qreal y = r.top() + 4 + i * 3.5;
        const qreal full = r.width() - 8;
        const qreal len = (i % 2) ? full * 0.6 : full;
        qreal x = r.left() + 4;
        if (align == 1)
            x += (full - len) / 2;
        else if (align == 2)
            x += full - len;
        p.drawLine(QPointF(x, y), QPointF(x + (align == 3 ? full : len), y));
    }
}

void drawLetter(QPainter &p, const QRectF &r, const QString &letter, bool bold, bool italic, bool underline)
{
    QFont f;
    f.setPixelSize(int(r.height() * 0.7));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, letter);
}

const std::vector<BuiltinImage> &table()
{
    static const std::vector<BuiltinImage> t = {
        {"deleteClip.png", 32, 32, 32, [](QPainter &p, const QRectF &r) { drawCross(p, r); }},
        {"clipProp.png", 32, 32, 32,
         [](QPainter &p, const QRectF &r) {
             p.setPen(QPen(QColor(40, 60, 140), 2));
             p.drawRect(r.adjusted(5, 5, -5, -5));
             drawLines(p, r.adjusted(6, 8, -6, -8), 0);
         }},
        {"playClipOff.png", 32, 32, 32, [](QPainter &p, const QRectF &r) { drawPlay(p, r, QColor(90, 90, 90)); }},
        {"playClipOn.png", 32, 32, 32, [](QPainter &p, const QRectF &r) { drawPlay(p, r, QColor(30, 170, 40)); }},
        {"micOn.png", 32, 32, 32, [](QPainter &p, const QRectF &r) { drawMic(p, r, QColor(200, 30, 30)); }},
        {"micOff.png", 32, 32, 32, [](QPainter &p, const QRectF &r) { drawMic(p, r, QColor(90, 90, 90)); }},
        {"copyAudio.png", 22, 22, 32,
         [](QPainter &p, const QRectF &r) {
             p.setPen(QPen(QColor(40, 60, 140), 1.5));
             p.drawRect(r.adjusted(3, 3, -8, -8));
             p.drawRect(r.adjusted(8, 8, -3, -3));
         }},
        {"seqLoc.png", 16, 24, 32,
         [](QPainter &p, const QRectF &r) {
             p.setPen(QPen(QColor(200, 30, 30), 2));
             p.drawLine(QPointF(r.center().x(), r.top() + 2), QPointF(r.center().x(), r.bottom() - 2));
         }},
        {"textbold.xpm", 22, 22, 8, [](QPainter &p, const QRectF &r) { drawLetter(p, r, "B", true, false, false); }},
        {"textcenter.xpm", 22, 22, 8, [](QPainter &p, const QRectF &r) { drawLines(p, r, 1); }},
        {"textitalic.xpm", 22, 22, 8, [](QPainter &p, const QRectF &r) { drawLetter(p, r, "I", false, true, false); }},
        {"textjustify.xpm", 22, 22, 8, [](QPainter &p, const QRectF &r) { drawLines(p, r, 3); }},
        {"textleft.xpm", 22, 22, 8, [](QPainter &p, const QRectF &r) { drawLines(p, r, 0); }},
        {"textright.xpm", 22, 22, 8, [](QPainter &p, const QRectF &r) { drawLines(p, r, 2); }},
        {"textunder.xpm", 22, 22, 8, [](QPainter &p, const QRectF &r) { drawLetter(p, r, "U", false, false, true); }},
    };
    return t;
}

QImage render(const BuiltinImage &rec)
{
    QImage argb(rec.width, rec.height, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    {
        QPainter p(&argb);
        p.setRenderHint(QPainter::Antialiasing, rec.depth == 32);
        rec.draw(p, QRectF(0, 0, rec.width, rec.height));
    }
    if (rec.depth == 32)
        return argb.convertToFormat(QImage::Format_ARGB32);
    // Two colours: transparent and black, as the text tool pictures always were.
    QImage indexed(rec.width, rec.height, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 255)});
    for (int y = 0; y < rec.height; ++y)
        for (int x = 0; x < rec.width; ++x)
            indexed.setPixel(x, y, qAlpha(argb.pixel(x, y)) >= 128 ? 1 : 0);
    return indexed;
}

} // namespace

QImage MimeSourceFactory_vunoLib::image(const QString &name)
{
    auto cached = _decoded.constFind(name);
    if (cached != _decoded.constEnd())
        return *cached;
    for (const BuiltinImage &rec : table()) {
        if (name == QLatin1String(rec.name)) {
            QImage img = render(rec);
            _decoded.insert(name, img);
            return img;
        }
    }
    return {};
}

QStringList MimeSourceFactory_vunoLib::names()
{
    QStringList out;
    for (const BuiltinImage &rec : table())
        out << QString::fromLatin1(rec.name);
    return out;
}

void installVunoLibImages()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    MimeSourceFactory::defaultFactory()->addFactory(new MimeSourceFactory_vunoLib);
}
