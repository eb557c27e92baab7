#pragma once
// A clip that audio is written into: recordings, mixdowns and renders write blocks at
// increasing clip positions, and the clip creates its files as it goes, one region per
// file. A file ends at the maximum length per file, on request, or before it would pass
// the 4 GiB that RIFF size fields can count, so an all-night recording is never corrupt.
// Writing runs on the recording or rendering thread; close holds the clip's mutex while it
// changes what readers see.

#include "doc/clip/ClipDoc.h"
#include "file/AudioFormat.h"
#include "file/SampleBuffer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class AudioFile;
class DisplayFileWriter;
struct SrcConverter;
class SrcParallelStream;

class WritableClipDoc : public ClipDoc {
public:
    // File names from a pattern: "%c" the file counter, "%t" the time, "%d" the date, "%i"
    // the number that makes the name unique in its directory.
    class NextFileGenerator {
    public:
        virtual ~NextFileGenerator() = default;
        // A new file name for counter: 0, or -955 when its directory cannot be made.
        virtual int getFilename(QString &name, int counter);
        virtual int expandPattern(QString &name, int counter);

        const QString &Pattern() const { return _pattern; }
        void setPattern(const QString &pattern) { _pattern = pattern; }
        QString timeFormat = QStringLiteral("hh-mm-ss");
        QString dateFormat = QStringLiteral("dd-MM-yyyy");
        QString counterFormat = QStringLiteral("_%i");

    private:
        QString _pattern;
    };

    // The library default format, no pattern, no rate conversion.
    WritableClipDoc();
    // ratio = file rate / incoming rate; a converter is made when it is not 1.
    WritableClipDoc(const AudioFormat &format, const QString &pattern, double ratio = 1.0);
    ~WritableClipDoc() override;

