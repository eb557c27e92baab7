// The "Clip" element: writing, the tolerant reader with its German load lines, and the
// "SequenceClip" variant.

#include "doc/clip/ClipDoc.h"

#include "basic/ErrorException.h"
#include "basic/Globals.h"
#include "basic/XmlText.h"
#include "basic/fileutil.h"
#include "basic/numtext.h"
#include "basic/resultcodes.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/CanonicalDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <type_traits>
#include <vector>

namespace {

// A value as read, checked after the element: the reader needs the text for the load line
// and the input line it stood on.
struct ValueText {
    // Each slot starts as not present, which lets checkedValue tell a missing element from an
    // empty one.
    QString text;
    bool present = false;
    // Not owned. It has to stay valid until the checks are done, as line() asks it for the line of
    // a value that is reported.
    const XML::Input *input = nullptr;
    qint64 position = 0;
    int line() const { return input ? input->LineAt(position) : 0; }
};

void readValueText(XML::Element &element, void *target)
{
    auto *t = static_cast<ValueText *>(target);
    t->input = &element.GetInput();
    // Taken before GetText() reads on, so a report names the place where the value begins. If an
    // element occurs twice, the later one replaces text and position.
    t->position = t->input->GetPosition();
    t->text = element.GetText().trimmed();
    t->present = true;
}

// The value, or def after reporting it when it is missing a number or fails valid.
template <class T, class Valid>
T checkedValue(const ValueText &t, const QString &owner, const char *name, T def, Valid valid)
{
    // A missing element takes the default without a load line; only text that is there and
    // unusable is reported.
    if (!t.present)
        return def;
    bool ok = false;
    const double d = stringToDouble(t.text, &ok); // C locale whatever the user's
    // An integer target takes only what it can hold: converting anything else is undefined,
    // and the check below may convert too.
    if constexpr (std::is_integral_v<T>) {
        ok = ok && fitsInInteger<T>(d);
    }
    // Infinity and NaN are refused before valid sees them. For example, a fade length of "-5" is a
    // number but fails frameCount, so it is reported and replaced by 0.
    if (ok && std::isfinite(d) && valid(d))
        return T(d);
    reportReplacedValue(owner, t.text, QString::fromLatin1(name), t.line());
    return def;
}

bool frameCount(double v)
{
    // Whole frames from 0 to kUnboundedLength: 12.5 and -1 both fail.
    return v >= 0 && v <= kUnboundedLength && v == std::floor(v);
}

bool floatRange(double v)
{
    // Stays a little below the largest float, about 3.4e38, so the conversion from double can't
    // leave the range.
    return std::fabs(v) <= 3.0e38;
}

QString regionFileText(const QString &path)
{
    // Without a project directory, or for a file outside it, the path is stored as it was given
    // and not in its resolved form. A file "a/b.wav" below the directory is stored as just that,
    // so the project can be moved together with its files.
    const QString dir = currentProjectDir();
    if (dir.isEmpty() || path.isEmpty())
        return path;
    // Each side resolved once: a file inside the folder starts with the folder and "/".
    const QString resolved = resolvedPath(path);
    QString base = resolvedPath(dir);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return resolved.startsWith(base) ? resolved.mid(base.size()) : path;
}

// A relative name, or one of a file that is gone, is looked for in the project directory.
QString resolveRegionFile(const QString &name)
{
    const QString dir = currentProjectDir();
    if (dir.isEmpty() || name.isEmpty())
        return name;
    const QFileInfo info(name);
    if (info.isAbsolute() && rememberedExists(name))
        return name;
    QString base = dir;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // Tried with its subfolders first: "takes/b.wav" is looked for as that path below the
    // directory.
    if (info.isRelative()) {
        const QFileInfo inDir(base + name);
        if (rememberedExists(inDir.filePath()))
            return inDir.absoluteFilePath();
    }
    // The last resort keeps only the file's own name, so both a vanished absolute path and a
    // relative one not found end as "b.wav" directly in the project directory. Whether that file
    // exists is not checked here; inserting the region shows it.
    return base + info.fileName();
}

// The texts of this file, in the translation context "doc" (lupdate reads the qualified calls).
struct ClipDocXmlText {
    Q_DECLARE_TR_FUNCTIONS(doc)
};

// The time a creation text spells. The clips of one import share their second, and reading
// a local time asks the system for its zone each time: the last reading is kept for the next
// clip of the same text.
QDateTime creationTime(const QString &text)
{
    struct Read {
        QString text;
        QDateTime time;
    };
    // One per thread, so no lock is needed. Text that can't be read is kept too, with its invalid
    // time, and the caller has to test isValid().
    thread_local Read last;
    if (last.text != text) {
        last.time = QDateTime::fromString(text, Qt::ISODate);
        last.text = text;
    }
    return last.time;
}

// The creation time as the file spells it ("YYYY-MM-DDTHH:MM:SS", with "Z" or the offset
// for those kinds of time). An import makes thousands of clips within one second, and
// spelling a time costs more than all the other values of a clip; the last spelling is
// kept for the next clip of the same second.
QByteArray creationText(const QDateTime &time)
{
    struct Spelled {
        bool valid = false;
        Qt::TimeSpec spec = Qt::LocalTime;
        int offset = 0;
        QDate date;
        int second = 0;
        QByteArray text;
    };
    thread_local Spelled last;
    const Qt::TimeSpec spec = time.timeSpec();
    // Invalid times and those of a named time zone go round the cache, since its key has no field
    // for a zone.
    if (!time.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC && spec != Qt::OffsetFromUTC))
        return time.toString(Qt::ISODate).toLatin1();
    const int offset = spec == Qt::OffsetFromUTC ? time.offsetFromUtc() : 0;
    const QDate date = time.date();
    // Milliseconds are cut off because the spelling has none: 10:00:05.120 and 10:00:05.900 both
    // give 36005 and share one text.
    const int second = time.time().msecsSinceStartOfDay() / 1000;
    // Every part that shapes the text is in the key. The kind and the offset count too, as the
    // same date and second are spelled differently in UTC and in local time.
    if (!last.valid || last.spec != spec || last.offset != offset || last.date != date || last.second != second)
        last = Spelled{true, spec, offset, date, second, time.toString(Qt::ISODate).toLatin1()};
    return last.text;
}

} // namespace

