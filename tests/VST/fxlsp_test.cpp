// A real plug-in of the system (Debian's lsp-plugins-vst) in an effect slot: it loads by
// catalogue name, processes through the slot, and its opaque state survives a stack file.
// Skipped where the package is not installed.

#include "VstTestUtil.h"
#include "VST/FXStackDoc.h"
#include "VST/vnVSTHost.h"
#include "file/SampleBuffer.h"

#include <QTemporaryDir>
#include <cmath>
#include <dlfcn.h>

namespace {

const QString kDir = "/usr/lib/vst/lsp-plugins";
const QString kName = "comp-delay-stereo";
constexpr int kWet = 9;

class LspSlot : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QStringList cores = QDir(kDir).entryList({"lsp-plugins-vst2-*.so"});
        if (!QFile::exists(kDir + "/" + kName + ".so") || cores.isEmpty())
            GTEST_SKIP() << "lsp-plugins-vst is not installed in " << qPrintable(kDir);
        // One plug-in and the shared core it loads, catalogued on their own: a scan of all
        // of them would load every library.
        static const bool ready = [&] {
            // The shared core stays loaded for the whole run, so what it allocates and never
            // frees is still attributed to it when the leak check runs at exit.
            dlopen(QFile::encodeName(kDir + "/" + cores.first()).constData(), RTLD_NOW | RTLD_NODELETE);
            static QTemporaryDir dir;
            QFile::link(kDir + "/" + kName + ".so", dir.path() + "/" + kName + ".so");
            QFile::link(kDir + "/" + cores.first(), dir.path() + "/" + cores.first());
            vnVSTHost::setCacheFile(dir.path() + "/plugins.cache");
            vnVSTHost::setPluginDirectory(dir.path());
            return vstHost()->scanPlugins(dir.path(), nullptr) == 0;
        }();
        ASSERT_TRUE(ready);
    }
};

} // namespace

TEST_F(LspSlot, ProcessesAndKeepsItsStateThroughAStackFile)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    ref_ptr<FXDoc> slot(new FXDoc(kName));
    ASSERT_TRUE(slot->Loaded());
    ASSERT_FALSE(slot->Failed());
    ASSERT_EQ(stack->insertEffect(0, slot), 0);

    // A 1 kHz tone through the stack in engine-sized blocks: the output carries it.
    SampleBuffer src(2, 4800), dst(2, 4800);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4800; ++i)
            src.channel(c)[i] = 0.5f * float(std::sin(2 * M_PI * 1000 * i / double(slot->SampleRate())));
    double energy = 0;
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_EQ(stack->apply(4800, src, 0, dst, 0), 0);
        for (int i = 0; i < 4800; ++i) {
            ASSERT_TRUE(std::isfinite(dst.channel(0)[i]));
            energy += double(dst.channel(0)[i]) * dst.channel(0)[i];
        }
    }
    EXPECT_GT(energy, 100.0);
    EXPECT_FALSE(slot->Failed());

    slot->Effect()->EffSetParameter(kWet, 0.25f);
    const float wet = slot->Effect()->EffGetParameter(kWet);
    ref_ptr<FXDoc> fresh(new FXDoc(kName));
    ASSERT_GT(std::fabs(fresh->Effect()->EffGetParameter(kWet) - wet), 0.01f) << "a fresh instance differs";
    rmtest::TempDir dir;
    const QString path = dir.file("masterfx.xml");
    ASSERT_EQ(saveXMLtoFile(*stack, "MasterFX", path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), "");

    ref_ptr<FXStackDoc> loaded(new FXStackDoc(0));
    ASSERT_EQ(loadXMLfromFile(*loaded, "MasterFX", path), 0);
    ASSERT_EQ(loaded->Effects().count(), 1);
    ASSERT_TRUE(loaded->Effects()[0]->Loaded());
    EXPECT_NEAR(loaded->Effects()[0]->Effect()->EffGetParameter(kWet), wet, 1e-4);
}
