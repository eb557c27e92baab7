// ".fxp" and ".fxb" files through real plug-ins: round trips, and files that are short,
// lying or meant for another plug-in, none of which may change the plug-in.

#include "VstTestUtil.h"
#include "VST/host/CFxBank.h"
#include "VST/host/FxPresetIO.h"
#include "basic/resultcodes.h"

#include <QtEndian>

using vsttest::Loaded;
using vsttest::plugin;

namespace {

// Everything a refused file must leave as it was.
struct Snapshot {
    int program;
    QByteArray names[3];
    float values[3][3];
    // Parameters can be read only for the current program, so the constructor steps through all
    // three programs and then returns to the one it found. The sizes of 3 match the gain plug-in,
    // which has three programs with three parameters each.
    explicit Snapshot(CEffect &fx)
    {
        program = fx.EffGetProgram();
        for (int p = 0; p < 3; ++p) {
            fx.EffGetProgramNameIndexed(-1, p, names[p]);
            fx.EffSetProgram(p);
            for (int i = 0; i < 3; ++i)
                values[p][i] = fx.EffGetParameter(i);
        }
        // Without this, taking a snapshot would itself move the plug-in to program 2 and spoil the
        // comparison it is meant for.
        fx.EffSetProgram(program);
    }
    // The values are compared exactly, not within a tolerance: a refused file must not touch them
    // at all.
    bool operator==(const Snapshot &o) const
    {
        if (program != o.program)
            return false;
        for (int p = 0; p < 3; ++p) {
            if (names[p] != o.names[p])
                return false;
            for (int i = 0; i < 3; ++i)
                if (values[p][i] != o.values[p][i])
                    return false;
        }
        return true;
    }
};

// Overwrites four bytes in place, most significant first, as the preset files store their numbers.
// The caller must keep offset + 4 within the array. The non-const data() detaches a shared
// QByteArray, so patching a copy leaves the original as it was.
void putBe(QByteArray &data, int offset, int32_t value)
{
    qToBigEndian<qint32>(value, data.data() + offset);
}

class FxFiles : public ::testing::Test {
protected:
    rmtest::TempDir dir;
    // Made anew for each test with a host of its own, so edits to programs do not carry over from
    // one test to the next.
    Loaded gain{plugin("gain")};
    CEffect &fx() { return *gain.effect; }
    // fx() dereferences the pointer unchecked; a plug-in that did not load has to end the test
    // before its body runs.
    void SetUp() override { ASSERT_NE(gain.effect, nullptr); }
};

} // namespace

TEST_F(FxFiles, ProgramRoundTripThroughAFile)
{
    fx().EffSetProgram(1);
    fx().EffSetProgramName("Sprecher");
    fx().EffSetParameter(0, 0.125f);
    fx().EffSetParameter(2, 0.75f);
    const QString path = dir.file("sprecher.fxp");
    ASSERT_EQ(fxpreset::saveProgramFile(fx(), path), 0);

    const QByteArray bytes = rmtest::readAll(path);
    // A header of 56 bytes and three floats of 4 bytes each, 68 in all. The size field at offset 4
    // leaves out the first 8 bytes and therefore holds 60.
    ASSERT_EQ(bytes.size(), 56 + 3 * 4);
    EXPECT_EQ(bytes.mid(8, 4), "FxCk");
    EXPECT_EQ(qFromBigEndian<qint32>(bytes.constData() + 4), bytes.size() - 8) << "byte size counts the rest";
    EXPECT_EQ(qFromBigEndian<qint32>(bytes.constData() + 16), vst2::fourCC('R', 'm', 'G', 'n'));
    // A look at the magic through an outside tool, independent of the program's own reading code.
    // It is skipped where xxd is not installed.
    if (rmtest::haveTool("xxd")) {
        const auto r = rmtest::run("xxd", {"-l", "4", path});
        EXPECT_TRUE(r.out.contains("CcnK")) << r.out.constData();
    }

    // Into another program: name and values follow the file.
    fx().EffSetProgram(2);
    ASSERT_EQ(fxpreset::loadProgramFile(fx(), path), 0);
    EXPECT_EQ(fx().EffGetProgramName(), "Sprecher");
    EXPECT_FLOAT_EQ(fx().EffGetParameter(0), 0.125f);
    // Parameter 1 was not set by this test; 0.2 is the value program 1 had when it was saved, and
    // it must replace the one in program 2.
    EXPECT_FLOAT_EQ(fx().EffGetParameter(1), 0.2f);
    EXPECT_FLOAT_EQ(fx().EffGetParameter(2), 0.75f);
}