// ---- writing ----------------------------------------------------------------------------

void ClipDoc::writeContent(XML::Output &out) const
{
    writeClipContent(out);
}

// The element names here are matched again by the handlers in readClip, so a name has to change in
// both places. A derived clip calls this and then adds its own elements.
void ClipDoc::writeClipContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    // Comes before the regions because the reader names the clip in its region load lines by the
    // title read so far.
    out.WriteElement("Title", toXmlText(_title));
    out.WriteElement("Text", toXmlText(_text));
    out.WriteElement("TextBeforeAudio", _textBeforeAudio);
    out.WriteElement("Gain", double(Gain()));
    out.WriteElement("Pan", double(Pan()));
    // Written as a signed number: 0xFF000000 becomes -16777216. The reader takes the same signed
    // range and converts back.
    out.WriteElement("Color", int(int32_t(_color.rgb())));
    // Serves as a check when reading: the reader compares it with the length it arrives at and
    // doesn't set it. Channels has no handler there at all and is worked out anew.
    out.WriteElement("Length", int(Length()));
    out.WriteElement("Channels", int(Channels()));
    const FadeParams in(_fadein);
    const FadeParams fo(_fadeout);
    out.WriteElement("FadeinLength", int(in.Length()));
    out.WriteElement("FadeinPosition", int(in.Position()));
    out.WriteElement("FadeinType", int(in.Type()));
    out.WriteElement("FadeinStretchHor", double(in.StretchHor()));
    out.WriteElement("FadeinStretchVer", double(in.StretchVer()));
    out.WriteElement("FadeoutLength", int(fo.Length()));
    out.WriteElement("FadeoutPosition", int(fo.Position()));
    out.WriteElement("FadeoutType", int(fo.Type()));
    out.WriteElement("FadeoutStretchHor", double(fo.StretchHor()));
    out.WriteElement("FadeoutStretchVer", double(fo.StretchVer()));
    out.WriteElement("Creation", creationText(_creationTime));
    out.WriteElement("isTake", _isTake);
    for (int i = 0; i < _regions.count(); ++i) {
        const ClipRegion *r = _regions.at(i);
        out.BeginElement("Region");
        out.WriteElement("Filename", toXmlText(regionFileText(r->Filename())));
        out.WriteElement("Firstsample", int(r->FirstSample()));
        out.WriteElement("Length", int(r->Length()));
        // Gain, pitch and reverse are left out at their neutral values, which are also what the
        // reader assumes for a missing element. The two sides have to agree on 1.0, 1.0 and false.
        if (r->Gain() != 1.0f)
            out.WriteElement("Gain", double(r->Gain()));
        if (r->Pitch() != 1.0f)
            out.WriteElement("Pitch", double(r->Pitch()));
        if (r->Reverse())
            out.WriteElement("Reverse", true);
        // The crossfade as set on the region goes out, not the effective one used for reading
        // samples. Its values are written in every case, because the reader fills a missing one
        // from programDefault() and not from a fixed number.
        const XFadeDoc x = r->XFade();
        out.WriteElement("XFade_rightLength", int(x.RightLength()));
        out.WriteElement("XFade_leftLength", int(x.LeftLength()));
        out.WriteElement("XFade_EqualPower", x.EqualPower());
        out.WriteElement("XFade_Steep", x.Steep());
        out.WriteElement("XFade_OffCenter", x.OffCenter());
        out.EndElement();
    }
    TextMarkers()->write(out);
    VolumeMarkers()->write(out);
    PanMarkers()->write(out);
}

