/*
 * Turns two settings records into child elements and back, inside an element that the caller opens
 * and closes. Each write() and its read() are tied together only by the element names, so a name
 * changed on one side alone loses that value at the next load. The read functions are static and
 * take the record as a void pointer, which lets load() register them directly as element handlers.
 * Most values go straight into the record while the children are processed, whereas the colour and
 * the two times pass through locals and are taken over afterwards, if they are valid.
 */
#include "control/settings/TextFormat.h"

#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <QCoreApplication>

// ---- TextFormat ------------------------------------------------------------------------

void TextFormat::write(XML::Output &out) const
{
    out.WriteElement("italic", italic);
    out.WriteElement("bold", bold);
    out.WriteElement("underline", underline);
    out.WriteElement("pointsize", pointSize);
    out.WriteElement("alignment", alignment);
    out.WriteElement("family", toXmlText(family));
    // The colour's 32-bit value as a signed number: black is -16777216.
    out.WriteElement("color", int(quint32(color.argb())));
}

void TextFormat::read(XML::Element &element, void *target)
{
    // The cast is unchecked, so the pointer registered with this handler must really be that of a
    // TextFormat.
    auto *f = static_cast<TextFormat *>(target);
    // Wide enough for the signed form that write() produces as well as for the same 32 bits
    // written as an unsigned number.
    long long colorValue = 0;
    bool haveColor = false;
    element.Process({
        XML::Handler("italic", &f->italic),
        XML::Handler("bold", &f->bold),
        XML::Handler("underline", &f->underline),
        XML::Handler("pointsize", &f->pointSize, 0, 0),
        XML::Handler("alignment", &f->alignment, 0, 0),
        XML::Handler("family", [f](XML::Element &e) { readXmlText(e, f->family); }),
        XML::Handler("color", [&](XML::Element &e) {
            // toLongLong gives 0 and clears haveColor when the text is no decimal number, so the
            // flag is what separates a real 0 from a failure. If the element occurs twice, the
            // last one decides, even when it is the unreadable one.
            colorValue = e.GetText().trimmed().toLongLong(&haveColor, 10);
        }),
    });
    // The cast wraps modulo 2^32: -16777216 becomes 4278190080, which is 0xFF000000, opaque black.
    // An absent or unreadable colour leaves the old one in place.
    if (haveColor)
        f->color = ArgbColor::fromRgb(quint32(colorValue));
}

// ---- RecorderSettings ------------------------------------------------------------------

RecorderSettings::RecorderSettings()
    : title(QCoreApplication::translate("RecorderSettings", "Aufnahme %D %T")),
      startTime(QDateTime::currentDateTime()), endTime(startTime)
{
}

// Writes the children only. Texts go through toXmlText and come back through readXmlText, while
// numbers and flags are written directly.
void RecorderSettings::write(XML::Output &out) const
{
    out.WriteElement("recordToFile", recordToFile);
    out.WriteElement("monitorInput", monitorInput);
    out.WriteElement("recordPlayback", recordPlayback);
    out.WriteElement("databaseRessort", toXmlText(databaseRessort));
    out.WriteElement("databaseTable", toXmlText(databaseTable));
    out.WriteElement("daysToLive", daysToLive);
    // Written as it is held, without the drive-independent conversion that the path entries of
    // "MTSettings" get.
    out.WriteElement("diskDir", toXmlText(diskDir));
    // Placeholders such as the %D and %T of the constructor's default title are stored unexpanded.
    out.WriteElement("title", toXmlText(title));
    out.WriteElement("recorderTitle", toXmlText(recorderTitle));
    out.WriteElement("inputDevice", toXmlText(inputDevice));
    out.WriteElement("channel", channel);
    out.WriteElement("mpegBitrate", mpegBitrate);
    out.WriteElement("stereo", stereo);
    out.WriteElement("sampleRate", sampleRate);
    // The range is not checked here but when the value is read back.
    out.WriteElement("inputGain", inputGain);
    out.WriteElement("framesPerBuffer", framesPerBuffer);
    out.WriteElement("recordBufSize", recordBufSize);
    out.WriteElement("recordLatency", recordLatency);
    out.WriteElement("pegelSteuerung", pegelSteuerung);
    out.WriteElement("startThreshold", startThreshold);
    out.WriteElement("stopThreshold", stopThreshold);
    out.WriteElement("stopTime", stopTime);
    out.WriteElement("recordFormat", toXmlText(recordFormat));
    out.WriteElement("splitByTime", splitByTime);
    out.WriteElement("splitFileTime", splitFileTime);
    out.WriteElement("splitFileLength", splitFileLength);
    out.WriteElement("plus6dB", plus6dB);
    out.WriteElement("recordOutsideProjectDir", recordOutsideProjectDir);
    out.WriteElement("useScheduler", useScheduler);
    // Qt::ISODate has no milliseconds, so a stored time is exact to the second. An invalid time
    // gives an empty text, which read() then ignores.
    out.WriteElement("startTime", toXmlText(startTime.toString(Qt::ISODate)));
    out.WriteElement("endTime", toXmlText(endTime.toString(Qt::ISODate)));
    out.WriteElement("stopMinutes", stopMinutes);
    out.WriteElement("repeatMinutes", repeatMinutes);
    out.WriteElement("windowTop", windowTop);
    out.WriteElement("windowLeft", windowLeft);
    out.WriteElement("windowWidth", windowWidth);
    out.WriteElement("windowHeight", windowHeight);
    out.WriteElement("optionSplitL", optionSplitL);
    out.WriteElement("optionSplitR", optionSplitR);
    out.WriteElement("optionsShown", optionsShown);
    out.WriteElement("markersShown", markersShown);
    out.WriteElement("windowMinimized", windowMinimized);
    out.WriteElement("optionsFrameWidth", optionsFrameWidth);
    out.WriteElement("markerFrameHeight", markerFrameHeight);
    out.WriteElement("logSplitL", logSplitL);
    out.WriteElement("logSplitR", logSplitR);
}

