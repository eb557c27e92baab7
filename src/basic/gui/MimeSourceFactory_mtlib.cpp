#include "basic/gui/MimeSourceFactory_mtlib.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

const std::vector<MtImageInfo> &mtImageTable()
{
    static const std::vector<MtImageInfo> table = {
        {"filesave", 22, 22, true},
        {"filenew", 22, 22, true},
        {"fileopen", 22, 22, true},
        {"filerecover", 22, 22, true},
        {"searchfind", 22, 22, true},
        {"undo.png", 22, 22, true},
        {"redo.png", 22, 22, true},
        {"editcut.png", 22, 22, true},
        {"editcopy.png", 22, 22, true},
        {"editpaste.png", 22, 22, true},
        {"ProjectToDB.png", 22, 22, true},
        {"setMarker.png", 22, 22, true},
        {"nextMarker.png", 22, 22, true},
        {"prevMarker.png", 22, 22, true},
        {"delMarker.png", 22, 22, true},
        {"maximize.png", 12, 12, true},
        {"minimize.png", 12, 12, true},
        {"winclose.png", 12, 12, true},
        {"maximizecb.png", 12, 12, true},
        {"minimizecb.png", 12, 12, true},
        {"zoomin.png", 22, 22, true},
        {"zoomout.png", 22, 22, true},
        {"zoominVert.png", 22, 22, true},
        {"zoomoutVert.png", 22, 22, true},
        {"snapMarker.png", 22, 22, true},
        {"snapSample.png", 22, 22, true},
        {"followLocator.png", 22, 22, true},
        {"digasDBM.png", 22, 22, true},
        {"switch2DB.png", 48, 32, true},
        {"playOff.png", 32, 32, true},
        {"playOn.png", 29, 29, true},
        {"playOnX2.png", 31, 32, true},
        {"playOnX3.png", 32, 31, true},
        {"stopOn.png", 32, 32, true},
        {"recOff.png", 32, 32, true},
        {"recordDlg.png", 32, 32, true},
        {"stopOff.png", 32, 32, true},
        {"recOn.png", 32, 32, true},
        {"playInnerOn.png", 28, 28, true},
        {"playOuterOff.png", 64, 64, true},
        {"playOuterOn.png", 28, 28, true},
        {"playAllOn.png", 28, 28, true},
        {"clearTrack.png", 24, 24, true},
        {"setMarkerSmall.png", 32, 40, true},
        {"take2db.png", 40, 32, true},
        {"take2File.png", 45, 36, true},
        {"take2Clip.png", 40, 32, true},
        {"pageClear.png", 40, 40, true},
        {"importAudio.png", 22, 22, true},
        {"exportAudio.png", 22, 22, true},
        {"panvol.png", 24, 24, true},
        {"pan.png", 24, 24, true},
        {"recToCB.png", 32, 32, true},
        {"recToArr.png", 32, 32, true},
        {"vol.png", 24, 24, true},
        {"selectToStart.png", 22, 22, true},
        {"selectToEnd.png", 22, 22, true},
        {"noSelection.png", 22, 22, true},
        {"addRegion.png", 22, 22, true},
        {"muteSelection.png", 22, 22, true},
        {"otone.png", 22, 22, true},
        {"otoneOn.png", 22, 22, true},
        {"adjustFollowing.png", 22, 22, true},
        {"duplicateSelection.png", 22, 22, true},
        {"take2Local.png", 64, 36, true},
        {"syncLocator.png", 22, 22, true},
        {"snowman.png", 22, 22, true},
        {"meltman.png", 32, 32, true},
        {"ToFile.png", 22, 22, true},
        {"ToTake.png", 22, 22, true},
        {"ToCutter.png", 22, 22, true},
        {"ToDB.png", 22, 22, true},
        {"ToArr.png", 22, 22, true},
        {"ToClipboard.png", 22, 22, true},
        {"markerleft.png", 24, 24, true},
        {"markerright.png", 24, 24, true},
        {"panonly.png", 23, 23, true},
        {"volonly.png", 24, 22, true},
        {"CDBurn.png", 22, 22, true},
        {"CDRAddTrack.png", 22, 22, true},
        {"CDRAutoTracks.png", 22, 22, true},
        {"CDRSetNextTrack.png", 16, 22, true},
        {"CDRSetTrackStart.png", 16, 22, true},
        {"CDRSetTrackEnd.png", 16, 22, true},
        {"CDTrackUp.png", 19, 21, true},
        {"CDTrackDown.png", 21, 21, true},
        {"CDTrackRemove.png", 18, 21, true},
        {"up.png", 11, 11, true},
        {"down.png", 11, 11, true},
        {"menutriangle.png", 12, 12, true},
        {"MuteOn.png", 16, 16, false},
        {"MuteOff.png", 16, 16, true},
        {"MuteSoloed.png", 16, 16, false},
        {"SoloOn.png", 16, 16, false},
        {"SoloOff.png", 16, 16, true},
        {"FXEditOn.png", 12, 12, false},
        {"FXEditOff.png", 10, 10, true},
        {"MasterFX-Hdr.png", 13, 48, false},
        {"Cutter1FX-Hdr.png", 13, 48, false},
        {"Cutter2FX-Hdr.png", 13, 48, false},
        {"FXOn.png", 10, 10, true},
        {"FXOff.png", 12, 12, false},
        {"RecordOn.png", 16, 16, false},
        {"RecordOff.png", 16, 16, true},
        {"recMini.png", 8, 8, true},
        {"playMini.png", 8, 8, true},
        {"clearSmall.png", 16, 16, true},
        {"PlaySmall.png", 16, 16, true},
    };
    return table;
}