TEST_F(FxFiles, BankRoundTripKeepsEveryProgramAndTheCurrentOne)
{
    // Programs 0 and 2 are edited but program 1 is left current, so the save has to visit the
    // other programs and come back.
    fx().EffSetProgram(0);
    fx().EffSetParameter(0, 0.9f);
    fx().EffSetProgram(2);
    fx().EffSetProgramName("Musik");
    fx().EffSetParameter(1, 0.4f);
    fx().EffSetProgram(1);
    const Snapshot before(fx());
    const QString path = dir.file("bank.fxb");
    ASSERT_EQ(fxpreset::saveBankFile(fx(), path), 0);
    EXPECT_EQ(fx().EffGetProgram(), 1);
    EXPECT_EQ(rmtest::readAll(path).mid(8, 4), "FxBk");

    Loaded other(plugin("gain"));
    ASSERT_EQ(fxpreset::loadBankFile(*other.effect, path), 0);
    EXPECT_EQ(other.effect->EffGetProgram(), 0) << "loading a bank keeps the current program";
    // A snapshot includes the number of the current program. The second plug-in is still on 0, so
    // it is moved to 1 before the two are compared.
    other.effect->EffSetProgram(1);
    EXPECT_TRUE(Snapshot(*other.effect) == before);
}

TEST_F(FxFiles, ChunkPluginRoundTripsChunksOfOddSizes)
{
    Loaded chunk(plugin("chunk"));
    ASSERT_NE(chunk.effect, nullptr);
    ASSERT_TRUE(chunk.effect->HasProgramChunks());
    // The sizes leave remainders of 1, 2 and 3 when divided by 4, so padding to a multiple of four
    // would show in the file size or in the chunk.
    for (int size : {9, 10, 11}) {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(0xA0 + i);
        CFxProgram p;
        p.isChunk = true;
        // The id and version are the plug-in's own: a foreign id would be refused, and both must
        // match for the saved file to equal this one byte for byte.
        p.fxID = chunk.effect->UniqueId();
        p.fxVersion = chunk.effect->Version();
        p.name = "Roh";
        p.chunk = data;
        const QString in = dir.file(QString("in%1.fxp").arg(size));
        ASSERT_EQ(p.save(in), 0);
        // Header, 4-byte chunk size, then the raw bytes: 69 for a chunk of 9.
        EXPECT_EQ(rmtest::readAll(in).size(), 56 + 4 + size);
        ASSERT_EQ(fxpreset::loadProgramFile(*chunk.effect, in), 0) << size;
        EXPECT_EQ(chunk.effect->EffGetChunk(true), data) << "the plug-in got exactly the chunk";

        const QString out = dir.file(QString("out%1.fxp").arg(size));
        ASSERT_EQ(fxpreset::saveProgramFile(*chunk.effect, out), 0);
        // Equal files mean that the header, including the program name, survived the way through
        // the plug-in along with the chunk.
        EXPECT_EQ(rmtest::readAll(out), rmtest::readAll(in));
    }

    // The whole bank as one chunk.
    chunk.effect->EffSetChunk("bank-state", false);
    const QString bank = dir.file("chunk.fxb");
    ASSERT_EQ(fxpreset::saveBankFile(*chunk.effect, bank), 0);
    EXPECT_EQ(rmtest::readAll(bank).mid(8, 4), "FBCh");
    Loaded again(plugin("chunk"));
    ASSERT_EQ(fxpreset::loadBankFile(*again.effect, bank), 0);
    EXPECT_EQ(again.effect->EffGetChunk(false), "bank-state");
}

TEST_F(FxFiles, MoreParametersThanThePluginHasAreClamped)
{
    // Five values per program, four programs: the plug-in has three of each.
    CFxBank bank;
    bank.SetFxID(fx().UniqueId());
    bank.SetFxVersion(fx().Version());
    bank.SetSize(4, 5);
    for (int p = 0; p < 4; ++p) {
        bank.SetProgramName(p, QByteArray("P") + QByteArray::number(p));
        // Each value tells its place: program 2, value 1 holds 0.3 + 0.01 = 0.31. A reader that
        // stepped by three values instead of five would put wrong numbers into the later programs.
        for (int i = 0; i < 5; ++i)
            bank.SetProgParm(p, i, 0.1f * float(p + 1) + 0.01f * float(i));
    }
    ASSERT_TRUE(bank.SaveBank(dir.file("big.fxb")));
    ASSERT_EQ(fxpreset::loadBankFile(fx(), dir.file("big.fxb")), 0);
    for (int p = 0; p < 3; ++p) {
        fx().EffSetProgram(p);
        EXPECT_EQ(fx().EffGetProgramName(), QByteArray("P") + QByteArray::number(p));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(fx().EffGetParameter(i), 0.1f * float(p + 1) + 0.01f * float(i));
    }

    // The fourth program has no counterpart in the plug-in's bank, but as a single program file it
    // can go into any program. Its value 2 is 0.4 + 0.02 = 0.42, and values 3 and 4 are dropped.
    CFxProgram prog = *bank.GetProgram(3);
    ASSERT_EQ(prog.save(dir.file("big.fxp")), 0);
    fx().EffSetProgram(0);
    ASSERT_EQ(fxpreset::loadProgramFile(fx(), dir.file("big.fxp")), 0);
    EXPECT_FLOAT_EQ(fx().EffGetParameter(2), 0.42f);
}