void RecorderSettings::read(XML::Element &element, void *target)
{
    // As in TextFormat::read, the pointer's type is taken on trust from the place that registered
    // the handler.
    auto *r = static_cast<RecorderSettings *>(target);
    // Absent elements keep the times as they are.
    QString start = r->startTime.toString(Qt::ISODate);
    // The times are read as text and parsed at the end, so both texts start from the current
    // values. A time whose element is absent therefore takes the same route and loses its
    // milliseconds: 10:20:30.456 becomes 10:20:30.
    QString end = r->endTime.toString(Qt::ISODate);
    // Shortens the handlers for texts. The pointer it receives must stay valid until Process
    // returns, which also holds for the locals start and end.
    auto text = [](const char *name, QString *s) { return XML::Handler(name, readXmlText, s); };
    // If this throws, the members already read keep their new values, and neither the gain check
    // nor the takeover of the times below is reached.
    element.Process({
        XML::Handler("recordToFile", &r->recordToFile),
        XML::Handler("monitorInput", &r->monitorInput),
        XML::Handler("recordPlayback", &r->recordPlayback),
        text("databaseRessort", &r->databaseRessort),
        text("databaseTable", &r->databaseTable),
        XML::Handler("daysToLive", &r->daysToLive, 0, 0),
        text("diskDir", &r->diskDir),
        text("title", &r->title),
        text("recorderTitle", &r->recorderTitle),
        text("inputDevice", &r->inputDevice),
        XML::Handler("channel", &r->channel, 0, 0),
        XML::Handler("mpegBitrate", &r->mpegBitrate, 0, 0),
        XML::Handler("stereo", &r->stereo),
        XML::Handler("sampleRate", &r->sampleRate, 0, 0),
        XML::Handler("inputGain", &r->inputGain, 0, 0),
        XML::Handler("framesPerBuffer", &r->framesPerBuffer, 0, 0),
        XML::Handler("recordBufSize", &r->recordBufSize, 0, 0),
        XML::Handler("recordLatency", &r->recordLatency, 0, 0),
        XML::Handler("pegelSteuerung", &r->pegelSteuerung),
        XML::Handler("startThreshold", &r->startThreshold, 0, 0),
        XML::Handler("stopThreshold", &r->stopThreshold, 0, 0),
        XML::Handler("stopTime", &r->stopTime, 0, 0),
        text("recordFormat", &r->recordFormat),
        XML::Handler("splitByTime", &r->splitByTime),
        XML::Handler("splitFileTime", &r->splitFileTime, 0, 0),
        XML::Handler("splitFileLength", &r->splitFileLength, 0, 0),
        XML::Handler("plus6dB", &r->plus6dB),
        XML::Handler("recordOutsideProjectDir", &r->recordOutsideProjectDir),
        XML::Handler("useScheduler", &r->useScheduler),
        text("startTime", &start),
        text("endTime", &end),
        XML::Handler("stopMinutes", &r->stopMinutes, 0, 0),
        XML::Handler("repeatMinutes", &r->repeatMinutes, 0, 0),
        XML::Handler("windowTop", &r->windowTop, 0, 0),
        XML::Handler("windowLeft", &r->windowLeft, 0, 0),
        XML::Handler("windowWidth", &r->windowWidth, 0, 0),
        XML::Handler("windowHeight", &r->windowHeight, 0, 0),
        XML::Handler("optionSplitL", &r->optionSplitL, 0, 0),
        XML::Handler("optionSplitR", &r->optionSplitR, 0, 0),
        XML::Handler("optionsShown", &r->optionsShown),
        XML::Handler("markersShown", &r->markersShown),
        XML::Handler("windowMinimized", &r->windowMinimized),
        XML::Handler("optionsFrameWidth", &r->optionsFrameWidth, 0, 0),
        XML::Handler("markerFrameHeight", &r->markerFrameHeight, 0, 0),
        XML::Handler("logSplitL", &r->logSplitL, 0, 0),
        XML::Handler("logSplitR", &r->logSplitR, 0, 0),
    });
    // A value out of range is replaced, not moved to the nearest limit: -1 and 10000 both become
    // 2000, while 0 and 9999 are kept.
    if (r->inputGain < 0 || r->inputGain > 9999)
        r->inputGain = 2000;
    // A text that is no ISO date leaves the time as it was rather than an invalid one.
    const QDateTime s = QDateTime::fromString(start, Qt::ISODate);
    if (s.isValid())
        r->startTime = s;
    const QDateTime e = QDateTime::fromString(end, Qt::ISODate);
    // Each time is judged by itself, so one bad text does not discard the other, and no order
    // between start and end is enforced.
    if (e.isValid())
        r->endTime = e;
}