namespace {

// Plain glyphs in a few colours: enough to tell the buttons apart at a glance.
const QColor kInk(40, 44, 52);
const QColor kGrey(120, 124, 130);
const QColor kGreen(40, 160, 60);
const QColor kRed(205, 40, 40);
const QColor kBlue(45, 95, 175);
const QColor kPaper(250, 250, 245);
const QColor kFolder(225, 180, 70);

QPolygonF triangle(const QRectF &r, bool right)
{
    if (right)
        return QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()});
    return QPolygonF({r.topRight(), QPointF(r.left(), r.center().y()), r.bottomRight()});
}

void page(QPainter &p, const QRectF &r)
{
    const qreal fold = r.width() * 0.35;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void database(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal eh = r.height() * 0.28;
    p.setPen(QPen(kInk, 1));
    p.setBrush(c);
    p.drawRect(QRectF(r.left(), r.top() + eh / 2, r.width(), r.height() - eh));
    p.drawEllipse(QRectF(r.left(), r.bottom() - eh, r.width(), eh));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(r.left() + 0.5, r.top() + eh / 2, r.width() - 1, r.height() - eh));
    p.setPen(QPen(kInk, 1));
    p.setBrush(c.lighter(130));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), eh));
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &c, qreal width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const qreal head = width * 2.2;
    p.setBrush(c);
    p.drawPolygon(QPolygonF({to + u * head * 0.5, to - u * head + n * head, to - u * head - n * head}));
}

void letters(QPainter &p, const QRectF &r, const QString &text, const QColor &c, qreal scale = 0.62)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(4, int(r.height() * scale)));
    p.setFont(f);
    QFontMetricsF fm(f);
    while (fm.horizontalAdvance(text) > r.width() && f.pixelSize() > 4) {
        f.setPixelSize(f.pixelSize() - 1);
        p.setFont(f);
        fm = QFontMetricsF(f);
    }
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

void marker(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c, 1.5));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.center().x() + r.width() * 0.45, r.top() + r.height() * 0.2),
                             QPointF(r.center().x(), r.top() + r.height() * 0.4)}));
}

void magnifier(QPainter &p, const QRectF &r, const QString &sign, bool vertical)
{
    const QRectF lens(r.left(), r.top(), r.width() * 0.65, r.height() * 0.65);
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawEllipse(lens);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(lens.center() + QPointF(lens.width() * 0.36, lens.height() * 0.36), r.bottomRight());
    p.setPen(QPen(kBlue, 1.6));
    const QPointF c = lens.center();
    const qreal a = lens.width() * 0.25;
    if (!sign.isEmpty())
        p.drawLine(c - QPointF(a, 0), c + QPointF(a, 0));
    if (sign == QLatin1String("+"))
        p.drawLine(c - QPointF(0, a), c + QPointF(0, a));
    if (vertical) {
        p.setPen(QPen(kGrey, 1));
        p.drawLine(QPointF(r.right() - 1, r.top()), QPointF(r.right() - 1, r.center().y()));
    }
}

