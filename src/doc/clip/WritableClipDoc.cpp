/*
 * Writes blocks of audio into a chain of files and keeps the clip's regions in step with them.
 * write opens a file through _setNewAudioFile when none is open and hands each piece to
 * writeBlock, which points _selected at the wanted channels, measures the peak, and either writes
 * to the file or feeds the rate converter. Converted frames come back through writeConverted,
 * which splits files on its own. With a converter, _writtenEnd follows the caller's incoming
 * frames and _convertedTotal the frames put into files, so the two must not be mixed. Both paths
 * end a file through close.
 */
#include "doc/clip/WritableClipDoc.h"

#include "basic/ErrorException.h"
#include "basic/Globals.h"
#include "basic/WriteFailure.h"
#include "basic/XmlText.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/TextMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/DisplayFile.h"
#include "file/DisplayFileWriter.h"
#include "file/SrcConverter.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Bytes that one sample of one channel takes in the file. effectiveMaxLenPerFile divides by it, so
// too large a figure makes files shorter, while too small a one would let a file pass the byte
// limit.
int bytesPerSample(int32_t sampleFormat)
{
    switch (sampleFormat) {
    case SampleFormatCode::Int8: return 1;
    case SampleFormatCode::Int16: return 2;
    case SampleFormatCode::Int24: return 3;
    default: return 4; // 32-bit and anything unknown: the widest guess is the safe one
    }
}

} // namespace

// ---- file names -------------------------------------------------------------------------

int WritableClipDoc::NextFileGenerator::expandPattern(QString &name, int counter)
{
    // Leaves "%i" in the name, because getFilename must see where the unique number goes: the
    // pattern "take%c%i.wav" with counter 2 becomes "take2%i.wav".
    name = _pattern;
    name.replace(QLatin1String("%c"), QString::number(counter));
    name.replace(QLatin1String("%t"), QTime::currentTime().toString(timeFormat));
    name.replace(QLatin1String("%d"), QDate::currentDate().toString(dateFormat));
    return 0;
}

// Tries the name without a number first, then counts up from 1 until a name is free. "take%i.wav"
// gives "take.wav", then "take1.wav". A pattern without "%i" gets counterFormat before its
// extension, so "take.wav" is followed by "take_1.wav".
int WritableClipDoc::NextFileGenerator::getFilename(QString &name, int counter)
{
    RM_CHECK(expandPattern(name, counter));
    // A relative pattern belongs to the open project.
    if (QFileInfo(name).isRelative() && !currentProjectDir().isEmpty())
        name = QDir(currentProjectDir()).filePath(name);
    // Copied after the project directory went in front and before "%i" is removed, so the numbered
    // candidates keep both the full path and the placeholder.
    QString unique = name;
    name.remove(QLatin1String("%i"));
    const QFileInfo info(name);
    const QString dir = info.absolutePath();
    // The pattern can name folders, such as one per day through "%d", so the directory has to be
    // made before a file can be created in it.
    if (!makePath(dir)) {
        RM_LOG_FAILURE("makePath( dir )", rc::EMPTY_NAME);
        return rc::EMPTY_NAME;
    }
    if (!unique.contains(QLatin1String("%i"))) {
        const QString file = info.fileName();
        // The dot is looked for in the file name alone, so a dot in a folder name is not taken for
        // the start of an extension.
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        unique = dot < 0 ? dir + QLatin1Char('/') + file + counterFormat
                         : dir + QLatin1Char('/') + file.left(dot) + counterFormat + file.mid(dot);
    }
    if (!QFileInfo::exists(name))
        return 0;
    for (int i = 1; i < INT32_MAX; ++i) {
        QString candidate = unique;
        candidate.replace(QLatin1String("%i"), QString::number(i));
        if (!QFileInfo::exists(candidate)) {
            name = candidate;
            return 0;
        }
    }
    return rc::FILE_WRITE;
}

// ---- construction -----------------------------------------------------------------------

