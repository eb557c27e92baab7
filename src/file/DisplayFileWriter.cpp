/*
 * Puts one mutex around a DataExtremaStream pyramid, so that frames can be added on one thread
 * while another reads the levels built so far. A create call sets up the root level, the addData()
 * overloads feed it, and close() completes and drops it; after that, adding fails and reading
 * returns 0.
 */
#include "file/DisplayFileWriter.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "file/SampleBuffer.h"

#include <algorithm>
#include <vector>

DisplayFileWriter::~DisplayFileWriter()
{
    // Completes a file whose build was abandoned; the result is lost, so call close() first when
    // it matters.
    close();
}

int DisplayFileWriter::create(const QString &path, int channels, int framesPerPair)
{
    QMutexLocker lock(&_mutex);
    _channels = channels;
    _framesPerPair = framesPerPair;
    _frames = 0;
    _dspfile = std::make_unique<DataExtremaStream>(channels, framesPerPair);
    return _dspfile->create(path);
}

// The device stays the caller's and has to live until close(), which still writes to it.
int DisplayFileWriter::createOnStream(QIODevice *device, int channels, int framesPerPair)
{
    QMutexLocker lock(&_mutex);
    _channels = channels;
    _framesPerPair = framesPerPair;
    _frames = 0;
    _dspfile = std::make_unique<DataExtremaStream>(channels, framesPerPair);
    return _dspfile->createOnStream(device);
}

int DisplayFileWriter::addData(int count, const float *const *channels, int offset)
{
    QMutexLocker lock(&_mutex);
    if (!_dspfile)
        return rc::NO_OBJECT;
    const int result = _dspfile->addFrames(count, channels, offset);
    // Only blocks taken without error count towards frames().
    if (result == 0 && count > 0)
        _frames += count;
    if (result != 0)
        RM_LOG_FAILURE("_dspfile->setMinMax( c, s )", result);
    return result;
}

int DisplayFileWriter::close()
{
    QMutexLocker lock(&_mutex);
    // Makes a repeated close(), such as the destructor's, harmless.
    if (!_dspfile)
        return 0;
    const int result = _dspfile->close();
    _dspfile.reset();
    return result;
}

int DisplayFileWriter::read(int level, int64_t firstByte, int count, int16_t *const *arrays, int offset)
{
    QMutexLocker lock(&_mutex);
    DataExtremaStream *s = _dspfile.get();
    // Level 1 is the root and each child is one level coarser. A level that does not exist yet
    // ends the walk with null, and 0 is returned.
    for (int l = 1; s && l < level; ++l)
        s = s->child();
    if (!s || level < 1)
        return 0;
    return s->read(firstByte, count, arrays, offset);
}

int DisplayFileWriter::addData(int count, const SampleBuffer &buffer, int offset)
{
    QMutexLocker lock(&_mutex);
    if (!_dspfile)
        return rc::NO_OBJECT;
    const int C = _dspfile->channels();
    // Each channel of the pyramid needs a pointer below; surplus buffer channels are ignored.
    if (buffer.Channels() < C)
        return rc::TOO_FEW_CHANNELS;
    // Up to 64 channels need no heap allocation per call.
    constexpr int kMaxOnStack = 64;
    const float *onStack[kMaxOnStack];
    std::vector<const float *> onHeap;
    const float **ptrs = onStack;
    if (C > kMaxOnStack) {
        onHeap.resize(size_t(C));
        ptrs = onHeap.data();
    }
    for (int c = 0; c < C; ++c)
        ptrs[c] = buffer.channel(c);
    const int result = _dspfile->addFrames(count, ptrs, offset);
    if (result == 0 && count > 0)
        _frames += count;
    if (result != 0)
        RM_LOG_FAILURE("_dspfile->setMinMax( c, s )", result);
    return result;
}

int64_t DisplayFileWriter::frames()
{
    QMutexLocker lock(&_mutex);
    return _frames;
}