// ---- reading ----------------------------------------------------------------------------

void ClipDoc::read(XML::Element &element)
{
    readClip(element, {});
}

namespace {

// Made new for each Region element, so a value missing in one region can't be carried over from
// the region before.
struct RegionValues {
    QString filename;
    int first = 0;
    int length = 0;
    ValueText gain, pitch, right, left, equalPower, steep, offCenter;
    bool reverse = false;
};

} // namespace

// Values go into local slots while the element is parsed and are checked and stored afterwards,
// when the title for the load lines is known. Regions and marker lists are the exception: they are
// built as their elements come. Handlers in extra are added to the clip's own.
void ClipDoc::readClip(XML::Element &element, std::span<const XML::Handler> extra)
{
    ValueText gain, pan, colour, length, creation;
    ValueText fadeInts[6];
    ValueText stretches[4];
    static const char *const fadeIntNames[6] = {"FadeinLength",  "FadeinPosition",  "FadeinType",
                                                "FadeoutLength", "FadeoutPosition", "FadeoutType"};
    static const char *const stretchNames[4] = {"FadeinStretchHor", "FadeinStretchVer", "FadeoutStretchHor",
                                                "FadeoutStretchVer"};

    // Runs once for each Region element. The region is inserted after all its children are read,
    // so their order in the file doesn't matter.
    auto readRegion = [this](XML::Element &e) {
        RegionValues v;
        e.Process({XML::Handler("Filename", readXmlText, &v.filename), XML::Handler("Firstsample", &v.first, 0, 0),
                   XML::Handler("Length", &v.length, 0, 0), XML::Handler("Gain", readValueText, &v.gain),
                   XML::Handler("Pitch", readValueText, &v.pitch), XML::Handler("Reverse", &v.reverse),
                   XML::Handler("XFade_rightLength", readValueText, &v.right),
                   XML::Handler("XFade_leftLength", readValueText, &v.left),
                   XML::Handler("XFade_EqualPower", readValueText, &v.equalPower),
                   XML::Handler("XFade_Steep", readValueText, &v.steep),
                   XML::Handler("XFade_OffCenter", readValueText, &v.offCenter)});
        const QString owner = _title;
        const XFadeDoc def = XFadeDoc::programDefault();
        const float regionGain = checkedValue<float>(v.gain, owner, "Gain", 1.0f, floatRange);
        const float pitch = checkedValue<float>(v.pitch, owner, "Pitch", 1.0f, floatRange);
        const int32_t right = checkedValue<int32_t>(v.right, owner, "XFade_rightLength", def.RightLength(), frameCount);
        const int32_t left = checkedValue<int32_t>(v.left, owner, "XFade_leftLength", def.LeftLength(), frameCount);
        double equalPower = def.EqualPower();
        // Takes two spellings: the words true and false in any case, as 1.0 and 0.0, or a number
        // that validEqualPower accepts. Other text is reported and gives the default.
        if (v.equalPower.present) {
            const QString t = v.equalPower.text.toLower();
            if (t == QLatin1String("true"))
                equalPower = 1.0;
            else if (t == QLatin1String("false"))
                equalPower = 0.0;
            else
                equalPower = checkedValue<double>(v.equalPower, owner, "XFade_EqualPower", def.EqualPower(),
                                                  XFadeDoc::validEqualPower);
        }
        const double steep = checkedValue<double>(v.steep, owner, "XFade_Steep", def.Steep(), XFadeDoc::validSteep);
        const double offCenter =
            checkedValue<double>(v.offCenter, owner, "XFade_OffCenter", def.OffCenter(), XFadeDoc::validOffCenter);

        const QString filename = resolveRegionFile(v.filename);
        // The count before the insertion is the index of the new region, so regions keep the order
        // of the file.
        const int index = RegionCount();
        if (const int rc = _insertRegion(index, filename, v.first, v.length); rc != 0) {
            const int line = e.GetInput().GetLine();
            const QString msg = fillPlaceholders(
                ClipDocXmlText::tr("Ladefehler : Eine Region in Clip '%0' konnte nicht vollständig geladen werden. (Region %1, %2, %3, "
                   "%4) %5, %6\n"),
                {owner, QString::number(index), filename, QString::number(v.first), QString::number(v.length),
                 QString::number(rc), QString::number(line)});
            // If the load line is accepted, loading goes on without this region; if not, the code
            // is thrown and ends up in clipFailed below. The return is needed because the steps
            // after it use a region at index.
            if (!appendLoadError(msg))
                throw ErrorException(rc);
            return;
        }
        if (const int rc = _setRegionXFade(index, left, right, equalPower, steep, offCenter); rc != 0) {
            const QString msg =
                fillPlaceholders(ClipDocXmlText::tr("Ladefehler : Die Regionblende %0 in Clip '%1' konnte nicht vollständig geladen "
                                    "werden. %2, %3\n"),
                                 {QString::number(index), owner, QString::number(rc),
                                  QString::number(e.GetInput().GetLine())});
            // Unlike a failed insertion, a refused crossfade leaves the region in the clip, and
            // its gain, pitch and direction are still set.
            if (!appendLoadError(msg))
                throw ErrorException(rc);
        }
        _regions.at(index)->_setGain(regionGain);
        _setRegionPitch(index, pitch);
        _setRegionReverse(index, v.reverse);
    };

    // The handlers point into the local slots above and into members of this clip, so the slots
    // must outlive the Process call.
    std::vector<XML::Handler> handlers(extra.begin(), extra.end());
    handlers.push_back(uidHandler());
    handlers.push_back(XML::Handler("Title", readXmlText, &_title));
    handlers.push_back(XML::Handler("Text", readXmlText, &_text));
    handlers.emplace_back("TextBeforeAudio", &_textBeforeAudio);
    handlers.emplace_back("Gain", readValueText, &gain);
    handlers.emplace_back("Pan", readValueText, &pan);
    handlers.emplace_back("isTake", &_isTake);
    // The slot number ties names and values together: 0 to 2 are length, position and type of the
    // fade-in, 3 to 5 the same for the fade-out. The setters further down rely on this order.
    for (int k = 0; k < 6; ++k)
        handlers.emplace_back(fadeIntNames[k], readValueText, &fadeInts[k]);
    handlers.emplace_back("Color", readValueText, &colour);
    for (int k = 0; k < 4; ++k)
        handlers.emplace_back(stretchNames[k], readValueText, &stretches[k]);
    handlers.emplace_back("Length", readValueText, &length);
    handlers.emplace_back("Creation", readValueText, &creation);
    handlers.emplace_back("Region", std::function<void(XML::Element &)>(readRegion));
    handlers.emplace_back("TextMarkerList", [this](XML::Element &e) { TextMarkers()->read(e); });
    handlers.emplace_back("VolumeMarkerList", [this](XML::Element &e) { VolumeMarkers()->read(e); });
    handlers.emplace_back("PanMarkerList", [this](XML::Element &e) { PanMarkers()->read(e); });

    // Returns normally when the load line is accepted. The code after the try then runs on
    // whatever was read before the failure, and values that were not reached take their defaults.
    auto clipFailed = [&](int passOn) {
        const QString msg = fillPlaceholders(ClipDocXmlText::tr("Ladefehler : Das Clip '%0' konnte nicht vollständig geladen werden. %1\n"),
                                             {_title, QString::number(element.GetInput().GetLine())});
        if (!appendLoadError(msg))
            throw ErrorException(passOn);
    };
    try {
        element.Process(std::span<const XML::Handler>(handlers.data(), handlers.size()));
    } catch (const ErrorException &e) {
        // A code from below (a region's file, a replaced value) reaches the caller as it is.
        clipFailed(e.code);
    } catch (const XML::ParseException &) {
        clipFailed(rc::LOAD_ABORTED);
    }

    // From here on the title is final. These checks stand outside the try, so an exception from
    // one of them goes straight to the caller, without the line that clipFailed writes.
    const QString owner = _title;
    _gain.store(checkedValue<float>(gain, owner, "Gain", 1.0f, floatRange), std::memory_order_relaxed);
    _pan.store(checkedValue<float>(pan, owner, "Pan", 0.0f, [](double v) { return v >= -1 && v <= 1; }),
               std::memory_order_relaxed);
    int32_t ints[6];
    for (int k = 0; k < 6; ++k) {
        const bool type = k == 2 || k == 5;
        ints[k] = type ? checkedValue<int32_t>(fadeInts[k], owner, fadeIntNames[k], 0,
                                               [](double v) {
                                                   // The order protects the conversion: the range is
                                                   // tested before int(v) is formed for the curve
                                                   // check. A type of "1.5" or an unknown one is
                                                   // reported and becomes 0.
                                                   return v == std::floor(v) && fitsInInteger<int>(v) && isKnownCurveType(int(v));
                                               })
                       : checkedValue<int32_t>(fadeInts[k], owner, fadeIntNames[k], 0, frameCount);
    }
    float str[4];
    for (int k = 0; k < 4; ++k)
        str[k] = checkedValue<float>(stretches[k], owner, stretchNames[k], 0.0f, floatRange);
    _fadein.setLength(ints[0]);
    _fadein.setPosition(ints[1]);
    _fadein.setType(ints[2]);
    _fadein.setStretchHor(str[0]);
    _fadein.setStretchVer(str[1]);
    _fadeout.setLength(ints[3]);
    _fadeout.setPosition(ints[4]);
    _fadeout.setType(ints[5]);
    _fadeout.setStretchHor(str[2]);
    _fadeout.setStretchVer(str[3]);
    if (creation.present && !creation.text.isEmpty()) {
        const QDateTime t = creationTime(creation.text);
        // A missing, empty or unreadable time leaves the clip's present creation time in place,
        // and no load line is written.
        if (t.isValid())
            _creationTime = t;
    }
    // A missing colour keeps the one the clip has, while an unusable one is reported and replaced
    // by 0xFF000000.
    if (colour.present)
        _color = ArgbColor::fromRgb(uint32_t(checkedValue<int32_t>(colour, owner, "Color", int32_t(0xFF000000),
                                                                      [](double v) {
                                                                          return v >= INT32_MIN && v <= INT32_MAX;
                                                                      })));
    const int32_t stored = checkedValue<int32_t>(length, owner, "Length", 0, frameCount);
    // Has to come after the regions are in. A stored 0, which also stands for a missing or
    // replaced value, skips the comparison. With 48000 stored and 44100 found, the line names both
    // and the clip keeps 44100; a region skipped above can show up here as well.
    if (stored != 0 && stored != Length()) {
        const QString msg = fillPlaceholders(ClipDocXmlText::tr("Ladefehler : Das Clip '%0' hat eine ungültige Länge. %1 anstatt %2\n"),
                                             {owner, QString::number(stored), QString::number(Length())});
        if (!appendLoadError(msg))
            throw ErrorException(rc::LOAD_ABORTED);
    }
    // Done last, since the widest file is known only when all regions have been inserted.
    _channels.store(channelsByRule(WidestFileChannels()), std::memory_order_relaxed);
}

// ---- SequenceClipDoc --------------------------------------------------------------------

void SequenceClipDoc::writeContent(XML::Output &out) const
{
    // Adds its element behind the common content, so the rest of a sequence clip has the same form
    // as a plain clip.
    writeClipContent(out);
    out.WriteElement("micOn", _micOn);
}

void SequenceClipDoc::read(XML::Element &element)
{
    // The array lives until readClip returns, which the span passed to it needs. The value goes
    // straight into the member, so loading sends no event.
    const XML::Handler extra[] = {XML::Handler("micOn", &_micOn)};
    readClip(element, extra);
}

int SequenceClipDoc::setMicOn(bool flag)
{
    // Setting the present value again sends no event. On a change the member is set first, so an
    // observer that asks the clip gets the new state.
    if (flag == _micOn)
        return 0;
    _micOn = flag;
    notify(new SequenceClipMicOnChangedEvent);
    return 0;
}