WritableClipDoc::WritableClipDoc() : _format(defaultAudioFormat())
{
    _channels.store(_format.channels, std::memory_order_relaxed);
}

WritableClipDoc::WritableClipDoc(const AudioFormat &format, const QString &pattern, double ratio) : _format(format)
{
    _channels.store(_format.channels, std::memory_order_relaxed);
    FileNameGenerator()->setPattern(pattern);
    if (ratio != 1.0)
        makeConverter(ratio);
}

WritableClipDoc::~WritableClipDoc()
{
    // A virtual call made in a destructor runs this class's close, not an override in a derived
    // class. Passing false drains the converter, so its held frames still reach the file.
    if (_file)
        close(false);
}

// Sets _converter and _ratio only after the converter has been initialized. On failure _converter
// stays null, and every later test of it then takes the direct path to the file.
void WritableClipDoc::makeConverter(double ratio)
{
    auto cv = std::make_unique<SrcConverter>();
    const int channels = std::max<int32_t>(_format.channels, 1);
    if (cv->initialize(ratio, channels) != 0) {
        logMessage("WritableClipDoc: no converter for ratio %g, written unconverted\n", ratio);
        return;
    }
    _converter = std::move(cv);
    _ratio = ratio;
    _convIn.setChannelCount(channels);
    _convIn.setLength(SrcConverter::BlockFrames);
    _convOut.setChannelCount(channels);
    _convOut.setLength(SrcConverter::BlockFrames);
}

void WritableClipDoc::setAudioFormat(const AudioFormat &format)
{
    _format = format;
    _channels.store(_format.channels, std::memory_order_relaxed);
}

int WritableClipDoc::setMaxLenPerFile(int32_t frames)
{
    if (frames < 1)
        return rc::INVALID_ARGUMENT;
    _maxLenPerFile = frames;
    return 0;
}

void WritableClipDoc::setConversionThreads(int threads)
{
    // The parallel stream copies its ratio and channel count from the single converter, so without
    // that converter there is nothing to run in parallel.
    if (!_converter || threads < 2) {
        _parallel.reset();
        return;
    }
    auto stream = std::make_unique<SrcParallelStream>();
    if (stream->initialize(_ratio, _converter->channels, _converter->floatSamples, threads) != 0) {
        logMessage("WritableClipDoc: ratio %g converted on one thread\n", _ratio);
        return;
    }
    _parallel = std::move(stream);
    // Converted stretches go through writeConverted like those of the single converter, so file
    // splitting and region updates are the same on both paths.
    _parallelSink = [this](const float *const *frames, int count) { return writeConverted(frames, count); };
}

int32_t WritableClipDoc::effectiveMaxLenPerFile() const
{
    // For 16-bit stereo a frame takes 4 bytes, and kFileByteLimit of 4293918720 bytes allows
    // 1073479680 frames. Where the byte limit allows more than 2147483647 frames, as with 8-bit
    // mono, _maxLenPerFile is the smaller value, so the result fits 32 bits.
    const int64_t frameBytes = int64_t(std::max<int32_t>(_format.channels, 1)) * bytesPerSample(_format.sampleFormat);
    return int32_t(std::min<int64_t>(_maxLenPerFile, fileByteLimit() / frameBytes));
}

WritableClipDoc::NextFileGenerator *WritableClipDoc::FileNameGenerator()
{
    if (!_generator)
        _generator = std::make_unique<NextFileGenerator>();
    return _generator.get();
}

int WritableClipDoc::updateFileHeader(bool sync)
{
    if (!_file)
        return rc::NOT_SUPPORTED;
    return _file->setParam("UpdateHeader", sync ? "sync" : "1");
}

int WritableClipDoc::requestNewFile()
{
    // Only a flag, which write looks at after its next block. A request made while no file is open
    // is dropped: the next write starts a new file anyway, and the close call inside
    // _setNewAudioFile clears the flag.
    _newFileRequested = true;
    return 0;
}

// ---- region edits -----------------------------------------------------------------------