void disc(QPainter &p, const QRectF &r)
{
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, QColor(235, 235, 245));
    g.setColorAt(1, QColor(160, 175, 205));
    p.setPen(QPen(kInk, 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(r.center() - QPointF(r.width() * 0.12, r.height() * 0.12), QSizeF(r.width() * 0.24, r.height() * 0.24)));
}

void waveform(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c, 1));
    const int n = std::max(3, int(r.width()));
    for (int i = 0; i < n; i += 2) {
        const qreal x = r.left() + i;
        const qreal amp = r.height() / 2 * (0.3 + 0.7 * std::abs(std::sin(i * 0.7)) * (1.0 - qreal(i) / n * 0.5));
        p.drawLine(QPointF(x, r.center().y() - amp), QPointF(x, r.center().y() + amp));
    }
}

// ---- the pictures: one painter per kind of picture ------------------------------------------

// What a painter is given: the picture's name (a painter of several pictures tells them apart
// by it), the whole image and the area inside a margin of a tenth on each side.
struct Canvas {
    QString name;
    QRectF full;
    QRectF r;
    bool is(const char *n) const { return name == QLatin1String(n); }
    bool starts(const char *n) const { return name.startsWith(QLatin1String(n)); }
};

using Painter = void (*)(QPainter &p, const Canvas &picture);

// -- files and editing --

void paintNewFile(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    page(p, r.adjusted(r.width() * 0.12, 0, -r.width() * 0.12, 0));
}

void paintOpenFile(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1));
    p.setBrush(kFolder.darker(115));
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.15, r.width() * 0.9, r.height() * 0.8));
    p.setBrush(kFolder);
    p.drawPolygon(QPolygonF({QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.4), QPointF(r.right(), r.top() + r.height() * 0.4),
                             QPointF(r.right() - r.width() * 0.2, r.bottom() - r.height() * 0.05), QPointF(r.left(), r.bottom() - r.height() * 0.05)}));
}

void paintSaveFile(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.4));
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.bottom() - r.height() * 0.35, r.width() * 0.5, r.height() * 0.35));
}

void paintRecoverFile(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    page(p, r.adjusted(0, 0, -r.width() * 0.2, 0));
    arrow(p, QPointF(r.right(), r.bottom()), QPointF(r.center().x(), r.center().y()), kGreen, 1.6);
}

void paintFind(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    magnifier(p, r, QString(), false);
}

void paintUndoRedo(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    const bool undo = picture.is("undo.png");
    QPainterPath path;
    const QRectF arc = r.adjusted(r.width() * 0.1, r.height() * 0.2, -r.width() * 0.1, r.height() * 0.1);
    path.arcMoveTo(arc, undo ? 20 : 160);
    path.arcTo(arc, undo ? 20 : 160, undo ? 140 : -140);
    p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const QPointF end = path.currentPosition();
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    const qreal s = r.width() * 0.28;
    p.drawPolygon(QPolygonF({end + QPointF(-s * 0.6, -s * 0.4), end + QPointF(s * 0.6, -s * 0.4), end + QPointF(0, s * 0.6)}));
}

void paintCut(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top()), QPointF(r.right() - r.width() * 0.25, r.bottom() - r.height() * 0.3));
    p.drawLine(QPointF(r.right() - r.width() * 0.2, r.top()), QPointF(r.left() + r.width() * 0.25, r.bottom() - r.height() * 0.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left(), r.bottom() - r.height() * 0.35, r.width() * 0.35, r.height() * 0.35));
    p.drawEllipse(QRectF(r.right() - r.width() * 0.35, r.bottom() - r.height() * 0.35, r.width() * 0.35, r.height() * 0.35));
}

void paintCopy(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    page(p, QRectF(r.left(), r.top(), r.width() * 0.65, r.height() * 0.75));
    page(p, QRectF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.25, r.width() * 0.65, r.height() * 0.75));
}