TEST_F(FxFiles, RefusedProgramFilesChangeNothing)
{
    ASSERT_EQ(fxpreset::saveProgramFile(fx(), dir.file("good.fxp")), 0);
    const QByteArray good = rmtest::readAll(dir.file("good.fxp"));
    // Works on a copy, so each case differs from the good file in one field only. The cases patch
    // the form at offset 8, the file version at 12, the plug-in id at 16, the plug-in version at
    // 20 and the value count at 24.
    auto patched = [&](int offset, int32_t value) {
        QByteArray d = good;
        putBe(d, offset, value);
        return d;
    };
    QByteArray badName = good;
    badName[0] = 'X';
    const struct {
        const char *what;
        QByteArray data;
        // Damaged or inconsistent data gives INVALID_ARGUMENT; data that is well formed but does
        // not suit this plug-in or reader gives NOT_SUPPORTED.
        int expected;
    } cases[] = {
        {"empty", QByteArray(), rc::INVALID_ARGUMENT},
        {"cut in the header", good.left(40), rc::INVALID_ARGUMENT},
        {"cut in the values", good.left(good.size() - 2), rc::INVALID_ARGUMENT},
        {"more values than the file holds", patched(24, 4), rc::INVALID_ARGUMENT},
        {"huge value count", patched(24, 0x7fffffff), rc::INVALID_ARGUMENT},
        {"negative value count", patched(24, -1), rc::INVALID_ARGUMENT},
        {"wrong magic", badName, rc::INVALID_ARGUMENT},
        {"unknown form", patched(8, vst2::fourCC('F', 'x', 'Z', 'z')), rc::INVALID_ARGUMENT},
        {"another plug-in", patched(16, vst2::fourCC('O', 't', 'h', 'r')), rc::NOT_SUPPORTED},
        {"version 2", patched(12, 2), rc::NOT_SUPPORTED},
        {"newer plug-in version", patched(20, 1101), rc::NOT_SUPPORTED},
        {"chunk for a plug-in without chunks", [&] {
             CFxProgram p;
             p.isChunk = true;
             // The matching id matters: a foreign one would also give NOT_SUPPORTED, and the case
             // would pass without the chunk check being reached.
             p.fxID = fx().UniqueId();
             p.chunk = "abcdefghi";
             return p.serialize();
         }(), rc::NOT_SUPPORTED},
    };
    // Changed after the good file was written, so the plug-in now differs from what the patched
    // files carry. Applying even part of one would show in the snapshot.
    fx().EffSetParameter(0, 0.33f);
    fx().EffSetProgramName("Bleibt");
    const Snapshot before(fx());
    for (const auto &c : cases) {
        const QString path = dir.file("bad.fxp");
        rmtest::writeAll(path, c.data);
        EXPECT_EQ(fxpreset::loadProgramFile(fx(), path), c.expected) << c.what;
        // Checked after every case, so a change is reported for the file that caused it.
        EXPECT_TRUE(Snapshot(fx()) == before) << c.what;
    }
    EXPECT_EQ(fxpreset::loadProgramFile(fx(), dir.file("missing.fxp")), rc::FILE_OPEN);
}