#define RM_REFUSE_WHILE_WRITING(call)                              \
    if (_file) {                                                   \
        RM_LOG_FAILURE(#call, rc::CLIP_RECORDING);                 \
        return rc::CLIP_RECORDING;                                 \
    }                                                              \
    return ClipDoc::call

int WritableClipDoc::_insertRegion(int idx, const QString &filename, int32_t firstsample, int32_t length)
{
    // The macro holds the whole body, including the return of the base class's result. Edits wait
    // until close because the open file belongs to the last region, whose length and position the
    // writer reads and updates.
    RM_REFUSE_WHILE_WRITING(_insertRegion(idx, filename, firstsample, length));
}

int WritableClipDoc::_removeRegion(int idx)
{
    RM_REFUSE_WHILE_WRITING(_removeRegion(idx));
}

int WritableClipDoc::_setRegionFilename(int idx, const QString &filename, int32_t start, int32_t length)
{
    RM_REFUSE_WHILE_WRITING(_setRegionFilename(idx, filename, start, length));
}

int WritableClipDoc::_setRegionStart(int idx, int32_t firstsample)
{
    RM_REFUSE_WHILE_WRITING(_setRegionStart(idx, firstsample));
}

int WritableClipDoc::_setRegionLength(int idx, int32_t length)
{
    RM_REFUSE_WHILE_WRITING(_setRegionLength(idx, length));
}

#undef RM_REFUSE_WHILE_WRITING

int WritableClipDoc::removeClosedFrontRegions(int n)
{
    // While a file is open the last region is its own, so one region fewer counts as closed.
    const int closed = _file ? RegionCount() - 1 : RegionCount();
    if (n < 0 || n > closed) {
        RM_LOG_FAILURE("n <= closed regions", rc::CLIP_RECORDING);
        return rc::CLIP_RECORDING;
    }
    for (int i = 0; i < n; ++i) {
        // The length is read before the removal, and the index stays 0 because the remaining
        // regions move up.
        const int32_t length = Region(0)->Length();
        // Calls the base class directly, since this class's own _removeRegion refuses while a file
        // is open. With regions of 1000 and 400 frames, removing one sets _frontRemoved to 1000
        // and lowers _writtenEnd from 1400 to 400; write then turns the caller's position 1400
        // into 400.
        RM_CHECK(ClipDoc::_removeRegion(0));
        _frontRemoved += length;
        _writtenEnd -= length;
    }
    return 0;
}

// ---- files ------------------------------------------------------------------------------

int WritableClipDoc::_setNewAudioFile()
{
    // With no file open this only clears a pending request for a new file. An open file is
    // finished first, so two files are never written at once.
    RM_CHECK(close(false));
    QString name;
    if (_useFilegen) {
        // The counter starts at 1 and goes up only after the region is inserted, so an attempt
        // that fails before that leaves the number for the next one.
        RM_CHECK(FileNameGenerator()->getFilename(name, _splitCount + 1));
    } else {
        // Without the generator the pattern itself is the file name, with no placeholders filled
        // in. It can serve one file only, so a clip that already has a region is refused.
        if (RegionCount() > 0) {
            RM_LOG_FAILURE("RegionCount() == 0", rc::FILE_WRITE);
            return rc::FILE_WRITE;
        }
        name = FileNameGenerator()->Pattern();
    }
    AudioFactory *fab = Globals::AudioFab();
    AudioFileHandle created(fab ? fab->create(name, _format) : nullptr);
    if (!created) {
        noteFailure(errno);
        RM_LOG_FAILURE("AudioFab()->create( name, _format )", rc::FILE_WRITE);
        return rc::FILE_WRITE;
    }
    // The region starts empty at the end of the clip; updateLastRegion lets it grow as frames are
    // written.
    RM_CHECK(ClipDoc::_insertRegion(RegionCount(), name, 0, 0));
    ++_splitCount;
    if (_createDisplayData) {
        DisplayFile *df = fab->displayFile(created.get());
        _displayWriter = df ? df->openWriter(fab->displayDataMode()) : nullptr;
        if (!_displayWriter) {
            RM_LOG_FAILURE("displayFile( file )->openWriter()", rc::FILE_WRITE);
            return rc::FILE_WRITE;
        }
    }
    // Set last, so that a failure in any step above leaves isWriting false.
    _file = created.take();
    // With a converter the clip's length counts converted frames while _writtenEnd counts incoming
    // ones. At ratio 0.5, 1000 incoming frames may leave a clip of 500, and the larger value keeps
    // the end at 1000. Without a converter the two are the same and Length() is taken as it is.
    _writtenEnd = std::max(_writtenEnd, Length());
    if (!_converter)
        _writtenEnd = Length();
    notify(new CreateAudioFileEvent(RegionCount(), name));
    return 0;
}

void WritableClipDoc::noteFailure(int errnum)
{
    noteWriteFailure(errnum);
    int none = 0;
    // The exchange succeeds only while the stored value is 0, so the first error stays and later
    // ones cannot hide it. An errno of 0 or EINTR is not kept.
    if (errnum != 0 && errnum != EINTR)
        _writeFailure.compare_exchange_strong(none, errnum, std::memory_order_relaxed);
}

void WritableClipDoc::updateLastRegion()
{
    // Readers (a view drawing the growing take) see the region and the clip grow together.
    QMutexLocker lock(&_mutex);
    ClipRegion *last = _regions.at(_regions.count() - 1);
    if (!last || !_file)
        return;
    // The region ends where the file ends. With a Locator of 1000, a FirstSample of 0 and 250
    // frames in the file, the region is 250 long and the clip 1250.
    last->_setLength(_file->Length() - last->FirstSample());
    _length.store(last->Locator() + last->Length(), std::memory_order_relaxed);
}

int WritableClipDoc::close(bool noFlush)
{
    if (!_file) {
        _newFileRequested = false;
        return 0;
    }
    // Runs before the mutex is taken, because writing the held frames goes through
    // updateLastRegion, which locks it too. If those frames fill the file, writeConverted calls
    // close(true), which skips this step, so the flush does not start itself again.
    if (_converter && !noFlush) {
        RM_CHECK(_flushConvData());
        if (!_file) { // the held frames filled the file exactly: it is closed already
            _newFileRequested = false;
            return 0;
        }
    }
    QMutexLocker lock(&_mutex);
    const int idx = _regions.count() - 1;
    ClipRegion *last = _regions.at(idx);
    if (_exportMarkers && last) {
        const TextMarkerList &markers = *TextMarkers();
        int written = 0;
        for (int i = 0; i < markers.Count(); ++i) {
            const TextMarker *m = markers.Marker(i);
            // Markers before this file's region are skipped, and positions are stored relative to
            // the region. With a region at 1000, a marker at 900 is left out and one at 1500 named
            // B becomes Marker[0] with the value "500,B". Only stored markers raise the number, so
            // the keys have no gaps.
            if (m->Locator() < last->Locator())
                continue;
            const QByteArray key = "Marker[" + QByteArray::number(written) + "]";
            const QByteArray value = QByteArray::number(m->Locator() - last->Locator()) + "," + m->Text().toLatin1();
            if (const int rc = _file->setParam(key.constData(), value.constData()); rc != 0)
                RM_LOG_FAILURE("_file->setParam( key, value )", rc);
            else
                ++written;
        }
    }
    if (last) {
        // The same sum as in updateLastRegion, which would lock the mutex that is already held
        // here.
        last->_setLength(_file->Length() - last->FirstSample());
        _length.store(last->Locator() + last->Length(), std::memory_order_relaxed);
    }
    AudioFactory *fab = Globals::AudioFab();
    const QString name = QString::fromUtf8(_file->Filename());
    // From here on isWriting is false and region edits are allowed again; the local pointer is
    // kept for reopening and releasing the file.
    AudioFile *file = std::exchange(_file, nullptr);
    _displayWriter = nullptr;
    int rc = 0;
    // Reopened for reading under the mutex, as the region reads the same file object; the
    // writer's use is given back and the change announced after the mutex is released.
    if (fab)
        rc = fab->reopenAudioFile(file, name, _createDisplayData);
    lock.unlock();
    if (fab)
        fab->release(file);
    // A failed reopening is logged and returned, but the clip still counts as closed and the event
    // is still sent.
    if (rc != 0)
        RM_LOG_FAILURE("AudioFab()->reopenAudioFile( file, name )", rc);
    notify(new ClosedAudioFileEvent(idx));
    _newFileRequested = false;
    return rc;
}

int WritableClipDoc::flushConversion()
{
    return _converter ? _flushConvData() : 0;
}

// ---- writing ----------------------------------------------------------------------------

int WritableClipDoc::selectChannels(SampleBuffer &buffers, int32_t offset, int32_t n)
{
    const int fileChannels = std::max<int32_t>(_format.channels, 1);
    const int in = buffers.Channels();
    // The sum is formed in 64 bits so that a large offset and count cannot overflow and pass the
    // check.
    if (in < 1 || offset < 0 || int64_t(offset) + n > buffers.Length())
        return rc::INVALID_ARGUMENT;
    if (int(_selected.size()) != fileChannels)
        _selected.resize(size_t(fileChannels));
    if (_channelSelection == -1) {
        // Input channels repeat when the file has more: stereo into a four-channel file gives 0,
        // 1, 0, 1. A narrower file takes the first input channels.
        for (int c = 0; c < fileChannels; ++c)
            _selected[size_t(c)] = buffers.channel(c % in) + offset;
        return 0;
    }
    // Selections count from 1, channel indexes from 0. Every file channel gets the same input
    // channel.
    if (_channelSelection >= 1) {
        if (_channelSelection > in)
            return rc::INVALID_ARGUMENT;
        std::fill(_selected.begin(), _selected.end(), buffers.channel(_channelSelection - 1) + offset);
        return 0;
    }
    if (in == 1) {
        std::fill(_selected.begin(), _selected.end(), buffers.channel(0) + offset);
        return 0;
    }
    // The averaging buffer is kept between blocks and only grows, so blocks of a steady size need
    // no new memory.
    if ((_average.Channels() < 1 && _average.setChannelCount(1) != 0) ||
        (_average.Length() < n && _average.setLength(n) != 0))
        return rc::OUT_OF_MEMORY;
    float *avg = _average.channel(0);
    // Dividing by the channel count keeps the average within the range of its inputs: 0.6 and 0.2
    // in stereo give 0.4.
    const float scale = 1.0f / float(in);
    for (int32_t k = 0; k < n; ++k) {
        float s = 0;
        for (int c = 0; c < in; ++c)
            s += buffers.channel(c)[offset + k];
        avg[k] = s * scale;
    }
    std::fill(_selected.begin(), _selected.end(), avg);
    return 0;
}

void WritableClipDoc::notePeak(int32_t n)
{
    // Selected channels may repeat one input channel; measuring it twice is harmless.
    float peak = _peak;
    // The running peak goes in as the starting value, so _peak cannot fall from one block to the
    // next.
    for (const float *channel : _selected)
        peak = absolutePeak(channel, n, peak);
    _peak = peak;
}

int WritableClipDoc::writeBlock(int32_t pos, int32_t n, SampleBuffer &buffers, int32_t offset)
{
    RM_CHECK(selectChannels(buffers, offset, n));
    notePeak(n);
    // Returns n once the converter has accepted the frames, even if some of them have not reached
    // a file yet.
    if (_converter)
        return _writeConvData(n);
    ClipRegion *last = _regions.at(_regions.count() - 1);
    if (!last)
        return rc::NO_OBJECT;
    // Turns a clip position into one in the file: with a region at 1000 and FirstSample 0,
    // position 1250 is frame 250.
    const int32_t filePos = last->FirstSample() + pos - last->Locator();
    const int w = _file->write(filePos, n, _selected.data(), 0);
    // A negative result counts as short too. errno is taken before logging, since other calls may
    // change it.
    if (w < n) {
        noteFailure(errno);
        RM_LOG_FAILURE("_file->write( filePos, n, buffers, offset )", rc::SHORT_WRITE);
        return rc::SHORT_WRITE;
    }
    if (_displayWriter)
        _displayWriter->addData(n, _selected.data(), 0); // a gap in the display data is no reason to stop
    return n;
}

// Each turn writes as much as the open file can take. With a limit of 1000, 900 frames in the file
// and 250 to write, 100 go into this file, it is closed, and the next turn puts 150 into a new
// one. On an error the code is returned instead of a count, though earlier pieces stay written.
int WritableClipDoc::write(int32_t pos, int32_t count, SampleBuffer &buffers, int32_t offset)
{
    pos = int32_t(pos - _frontRemoved);
    int32_t sum = 0;
    while (count > 0) {
        if (!_file)
            RM_CHECK(_setNewAudioFile());
        // Checked after a file is opened, because opening one can change _writtenEnd. Positions
        // may not go backwards.
        if (pos < _writtenEnd) {
            RM_LOG_FAILURE("pos >= _writtenEnd", rc::NOT_SUPPORTED);
            return rc::NOT_SUPPORTED;
        }
        const int32_t maxLen = effectiveMaxLenPerFile();
        const int64_t fileLen = _file->Length();
        int32_t n = count;
        // The converter path splits its output at the file limit itself.
        if (!_converter && fileLen > int64_t(maxLen) - count)
            n = int32_t(std::max<int64_t>(maxLen - fileLen, 0));
        if (n > 0) {
            const int w = writeBlock(pos, n, buffers, offset);
            if (w != n) {
                RM_LOG_FAILURE("writeBlock( pos, n, buffers, offset )", w);
                return w;
            }
            pos += n;
            offset += n;
            _writtenEnd = pos;
            sum += n;
            count -= n;
        }
        // The converter path may have closed the file already, hence the test of _file. n is 0
        // when the file was full before this turn; closing it lets the next turn open another one
        // instead of looping without progress.
        if (_file && (_newFileRequested || _file->Length() >= maxLen || n <= 0)) {
            // Passing true leaves the frames held by the converter for the next file, so the
            // conversion runs on across the split.
            if (const int rc = close(true); rc != 0) {
                RM_LOG_FAILURE("close( true )", rc);
                return rc;
            }
        } else if (_file) {
            updateLastRegion();
        }
    }
    return sum;
}

// ---- rate conversion --------------------------------------------------------------------

int WritableClipDoc::_writeConvData(int32_t n)
{
    if (_parallel) {
        const int r = _parallel->push(_selected.data(), n, _parallelSink);
        return r < 0 ? r : n;
    }
    const int channels = _convIn.Channels();
    int32_t taken = 0;
    while (taken < n) {
        const int32_t piece = std::min(n - taken, SrcConverter::BlockFrames - _pending);
        for (int c = 0; c < channels; ++c)
            std::memcpy(_convIn.channel(c) + _pending, _selected[size_t(c)] + taken, sizeof(float) * size_t(piece));
        _pending += piece;
        taken += piece;
        // Convert while the converter makes progress; what it leaves waits for the next block.
        while (_pending > 0) {
            int inFrames = _pending;
            // Asks for a tenth less than the waiting input would yield. At ratio 0.5, 100 waiting
            // frames ask for 45, while 2 ask for 0.9, which rounds down to 0 and leaves them
            // waiting for more input.
            int outFrames = std::min<int>(SrcConverter::BlockFrames, int(_pending * _ratio * 0.9));
            if (outFrames < 1)
                break;
            const float *const *in = _convIn.data();
            const int rc = resampleBlock(*_converter, in, inFrames, _convOut.data(), outFrames);
            if (rc != 0)
                return rc;
            // Frames not taken move to the front: if 60 of 100 are used, the other 40 now start at
            // 0. memmove is needed because the two ranges can overlap.
            if (inFrames > 0 && inFrames < _pending)
                for (int c = 0; c < channels; ++c)
                    std::memmove(_convIn.channel(c), _convIn.channel(c) + inFrames,
                                 sizeof(float) * size_t(_pending - inFrames));
            _pending -= inFrames;
            _convInTotal += inFrames;
            RM_CHECK(writeConverted(_convOut.data(), outFrames));
            if (inFrames == 0 && outFrames == 0)
                break;
        }
    }
    return n;
}

// Writes converted frames one after another and starts a new file whenever the open one is full.
// It can return with no file open if the last frame filled it exactly, so callers must test _file
// again.
int WritableClipDoc::writeConverted(const float *const *frames, int32_t count)
{
    _convOutTotal += count;
    int32_t done = 0;
    while (done < count) {
        if (!_file)
            RM_CHECK(_setNewAudioFile());
        ClipRegion *last = _regions.at(_regions.count() - 1);
        const int32_t room = int32_t(std::max<int64_t>(int64_t(effectiveMaxLenPerFile()) - _file->Length(), 0));
        const int32_t piece = std::min(count - done, room);
        if (piece > 0) {
            float *ptrs[64];
            const int channels = std::min<int>(_convOut.Channels(), 64);
            for (int c = 0; c < channels; ++c)
                ptrs[c] = const_cast<float *>(frames[c]) + done;
            // The place in the file comes from _convertedTotal and not from the caller's position,
            // which counts frames at the incoming rate.
            const int32_t filePos = last->FirstSample() + _convertedTotal - last->Locator();
            if (_file->write(filePos, piece, ptrs, 0) < piece) {
                noteFailure(errno);
                RM_LOG_FAILURE("_file->write( filePos, piece, out, 0 )", rc::SHORT_WRITE);
                return rc::SHORT_WRITE;
            }
            if (_displayWriter)
                _displayWriter->addData(piece, ptrs, 0);
            _convertedTotal += piece;
            done += piece;
        }
        if (_file->Length() >= effectiveMaxLenPerFile()) {
            if (const int rc = close(true); rc != 0) {
                RM_LOG_FAILURE("close( true )", rc);
                return rc;
            }
        } else {
            updateLastRegion();
        }
    }
    return 0;
}

int WritableClipDoc::_flushConvData()
{
    if (_parallel) {
        // The total tells the stream how many frames the whole input makes at the new rate: 1000
        // frames at ratio 0.5 end as 500.
        const int64_t total = std::llround(double(_parallel->received()) * _ratio);
        const int r = _parallel->finish(total, _parallelSink);
        _convOutTotal = 0;
        if (_file)
            updateLastRegion();
        return r;
    }
    // The converter holds back its filter delay; draining it gives the last frames, and no
    // more than the input's length at the new rate.
    const int64_t expected = std::llround(double(_convInTotal + _pending) * _ratio);
    // Limits the draining to 1000 rounds, so a converter that gives no more output cannot keep the
    // loop running.
    int guard = 0;
    while (_convOutTotal < expected && guard++ < 1000) {
        int inFrames = _pending;
        // Asks for no more than is still owed: with 500 frames expected and 470 given, at most 30.
        int outFrames = int(std::min<int64_t>(SrcConverter::BlockFrames, expected - _convOutTotal));
        const int rc = resampleBlock(*_converter, _convIn.data(), inFrames, _convOut.data(), outFrames);
        if (rc != 0)
            return rc;
        if (inFrames > 0 && inFrames < _pending)
            for (int c = 0; c < _convIn.Channels(); ++c)
                std::memmove(_convIn.channel(c), _convIn.channel(c) + inFrames,
                             sizeof(float) * size_t(_pending - inFrames));
        _pending -= inFrames;
        _convInTotal += inFrames;
        if (outFrames == 0 && inFrames == 0)
            break;
        RM_CHECK(writeConverted(_convOut.data(), outFrames));
    }
    // Clears the stream's state so that later input starts a new conversion. _converter itself
    // stays, and _convertedTotal is kept because it is the place in the clip where the next
    // converted frame goes.
    _pending = 0;
    _converter->converter.reset();
    _convInTotal = 0;
    _convOutTotal = 0;
    if (_file)
        updateLastRegion();
    return 0;
}

// ---- XML --------------------------------------------------------------------------------

void WritableClipDoc::writeContent(XML::Output &out) const
{
    // The element names here must match the handlers in read, or a saved setting is not found
    // again.
    writeClipContent(out);
    out.WriteElement("MaxLenPerFile", int(_maxLenPerFile));
    out.WriteElement("UseFilegen", _useFilegen);
    out.WriteElement("CreateDisplaydata", _createDisplayData);
    out.WriteElement("FormatString", toXmlText(FormatString()));
    out.BeginElement("AudioFormat");
    out.WriteElement("Formatname", toXmlText(QString::fromUtf8(_format.name)));
    out.WriteElement("Frequency", int(_format.sampleRate));
    out.WriteElement("Channels", int(_format.channels));
    out.WriteElement("Sampleformat", int(_format.sampleFormat));
    out.WriteElement("Byteorder", int(_format.byteOrder));
    out.EndElement();
}

void WritableClipDoc::read(XML::Element &element)
{
    // Finishes the open file first, so that reading does not change the regions under a running
    // write.
    if (_file)
        close(false);
    // The locals start with the current settings, so an element missing from the XML leaves its
    // setting as it is.
    int maxLen = _maxLenPerFile;
    int maxLenLine = 0;
    QString pattern = FormatString();
    QString formatName = QString::fromUtf8(_format.name);
    int rate = _format.sampleRate, channels = _format.channels, sampleFormat = _format.sampleFormat,
        byteOrder = _format.byteOrder;
    bool formatRead = false;
    const XML::Handler formatHandlers[] = {
        XML::Handler("Formatname", readXmlText, &formatName), XML::Handler("Frequency", &rate, 0, 0),
        XML::Handler("Channels", &channels, 0, 0), XML::Handler("Sampleformat", &sampleFormat, 0, 0),
        XML::Handler("Byteorder", &byteOrder, 0, 0)};
    const XML::Handler extra[] = {
        XML::Handler("MaxLenPerFile",
                     [&](XML::Element &e) {
                         // The line is kept for the report after reading. Text that is not a
                         // 32-bit number, such as "3000000000", becomes 0 and is then replaced by
                         // the largest length.
                         maxLenLine = e.GetInput().GetLine();
                         bool ok = false;
                         const int v = e.GetText().trimmed().toInt(&ok);
                         maxLen = ok ? v : 0;
                     }),
        XML::Handler("UseFilegen", &_useFilegen), XML::Handler("CreateDisplaydata", &_createDisplayData),
        XML::Handler("FormatString", readXmlText, &pattern),
        XML::Handler("AudioFormat",
                     [&](XML::Element &e) {
                         e.Process(std::span<const XML::Handler>(formatHandlers));
                         formatRead = true;
                     })};
    readClip(element, extra);
    if (maxLen < 1) {
        reportReplacedValue(Title(), QString::number(maxLen), QStringLiteral("MaxLenPerFile"), maxLenLine);
        maxLen = 2147483647;
    }
    _maxLenPerFile = maxLen;
    if (formatRead) {
        // A stored clip keeps the channel count its files give; the format serves new files.
        const QByteArray n = formatName.toUtf8();
        _format = AudioFormat(n.constData(), rate, channels, sampleFormat, byteOrder);
    }
    FileNameGenerator()->setPattern(pattern);
    // Later writes continue after the stored regions, both for direct writing and for converted
    // frames.
    _writtenEnd = Length();
    _convertedTotal = Length();
}
