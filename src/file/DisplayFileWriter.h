#pragma once
// The writer through which audio being written feeds its display-data file. The recorder's
// disk thread feeds it while the GUI thread draws the growing file through read(), so every
// operation runs under the writer's mutex.

#include "file/DataExtremaStream.h"

#include <QMutex>
#include <QString>

#include <memory>

class QIODevice;
class SampleBuffer;

class DisplayFileWriter {
public:
    DisplayFileWriter() = default;
    ~DisplayFileWriter();
    DisplayFileWriter(const DisplayFileWriter &) = delete;
    DisplayFileWriter &operator=(const DisplayFileWriter &) = delete;

    int create(const QString &path, int channels, int framesPerPair = rdd::kFramesPerPair);
    int createOnStream(QIODevice *device, int channels, int framesPerPair = rdd::kFramesPerPair);
    // count frames of every channel from offset.
    int addData(int count, const SampleBuffer &buffer, int offset);
    int addData(int count, const float *const *channels, int offset);
    int close();
    // Level 1 is level 0 of the file (the root), 2 its child, ...; 0 when the level does not
    // exist yet.
    int read(int level, int64_t firstByte, int count, int16_t *const *arrays, int offset);

    int channels() const { return _channels; }
    // Frames fed since the last create.
    int64_t frames();
    int framesPerPair() const { return _framesPerPair; }

private:
    QMutex _mutex;
    std::unique_ptr<DataExtremaStream> _dspfile;
    int _framesPerPair = rdd::kFramesPerPair;
    int _channels = 0;
    int64_t _frames = 0;
};
