// The VST 2 loader: real shared objects built in the tree, loaded through dlopen, driven
// through the plug-in structure and checked by their audio and their answers.

#include "VstTestUtil.h"
#include "VST/host/ElfExports.h"
#include "basic/resultcodes.h"

#include <QDir>
#include <vector>

using vsttest::Loaded;
using vsttest::plugin;

namespace {

// Left rises and right falls by the same amounts, so a channel swap or a wrong sign shows up in
// the comparison. ptr points into this object's own vectors: a copy would still point at the
// original's samples, and resizing l or r would leave it dangling.
struct Stereo {
    std::vector<float> l, r;
    float *ptr[2];
    explicit Stereo(int frames, bool ramp) : l(size_t(frames)), r(size_t(frames))
    {
        for (int i = 0; i < frames; ++i) {
            l[size_t(i)] = ramp ? float(i) : 0.f;
            r[size_t(i)] = ramp ? float(-i) : 0.f;
        }
        ptr[0] = l.data();
        ptr[1] = r.data();
    }
};

} // namespace

TEST(VstLoader, GainPluginPublishesItsFieldsAndProcessesARamp)
{
    Loaded p(plugin("gain"));
    // A negative index is an error code in place of a slot. The ASSERTs end the test here, before
    // the reference below is bound through a null pointer.
    ASSERT_GE(p.index, 0);
    ASSERT_NE(p.effect, nullptr);
    CEffect &fx = *p.effect;
    EXPECT_EQ(fx.UniqueId(), vst2::fourCC('R', 'm', 'G', 'n'));
    EXPECT_EQ(fx.NumParams(), 3);
    EXPECT_EQ(fx.NumPrograms(), 3);
    EXPECT_EQ(fx.NumInputs(), 2);
    EXPECT_EQ(fx.NumOutputs(), 2);
    EXPECT_EQ(fx.Version(), 1100);
    EXPECT_FALSE(fx.HasProgramChunks());
    EXPECT_EQ(fx.EffGetEffectName(), "RM Gain");

    // Program 2 ("Laut") has gain 1.0, program 0 ("Leise") 0.25.
    for (auto [program, gain] : {std::pair{0, 0.25f}, {2, 1.0f}}) {
        fx.EffSetProgram(program);
        EXPECT_EQ(fx.EffGetProgram(), program);
        // Fresh buffers for each program, with the output at zero, so samples left over from the
        // first round cannot satisfy the second.
        Stereo in(256, true), out(256, false);
        fx.EffProcessReplacing(in.ptr, out.ptr, 256);
        // Seven frames from 0 to 222 are sampled. At frame 37, program 0 must give 9.25 on the
        // left and -9.25 on the right, program 2 the plain 37 and -37.
        for (int i = 0; i < 256; i += 37) {
            EXPECT_FLOAT_EQ(out.l[size_t(i)], float(i) * gain);
            EXPECT_FLOAT_EQ(out.r[size_t(i)], float(-i) * gain);
        }
    }
    EXPECT_FALSE(fx.IsFailed());
}

TEST(VstLoader, ProgramNamesAndParameters)
{
    Loaded p(plugin("gain"));
    ASSERT_NE(p.effect, nullptr);
    CEffect &fx = *p.effect;
    const char *expected[] = {"Leise", "Mittel", "Laut"};
    for (int i = 0; i < 3; ++i) {
        QByteArray name;
        ASSERT_TRUE(fx.EffGetProgramNameIndexed(-1, i, name));
        EXPECT_EQ(name, expected[i]);
    }
    QByteArray none;
    EXPECT_FALSE(fx.EffGetProgramNameIndexed(-1, 7, none));

    fx.EffSetParameter(1, 0.625f);
    EXPECT_FLOAT_EQ(fx.EffGetParameter(1), 0.625f);
    // Indices the plug-in does not have never reach it.
    fx.EffSetParameter(3, 0.9f);
    fx.EffSetParameter(-1, 0.9f);
    // Reading index 3 answers 0 and not the 0.9 just sent: the parameters end at 2.
    EXPECT_FLOAT_EQ(fx.EffGetParameter(3), 0.f);
    // Programs run from 0 to 2, so this request is dropped and the current program stays 0.
    fx.EffSetProgram(3);
    EXPECT_EQ(fx.EffGetProgram(), 0);
}

