// The master effect rack of a project the editor makes: its stack has the rack's three
// slots, a plug-in chosen in the rack lands in the first one, "masterfx.xml" holds it, and
// a bounce through the stack is no longer the dry mix. A stack file with fewer slots (as
// projects without any were written) gets the missing ones when it is read.

#include "ControllerFixture.h"

#include "VST/FxTestUtil.h"

#include "VST/FXStackDoc.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "control/FXMergeTools.h"
#include "doc/clip/ClipDoc.h"
#include "gui/fxrack/FXRackForms.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <dlfcn.h>

namespace {

const QString kLspDir = QStringLiteral("/usr/lib/vst/lsp-plugins");

// The id of the menu entry whose text ends with name, searched through the submenus.
int menuIdOf(const std::vector<MenuItem> &items, const QString &name)
{
    for (const MenuItem &item : items) {
        if (!item.children.empty()) {
            if (const int id = menuIdOf(item.children, name); id >= 0)
                return id;
        } else if (!item.separator && item.text.section(QLatin1Char('/'), -1) == name) {
            return item.id;
        }
    }
    return -1;
}

class ProjectRack : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        setControllerSetFactory({});
    }

    // A stereo file of a second: 440 Hz at 0.7 on the left, 660 Hz at 0.5 on the right.
    QString tone()
    {
        const QString wav = home.file("Ton.wav");
        EXPECT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", wav, "synth", "1", "sine", "440",
                                      "sine", "660", "remix", "1v0.7", "2v0.5"})
                      .exitCode,
                  0);
        return wav;
    }

    // The arrangement rendered through stack (null: dry) into a new file; its samples.
    std::vector<std::vector<float>> bounce(const ref_ptr<FXStackDoc> &stack, const QString &name)
    {
        const QString path = home.file(name);
        FXMergeTools tools(mt.get(), nullptr);
        tools.setFXStack(stack);
        AudioFormat format(*fab.formatByName("Linear Wave"));
        format.sampleRate = 48000;
        format.channels = 2;
        int answer = 0;
        EXPECT_EQ(tools.mergeArrangement(mt->Doc()->Arranger(), path, &format, 0, 48000,
                                         MergeTools::CHANNELSELECTION_ALL, &answer, false),
                  0);
        return readChannels(path);
    }

    // The editor with a new project holding the tone on its first track; the plug-in is
    // chosen in the master rack's first slot as the user does, through its menu. The
    // stack of the new project.
    ref_ptr<FXStackDoc> newProjectWithPluginInFirstSlot(const QString &plugin)
    {
        make();
        mt->show();
        settle();
        projectDir = home.file("Beitrag 1") + "/";
        EXPECT_EQ(mt->createNew(projectDir, ProjectConfig{48000, 2}), 0);
        ref_ptr<ClipDoc> clip(new ClipDoc);
        EXPECT_EQ(clip->_insertRegion(0, tone(), 0, -1), 0);
        EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->_addClip(clip, 0), 0);

        const ref_ptr<FXStackDoc> stack = mt->Doc()->MasterFXStack();
        EXPECT_EQ(int(stack->Effects().size()), FXStackDoc::kRackSlots) << "a new project's rack has no slots";
        auto *rack = mt->MTCtrl()->Box()->DockFrame->findChild<FXRack *>();
        EXPECT_TRUE(rack) << "the box shows no master rack";
        if (!rack)
            return stack;
        // The rack's menu as it offers the catalogue (dismissed), then the choice.
        rack->fxSelect[0]->click();
        const auto menus = dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu);
        EXPECT_EQ(menus.size(), 1u);
        const int id = menus.empty() ? -1 : menuIdOf(menus.back().menu, plugin);
        EXPECT_GE(id, 100) << "the rack does not offer " << qPrintable(plugin);
        dialogs.clear();
        dialogs.answerMenu(id);
        rack->fxSelect[0]->click();
        EXPECT_EQ(dialogs.unexpectedCalls(), 0);
        EXPECT_EQ(rack->fxSelect[0]->text(), plugin);
        return stack;
    }

    // "masterfx.xml" of the saved project holds the three slots, the first with the plug-in.
    void expectSavedWith(const QString &plugin)
    {
        ASSERT_EQ(mt->Doc()->save(), 0);
        const QString saved = QString::fromUtf8(rmtest::readAll(projectDir + "masterfx.xml"));
        EXPECT_EQ(saved.count(QStringLiteral("<FX>")), FXStackDoc::kRackSlots) << qPrintable(saved);
        EXPECT_TRUE(saved.contains(QStringLiteral("<Effect>%1</Effect>").arg(plugin))) << qPrintable(saved);
    }

    QString projectDir;
};

} // namespace

