/*
 * Computes the gain curve of a crossfade, scales sample blocks with it, and moves the five shape
 * values to and from settings, XML and template files. gainAt is the core: it maps a position to a
 * fade-in fraction between 0 and 1, adds the equal-power bump and mirrors the fraction for the
 * falling side; apply calls it once per frame. When reading, the texts of the children are
 * collected first, then each value is parsed, checked and stored or replaced by the program
 * default's. The constructor and the setters check nothing, so range checks happen only in read.
 */
#include "doc/clip/XFadeDoc.h"

#include "basic/ErrorException.h"
#include "basic/Globals.h"
#include "basic/xml/Input.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"
#include "basic/log.h"
#include "basic/numtext.h"
#include "basic/resultcodes.h"
#include "doc/command/LoadErrors.h"
#include "file/SampleBuffer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

XFadeDoc::XFadeDoc(int32_t leftLength, int32_t rightLength, double equalPower, double steep, double offCenter)
{
    setLeftLength(leftLength);
    setRightLength(rightLength);
    setEqualPower(equalPower);
    setSteep(steep);
    setOffCenter(offCenter);
}

// Atomics cannot be copied as members, so each field is loaded and stored by itself; the copy
// constructor comes through here too.
XFadeDoc &XFadeDoc::operator=(const XFadeDoc &o)
{
    setRightLength(o.RightLength());
    setLeftLength(o.LeftLength());
    setEqualPower(o.EqualPower());
    setSteep(o.Steep());
    setOffCenter(o.OffCenter());
    return *this;
}

bool XFadeDoc::operator==(const XFadeDoc &o) const
{
    return RightLength() == o.RightLength() && LeftLength() == o.LeftLength() && EqualPower() == o.EqualPower() &&
           Steep() == o.Steep() && OffCenter() == o.OffCenter();
}

XFadeDoc XFadeDoc::fromSettings(const XFadeSettings &s)
{
    return XFadeDoc(s.left, s.right, s.equalPower, s.steepness, s.offCentre);
}

XFadeSettings XFadeDoc::toSettings() const
{
    XFadeSettings s;
    s.left = LeftLength();
    s.right = RightLength();
    s.equalPower = EqualPower();
    s.steepness = Steep();
    s.offCentre = OffCenter();
    return s;
}

XFadeDoc XFadeDoc::programDefault()
{
    return fromSettings(Globals::CmdCfg().DefaultRegionXFade());
}

// Back to zero lengths and a straight curve, which is not the program default that read starts
// from.
void XFadeDoc::clear()
{
    *this = XFadeDoc();
}

// Takes a double so that a stored 3000000000 is refused before the cast to int32_t; a fraction
// passes and the cast cuts it off, 12.7 becoming 12.
bool XFadeDoc::validLength(double v)
{
    return std::isfinite(v) && v >= 0 && v <= INT32_MAX;
}

bool XFadeDoc::validEqualPower(double v)
{
    return std::isfinite(v) && v >= 0 && v <= 1;
}

bool XFadeDoc::validSteep(double v)
{
    return std::isfinite(v) && v > -1;
}

bool XFadeDoc::validOffCenter(double v)
{
    return std::isfinite(v) && v >= -1 && v < 1;
}

float XFadeDoc::gainAt(bool rising, double x, int32_t total) const
{
    // Without any length the fade counts as finished: the rising side is at full gain, the falling
    // side silent.
    if (total <= 0)
        return rising ? 1.0f : 0.0f;
    const double T = total;
    const double steep = Steep();
    const double off = OffCenter();
    const int32_t left = LeftLength();
    const int32_t right = RightLength();
    double f;
    // The plain symmetric case needs no logarithm or sine. For total = left + right the general
    // formula gives the same line, as c and w are then both 0.
    if (steep == 0 && off == 0 && left == right) {
        f = std::clamp(x / T, 0.0, 1.0);
    } else {
        // A steepness at or below -1 cannot come from the editor; it is treated as straight.
        const double s = steep > -1 ? 10.0 * std::log10(steep + 1.0) : 0.0;
        // The steepness s splits in two: up to 1 it blends the straight line with a sine through
        // w, above 1 it bends the sine through the exponent p. Steep 1 gives s = 3.01, so w = 1
        // and p = 0.33.
        const double w = std::min(s, 1.0);
        const double p = 1.0 / std::max(s, 1.0);
        // The boundary, moved by off times the length of the side it moves into, on a scale from
        // -1 to 1. Left 100, right 300, off 0 and T 400 give c = -0.5.
        const double c = 2.0 * (left + off * (off < 0 ? left : right)) / T - 1.0;
        const double o = 2.0 * x / T - 1.0;
        double r;
        // Stretches both sides of the centre to equal width, so that f is 0.5 exactly at the
        // centre. With c = -0.5, x = 50 gives r = -0.5 and x = 250 gives r = 0.5.
        if (c > o || c >= 1.0)
            r = (c + 1.0) > 0 ? (o + 1.0) / (c + 1.0) - 1.0 : 0.0;
        else
            r = (o - c) / (1.0 - c);
        // pow gets the absolute value, since a negative base with a fractional exponent is NaN;
        // the sign is put back afterwards.
        const double sign = r < 0 ? -1.0 : (r > 0 ? 1.0 : 0.0);
        f = (std::sin(std::pow(std::fabs(r), p) * std::numbers::pi / 2) * sign * w + r * (1.0 - w)) * 0.5 + 0.5;
        // A negative steepness makes w negative and can overshoot: steep -0.9 at r = 0.5 gives
        // about -0.29 before the clamp.
        f = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.5;
    }
    const double ep = EqualPower();
    if (ep > 0) {
        // The bump is zero at both ends and the same for f and 1 - f. At f = 0.5 and ep = 1 it
        // adds 0.207, so both sides have gain 0.707 and their squares add up to 1.
        const float b = float((f - f * f) * ep * 0.828427);
        return rising ? float(f) + b : float(1.0 - f) + b;
    }
    return rising ? float(f) : float(1.0 - f);
}