void paintPaste(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(180, 130, 80));
    p.drawRect(r.adjusted(0, r.height() * 0.1, -r.width() * 0.3, 0));
    page(p, QRectF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.3, r.width() * 0.6, r.height() * 0.7));
}

// -- the database --

void paintToDatabase(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    database(p, QRectF(r.left() + r.width() * 0.45, r.top() + r.height() * 0.2, r.width() * 0.55, r.height() * 0.8), QColor(230, 200, 90));
    arrow(p, QPointF(r.left(), r.top() + r.height() * 0.3), QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.3), kGreen, 1.6);
    if (picture.starts("ProjectToDB"))
        page(p, QRectF(r.left(), r.top() + r.height() * 0.45, r.width() * 0.4, r.height() * 0.55));
}

void paintDatabase(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    const QRectF d = picture.is("switch2DB.png") ? QRectF(r.center().x() - r.height() * 0.45, r.top(), r.height() * 0.9, r.height()) : r;
    database(p, d, QColor(230, 200, 90));
}

// -- markers --

void paintSetMarker(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    marker(p, r, kRed);
}

void paintStepToMarker(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    const bool next = picture.is("nextMarker.png");
    marker(p, next ? r.adjusted(r.width() * 0.35, 0, 0, 0) : r.adjusted(0, 0, -r.width() * 0.35, 0), kRed);
    const qreal y = r.bottom() - r.height() * 0.15;
    arrow(p, QPointF(next ? r.left() : r.right(), y), QPointF(next ? r.center().x() : r.center().x(), y), kInk, 1.4);
}

void paintDeleteMarker(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    marker(p, r, kGrey);
    p.setPen(QPen(kRed, 2));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void paintMarkerTriangle(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPolygon(triangle(r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2), picture.is("markerright.png")));
}

// -- window buttons --

void paintWindowButton(QPainter &p, const Canvas &picture)
{
    const QRectF &full = picture.full;
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    if (picture.starts("maximize")) {
        p.drawRect(full.adjusted(1.5, 1.5, -1.5, -1.5));
        p.drawLine(QPointF(1.5, 2.5), QPointF(full.width() - 1.5, 2.5));
    } else if (picture.starts("minimize")) {
        p.drawLine(QPointF(2, full.height() - 3), QPointF(full.width() - 2, full.height() - 3));
    } else {
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(2.5, 2.5), QPointF(full.width() - 2.5, full.height() - 2.5));
        p.drawLine(QPointF(full.width() - 2.5, 2.5), QPointF(2.5, full.height() - 2.5));
    }
    if (picture.name.endsWith(QLatin1String("cb.png")))
        p.fillRect(QRectF(0, 0, 3, 3), kBlue);
}

// -- the view --

void paintZoom(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    magnifier(p, r, picture.name.contains(QLatin1String("in")) ? QStringLiteral("+") : QStringLiteral("-"), picture.name.contains(QLatin1String("Vert")));
}

void paintSnap(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(r.adjusted(r.width() * 0.1, 0, -r.width() * 0.1, -r.height() * 0.2), 180 * 16, 180 * 16);
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    letters(p, QRectF(r.left(), r.top(), r.width() / 2, r.height() / 2), picture.is("snapMarker.png") ? QStringLiteral("M") : QStringLiteral("S"), kBlue, 0.9);
}

void paintLocator(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kRed, 1.5));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    arrow(p, QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()), kInk, 1.4);
    if (picture.is("syncLocator.png"))
        arrow(p, QPointF(r.right(), r.bottom() - 1), QPointF(r.left(), r.bottom() - 1), kInk, 1.2);
}

// -- transport and recording --