TEST_F(FxFiles, ChunkSizesAreCheckedAgainstTheFile)
{
    Loaded chunk(plugin("chunk"));
    ASSERT_NE(chunk.effect, nullptr);
    // A known state in the plug-in, compared after all the refusals.
    chunk.effect->EffSetChunk("vorher", true);
    CFxProgram p;
    p.isChunk = true;
    p.fxID = chunk.effect->UniqueId();
    p.chunk = QByteArray(11, 'k');
    const QByteArray good = p.serialize();
    // The chunk has 11 bytes. A claim of 12 is the smallest that goes past the end, the largest
    // int could overflow when added to an offset, and -1 must not pass as a small size.
    for (int32_t claimed : {12, 1000, 0x7fffffff, -1}) {
        QByteArray d = good;
        // The size field follows the 56-byte header directly.
        putBe(d, 56, claimed);
        rmtest::writeAll(dir.file("c.fxp"), d);
        EXPECT_EQ(fxpreset::loadProgramFile(*chunk.effect, dir.file("c.fxp")), rc::INVALID_ARGUMENT) << claimed;
    }
    // A file cut inside the chunk, or inside its size field.
    for (qsizetype cut : {good.size() - 1, qsizetype(58), qsizetype(57)}) {
        // parse takes the offset by reference, so each cut starts with a fresh 0. The whole file
        // has 56 + 4 + 11 = 71 bytes: a cut at 70 loses the last chunk byte, and cuts at 58 and 57
        // end within the size field at 56 to 59.
        qsizetype offset = 0;
        EXPECT_EQ(CFxProgram::parse(good.left(cut), offset, p), rc::INVALID_ARGUMENT) << cut;
    }
    EXPECT_EQ(chunk.effect->EffGetChunk(true), "vorher");
}

TEST_F(FxFiles, EveryCutOfABankIsRefused)
{
    ASSERT_EQ(fxpreset::saveBankFile(fx(), dir.file("good.fxb")), 0);
    const QByteArray good = rmtest::readAll(dir.file("good.fxb"));
    // A bank header of 156 bytes and three complete programs of 68 bytes, 360 in all.
    ASSERT_EQ(good.size(), 156 + 3 * (56 + 12));
    CFxBank whole;
    // Shows that the uncut data is accepted, so the refusals below are due to the cut alone.
    ASSERT_EQ(whole.parse(good), 0);
    // Runs from an empty file to one that lacks just its last byte, so it also meets cuts exactly
    // between two programs, where what remains is whole but fewer than the count says.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        CFxBank b;
        EXPECT_NE(b.parse(good.left(cut)), 0) << cut;
        // After a failed parse the bank must not pass for loaded, even if some programs were read
        // before the data ended.
        EXPECT_FALSE(b.IsLoaded());
    }
}

TEST_F(FxFiles, RefusedBankFilesChangeNothing)
{
    ASSERT_EQ(fxpreset::saveBankFile(fx(), dir.file("good.fxb")), 0);
    const QByteArray good = rmtest::readAll(dir.file("good.fxb"));
    auto patched = [&](int offset, int32_t value) {
        QByteArray d = good;
        putBe(d, offset, value);
        return d;
    };
    // The first program starts right behind the bank header, and its value count is at 156 + 24 =
    // 180. Its values start at 212, leaving 148 bytes to the end of the file, while 40 values need
    // 160; the count is therefore beyond the whole file and not just beyond its own program.
    const int firstProgram = 156;
    const struct {
        const char *what;
        QByteArray data;
        int expected;
    } cases[] = {
        {"more programs than the file holds", patched(24, 4), rc::INVALID_ARGUMENT},
        {"huge program count", patched(24, 0x7fffffff), rc::INVALID_ARGUMENT},
        {"negative program count", patched(24, -3), rc::INVALID_ARGUMENT},
        {"more values than the file holds", patched(firstProgram + 24, 40), rc::INVALID_ARGUMENT},
        {"program without its magic", patched(firstProgram, 0), rc::INVALID_ARGUMENT},
        {"another plug-in", patched(16, vst2::fourCC('O', 't', 'h', 'r')), rc::NOT_SUPPORTED},
        {"chunk bank for a plug-in without chunks", [&] {
             CFxBank b;
             // As with the program file, the id must match so that the refusal comes from the
             // chunk and not from a foreign plug-in.
             b.SetFxID(fx().UniqueId());
             // With a single argument the bank is sized as one chunk of 9 bytes, not as programs
             // and values.
             b.SetSize(9);
             return b.serialize();
         }(), rc::NOT_SUPPORTED},
    };
    // Moves the plug-in away from the saved state, in its values and its current program, so a
    // bank that was partly applied would be noticed.
    fx().EffSetProgram(2);
    fx().EffSetParameter(1, 0.66f);
    const Snapshot before(fx());
    for (const auto &c : cases) {
        rmtest::writeAll(dir.file("bad.fxb"), c.data);
        EXPECT_EQ(fxpreset::loadBankFile(fx(), dir.file("bad.fxb")), c.expected) << c.what;
        EXPECT_TRUE(Snapshot(fx()) == before) << c.what;
    }
}