TEST_F(ProjectRack, ANewProjectsMasterRackTakesTheTestPlugInAndTheBounceGoesThroughIt)
{
    fxtest::catalogue();
    // Given a new project with the tone and the test gain plug-in in its master rack,
    const ref_ptr<FXStackDoc> stack = newProjectWithPluginInFirstSlot(QStringLiteral("gain"));
    ASSERT_FALSE(HasFailure());
    const ref_ptr<FXDoc> slot = stack->Effects()[0];
    EXPECT_EQ(slot->EffectName(), QStringLiteral("gain"));
    ASSERT_TRUE(slot->Loaded());
    // whose knob its editor reports turned to 0.75 at the first idle call the rack makes
    // (every 40 ms): waited for, so that the whole bounce runs at that setting,
    QElapsedTimer clock;
    clock.start();
    while (slot->Effect()->EffGetParameter(0) != 0.75f && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(slot->Effect()->EffGetParameter(0), 0.75f) << "the rack gives its plug-in no idle calls";
    expectSavedWith(QStringLiteral("gain"));
    // when the arrangement is bounced dry and through the stack,
    const auto dry = bounce({}, "dry.wav");
    const auto wet = bounce(stack, "wet.wav");
    // then the rack's bounce is the dry one at the plug-in's gain, sample by sample.
    ASSERT_EQ(dry.size(), 2u);
    ASSERT_EQ(wet.size(), 2u);
    ASSERT_EQ(wet[0].size(), dry[0].size());
    double peak = 0;
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < dry[std::size_t(c)].size(); ++i) {
            const float d = dry[std::size_t(c)][i];
            peak = std::max(peak, double(std::fabs(d)));
            ASSERT_NEAR(wet[std::size_t(c)][i], 0.75f * d, 2.0f / 32768.0f) << c << " " << i;
        }
    EXPECT_GT(peak, 0.6);
}

TEST_F(ProjectRack, ANewProjectsMasterRackTakesAnLspPlugInAndItChangesTheBounce)
{
    const QString name = QStringLiteral("compressor-stereo");
    const QStringList cores = QDir(kLspDir).entryList({"lsp-plugins-vst2-*.so"});
    if (!QFile::exists(kLspDir + "/" + name + ".so") || cores.isEmpty())
        GTEST_SKIP() << "lsp-plugins-vst is not installed in " << qPrintable(kLspDir);
    // One plug-in and its shared core catalogued on their own (a scan of all would load
    // every library); the catalogue of before is put back afterwards. The core stays loaded,
    // so that what it never frees is still its own when the leak check runs.
    dlopen(QFile::encodeName(kLspDir + "/" + cores.first()).constData(), RTLD_NOW | RTLD_NODELETE);
    const QString previousDir = vnVSTHost::pluginDirectory();
    const QString previousCache = vnVSTHost::cacheFile();
    QTemporaryDir catalogue;
    QFile::link(kLspDir + "/" + name + ".so", catalogue.path() + "/" + name + ".so");
    QFile::link(kLspDir + "/" + cores.first(), catalogue.path() + "/" + cores.first());
    vnVSTHost::setCacheFile(catalogue.path() + "/plugins.cache");
    vnVSTHost::setPluginDirectory(catalogue.path());
    ASSERT_EQ(vstHost()->scanPlugins(catalogue.path(), nullptr), 0);

    const ref_ptr<FXStackDoc> stack = newProjectWithPluginInFirstSlot(name);
    if (!HasFailure()) {
        EXPECT_TRUE(stack->Effects()[0]->Loaded());
        expectSavedWith(name);
        const auto dry = bounce({}, "dry.wav");
        const auto wet = bounce(stack, "wet.wav");
        ASSERT_EQ(dry.size(), 2u);
        ASSERT_EQ(wet.size(), 2u);
        double difference = 0;
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < std::min(dry[std::size_t(c)].size(), wet[std::size_t(c)].size()); ++i)
                difference = std::max(difference, double(std::fabs(wet[std::size_t(c)][i] - dry[std::size_t(c)][i])));
        EXPECT_GT(difference, 0.01) << "the compressor left the mix as it was";
    }
    mt.reset();
    vnVSTHost::setCacheFile(previousCache);
    vnVSTHost::setPluginDirectory(previousDir);
    if (!previousDir.isEmpty())
        vstHost()->scanPlugins(previousDir, nullptr);
}

TEST(ProjectStacks, AStackFileWithFewerSlotsGetsTheRacksSlotsWhenRead)
{
    fxtest::catalogue();
    rmtest::TempDir home;
    const QString dir = home.file("Alt") + "/";
    // Given a saved project whose master stack file holds one slot with the gain plug-in
    {
        MTDoc doc;
        const ProjectConfig config{48000, 2};
        doc.newDocument(&config, true);
        ASSERT_EQ(doc.saveAs(dir), 0);
        ref_ptr<FXStackDoc> one(new FXStackDoc(1));
        ASSERT_EQ(one->Effects()[0]->setEffectDll(QStringLiteral("gain")), 0);
        ASSERT_EQ(saveXMLtoFileRef(ref_ptr<DocumentObject>(one), "MasterFX", dir + "masterfx.xml"), 0);
    }
    // when it is loaded,
    MTDoc doc;
    const ProjectConfig config{48000, 2};
    ASSERT_EQ(doc.load(dir, QString(), &config), 0);
    // then the stack has the rack's three slots, the first as the file had it.
    const ref_ptr<FXStackDoc> stack = doc.MasterFXStack();
    ASSERT_EQ(int(stack->Effects().size()), FXStackDoc::kRackSlots);
    EXPECT_EQ(stack->Effects()[0]->EffectName(), QStringLiteral("gain"));
    EXPECT_TRUE(stack->Effects()[1]->EffectName().isEmpty());
    EXPECT_TRUE(stack->Effects()[2]->EffectName().isEmpty());
    for (const ref_ptr<FXStackDoc> &cutter : {doc.Cutter1FXStack(), doc.Cutter2FXStack()})
        EXPECT_EQ(int(cutter->Effects().size()), FXStackDoc::kRackSlots);
    // and the file stays as it was until the project is saved.
    EXPECT_EQ(QString::fromUtf8(rmtest::readAll(dir + "masterfx.xml")).count(QStringLiteral("<FX>")), 1);
}