void paintPlay(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    const bool on = picture.name.contains(QLatin1String("On")) || picture.is("PlaySmall.png") || picture.is("playMini.png");
    const QColor c = on ? kGreen : kGrey;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (picture.starts("playInner") || picture.starts("playOuter") || picture.starts("playAll")) {
        p.drawPolygon(triangle(r.adjusted(r.width() * 0.25, r.height() * 0.15, -r.width() * 0.1, -r.height() * 0.15), true));
        p.setPen(QPen(kInk, 1.5));
        const qreal inset = picture.starts("playInner") ? r.width() * 0.15 : 0;
        p.drawLine(QPointF(r.left() + inset, r.top()), QPointF(r.left() + inset, r.bottom()));
        if (!picture.starts("playAll"))
            p.drawLine(QPointF(r.right() - inset, r.top()), QPointF(r.right() - inset, r.bottom()));
    } else {
        p.drawPolygon(triangle(r.adjusted(r.width() * 0.15, 0, 0, 0), true));
        if (picture.name.contains(QLatin1String("X2")) || picture.name.contains(QLatin1String("X3")))
            letters(p, QRectF(r.left(), r.center().y(), r.width() / 2, r.height() / 2), picture.name.contains(QLatin1String("X2")) ? "2" : "3", Qt::white, 0.9);
    }
}

void paintStop(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(Qt::NoPen);
    p.setBrush(picture.is("stopOn.png") ? kInk : kGrey);
    p.drawRect(r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1));
}

void paintRecord(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    const QRectF &full = picture.full;
    p.setPen(Qt::NoPen);
    p.setBrush(picture.is("recOff.png") ? kRed.darker(170) : kRed);
    p.drawEllipse(picture.is("recMini.png") ? full.adjusted(1, 1, -1, -1) : r);
}

void paintRecordTo(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(r.left(), r.top(), r.width() * 0.55, r.height() * 0.55));
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.4, r.width() * 0.6, r.height() * 0.6));
    if (!picture.is("recordDlg.png"))
        letters(p, QRectF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.4, r.width() * 0.6, r.height() * 0.6),
                picture.is("recToCB.png") ? QStringLiteral("C") : QStringLiteral("A"), kBlue, 0.8);
}

// -- edits --

void paintClear(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    if (picture.is("pageClear.png"))
        page(p, r);
    p.setPen(QPen(kRed, std::max(1.5, r.width() / 8), Qt::SolidLine, Qt::RoundCap));
    const QRectF x = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

void paintAudioTransfer(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    waveform(p, QRectF(r.left(), r.top() + r.height() * 0.35, r.width(), r.height() * 0.65), kBlue);
    if (picture.is("importAudio.png"))
        arrow(p, QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.top() + r.height() * 0.5), kGreen, 1.8);
    else
        arrow(p, QPointF(r.center().x(), r.top() + r.height() * 0.5), QPointF(r.center().x(), r.top()), kGreen, 1.8);
}

void paintPan(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(210, 210, 215));
    p.drawEllipse(r);
    p.setPen(QPen(kRed, 2));
    p.drawLine(r.center(), QPointF(r.center().x() + r.width() * 0.3, r.top() + r.height() * 0.15));
    if (picture.is("panvol.png"))
        letters(p, QRectF(r.left(), r.center().y(), r.width(), r.height() / 2), QStringLiteral("V"), kBlue, 0.8);
}

void paintVolume(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.setBrush(QColor(210, 210, 215));
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.center().y() - r.height() * 0.12, r.width() * 0.6, r.height() * 0.24));
}

void paintSelection(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.fillRect(picture.is("selectToStart.png") ? QRectF(r.left(), r.top(), r.width() / 2, r.height())
               : picture.is("selectToEnd.png") ? QRectF(r.center().x(), r.top(), r.width() / 2, r.height())
                                       : QRectF(),
               QColor(90, 130, 210, 140));
    p.setPen(QPen(kRed, 1.5));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
}

void paintRegion(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(120, 160, 220));
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width() * 0.6, r.height() * 0.4));
    if (picture.is("duplicateSelection.png"))
        p.drawRect(QRectF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45, r.width() * 0.6, r.height() * 0.4));
    else
        letters(p, QRectF(r.center().x(), r.top(), r.width() / 2, r.height() / 2), QStringLiteral("+"), kGreen, 1.0);
}

void paintMuteSelection(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    waveform(p, r, kGrey);
    p.setPen(QPen(kRed, 2));
    p.drawLine(r.topLeft(), r.bottomRight());
}

void paintOriginalTone(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    letters(p, r, QStringLiteral("O"), picture.is("otoneOn.png") ? kGreen : kGrey, 0.9);
}

void paintAdjustFollowing(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    arrow(p, QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()), kBlue, 1.8);
    p.setPen(QPen(kInk, 1.2));
    p.drawLine(QPointF(r.left() + 1, r.top()), QPointF(r.left() + 1, r.bottom()));
}

