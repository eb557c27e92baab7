#include "app/engine/record/RecordClipDoc.h"

#include "basic/log.h"
#include "basic/resultcodes.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace {

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QString expand(const QString &pattern, int counter, const QDateTime &when, const QString &timeFormat,
               const QString &dateFormat)
{
    QString text = pattern;
    text.replace(QLatin1String("%c"), QString::number(counter), Qt::CaseInsensitive);
    text.replace(QLatin1String("%t"), when.time().toString(timeFormat), Qt::CaseInsensitive);
    text.replace(QLatin1String("%d"), when.date().toString(dateFormat), Qt::CaseInsensitive);
    return text;
}

} // namespace

void RecordClipDoc::setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime RecordClipDoc::now()
{
    const auto &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

int RecordClipDoc::NextFileGenerator::expandPattern(QString &name, int counter)
{
    // One moment for the name and the title, so both show the same time.
    const QDateTime when = RecordClipDoc::now();
    name = expand(Pattern(), counter, when, timeFormat, dateFormat);
    title = expand(titlePattern, counter, when, timeFormat, dateFormat);
    return 0;
}

RecordClipDoc::RecordClipDoc(const AudioFormat &format, const QString &pattern, const QString &titlePattern)
{
    setAudioFormat(format);
    _generator.titlePattern = titlePattern;
    _generator.setPattern(pattern);
    _generator.counterFormat = QStringLiteral(" (%i)");
    setCreationTime(now());
}

RecordClipDoc::~RecordClipDoc()
{
    // The base destructor closes through a generator that lives here: close first.
    if (isWriting())
        close(false);
}

int RecordClipDoc::_setNewAudioFile()
{
    // The parameters live only for this creation.
    AudioFormatParameters params;
    const bool handBitrate = !Format().parameters && _bitrate > 0;
    if (handBitrate) {
        params["Bitrate"] = std::to_string(_bitrate);
        AudioFormat withRate(Format());
        withRate.parameters = &params;
        setAudioFormat(withRate);
    }
    const int rc = WritableClipDoc::_setNewAudioFile();
    if (handBitrate) {
        AudioFormat plain(Format());
        plain.parameters = nullptr;
        setAudioFormat(plain);
    }
    if (rc) {
        RM_LOG_FAILURE("WritableClipDoc::_setNewAudioFile()", rc);
        return rc;
    }
    if (RegionCount() <= 1) {
        setCreationTime(now());
        {
            QMutexLocker lock(&mutex());
            _firstTitle = _generator.title;
        }
        setTitle(_generator.title);
    }
    return 0;
}

RecordClipDoc::Snapshot RecordClipDoc::snapshot() const
{
    QMutexLocker lock(&mutex());
    Snapshot s;
    s.regionCount = RegionCount();
    if (s.regionCount > 0) {
        const ClipRegion *first = Region(0);
        s.firstFile = first->Filename();
        s.firstLength = first->Length();
        s.title = _firstTitle;
    }
    return s;
}

int RecordClipDoc::write(int32_t pos, int32_t count, SampleBuffer &buffers, int32_t offset)
{
    // The writable clip splits at its effective maximum (below 4 GiB), asks this clip for
    // each new file and closes on request; a recording has no converter and no channel
    // selection, so its path is the plain one.
    const int rc = WritableClipDoc::write(pos, count, buffers, offset);
    if (rc < 0)
        RM_LOG_FAILURE("WritableClipDoc::write( pos, count, buffers, offset )", rc);
    return rc;
}
