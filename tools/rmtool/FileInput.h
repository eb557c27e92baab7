#pragma once
// The input of the null device for the recording subcommands: an audio file's channels at
// the file's positions, silence past its end.

#include "Subcommand.h"

#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <algorithm>
#include <vector>

namespace rmtool {

// The input of the null device: the file's channels at the file's positions, silence past
// its end.
class FileInput {
public:
    FileInput(AudioFactory &fab, const QString &path) : _file(fab.open(path), false, &fab)
    {
        if (!_file)
            throw rmtool::Failure{"cannot open " + path};
        _channels = _file->Channels();
        _buffer.assign(std::size_t(std::max(_channels, 1)), {});
    }
    int channels() const { return _channels; }
    int rate() const { return _file->SampleRate(); }
    // Frames position .. position + frames - 1 as the arrays of one callback.
    const float *const *block(int64_t position, int frames)
    {
        _ptrs.clear();
        for (auto &c : _buffer) {
            c.assign(std::size_t(frames), 0.0f);
            _ptrs.push_back(c.data());
        }
        const int64_t left = int64_t(_file->Length()) - position;
        if (left > 0) {
            const int n = int(std::min<int64_t>(frames, left));
            std::vector<float *> out(_ptrs.begin(), _ptrs.end());
            if (_file->read(int32_t(position), n, out.data(), 0) < 0)
                throw rmtool::Failure{"the source cannot be read"};
        }
        return _ptrs.data();
    }

private:
    AudioFileHandle _file;
    int _channels = 0;
    std::vector<std::vector<float>> _buffer;
    std::vector<float *> _ptrs;
};

} // namespace rmtool