int XFadeDoc::apply(bool rising, SampleBuffer &src, SampleBuffer &dst, int32_t x, int32_t total, int32_t count,
                    int32_t srcOffset, int32_t dstOffset) const
{
    if (total <= 0 || count <= 0)
        return 0;
    if (srcOffset < 0 || dstOffset < 0 || srcOffset + count > src.Length() || dstOffset + count > dst.Length() ||
        dst.Channels() < src.Channels())
        return 0;
    // One copy of the shape for the whole block: an edit in between must not mix two curves.
    const XFadeDoc shape(*this);
    for (int32_t k = 0; k < count; ++k) {
        // The sum is formed in double, so a large x plus k cannot overflow int32_t.
        const float g = shape.gainAt(rising, double(x) + k, total);
        for (int32_t ch = 0; ch < src.Channels(); ++ch)
            dst.channel(ch)[dstOffset + k] = src.channel(ch)[srcOffset + k] * g;
    }
    return count;
}

void XFadeDoc::writeContent(XML::Output &out) const
{
    out.WriteElement("RightLength", int(RightLength()));
    out.WriteElement("LeftLength", int(LeftLength()));
    out.WriteElement("EqualPower", EqualPower());
    out.WriteElement("Steep", Steep());
    out.WriteElement("OffCenter", OffCenter());
}

namespace {

struct ValueText {
    QString text;
    bool present = false;
    const XML::Input *input = nullptr;
    qint64 position = 0;
    int line() const { return input ? input->LineAt(position) : 0; }
};

void readValueText(XML::Element &element, void *target)
{
    auto *t = static_cast<ValueText *>(target);
    t->input = &element.GetInput();
    // Taken before GetText moves on, so a report names the line where the value starts.
    t->position = t->input->GetPosition();
    t->text = element.GetText().trimmed();
    t->present = true;
}

} // namespace

void XFadeDoc::read(XML::Element &element, const QString &owner)
{
    const XFadeDoc def = programDefault();
    *this = def;
    ValueText right, left, ep, steep, off;
    element.Process({XML::Handler("RightLength", readValueText, &right), XML::Handler("LeftLength", readValueText, &left),
                     XML::Handler("EqualPower", readValueText, &ep), XML::Handler("Steep", readValueText, &steep),
                     XML::Handler("OffCenter", readValueText, &off)});
    auto take = [&](const ValueText &t, const char *name, bool (*valid)(double), double fallback) {
        // A missing child takes the default silently; only a present but unusable text is
        // reported.
        if (!t.present)
            return fallback;
        bool ok = false;
        const double d = stringToDouble(t.text, &ok); // C locale whatever the user's
        if (ok && valid(d))
            return d;
        reportReplacedValue(owner, t.text, QString::fromLatin1(name), t.line());
        return fallback;
    };
    setRightLength(int32_t(take(right, "RightLength", validLength, def.RightLength())));
    setLeftLength(int32_t(take(left, "LeftLength", validLength, def.LeftLength())));
    setEqualPower(take(ep, "EqualPower", validEqualPower, def.EqualPower()));
    setSteep(take(steep, "Steep", validSteep, def.Steep()));
    setOffCenter(take(off, "OffCenter", validOffCenter, def.OffCenter()));
}

int XFadeDoc::saveTemplate(const QString &path) const
{
    try {
        XML::AtomicFileOutputStream stream(path);
        XML::Output out(stream);
        out.BeginDocument("1.0", "UTF-8", true);
        out.BeginElement("XFade", 0);
        writeContent(out);
        out.EndElement(0);
        out.EndDocument();
        // Comes last, so an exception during writing skips it.
        stream.commit();
    } catch (const XML::FileException &e) {
        logMessage("XFadeDoc::saveTemplate: %s", e.what());
        return rc::FILE_WRITE;
    }
    return 0;
}

int XFadeDoc::loadTemplate(const QString &path)
{
    // Read into a local value first: every error return leaves this crossfade as it was.
    XFadeDoc loaded;
    try {
        XML::FileInputStream in(path.toUtf8().constData());
        XML::Input input(in);
        // No clip is involved here, so the file name without its last suffix stands in reports.
        const QString owner = QFileInfo(path).completeBaseName();
        input.Process({XML::Handler("XFade", [&](XML::Element &e) { loaded.read(e, owner); })});
    } catch (const ErrorException &e) {
        return e.code;
    } catch (const XML::FileException &) {
        return rc::FILE_OPEN;
    } catch (const XML::ParseException &) {
        return rc::XML_SYNTAX;
    }
    *this = loaded;
    return 0;
}
