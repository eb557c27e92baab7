/*
 * Stands in as an audio file that holds no samples: reads deliver zeros and writes only push the
 * length out. Length, rate and channel count are plain values that setParam fills from text,
 * either one by one or all together through "format". The display file takes its extent from the
 * audio file's length and answers with zero values, so no peak data is ever built. Closing the
 * display file cuts its link, after which its reads return 0.
 */
#include "file/AlgFile.h"

#include "basic/Globals.h"
#include "basic/resultcodes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

AudioFormat *algGetAudioFormat(int index)
{
    // Built on the first call and shared by later ones, so the returned pointer stays valid and
    // must not be freed by the caller.
    static AudioFormat record(&AlgFile::create, "Alg File", ".alg", 48000, 1,
                              SampleFormatCode::Placeholder, 0, AudioFormatFlags::NeverInDialog);
    return index == 0 ? &record : nullptr;
}

namespace {

// Reads "<blanks><label>" and, when number is given, the decimal number behind it, moving p
// past both. Refuses a missing label, a missing number and one past the range of long long.
bool takeField(const char *&p, const char *label, long long *number)
{
    // The cast matters: a negative char, as in UTF-8 text, would be undefined behaviour in
    // isspace.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const size_t n = std::strlen(label);
    if (std::strncmp(p, label, n) != 0)
        return false;
    p += n;
    if (!number)
        return true;
    char *end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse
    // a good number.
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    *number = v;
    p = end;
    return true;
}

// Lets callers pass a variable directly; a nullptr argument still selects the pointer overload,
// which takes a label alone.
bool takeField(const char *&p, const char *label, long long &number)
{
    return takeField(p, label, &number);
}

} // namespace

AudioFile *AlgFile::create(const char *pathUtf8)
{
    return new (std::nothrow) AlgFile(pathUtf8);
}

int AlgFile::getParam(const char *, char *, int)
{
    return rc::NOT_SUPPORTED;
}

int AlgFile::setParam(const char *name, const char *value)
{
    if (!name || !value)
        return rc::INVALID_ARGUMENT;
    if (std::strcmp(name, "Length") == 0) {
        // atoi's reading, but without its overflow: a value past the range is refused.
        const long long v = std::strtoll(value, nullptr, 10);
        // strtoll saturates on overflow, so a huge number lands above the limit and is refused.
        // Text without digits reads as 0 and sets an empty length.
        if (v < 0 || v > 2147483646)
            return rc::INVALID_ARGUMENT;
        setLength(LocatorDiff(v));
        return 0;
    }
    if (std::strcmp(name, "Channels") == 0) {
        const long long v = std::strtoll(value, nullptr, 10);
        if (v < 1 || v > 32)
            return rc::INVALID_ARGUMENT;
        _format.channels = int32_t(v);
        return 0;
    }
    if (std::strcmp(name, "SampleRate") == 0) {
        const long long v = std::strtoll(value, nullptr, 10);
        if (v <= 0 || v > INT32_MAX)
            return rc::INVALID_ARGUMENT;
        _format.sampleRate = int32_t(v);
        return 0;
    }
    if (std::strcmp(name, "format") == 0) {
        // All five or none: a project must not hold a placeholder with no channels or a
        // negative length, which every reader of it would have to survive.
        long long len = 0, freq = 0, ch = 0, sf = 0, bo = 0;
        const char *p = value;
        // Fields must come in this order, as in "Len:48000,Freq:44100,Ch:2,SF:1,BO:0"; blanks
        // before a label or a number are accepted. The first mismatch ends the chain with only
        // locals changed.
        if (!takeField(p, "Len:", len) || !takeField(p, ",", nullptr) || !takeField(p, "Freq:", freq) ||
            !takeField(p, ",", nullptr) || !takeField(p, "Ch:", ch) || !takeField(p, ",", nullptr) ||
            !takeField(p, "SF:", sf) || !takeField(p, ",", nullptr) || !takeField(p, "BO:", bo))
            return rc::INVALID_ARGUMENT;
        // Ranges are checked in long long, before the casts below could cut a value down to one
        // that looks valid.
        if (len < 0 || len > 2147483646 || freq <= 0 || freq > INT32_MAX || ch < 1 || ch > 32 || sf < INT32_MIN ||
            sf > INT32_MAX || bo < INT32_MIN || bo > INT32_MAX)
            return rc::INVALID_ARGUMENT;
        setLength(LocatorDiff(len));
        _format.sampleRate = int32_t(freq);
        _format.channels = int32_t(ch);
        _format.sampleFormat = int32_t(sf);
        _format.byteOrder = int32_t(bo);
        return 0;
    }
    return rc::NOT_SUPPORTED;
}

int AlgFile::read(LocatorPos, LocatorDiff count, float **channels, int32_t offset)
{
    if (count <= 0)
        return 0;
    // The position is not compared with the length: a read past the end also yields zeros and the
    // full count.
    for (int c = 0; c < Channels(); ++c)
        std::fill_n(channels[c] + offset, count, 0.0f);
    return count;
}

int AlgFile::write(LocatorPos first, LocatorDiff count, float **, int32_t)
{
    if (count <= 0)
        return 0;
    // The end is summed in 64 bits and capped, so it cannot wrap. With length 1000, writing 300
    // frames at 900 gives 1200, while writing 50 there leaves 1000.
    growLength(LocatorDiff(std::min<int64_t>(int64_t(first) + count, INT32_MAX)));
    return count;
}

DisplayFile *AlgFile::createDisplayFile()
{
    return new AlgDisplayFile(this);
}

int AlgFile::_openExisting(bool)
{
    _format = *algGetAudioFormat(0);
    _format.sampleRate = sampleRate();
    // The length starts at 0 and grows only through setParam or write.
    setLength(0);
    return 0;
}

int AlgFile::_create(const AudioFormat &format)
{
    _format = format;
    setLength(0);
    return 0;
}

int AlgFile::_close()
{
    return 0;
}

void AlgFile::growLength(LocatorDiff n)
{
    if (n > Length())
        setLength(n);
}

int AlgDisplayFile::open(AudioFile *file, progressFileCallBack *, const QString &, int, bool)
{
    if (_audiofile)
        return rc::ALREADY_OPEN;
    _audiofile = file;
    return 0;
}

int AlgDisplayFile::close()
{
    // Nothing was built; only the link to the file goes, so a view that outlives the
    // placeholder reads nothing.
    DisplayFile::close();
    _alg = nullptr;
    return 0;
}

int AlgDisplayFile::read(int level, int32_t first, int32_t count, int16_t *const *arrays, int offset)
{
    if (!_alg || !_audiofile || level < 1 || first < 0)
        return 0;
    const int64_t n = std::min<int64_t>(count, int64_t(_alg->Length()) - first);
    if (n <= 0)
        return 0;
    int64_t g = 2;
    // Frames per block: 64 at level 1, 2048 at level 2. The bound stops g at 2^41, so a large
    // level cannot overflow it.
    for (int l = 0; l < level && g <= (int64_t(1) << 40); ++l)
        g *= 32;
    // The span is widened to whole blocks, with two values for each. At level 1, first 100 and n
    // 100 give D 64, U 256 and m 6. Each array therefore needs room for m values from offset, not
    // for count.
    const int64_t U = (first + n + g - 1) / g * g;
    const int64_t D = first / g * g;
    const int64_t m = 2 * (U - D) / g;
    for (int c = 0; c < _alg->Channels(); ++c)
        std::fill_n(arrays[c] + offset, m, int16_t(0));
    return int(m);
}
