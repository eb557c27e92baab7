// A real plug-in from the system (Debian's lsp-plugins-vst): loads, processes and keeps its
// state through an ".fxp". Skipped where the package is not installed.

#include "VstTestUtil.h"
#include "VST/host/FxPresetIO.h"

#include <cmath>
#include <dlfcn.h>
#include <vector>

namespace {
const QString kPlugin = "/usr/lib/vst/lsp-plugins/comp-delay-stereo.so";
constexpr int kDelayWet = 9; // the "wet" parameter of the compensation delay
} // namespace

TEST(LspPlugin, LoadsProcessesAndRoundTripsAProgramFile)
{
    if (!QFile::exists(kPlugin))
        GTEST_SKIP() << "lsp-plugins-vst is not installed (" << qPrintable(kPlugin) << ")";
    // The plug-in's shared core stays loaded for the whole run: what it allocates and never
    // frees must still be attributed to it when the leak check runs at exit, not reported
    // from an unloaded, nameless module.
    for (const QString &core : QDir("/usr/lib/vst/lsp-plugins").entryList({"lsp-plugins-vst2-*.so"}))
        dlopen(QFile::encodeName("/usr/lib/vst/lsp-plugins/" + core).constData(), RTLD_NOW | RTLD_NODELETE);
    rmtest::TempDir dir;
    vsttest::Loaded p(kPlugin);
    ASSERT_GE(p.index, 0);
    CEffect &fx = *p.effect;
    EXPECT_EQ(fx.NumInputs(), 2);
    EXPECT_EQ(fx.NumOutputs(), 2);
    ASSERT_GT(fx.NumParams(), kDelayWet);
    EXPECT_EQ(fx.EffGetParamName(kDelayWet), "wet");

    // A 1 kHz tone at 48 kHz through the running plug-in: the output carries it.
    fx.EffSetSampleRate(48000.f);
    fx.EffSetBlockSize(512);
    fx.EffStartProcess();
    std::vector<float> l(512), r(512), ol(512), or_(512);
    float *in[2] = {l.data(), r.data()}, *out[2] = {ol.data(), or_.data()};
    double energy = 0;
    for (int block = 0; block < 20; ++block) {
        for (int i = 0; i < 512; ++i)
            l[size_t(i)] = r[size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 1000 * (block * 512 + i) / 48000.0));
        fx.EffProcessReplacing(in, out, 512);
        for (int i = 0; i < 512; ++i) {
            ASSERT_TRUE(std::isfinite(ol[size_t(i)]) && std::isfinite(or_[size_t(i)]));
            energy += double(ol[size_t(i)]) * ol[size_t(i)];
        }
    }
    EXPECT_GT(energy, 1.0);
    EXPECT_FALSE(fx.IsFailed());

    fx.EffSetParameter(kDelayWet, 0.5f);
    const float saved = fx.EffGetParameter(kDelayWet);
    const QString path = dir.file("lsp.fxp");
    ASSERT_EQ(fxpreset::saveProgramFile(fx, path), 0);
    EXPECT_EQ(rmtest::readAll(path).left(4), "CcnK");
    EXPECT_EQ(rmtest::readAll(path).mid(8, 4), fx.HasProgramChunks() ? "FPCh" : "FxCk");

    fx.EffSetParameter(kDelayWet, 0.1f);
    ASSERT_NE(fx.EffGetParameter(kDelayWet), saved);
    ASSERT_EQ(fxpreset::loadProgramFile(fx, path), 0);
    EXPECT_NEAR(fx.EffGetParameter(kDelayWet), saved, 1e-4);
    fx.EffStopProcess();

    // A second instance takes the same file.
    vsttest::Loaded other(kPlugin);
    ASSERT_EQ(fxpreset::loadProgramFile(*other.effect, path), 0);
    EXPECT_NEAR(other.effect->EffGetParameter(kDelayWet), saved, 1e-4);
}