TEST(VstLoader, ProgramNamesAreCutTo23BytesBetweenCharacters)
{
    Loaded p(plugin("gain"));
    ASSERT_NE(p.effect, nullptr);
    const QByteArray a22(22, 'a');
    const struct {
        QByteArray given, stored;
    } cases[] = {
        {"Kurz", "Kurz"},
        {QByteArray(23, 'x'), QByteArray(23, 'x')},
        {QByteArray(40, 'y'), QByteArray(23, 'y')},
        // "ä" would occupy bytes 22 and 23: it goes whole rather than half.
        {a22 + QString("ä").toUtf8(), a22},
        {QByteArray(21, 'b') + QString("ä").toUtf8(), QByteArray(21, 'b') + QString("ä").toUtf8()},
    };
    // The same program is renamed each time. The 22-byte name follows one of 23 bytes, so a
    // leftover byte from the longer name would show.
    for (const auto &c : cases) {
        p.effect->EffSetProgramName(c.given);
        EXPECT_EQ(p.effect->EffGetProgramName(), c.stored) << c.given.constData();
    }
}

TEST(VstLoader, StringsLongerThanTheInterfaceAllowsLandInTheHostBuffer)
{
    Loaded p(plugin("gain"));
    ASSERT_NE(p.effect, nullptr);
    // The plug-in writes 100 characters where the interface promises 64.
    EXPECT_EQ(p.effect->EffGetVendorString(), QByteArray(100, 'v'));
}

TEST(VstLoader, LatencyAndTailArePassedOnRaw)
{
    Loaded lat(plugin("latency"));
    ASSERT_NE(lat.effect, nullptr);
    EXPECT_EQ(lat.effect->InitialDelay(), 64);
    EXPECT_EQ(lat.effect->EffGetTailSize(), 4410);
    // The zeros of a second plug-in show that 64 and 4410 come from the plug-in and are not
    // constants of the host.
    Loaded gain(plugin("gain"));
    ASSERT_NE(gain.effect, nullptr);
    EXPECT_EQ(gain.effect->InitialDelay(), 0);
    EXPECT_EQ(gain.effect->EffGetTailSize(), 0);
}

TEST(VstLoader, ThrowingPluginIsMarkedFailedAndPassesAudioThrough)
{
    Loaded p(plugin("throw"));
    ASSERT_GE(p.index, 0) << "setup requests do not throw, so it loads";
    CEffect &fx = *p.effect;
    EXPECT_FALSE(fx.IsFailed());

    // Processing throws before anything else did: the block still comes through unchanged.
    Stereo in(64, true), out(64, false);
    // The exception must not leave this call: the host catches it, marks the effect failed and
    // copies the input to the output.
    fx.EffProcessReplacing(in.ptr, out.ptr, 64);
    EXPECT_TRUE(fx.IsFailed());
    EXPECT_EQ(out.l, in.l);
    EXPECT_EQ(out.r, in.r);

    // In place, too, the samples stay.
    Stereo same(64, true);
    // The effect has already failed by now, and input and output are the same memory, so the
    // pass-through has to cope with both. The separate input still holds the ramp to compare with.
    fx.EffProcessReplacing(same.ptr, same.ptr, 64);
    EXPECT_EQ(same.l, in.l);
    // A failed effect answers with an empty chunk, and its slot can still be released.
    EXPECT_EQ(fx.EffGetChunk(false), QByteArray());
    EXPECT_EQ(p.host.RemoveAt(p.index), 0);
}

TEST(VstLoader, DispatcherThrowMarksFailed)
{
    Loaded p(plugin("throw"));
    ASSERT_NE(p.effect, nullptr);
    // This request goes through the dispatcher instead of the audio call, so it needs a plug-in
    // that has not failed yet. Afterwards queries answer 0.
    p.effect->EffStartProcess();
    EXPECT_TRUE(p.effect->IsFailed());
    EXPECT_EQ(p.effect->EffGetProgram(), 0);
}

TEST(VstLoader, FilesThatAreNoPluginsDoNotLoad)
{
    rmtest::TempDir dir;
    rmtest::writeAll(dir.file("text.so"), "not a library\n");
    CVSTHost host;
    EXPECT_EQ(host.LoadPlugin(dir.file("text.so")), rc::FILE_OPEN);
    EXPECT_EQ(host.LoadPlugin(dir.file("missing.so")), rc::FILE_OPEN);
    // A genuine shared object gets past dlopen and fails only at the entry point lookup, hence the
    // different code. The path exists just on some x86-64 systems.
    if (QFile::exists("/lib/x86_64-linux-gnu/libm.so.6"))
        EXPECT_EQ(host.LoadPlugin("/lib/x86_64-linux-gnu/libm.so.6"), rc::NO_ENTRY_POINT);
    // A failed load takes up no slot, yet LoadCount includes it, since it counts attempts.
    EXPECT_EQ(host.GetSize(), 0);
    EXPECT_EQ(host.LoadCount(), 3);
}