void paintSnowman(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    const bool melt = picture.is("meltman.png");
    const qreal b = r.width() * (melt ? 0.75 : 0.6);
    p.drawEllipse(QRectF(r.center().x() - b / 2, r.bottom() - b * (melt ? 0.5 : 1.0), b, b * (melt ? 0.5 : 1.0)));
    const qreal h = r.width() * 0.38;
    p.drawEllipse(QRectF(r.center().x() - h / 2, r.bottom() - b * (melt ? 0.5 : 1.0) - h * 0.9, h, h));
}

// -- where a take or a clip goes --

void paintSendTo(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    const QString letter = picture.name.contains(QLatin1String("File")) || picture.name.contains(QLatin1String("Local")) ? QStringLiteral("F")
                           : picture.name.contains(QLatin1String("Take"))                                         ? QStringLiteral("T")
                           : picture.name.contains(QLatin1String("Cutter"))                                       ? QStringLiteral("C")
                           : picture.name.contains(QLatin1String("Arr"))                                          ? QStringLiteral("A")
                                                                                                          : QStringLiteral("K");
    arrow(p, QPointF(r.left(), r.center().y()), QPointF(r.left() + r.width() * 0.5, r.center().y()), kGreen, 1.6);
    letters(p, QRectF(r.left() + r.width() * 0.5, r.top(), r.width() * 0.5, r.height()), letter, kBlue, 0.8);
}

// -- CDs --

void paintCdRecorder(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    disc(p, picture.starts("CDRSet") ? QRectF(r.left(), r.center().y() - r.width() / 2, r.width(), r.width()) : r);
    if (picture.is("CDBurn.png")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 120, 20));
        p.drawEllipse(QRectF(r.right() - r.width() * 0.35, r.bottom() - r.height() * 0.35, r.width() * 0.35, r.height() * 0.35));
    } else if (picture.is("CDRAddTrack.png") || picture.is("CDRAutoTracks.png")) {
        letters(p, QRectF(r.center().x(), r.center().y(), r.width() / 2, r.height() / 2), picture.is("CDRAddTrack.png") ? "+" : "A", kGreen, 1.0);
    } else {
        p.setPen(QPen(kRed, 1.5));
        const qreal x = picture.is("CDRSetTrackStart.png") ? r.left() + 1 : picture.is("CDRSetTrackEnd.png") ? r.right() - 1 : r.center().x();
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
}

void paintCdTrack(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    disc(p, QRectF(r.left(), r.top(), r.width() * 0.6, r.width() * 0.6));
    if (picture.is("CDTrackRemove.png")) {
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(r.center().x(), r.center().y()), r.bottomRight());
        p.drawLine(QPointF(r.right(), r.center().y()), QPointF(r.center().x(), r.bottom()));
    } else {
        const bool up = picture.is("CDTrackUp.png");
        arrow(p, QPointF(r.right() - 3, up ? r.bottom() : r.center().y()), QPointF(r.right() - 3, up ? r.center().y() : r.bottom()), kBlue, 1.5);
    }
}

// -- small arrows --

void paintSmallTriangle(QPainter &p, const Canvas &picture)
{
    const QRectF &full = picture.full;
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const QRectF t = full.adjusted(2, 3, -2, -3);
    if (picture.is("up.png"))
        p.drawPolygon(QPolygonF({QPointF(t.center().x(), t.top()), t.bottomRight(), t.bottomLeft()}));
    else
        p.drawPolygon(QPolygonF({t.topLeft(), t.topRight(), QPointF(t.center().x(), t.bottom())}));
}

// -- mixer strips --

void paintEffectHeader(QPainter &p, const Canvas &picture)
{
    const QRectF &full = picture.full;
    const QString text = picture.starts("Master") ? QStringLiteral("MASTER") : picture.starts("Cutter1") ? QStringLiteral("CUT 1") : QStringLiteral("CUT 2");
    p.save();
    p.translate(full.width() / 2, full.height() / 2);
    p.rotate(-90);
    letters(p, QRectF(-full.height() / 2, -full.width() / 2, full.height(), full.width()), text, Qt::white, 0.75);
    p.restore();
}

