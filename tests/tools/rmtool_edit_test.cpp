// rmtool edit end to end: a clip file written by the program's own writer, one action run
// by the tool, undo compared byte for byte with the input (cmp), and the result rendered by
// rmtool render and decoded by sox, so the samples show what the envelope does.

#include "doc/ClipTestFiles.h"
#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class EditTool : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        if (IsSkipped())
            return;
        audio = ramp(QStringLiteral("ramp.wav"), 1000);
        // Paths inside the folder are written relative to it, as the tool writes them back.
        setCurrentProjectDir(dir.path() + "/");
    }
    void TearDown() override
    {
        setCurrentProjectDir(QString());
        ClipFixture::TearDown();
    }

    // A clip of the whole 1000-frame ramp, with the given volume nodes, in the program's
    // own serialisation.
    QString clipFile(const QString &name, const std::vector<std::pair<int32_t, float>> &nodes = {})
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        clip->setTitle(QStringLiteral("Rampe"));
        EXPECT_EQ(clip->_insertRegion(0, audio, 0, 1000), 0);
        for (const auto &[pos, gain] : nodes)
            EXPECT_GE(clip->VolumeMarkers()->_insertVolumeMarker(pos, gain, 0), 0);
        const QString path = dir.file(name);
        EXPECT_EQ(clip->save(path), 0);
        return path;
    }

    rmtest::ProcessResult edit(const QStringList &args) { return rmtest::run(rmtest::rmtool(), QStringList{"edit"} + args); }

    static bool same(const QString &a, const QString &b) { return rmtest::run("cmp", {a, b}).exitCode == 0; }

    // The 16-bit samples of the clip file's render, as sox decodes them.
    std::vector<int16_t> rendered(const QString &clipPath)
    {
        const QString wav = clipPath + ".wav";
        const QString raw = clipPath + ".raw";
        const auto r = rmtest::run(rmtest::rmtool(), {"render", clipPath, wav});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(rmtest::run("sox", {wav, "-t", "raw", "-e", "signed", "-b", "16", "-L", raw}).exitCode, 0);
        const QByteArray b = rmtest::readAll(raw);
        std::vector<int16_t> v(size_t(b.size()) / 2);
        std::memcpy(v.data(), b.constData(), v.size() * 2);
        return v;
    }

    QString audio;
};

TEST_F(EditTool, MutedSelectionsRenderSilenceAndUndoGivesBackTheInput)
{
    struct Case {
        const char *start, *end;
        int silentFrom, silentTo; // inclusive; the rest is the untouched ramp
    } cases[] = {
        {"100", "900", 101, 898},
        {"0", "500", 0, 498},
        {"600", "1000", 601, 999},
        {"0", "1000", 0, 999},
    };
    const QString in = clipFile("in.xml");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + ".." + c.end);
        const QString out = dir.file("out.xml");
        const QString undone = dir.file("undone.xml");
        const auto r = edit({in, out, "mute", c.start, c.end, "--undone", undone});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(same(undone, in));
        EXPECT_FALSE(same(out, in));
        const std::vector<int16_t> s = rendered(out);
        ASSERT_EQ(s.size(), 1000u);
        for (int i = 0; i < 1000; ++i) {
            if (i >= c.silentFrom && i <= c.silentTo)
                ASSERT_EQ(s[size_t(i)], 0) << "at " << i;
            else
                ASSERT_EQ(s[size_t(i)], i) << "at " << i;
        }
    }
}

