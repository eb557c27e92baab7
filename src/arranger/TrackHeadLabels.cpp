/*
 * Draws the stream label and turns mouse presses on both labels into clicked signals. Each paint
 * works out the text from the label's own text and the list of offered names, shortens it to the
 * current width and keeps the result for drawnText.
 */
#include "arranger/TrackHeadLabels.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

SampleCountLabel::SampleCountLabel(QWidget *parent, const char *name) : QLabel(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
}

void SampleCountLabel::mousePressEvent(QMouseEvent *) { emit clicked(); }

IOStreamLabel::IOStreamLabel(QWidget *parent, const char *name) : QLabel(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
}

void IOStreamLabel::setLines(const QStringList &lines)
{
    // Both the fallback name and the red background depend on the list, so a new list needs a
    // repaint even if the text stays.
    _lines = lines;
    update();
}

void IOStreamLabel::mousePressEvent(QMouseEvent *) { emit clicked(); }

QString IOStreamLabel::shownText() const
{
    if (!text().isEmpty())
        return text();
    return _lines.isEmpty() ? QCoreApplication::translate("IOStreamLabel", "Standard") : _lines.first();
}

bool IOStreamLabel::unknownStream() const { return !text().isEmpty() && !_lines.contains(text()); }

QString IOStreamLabel::shortened(const QString &text, const QFontMetrics &metrics, int width)
{
    const int n = int(text.size());
    if (n <= 1 || metrics.horizontalAdvance(text) <= width)
        return text;
    // The last candidate comes at the latest after n - 2 steps, and at least after one: a
    // two-character name has no middle to cut, and a head too narrow for any candidate
    // must still get a text.
    const int last = qMax(1, n - 2);
    for (int i = 1;; ++i) {
        if (i >= last)
            return text.left(1) + QStringLiteral("...");
        // Cuts i characters around the middle. "Microphone" (n = 10) gives "Micro...hone" for i =
        // 1, "Micr...hone" for 2 and "Micr...one" for 3; at i = 8 only "M..." is left.
        const int keep = n / 2 - i / 2;
        const QString candidate = text.left(keep) + QStringLiteral("...") + text.mid(keep + i);
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
}

void IOStreamLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = contentsRect();
    // Filled first, as frame and text are painted over it.
    if (unknownStream())
        p.fillRect(rect(), QColor(255, 128, 128));
    drawFrame(&p);
    QFont font = p.font();
    // Italics mark the default stream. The font is settled before measuring, so the width is that
    // of the text as drawn.
    if (text().isEmpty())
        font.setItalic(true);
    p.setFont(font);
    _drawn = shortened(shownText(), QFontMetrics(font), r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), _drawn, QPalette::WindowText);
}
