#pragma once
// The input of the null device for the recording subcommands: an audio file's channels at
// the file's positions, silence past its end.

#include "Subcommand.h"

#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rmtool {

// The input of the null device: the file's channels at the file's positions, silence past
// its end. The file is read in long pieces and the blocks are handed out of them: a read
// per block would cost more than recording it.
class FileInput {
public:
    static constexpr int kPieceFrames = 1 << 16;

    FileInput(AudioFactory &fab, const QString &path) : _file(fab.open(path), false, &fab)
    {
        if (!_file)
            throw rmtool::Failure{"cannot open " + path};
        _channels = _file->Channels();
        _buffer.assign(std::size_t(std::max(_channels, 1)), std::vector<float>(std::size_t(kPieceFrames), 0.0f));
        for (auto &c : _buffer)
            _write.push_back(c.data());
        _ptrs.assign(_buffer.size(), nullptr);
    }
    int channels() const { return _channels; }
    int rate() const { return _file->SampleRate(); }
    // Frames position .. position + frames - 1 (at most kPieceFrames) as the arrays of one
    // callback; valid until the next call.
    const float *const *block(int64_t position, int frames)
    {
        if (position < _start || position + frames > _start + kPieceFrames) {
            _start = position;
            for (auto &c : _buffer)
                std::fill(c.begin(), c.end(), 0.0f);
            const int64_t left = int64_t(_file->Length()) - position;
            if (left > 0) {
                const int n = int(std::min<int64_t>(kPieceFrames, left));
                if (_file->read(int32_t(position), n, _write.data(), 0) < 0)
                    throw rmtool::Failure{"the source cannot be read"};
            }
        }
        for (std::size_t c = 0; c < _buffer.size(); ++c)
            _ptrs[c] = _buffer[c].data() + (position - _start);
        return _ptrs.data();
    }

private:
    AudioFileHandle _file;
    int _channels = 0;
    int64_t _start = -(int64_t(1) << 40); // the file position of the piece held
    std::vector<std::vector<float>> _buffer;
    std::vector<float *> _write;
    std::vector<const float *> _ptrs;
};

} // namespace rmtool