TEST(VstLoader, PathsInTheFileSystemEncodingLoad)
{
    rmtest::TempDir dir;
    // The blank, the ampersand and the umlauts must survive the way to the bytes dlopen takes, and
    // Path() must return the same string.
    const QString path = vsttest::install("gain", dir.path(), QString::fromUtf8("Hall & Raum/Grün ß.so"));
    Loaded p(path);
    ASSERT_GE(p.index, 0);
    EXPECT_EQ(p.effect->Path(), path);
}

TEST(VstLoader, SlotsKeepTheirIndexAfterRemoval)
{
    CVSTHost host;
    const int a = host.LoadPlugin(plugin("gain"));
    const int b = host.LoadPlugin(plugin("latency"));
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    // Removal empties slot 0 without moving the others up, so b stays valid as 1. A second removal
    // of the same slot is refused like an index that was never used.
    EXPECT_EQ(host.RemoveAt(a), 0);
    EXPECT_EQ(host.GetAt(a), nullptr);
    EXPECT_EQ(host.GetAt(b)->UniqueId(), vst2::fourCC('R', 'm', 'L', 't'));
    EXPECT_EQ(host.GetAt(b)->HostIndex(), b);
    EXPECT_EQ(host.RemoveAt(a), rc::INVALID_ARGUMENT);
    EXPECT_EQ(host.RemoveAt(5), rc::INVALID_ARGUMENT);
    EXPECT_EQ(host.GetAt(CVSTHost::kLoadingIndex), nullptr);
}

TEST(VstLoader, ShellOffersItsPlugins)
{
    Loaded p(plugin("shell"));
    ASSERT_NE(p.effect, nullptr);
    EXPECT_EQ(p.effect->EffGetPlugCategory(), vst2::category::Shell);
    QByteArray name;
    std::vector<std::pair<int, QByteArray>> offered;
    // Each call moves on to the next sub-plug-in and fills name; an id of 0 ends the list.
    while (const int id = p.effect->EffGetNextShellPlugin(name))
        offered.emplace_back(id, name);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0], std::make_pair(vst2::fourCC('R', 'm', 'S', '1'), QByteArray("Shell Eins")));
    EXPECT_EQ(offered[2], std::make_pair(vst2::fourCC('R', 'm', 'S', '3'), QByteArray("Shell Drei")));
}

TEST(ElfExports, TellsPluginsFromOtherFiles)
{
    rmtest::TempDir dir;
    // Real plug-in bytes are needed for the cut files below; if the read failed, those would
    // merely be empty.
    const QByteArray gain = rmtest::readAll(plugin("gain"));
    ASSERT_FALSE(gain.isEmpty());
    rmtest::writeAll(dir.file("text.so"), "hello\n");
    rmtest::writeAll(dir.file("empty.so"), "");
    // 64 bytes are exactly the ELF64 header, so the magic number is intact and only the tables it
    // refers to are gone.
    rmtest::writeAll(dir.file("head.so"), gain.left(64));
    rmtest::writeAll(dir.file("half.so"), gain.left(gain.size() / 2));
    const struct {
        QString path;
        ElfEntry expected;
    } cases[] = {
        {plugin("gain"), ElfEntry::HasEntryPoint},
        {plugin("shell"), ElfEntry::HasEntryPoint},
        {dir.file("text.so"), ElfEntry::NotElf},
        {dir.file("empty.so"), ElfEntry::NotElf},
        {dir.file("missing.so"), ElfEntry::NotElf},
        // Cut files: the section table lies beyond the end.
        {dir.file("head.so"), ElfEntry::NotElf},
        {dir.file("half.so"), ElfEntry::NotElf},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vstEntryOf(c.path), c.expected) << qPrintable(c.path);
    if (QFile::exists("/lib/x86_64-linux-gnu/libm.so.6"))
        EXPECT_EQ(vstEntryOf("/lib/x86_64-linux-gnu/libm.so.6"), ElfEntry::NoEntryPoint);
    // Without this directory the list is empty and the loop does nothing. entryList gives bare
    // file names, so the directory is put in front again.
    const QStringList cores = QDir("/usr/lib/vst/lsp-plugins").entryList({"lsp-plugins-vst2-*.so"});
    for (const QString &core : cores)
        EXPECT_EQ(vstEntryOf("/usr/lib/vst/lsp-plugins/" + core), ElfEntry::NoEntryPoint);
}