void paintStripButton(QPainter &p, const Canvas &picture)
{
    const QRectF &full = picture.full;
    const bool on = picture.name.contains(QLatin1String("On")) || picture.name.contains(QLatin1String("Soloed"));
    const QString text = picture.starts("Mute") ? QStringLiteral("M") : picture.starts("Solo") ? QStringLiteral("S") : picture.starts("Record") ? QStringLiteral("R") : QStringLiteral("FX");
    const QColor c = picture.starts("Mute") ? QColor(230, 170, 30) : picture.starts("Solo") ? kGreen : picture.starts("Record") ? kRed : kBlue;
    p.setPen(QPen(kInk, 1));
    p.setBrush(on ? c : QColor(0, 0, 0, 0));
    p.drawRect(full.adjusted(0.5, 0.5, -0.5, -0.5));
    letters(p, full, text, on ? Qt::white : kInk, 0.7);
}

// Any other name: its first letter.
void paintInitial(QPainter &p, const Canvas &picture)
{
    const QRectF &r = picture.r;
    letters(p, r, picture.name.left(1).toUpper(), kInk);
}

// Every picture of the table by its painter, grouped by kind.
struct Painting {
    const char *name;
    Painter paint;
};

const Painting kPaintings[] = {
    // files and editing
    {"filenew", paintNewFile},
    {"fileopen", paintOpenFile},
    {"filesave", paintSaveFile},
    {"filerecover", paintRecoverFile},
    {"searchfind", paintFind},
    {"undo.png", paintUndoRedo},
    {"redo.png", paintUndoRedo},
    {"editcut.png", paintCut},
    {"editcopy.png", paintCopy},
    {"editpaste.png", paintPaste},
    // the database
    {"ProjectToDB.png", paintToDatabase},
    {"take2db.png", paintToDatabase},
    {"ToDB.png", paintToDatabase},
    {"digasDBM.png", paintDatabase},
    {"switch2DB.png", paintDatabase},
    // markers
    {"setMarker.png", paintSetMarker},
    {"setMarkerSmall.png", paintSetMarker},
    {"nextMarker.png", paintStepToMarker},
    {"prevMarker.png", paintStepToMarker},
    {"delMarker.png", paintDeleteMarker},
    {"markerleft.png", paintMarkerTriangle},
    {"markerright.png", paintMarkerTriangle},
    // window buttons
    {"maximize.png", paintWindowButton},
    {"minimize.png", paintWindowButton},
    {"winclose.png", paintWindowButton},
    {"maximizecb.png", paintWindowButton},
    {"minimizecb.png", paintWindowButton},
    // the view
    {"zoomin.png", paintZoom},
    {"zoomout.png", paintZoom},
    {"zoominVert.png", paintZoom},
    {"zoomoutVert.png", paintZoom},
    {"snapMarker.png", paintSnap},
    {"snapSample.png", paintSnap},
    {"followLocator.png", paintLocator},
    {"syncLocator.png", paintLocator},
    // transport and recording
    {"playOff.png", paintPlay},
    {"playOn.png", paintPlay},
    {"playOnX2.png", paintPlay},
    {"playOnX3.png", paintPlay},
    {"playInnerOn.png", paintPlay},
    {"playOuterOff.png", paintPlay},
    {"playOuterOn.png", paintPlay},
    {"playAllOn.png", paintPlay},
    {"playMini.png", paintPlay},
    {"PlaySmall.png", paintPlay},
    {"stopOn.png", paintStop},
    {"stopOff.png", paintStop},
    {"recOff.png", paintRecord},
    {"recOn.png", paintRecord},
    {"recMini.png", paintRecord},
    {"recordDlg.png", paintRecordTo},
    {"recToCB.png", paintRecordTo},
    {"recToArr.png", paintRecordTo},
    // edits
    {"clearTrack.png", paintClear},
    {"pageClear.png", paintClear},
    {"clearSmall.png", paintClear},
    {"importAudio.png", paintAudioTransfer},
    {"exportAudio.png", paintAudioTransfer},
    {"panvol.png", paintPan},
    {"pan.png", paintPan},
    {"panonly.png", paintPan},
    {"vol.png", paintVolume},
    {"volonly.png", paintVolume},
    {"selectToStart.png", paintSelection},
    {"selectToEnd.png", paintSelection},
    {"noSelection.png", paintSelection},
    {"addRegion.png", paintRegion},
    {"duplicateSelection.png", paintRegion},
    {"muteSelection.png", paintMuteSelection},
    {"otone.png", paintOriginalTone},
    {"otoneOn.png", paintOriginalTone},
    {"adjustFollowing.png", paintAdjustFollowing},
    {"snowman.png", paintSnowman},
    {"meltman.png", paintSnowman},
    // where a take or a clip goes
    {"take2File.png", paintSendTo},
    {"take2Clip.png", paintSendTo},
    {"take2Local.png", paintSendTo},
    {"ToFile.png", paintSendTo},
    {"ToTake.png", paintSendTo},
    {"ToCutter.png", paintSendTo},
    {"ToArr.png", paintSendTo},
    {"ToClipboard.png", paintSendTo},
    // CDs
    {"CDBurn.png", paintCdRecorder},
    {"CDRAddTrack.png", paintCdRecorder},
    {"CDRAutoTracks.png", paintCdRecorder},
    {"CDRSetNextTrack.png", paintCdRecorder},
    {"CDRSetTrackStart.png", paintCdRecorder},
    {"CDRSetTrackEnd.png", paintCdRecorder},
    {"CDTrackUp.png", paintCdTrack},
    {"CDTrackDown.png", paintCdTrack},
    {"CDTrackRemove.png", paintCdTrack},
    // small arrows
    {"up.png", paintSmallTriangle},
    {"down.png", paintSmallTriangle},
    {"menutriangle.png", paintSmallTriangle},
    // mixer strips
    {"MasterFX-Hdr.png", paintEffectHeader},
    {"Cutter1FX-Hdr.png", paintEffectHeader},
    {"Cutter2FX-Hdr.png", paintEffectHeader},
    {"MuteOn.png", paintStripButton},
    {"MuteOff.png", paintStripButton},
    {"MuteSoloed.png", paintStripButton},
    {"SoloOn.png", paintStripButton},
    {"SoloOff.png", paintStripButton},
    {"FXEditOn.png", paintStripButton},
    {"FXEditOff.png", paintStripButton},
    {"FXOn.png", paintStripButton},
    {"FXOff.png", paintStripButton},
    {"RecordOn.png", paintStripButton},
    {"RecordOff.png", paintStripButton},
};

