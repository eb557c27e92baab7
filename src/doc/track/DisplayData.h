#pragma once
// The waveform of a clip for one lane of a view: min/max strokes per pixel column when
// zoomed out, a polyline through the samples and a band-limited curve between them when
// zoomed in, with the clip's and its track's envelopes applied. Values come from the
// display files of the clip's regions at the level that fits the zoom, or from the
// samples. GUI thread only: views call it while they paint.

#include "basic/ChannelMask.h"
#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ShortSampleBuffer.h"
#include "file/SampleBuffer.h"

#include <QList>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

class ClipDoc;
class MarkerListParent;

class DisplayData final : public Observer {
public:
    enum ChannelMode {
        SeparateRows = 0, // each shown channel in a row of its own
        MixedRow = 1,     // all shown channels in one row
        MagnitudeRow = 2, // like MixedRow, as magnitudes rising from the lane's bottom
    };
    // The display-data pyramid divides by this per level.
    static constexpr int kLevelFactor = 32;

    DisplayData() = default;
    ~DisplayData();
    DisplayData(const DisplayData &) = delete;
    DisplayData &operator=(const DisplayData &) = delete;

    // Holds and observes the clip (or none) and shows all its channels.
    void setSource(const ref_ptr<ClipDoc> &clip);
    const ref_ptr<ClipDoc> &Source() const { return _clip; }
    void setChannelMode(int mode) { _mode = mode; }
    int channelMode() const { return _mode; }
    // Rows are numbered in channel order for the shown channels the clip has.
    void setChannelMask(ChannelMask mask);
    ChannelMask channelMask() const { return _mask; }
    int rowOfChannel(int channel) const;
    int rowCount() const;

    int notify(ObservedSubject *subject, Event *event) override;

    // The display level for frames shown in columns pixel columns: 0 reads the samples,
    // l >= 1 the display file's level l (pairs of 2 * 32^l frames).
    static int levelFor(int64_t frames, int64_t columns);

    // Zoomed out: two points (minimum, maximum) per column x0..x1-1 for each row, for the
    // clip frames [first, first + count) at frames/columns frames per column. 0; -976
    // without clip; -988 for a range outside the clip; -971 for an empty range or width or
    // fewer than 2 frames per column; -949 when display values cannot be read.
    int computeColumns(int x0, int x1, int32_t first, int32_t count, int laneTop, int laneHeight, int lowY, int highY,
                       int columns, int64_t frames, QList<QPoint> &points, MarkerListParent *track, int32_t clipPos);
    // Zoomed in: one point per sample per row, and with curvePoints the interpolated curve
    // between them (for more than 5 pixels per sample). Same results.
    int computeAllChannels(int x0, int x1, int32_t first, int32_t count, int laneTop, int laneHeight, int lowY,
                           int highY, QList<QPoint> &samplePoints, QList<QPoint> *curvePoints, MarkerListParent *track,
                           int32_t clipPos);
    // The smallest and largest display value of the clip frames [first, first + count)
    // with the envelopes applied (peak measurement and normalisation). 0 or a code.
    int applyEnvelope(int32_t first, int32_t count, float &minimum, float &maximum, MarkerListParent *track,
                      int32_t clipPos);

private:
    // Fills _min/_max per channel with pairs of pairWidth frames from pairStart on.
    int readPairs(int level, int64_t pairStart, int pairCount);
    QRect rowRect(int row, int laneTop, int laneHeight) const;
    void setRowsForSamples(int channels, int count);

    ref_ptr<ClipDoc> _clip;
    int _mode = SeparateRows;
    ChannelMask _mask = ~ChannelMask(0);
    std::vector<int> _rowOf;
    int _shownRows = 0;

    // Per channel: pair minima and maxima (zoomed out) or samples (zoomed in, with a
    // margin of values before the first requested one). Grown, never shrunk.
    std::vector<std::vector<int16_t>> _min;
    std::vector<std::vector<int16_t>> _max;
    std::vector<std::vector<int16_t>> _rows;
    int _margin = 0;
    SampleBuffer _samples;
    std::unique_ptr<ShortSampleBuffer> _values;
    // The neighbours' values over the crossfades at the two ends of the region being read.
    std::unique_ptr<ShortSampleBuffer> _headValues;
    std::unique_ptr<ShortSampleBuffer> _tailValues;
};

// The windowed-sinc table of the zoomed-in curve: 8192 phases per sample over 6 samples
// on each side; entry(i) for -49152 <= i <= 49152, every phase normalised to unit gain.
class DisplayInterpolation {
public:
    static constexpr int kPhases = 8192;
    static constexpr int kHalfWidth = 6;
    static constexpr int kEntries = kPhases * kHalfWidth;
    static float entry(int i) { return table()[std::size_t(i + kEntries)]; }
    static const std::vector<float> &table();
};

// Asks the factory for the display file of every audio file of the clip's regions: 0 when
// all are ready, 1 while one is being generated, -1 when one cannot be made.
int checkClipDisplayFiles(const ref_ptr<ClipDoc> &clip);
