// The "tdxfile" plug-in: headerless 16-bit little-endian files whose rate comes from the
// "samplerate" parameter and whose channel count comes from the extension.

#include "PluginFixture.h"

using namespace rmtest;

namespace {

// Checks a format without a header against exact bytes: le16() spells out the samples a file must
// hold, and the tests read or write such files through the format that tdx() hands out. As nothing
// in the file tells the rate or the channels, the read test sets the rate after opening, and the
// last test pins which extension goes with which channel count. A missing plug-in throws, so no
// test goes on with a null format.
const AudioFormat &tdx()
{
    // Loaded on the first call and kept until the program ends, so the returned reference does not
    // outlive the plug-in while tests run.
    static const LoadedPlugin p("tdxfile");
    const AudioFormat *f = p.format("TDX Audio");
    if (!f)
        throw std::runtime_error("tdxfile plug-in missing");
    return *f;
}

QByteArray le16(const std::vector<int> &values)
{
    QByteArray b;
    for (int v : values) {
        // Low byte first: -8192 is 0xE000 in 16 bits and becomes 00 E0.
        b.append(char(v & 0xff));
        b.append(char((v >> 8) & 0xff));
    }
    return b;
}

} // namespace

TEST(TdxFile, ReadsHeaderlessStereoAtTheRateHandedOver)
{
    TempDir dir;
    std::vector<int> values;
    for (int i = 0; i < 500; ++i) {
        values.push_back(i);
        values.push_back(-i);
    }
    values.push_back(7); // half a frame at the end is no frame
    // 1001 samples are 2002 bytes: 500 frames of 4 bytes and 2 bytes left over. The upper-case
    // extension counts as .tds.
    ASSERT_TRUE(writeAll(dir.file("take.TDS"), le16(values)));
    int rc = 0;
    auto f = openWith(tdx(), dir.file("take.TDS"), rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(f->Channels(), 2);
    EXPECT_EQ(f->Length(), 500);
    EXPECT_EQ(f->format().sampleFormat, 1);
    EXPECT_EQ(f->setParam("samplerate", "44100"), 0);
    EXPECT_EQ(f->SampleRate(), 44100);
    char buf[16];
    ASSERT_EQ(f->getParam("samplerate", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "44100");
    for (const char *bad : {"", "abc", "44100Hz", "0", "-48000"})
        EXPECT_EQ(f->setParam("samplerate", bad), -971) << bad;
    EXPECT_EQ(f->setParam("Bitrate", "128"), -996);
    const auto got = readAllFrames(*f);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(got[0][std::size_t(i)], float(i) / 32768.0f);
        ASSERT_EQ(got[1][std::size_t(i)], float(-i) / 32768.0f);
    }
}

TEST(TdxFile, WritesPlainSamplesAndReadsThemBack)
{
    TempDir dir;
    const QString path = dir.file("mono.tdm");
    // 1.0 would be 32768, one more than 16 bits hold, and is written as 32767, while -1.0 fits as
    // -32768.
    std::vector<float> samples = {0.0f, 1.0f / 32768, -1.0f, 32767.0f / 32768, 1.0f, -0.25f};
    int rc = 0;
    {
        auto f = createWith(tdx(), path, 32000, 1, 1, rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(f->SampleRate(), 32000);
        float *ch[] = {samples.data()};
        ASSERT_EQ(f->write(0, 6, ch, 0), 6);
        // The last argument is the offset into the source, so frame 8 gets samples[1], stored as
        // 1.
        ASSERT_EQ(f->write(8, 1, ch, 1), 1); // frames 6 and 7 become silence
        EXPECT_EQ(f->Length(), 9);
    }
    EXPECT_EQ(readAll(path), le16({0, 1, -32768, 32767, 32767, -8192, 0, 0, 1}));
    if (haveTool("sox")) {
        const auto r = run("sox", {"-t", "raw", "-r", "32000", "-e", "signed", "-b", "16", "-c", "1", "-L", path,
                                   "-t", "raw", "-"});
        EXPECT_EQ(r.out, le16({0, 1, -32768, 32767, 32767, -8192, 0, 0, 1}));
    }
    auto f = openWith(tdx(), path, rc);
    ASSERT_EQ(rc, 0);
    const auto got = readAllFrames(*f);
    EXPECT_EQ(got[0][3], 32767.0f / 32768);
    EXPECT_EQ(got[0][5], -0.25f);
}

TEST(TdxFile, ChannelCountMustMatchTheExtension)
{
    TempDir dir;
    struct Case {
        const char *name;
        int channels;
        int rc;
    } cases[] = {{"a.tds", 2, 0}, {"b.tds", 1, -971}, {"c.tdm", 2, -971}, {"d.raw", 1, -971}};
    for (const Case &c : cases) {
        int rc = 0;
        auto f = createWith(tdx(), dir.file(c.name), 44100, c.channels, 1, rc);
        EXPECT_EQ(rc, c.rc) << c.name;
    }
    ASSERT_TRUE(writeAll(dir.file("e.raw"), QByteArray(8, '\0')));
    int rc = 0;
    // The file exists, so it is the extension that is refused; opening answers -996 where creating
    // d.raw gave -971.
    EXPECT_FALSE(openWith(tdx(), dir.file("e.raw"), rc));
    EXPECT_EQ(rc, -996);
    EXPECT_FALSE(openWith(tdx(), dir.file("missing.tds"), rc));
    EXPECT_EQ(rc, -982);
}