Painter painterOf(const QString &name)
{
    for (const Painting &painting : kPaintings)
        if (name == QLatin1String(painting.name))
            return painting.paint;
    return paintInitial;
}

void draw(QPainter &p, const QString &name, const QRectF &full)
{
    const Canvas picture{name, full, full.adjusted(full.width() * 0.1, full.height() * 0.1, -full.width() * 0.1, -full.height() * 0.1)};
    painterOf(name)(p, picture);
}

QImage render(const MtImageInfo &info)
{
    const QString name = QString::fromUtf8(info.name);
    QImage img(info.width, info.height, info.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (info.alpha) {
        img.fill(Qt::transparent);
    } else {
        // Opaque pictures sit on a button face; the effect headers are coloured strips.
        QColor face(212, 208, 200);
        if (name.endsWith(QLatin1String("-Hdr.png")))
            face = name.startsWith(QLatin1String("Master")) ? QColor(150, 40, 40) : QColor(40, 70, 140);
        img.fill(face);
    }
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p, name, QRectF(0, 0, info.width, info.height));
    }
    return info.alpha ? img.convertToFormat(QImage::Format_ARGB32) : img;
}

} // namespace

QImage findMtImage(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    for (const MtImageInfo &info : mtImageTable())
        if (utf8 == info.name)
            return render(info);
    return {};
}

QImage MimeSourceFactory_mtlib::image(const QString &name)
{
    if (name.isNull())
        return {};
    auto held = _held.constFind(name);
    if (held != _held.constEnd())
        return *held;
    QImage img = findMtImage(name);
    if (!img.isNull())
        _held.insert(name, img);
    return img;
}

void installMtLibImages()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    MimeSourceFactory::defaultFactory()->addFactory(new MimeSourceFactory_mtlib);
}
