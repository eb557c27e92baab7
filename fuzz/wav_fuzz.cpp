// libFuzzer target for the "wavefile" plug-in: every file users bring from elsewhere goes
// through its chunk walk and libsndfile. Reads everything the plug-in offers (audio two
// ways, markers, creation time), then a writable open and close without writes must leave
// audio and markers as they were.

#include "FormatHarness.h"

namespace {

struct Seen {
    fuzzsupport::Frames frames;
    QList<QByteArray> markers;
    QByteArray time;
    bool opened = false;
};

Seen readAll(const AudioFormat &format, const QString &path)
{
    Seen s;
    std::unique_ptr<AudioFile> f(format.create(path.toUtf8().constData()));
    if (!f || f->_openExisting(true) != 0)
        return s;
    s.opened = true;
    s.frames = fuzzsupport::readTwoWays(*f);
    const QByteArray count = fuzzsupport::param(*f, "MarkerCount");
    bool ok = false;
    const int n = count.toInt(&ok);
    if (!ok || n < 0)
        std::abort();
    for (int i = 0; i < std::min(n, 1000); ++i) {
        const QByteArray key = "Marker[" + QByteArray::number(i) + "]";
        s.markers << fuzzsupport::param(*f, key) + "," + fuzzsupport::param(*f, key + ".name");
    }
    s.time = fuzzsupport::param(*f, "CreationTime");
    f->_close();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    const AudioFormat &format = pluginFormat("wavefile.so", "Linear Wave");
    const QString path = scratchFile(QStringLiteral("input.wav"));
    require(writeBytes(path, data, size), "input file");
    const Seen before = readAll(format, path);
    if (!before.opened)
        return 0;
    {
        std::unique_ptr<AudioFile> f(format.create(path.toUtf8().constData()));
        if (!f || f->_openExisting(false) != 0) {
            // Refused: then the file must be untouched.
            if (readBytes(path) != QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))
                std::abort();
            return 0;
        }
        f->_close();
    }
    const Seen after = readAll(format, path);
    if (!after.opened || !fuzzsupport::sameBits(after.frames, before.frames) || after.markers != before.markers) {
        std::fprintf(stderr, "a writable open and close changed the file (%zu frames before, %zu after)\n",
                     before.frames.empty() ? size_t(0) : before.frames[0].size(),
                     after.frames.empty() ? size_t(0) : after.frames[0].size());
        std::abort();
    }
    return 0;
}
