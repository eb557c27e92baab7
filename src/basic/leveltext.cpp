#include "basic/leveltext.h"

#include <cmath>

QString gainText(double db)
{
    // NaN and -inf are what linearToDb's callers feed for silence; they read as its floor.
    // So does anything below the range of int, which the whole-number branch converts to.
    if (std::isnan(db) || db < -2147483000.0)
        db = -192.0;
    if (db == 0.0)
        db = 0.0; // -0.0 would read "+-0.0"
    if (db <= -100.0)
        return QString::number(int(db + 0.5));
    return QString(db >= 0.0 ? QStringLiteral("+%1") : QStringLiteral("%1")).arg(db, 0, 'f', 1);
}

QString panText(double pan)
{
    if (pan < 0.0)
        return QString::asprintf("L %02d", int(pan * -100.0));
    if (pan > 0.0)
        return QString::asprintf("R %02d", int(pan * 100.0));
    // NaN reads as the centre as well: a pan that is no number has no side.
    return QStringLiteral("C");
}

namespace {

// The percent as an int, cut toward zero; numbers beyond any pan are held at the range of
// int (the caller clamps the pan anyway), which "R 1e30" would otherwise overflow.
int cutPercent(double v)
{
    if (std::isnan(v))
        return 0;
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return int(v);
}

double panOfPercent(int a)
{
    double pan = a * 0.01;
    if (a < 0)
        pan -= 0.005;
    else if (a > 0)
        pan += 0.005;
    return pan < -1.0 ? -1.0 : pan > 1.0 ? 1.0 : pan;
}

} // namespace

QString withDecimalPoint(QString text)
{
    // One comma is the decimal mark; a point beside it would make "1.000,5" a thousand
    // or one, and neither guess is the user's.
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

double fieldNumber(const QString &textIn, bool *ok)
{
    QString text = textIn.trimmed();
    if (text.endsWith(QLatin1String("dB"), Qt::CaseInsensitive)) {
        text.chop(2);
        text = text.trimmed();
    }
    bool good = false;
    double v = withDecimalPoint(text).toDouble(&good);
    if (!good || !std::isfinite(v)) {
        good = false;
        v = 0.0;
    }
    if (ok)
        *ok = good;
    return v;
}

int panPercent(const QString &textIn, bool *ok)
{
    const QString text = textIn.trimmed();
    int sign = 1;
    QString number = text;
    if (text.startsWith(QLatin1Char('L'))) {
        sign = -1;
        number = text.mid(1);
    } else if (text.startsWith(QLatin1Char('R'))) {
        number = text.mid(1);
    } else if (text.startsWith(QLatin1Char('C'))) {
        return 0; // ok is left as the caller set it
    }
    bool good = false;
    const double v = number.toDouble(&good);
    // "nan" and "inf" read as numbers but name no pan.
    if (!std::isfinite(v))
        good = false;
    if (ok)
        *ok = good;
    return good ? sign * cutPercent(v) : 0;
}

double parsePanText(const QString &text, bool *ok)
{
    // "C" leaves ok untouched in panPercent; a caller's uninitialised flag must not decide.
    bool good = true;
    const int a = panPercent(text, &good);
    if (ok)
        *ok = good;
    return panOfPercent(a);
}

bool panWheelStep(QString &text, float delta)
{
    bool ok = true;
    int a = panPercent(text, &ok);
    // A text that is no pan stays as it is: the field lets the wheel event pass on.
    if (!ok)
        return false;
    a += delta < 0.0f ? -1 : 1;
    text = panText(panOfPercent(a));
    return true;
}