TEST_F(EditTool, FadesRunFromSilenceAtTheStartAndIntoSilenceAtTheEnd)
{
    const QString in = clipFile("in.xml");
    const QString undone = dir.file("undone.xml");

    const QString faded = dir.file("fadein.xml");
    auto r = edit({in, faded, "fadein", "200", "--undone", undone});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(same(undone, in));
    std::vector<int16_t> s = rendered(faded);
    ASSERT_EQ(s.size(), 1000u);
    // Nodes (0, 0.0), (198, 1.0), (199, 1.0): silent at 0, half way at 99, whole from 198.
    EXPECT_EQ(s[0], 0);
    EXPECT_NEAR(s[99], 99 * 0.5, 1.0);
    for (int i = 198; i < 1000; ++i)
        ASSERT_EQ(s[size_t(i)], i) << "at " << i;

    const QString out = dir.file("fadeout.xml");
    r = edit({in, out, "fadeout", "200", "--undone", undone});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(same(undone, in));
    s = rendered(out);
    ASSERT_EQ(s.size(), 1000u);
    // Nodes (800, 1.0), (801, 1.0), (999, 0.0).
    for (int i = 0; i <= 801; ++i)
        ASSERT_EQ(s[size_t(i)], i) << "at " << i;
    EXPECT_NEAR(s[900], 900 * (1.0 - 99.0 / 198.0), 1.0);
    EXPECT_EQ(s[999], 0);
}

TEST_F(EditTool, AFailureInjectedAtEachCommandRollsBackToTheInput)
{
    // Nodes inside and around the selection, so the mute removes as well as adds.
    const QString in = clipFile("nodes.xml", {{50, 0.5f}, {300, 0.25f}, {600, 0.75f}, {950, 0.5f}});
    const QString out = dir.file("out.xml");
    int drilled = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        const auto r = edit({in, out, "mute", "100", "900", "--fail-after", QString::number(n)});
        if (r.exitCode == 3) {
            EXPECT_TRUE(r.err.contains("none failed")) << r.err.constData();
            break;
        }
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.contains("rolled back")) << r.out.constData();
        EXPECT_TRUE(same(out, in));
        ++drilled;
    }
    // Pins at both ends, two level nodes and the two nodes inside removed.
    EXPECT_EQ(drilled, 6);
}

TEST_F(EditTool, ACutClosesUpWithACrossfadeAndUndoGivesBackTheInput)
{
    // Given the 1000-frame ramp, when [300, 500) is cut
    const QString in = clipFile("in.xml");
    const QString out = dir.file("cut.xml");
    const auto r = edit({in, out, "skip", "300", "500"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Then the render is the ramp without those frames, the two sides crossed over the
    // default 128 frames on each side of the seam
    const std::vector<int16_t> s = rendered(out);
    ASSERT_EQ(s.size(), 800u);
    for (int k = 0; k < 800; ++k) {
        const double g = std::clamp((k - 172) / 256.0, 0.0, 1.0);
        ASSERT_NEAR(s[size_t(k)], k + 200 * g, k < 172 || k >= 428 ? 0.0 : 1.0) << "at " << k;
    }
    // A refusal at any of its commands rolls the cut back to the input
    int drilled = 0;
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE(n);
        const auto f = edit({in, out, "skip", "300", "500", "--fail-after", QString::number(n)});
        if (f.exitCode == 3)
            break;
        ASSERT_EQ(f.exitCode, 0) << f.err.constData();
        EXPECT_TRUE(same(out, in));
        ++drilled;
    }
    EXPECT_GT(drilled, 10) << "fades, markers, regions and crossfades each take commands";
    const auto bad = edit({in, dir.file("never.xml"), "skip", "500", "1001"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains("skip failed with rc=-988")) << bad.err.constData();
}

TEST_F(EditTool, BadRequestsFailWithAMessageAndWriteNothing)
{
    const QString in = clipFile("in.xml");
    struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"schneiden", "1", "2"}, "unknown action"},
        {{"mute", "100"}, "mute takes START END"},
        {{"mute", "900", "100"}, "must lie after START"},
        {{"mute", "a", "100"}, "whole number of frames"},
        {{"fadein", "0"}, "LENGTH must be positive"},
        {{"fadeout", "2000"}, "fadeout failed with rc=-971; the document is unchanged"},
        {{"mute", "2000", "3000"}, "mute failed with rc=-971; the document is unchanged"},
    };
    const QString out = dir.file("never.xml");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto r = edit(QStringList{in, out} + c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    const auto r = edit({dir.file("fehlt.xml"), out, "fadein", "10"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("cannot read")) << r.err.constData();
}

} // namespace