    const char *typeName() const override { return "WritableClip"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;

    // Refused with -956 while a file is being written.
    int _insertRegion(int idx, const QString &filename, int32_t firstsample, int32_t length) override;
    int _removeRegion(int idx) override;
    int _setRegionFilename(int idx, const QString &filename, int32_t start, int32_t length) override;
    int _setRegionStart(int idx, int32_t firstsample) override;
    int _setRegionLength(int idx, int32_t length) override;
    // Removes the first n regions also while the next file is being written, as long as the
    // open file is not among them: a recording hands its closed front over while it goes on.
    // Later writes keep their place in the remaining regions. -956 when the open file would go.
    int removeClosedFrontRegions(int n);

    // Appends count frames of buffers (from frame offset on) at clip position pos: the
    // frames written, or a negative code (-996 before the written end, -975 short write).
    virtual int write(int32_t pos, int32_t count, SampleBuffer &buffers, int32_t offset);
    using ClipDoc::write; // the element's XML
    // Finishes the current file; noFlush keeps input held by the converter for the next one.
    virtual int close(bool noFlush);
    // Writes what the rate converter still holds, the file staying open: after the last
    // write the clip's length is that of all its input at the new rate. 0 or a negative code.
    int flushConversion();
    // The next write ends its file after its block; the one after starts a new file.
    virtual int requestNewFile();
    // Writes the sizes of the frames so far into the header of the file being written, and
    // with sync puts the file on the disk. 0; -996 without a file or from a format that has
    // no such update.
    int updateFileHeader(bool sync);
    virtual NextFileGenerator *FileNameGenerator();
    // The generator without making one: null while the clip has none yet. A clip with a
    // generator of its own answers with that one, so its pattern is the one saved.
    virtual const NextFileGenerator *FileNameGenerator() const { return _generator.get(); }
    virtual int _setNewAudioFile();
    virtual int _splitCnt() const { return _splitCount; }

    void setAudioFormat(const AudioFormat &format);
    // -1 all input channels (repeated over wider files), n >= 1 input channel n alone, 0
    // the average of all input channels.
    void setChannelSelection(int selection) { _channelSelection = selection; }
    void setExportMarkers(bool on) { _exportMarkers = on; }
    void setCreateDisplayData(bool on) { _createDisplayData = on; }
    void setUseFilegen(bool on) { _useFilegen = on; }
    void setFormatString(const QString &pattern) { FileNameGenerator()->setPattern(pattern); }
    int setTitle(const QString &text) { return ClipDoc::setTitle(text); }
    // At least 1 frame; -971 otherwise.
    int setMaxLenPerFile(int32_t frames);
    // A rate conversion on `threads` threads (at least two), in stretches handed to the
    // files in order, for renders, where waiting for a few seconds of audio costs nothing;
    // a recording keeps the one converter that writes as the audio comes. Set before the
    // first write.
    void setConversionThreads(int threads);

    const AudioFormat &Format() const { return _format; }
    int32_t MaxLenPerFile() const { return _maxLenPerFile; }
    // The length a file really gets: the maximum, or less where the file would pass 4 GiB.
    int32_t effectiveMaxLenPerFile() const;
    int32_t WrittenEnd() const { return _writtenEnd; }
    bool isWriting() const { return _file != nullptr; }
    bool CreateDisplayData() const { return _createDisplayData; }
    bool UseFilegen() const { return _useFilegen; }
    bool ExportMarkers() const { return _exportMarkers; }
    int ChannelSelection() const { return _channelSelection; }
    // The largest absolute sample value written so far (before any rate conversion and
    // before the file's sample format clips it): above 1.0 the take has clipped. Read it
    // after the writing thread has finished.
    float PeakLevel() const { return _peak; }
    // The system's error number of the first write that failed (0: none), for telling the
    // user why; the writing thread notes it, any thread may read it.
    int LastWriteFailure() const { return _writeFailure.load(std::memory_order_relaxed); }
    QString FormatString() const
    {
        const NextFileGenerator *generator = FileNameGenerator();
        return generator ? generator->Pattern() : QString();
    }

    // The byte size no written file reaches: the RIFF size fields are 32 bits, and the
    // header, markers and padding need room of their own.
    static constexpr int64_t kFileByteLimit = (int64_t(1) << 32) - (int64_t(1) << 20);

protected:
    // kFileByteLimit; a test lowers it to see files split without writing gigabytes.
    virtual int64_t fileByteLimit() const { return kFileByteLimit; }

private:
    int writeBlock(int32_t pos, int32_t n, SampleBuffer &buffers, int32_t offset);
    // The file channels as pointers into the input (or the averaging buffer); -971 when the
    // selection names a channel the input does not have.
    int selectChannels(SampleBuffer &buffers, int32_t offset, int32_t n);
    void notePeak(int32_t n);
    int _writeConvData(int32_t n);
    int _flushConvData();
    int writeConverted(const float *const *frames, int32_t count);
    void updateLastRegion();
    void noteFailure(int errnum);
    void makeConverter(double ratio);

    AudioFile *_file = nullptr;
    AudioFormat _format;
    int32_t _maxLenPerFile = 2147483647;
    int32_t _writtenEnd = 0;
    // Frames removed from the front while writing: the writer's positions count from the
    // start of the recording, the regions from the start of what remains.
    int64_t _frontRemoved = 0;
    bool _createDisplayData = true;
    bool _useFilegen = true;
    bool _exportMarkers = false;
    bool _newFileRequested = false;
    int32_t _splitCount = 0;
    int _channelSelection = -1;
    float _peak = 0.0f;
    std::atomic<int> _writeFailure{0};
    double _ratio = 1.0;
    std::unique_ptr<SrcConverter> _converter;
    std::unique_ptr<SrcParallelStream> _parallel;
    std::function<int(const float *const *, int)> _parallelSink; // writeConverted
    SampleBuffer _convIn;
    SampleBuffer _convOut;
    int32_t _pending = 0;
    int32_t _convertedTotal = 0;
    int64_t _convInTotal = 0;  // input frames the converter took since it was made
    int64_t _convOutTotal = 0; // frames it gave
    std::unique_ptr<NextFileGenerator> _generator;
    DisplayFileWriter *_displayWriter = nullptr;
    SampleBuffer _average;              // the averaged channel of selection 0
    std::vector<float *> _selected;     // one pointer per file channel, at frame 0
};
