// Effect slot state: the slot's own chunk format against real plug-ins, its refusal of
// damaged or foreign states, the "FX" element in a stack file, and ".fxp"/".fxb" files
// through the slot.

#include "FxTestUtil.h"
#include "VST/FXStackDoc.h"
#include "VST/FXStateChunk.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/base64.h"
#include "basic/resultcodes.h"
#include "doc/command/LoadErrors.h"

#include <QRegularExpression>
#include <QtEndian>

using fxtest::EventLog;

namespace {

// The id the gain variant of the test plug-in reports. States built by hand below must carry it in
// their first four bytes, since a state with another id is refused.
constexpr int32_t kGainId = vst2::fourCC('R', 'm', 'G', 'n');

// Every program's name and values and the current program of a test plug-in.
struct StateSnapshot {
    int program = -1;
    std::vector<QByteArray> names;
    // Indexed by program first, then by parameter, in step with names.
    std::vector<std::vector<float>> values;
    // Name and parameter calls act on the selected program, so the constructor selects each
    // program in turn and puts the first selection back at the end. It takes a non-const effect
    // for that reason, and a snapshot can be taken mid-test without shifting the state under test.
    explicit StateSnapshot(CEffect &fx)
    {
        program = fx.EffGetProgram();
        for (int p = 0; p < fx.NumPrograms(); ++p) {
            fx.EffSetProgram(p);
            names.push_back(fx.EffGetProgramName());
            std::vector<float> v;
            for (int i = 0; i < fx.NumParams(); ++i)
                v.push_back(fx.EffGetParameter(i));
            values.push_back(v);
        }
        fx.EffSetProgram(program);
    }
    // Compares floats exactly, without a tolerance. That works because customise() uses multiples
    // of 1/16, which a float holds without rounding.
    bool operator==(const StateSnapshot &) const = default;
};

// Goes through a byte buffer so that the result is little-endian whatever the byte order of the
// machine.
void le32(QByteArray &b, int32_t v)
{
    char x[4];
    qToLittleEndian<qint32>(v, x);
    b.append(x, 4);
}

// Builds the 12 bytes that start a state: id at offset 0, flags at 4, current program at 8. The
// body, with its counts and records, is appended by the caller.
QByteArray header(int32_t id, int32_t flags, int32_t program)
{
    QByteArray b;
    le32(b, id);
    le32(b, flags);
    le32(b, program);
    return b;
}

// The field is 24 bytes wide whatever the length of the name: short names are filled with zeros,
// long ones cut. A name of 24 bytes or more therefore leaves no terminating zero in the field.
void name24(QByteArray &b, const QByteArray &name)
{
    b.append(name.left(24).leftJustified(24, '\0'));
}

// Writes the bit pattern of the float and not a converted number, so a value such as 0.9f can be
// compared with == after the round trip.
void f32(QByteArray &b, float v)
{
    le32(b, std::bit_cast<int32_t>(v));
}

// Gives the slot's plug-in a state that differs from its defaults in every program.
void customise(CEffect &fx)
{
    // The program has to be selected before its name and values are set. Value i of program p
    // becomes 0.125 (p + 1) + 0.0625 i, so program 1 gets 0.25, 0.3125 and 0.375.
    for (int p = 0; p < 3; ++p) {
        fx.EffSetProgram(p);
        fx.EffSetProgramName("Programm " + QByteArray::number(p));
        for (int i = 0; i < 3; ++i)
            fx.EffSetParameter(i, 0.125f * float(p + 1) + 0.0625f * float(i));
    }
    // A fresh plug-in stands at program 0, so ending on 1 makes a lost or reset selection visible.
    fx.EffSetProgram(1);
}

class FxState : public ::testing::Test {
protected:
    void SetUp() override { fxtest::catalogue(); }
    // Google Test constructs a new fixture for each test, so tests do not share this object.
    rmtest::TempDir dir;
};

} // namespace

// Takes a bank state from a customised slot and applies it to an untouched one; afterwards both
// must agree in names, values and selected program.
TEST_F(FxState, BankStateCarriesEveryProgramToAnotherSlot)
{
    ref_ptr<FXDoc> a(new FXDoc("gain")), b(new FXDoc("gain"));
    customise(*a->Effect());
    const QByteArray chunk = a->stateChunk(false);
    // Header, counts and three records of a name and three values.
    ASSERT_EQ(chunk.size(), 12 + 8 + 3 * (24 + 12));
    EXPECT_EQ(qFromLittleEndian<qint32>(chunk.constData()), kGainId);
    EXPECT_EQ(qFromLittleEndian<qint32>(chunk.constData() + 4), 0) << "bank, parameter form";
    EXPECT_EQ(qFromLittleEndian<qint32>(chunk.constData() + 8), 1) << "current program";
    EXPECT_EQ(a->Effect()->EffGetProgram(), 1) << "reading the bank leaves the program selected";

    // Guards the comparison at the end: if the slots were equal already, a state that was never
    // applied would pass too.
    EXPECT_NE(StateSnapshot(*a->Effect()), StateSnapshot(*b->Effect()));
    ASSERT_EQ(b->applyStateChunk(chunk), 0);
    EXPECT_EQ(StateSnapshot(*a->Effect()), StateSnapshot(*b->Effect()));
}

// Source program 2 and target program 0 differ on purpose. A state written back to the index it
// came from would change values[2] of the target, which is checked against the snapshot taken
// before.
TEST_F(FxState, ProgramStateGoesIntoTheCurrentProgramOnly)
{
    ref_ptr<FXDoc> a(new FXDoc("gain")), b(new FXDoc("gain"));
    customise(*a->Effect());
    a->Effect()->EffSetProgram(2);
    const QByteArray chunk = a->stateChunk(true);
    EXPECT_EQ(qFromLittleEndian<qint32>(chunk.constData() + 4), fxchunk::OneProgram);

    b->Effect()->EffSetProgram(0);
    const StateSnapshot before(*b->Effect());
    ASSERT_EQ(b->applyStateChunk(chunk), 0);
    const StateSnapshot after(*b->Effect());
    EXPECT_EQ(after.program, 0) << "one program never switches programs";
    EXPECT_EQ(after.names[0], "Programm 2");
    EXPECT_EQ(after.values[0], StateSnapshot(*a->Effect()).values[2]);
    EXPECT_EQ(after.values[1], before.values[1]);
    EXPECT_EQ(after.values[2], before.values[2]);
}

// For a plug-in with chunks the state is the 12-byte header followed directly by the plug-in's own
// bytes, with no counts or records. The test plug-in stores bank and program chunks separately, so
// the two rounds do not disturb each other.
TEST_F(FxState, ChunkPluginsKeepTheirOpaqueState)
{
    ref_ptr<FXDoc> a(new FXDoc("chunk")), b(new FXDoc("chunk"));
    for (const bool program : {false, true}) {
        SCOPED_TRACE(program);
        const QByteArray own = program ? "eins;zwei" : "bank;alles;";
        a->Effect()->EffSetChunk(own, program);
        const QByteArray chunk = a->stateChunk(program);
        EXPECT_EQ(qFromLittleEndian<qint32>(chunk.constData() + 4),
                  fxchunk::Opaque | (program ? fxchunk::OneProgram : 0));
        EXPECT_EQ(chunk.mid(12), own);
        ASSERT_EQ(b->applyStateChunk(chunk), 0);
        EXPECT_EQ(b->Effect()->EffGetChunk(program), own);
    }
}

// Each state here must be refused (or, up to 8 bytes, ignored) without touching the plug-in.
TEST_F(FxState, DamagedOrForeignStatesChangeNothing)
{
    QByteArray bankBody; // n = 3, m = 1: one full record
    le32(bankBody, 3);
    le32(bankBody, 1);
    name24(bankBody, "Fremd");
    for (int i = 0; i < 3; ++i)
        f32(bankBody, 0.9f);
    // 56 bytes in all: 12 of header, 8 of counts and one record of 24 + 3 * 4. The truncated cases
    // below are cut from it.
    const QByteArray good = header(kGainId, 0, 0) + bankBody;

    // The one-program form has a single count, that of the parameters, followed by the name and
    // the values.
    QByteArray hugeParams = header(kGainId, fxchunk::OneProgram, 0);
    le32(hugeParams, 0x7fffffff);
    name24(hugeParams, "x");
    QByteArray hugePrograms = header(kGainId, 0, 0);
    le32(hugePrograms, 3);
    // A record of three values takes 36 bytes, and 36 * 0x40000000 is a multiple of 2^32. A size
    // worked out in 32 bits would come out as 0 and seem to fit.
    le32(hugePrograms, 0x40000000);
    QByteArray bothHuge = header(kGainId, 0, 0); // their product overflows 64 bits
    // One record would take 24 + 4 * 0x7ffffff0 bytes, and that many records come to just under
    // 2^64, beyond what a signed 64-bit number holds.
    le32(bothHuge, 0x7ffffff0);
    le32(bothHuge, 0x7ffffff0);
    bothHuge.append(64, '\0');
    QByteArray negative = header(kGainId, 0, 0);
    le32(negative, -1);
    le32(negative, 1);

    struct Case {
        const char *what;
        QByteArray chunk;
        int result;
    } cases[] = {
        {"empty", {}, 0},
        {"eight bytes", good.left(8), 0},
        {"nine bytes", good.left(9), rc::INVALID_ARGUMENT},
        {"eleven bytes", good.left(11), rc::INVALID_ARGUMENT},
        {"another plug-in", header(vst2::fourCC('R', 'm', 'C', 'h'), 0, 0) + bankBody, rc::INVALID_ARGUMENT},
        {"last record cut", good.chopped(1), rc::INVALID_ARGUMENT},
        {"counts without data", good.left(20), rc::INVALID_ARGUMENT},
        {"parameter count beyond the data", hugeParams, rc::INVALID_ARGUMENT},
        {"program count beyond the data", hugePrograms, rc::INVALID_ARGUMENT},
        {"negative parameter count", negative, rc::INVALID_ARGUMENT},
        {"counts whose product overflows", bothHuge, rc::INVALID_ARGUMENT},
    };
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    // The slot now stands at program 1 while the headers above say program 0, so a refused state
    // that still switched the program would show in the snapshot.
    customise(*slot->Effect());
    const StateSnapshot before(*slot->Effect());
    for (const Case &c : cases) {
        EXPECT_EQ(slot->applyStateChunk(c.chunk), c.result) << c.what;
        // Checked after each case and not once at the end, so that a failure names the state that
        // did the damage.
        EXPECT_EQ(StateSnapshot(*slot->Effect()), before) << c.what;
    }
    // Shows that the cases cut from this state were refused for their damage and not for something
    // they share with it.
    ASSERT_EQ(slot->applyStateChunk(good), 0) << "the well-formed one is taken";
    EXPECT_EQ(slot->Effect()->EffGetParameter(2), 0.9f);

    // The same well-formed state is used, so the error can only come from the slot having no
    // plug-in.
    ref_ptr<FXDoc> empty(new FXDoc);
    EXPECT_EQ(empty->applyStateChunk(good), rc::NO_OBJECT);
}

TEST_F(FxState, StatesOfLargerPluginsAreCutToThisOne)
{
    // Ten values in each of five programs, for a plug-in with three of each; names longer
    // than the 23 bytes a plug-in takes.
    QByteArray chunk = header(kGainId, 0, 2);
    // The parameter count comes before the program count. Each record is then 24 + 10 * 4 = 64
    // bytes, and the reader must step over the seven surplus values: stepping by three values
    // would take the next name from the middle of the floats.
    le32(chunk, 10);
    le32(chunk, 5);
    for (int p = 0; p < 5; ++p) {
        name24(chunk, "Ein sehr langer Name " + QByteArray::number(p) + "xyz");
        for (int i = 0; i < 10; ++i)
            f32(chunk, float(p) / 8.f + float(i) / 64.f);
    }
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    ASSERT_EQ(slot->applyStateChunk(chunk), 0);
    const StateSnapshot s(*slot->Effect());
    EXPECT_EQ(s.program, 2);
    for (int p = 0; p < 3; ++p) {
        // The 25-byte name for program 0 ends in "0xyz". The 24-byte field keeps it up to "0xy",
        // and the plug-in, which needs the last byte for the terminator, up to "0x".
        EXPECT_EQ(s.names[size_t(p)], "Ein sehr langer Name " + QByteArray::number(p) + "x") << "23 bytes";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.values[size_t(p)][size_t(i)], float(p) / 8.f + float(i) / 64.f);
    }
}

TEST(FxChunkCompression, ExpandsOnlyWhatItStatesUpToTheLimit)
{
    QByteArray out;
    // Sizes around the steps in which the output grows.
    for (const int n : {1, 4095, 4096, 4097, 100000}) {
        QByteArray state(n, '\0');
        // Varied bytes make a piece that is lost or put in the wrong place visible, which a
        // constant fill would hide. The largest product, 99999 * 7919, still fits a 32-bit int.
        for (int i = 0; i < n; ++i)
            state[i] = char((i * 7919) >> 3);
        ASSERT_TRUE(fxchunk::uncompress(fxchunk::compress(state), out)) << n;
        EXPECT_EQ(out, state) << n;
    }
    const QByteArray state(5000, 'a');

    // Compressed data starts with the expanded size as a big-endian 32-bit number. The tests
    // overwrite those four bytes and leave the stream behind them intact.
    QByteArray understated = fxchunk::compress(state);
    qToBigEndian<quint32>(100, understated.data()); // a small claim for a large stream
    QByteArray overstated = fxchunk::compress(state);
    // One byte more than the stream yields: the stated size must match exactly, not merely be
    // large enough.
    qToBigEndian<quint32>(5001, overstated.data());
    QByteArray overLimit = fxchunk::compress(state);
    qToBigEndian<quint32>(quint32(fxchunk::kMaxExpandedBytes + 1), overLimit.data());
    const QByteArray cut = fxchunk::compress(state).chopped(4);
    // The literals contain zero bytes, so their lengths are given explicitly. The first is too
    // short for the size field; the second states 16 bytes but has no valid stream after it.
    for (const QByteArray &bad : {understated, overstated, overLimit, cut, QByteArray("\0\0", 2), QByteArray("\0\0\0\x10garbage", 11)}) {
        EXPECT_FALSE(fxchunk::uncompress(bad, out)) << bad.toHex().left(16).constData();
        // On the first pass out still holds the 100000 bytes of the loop above, so a failed call
        // has to clear it and not just leave it alone.
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST_F(FxState, StackFileRestoresSlotsAndPassesXmllint)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    ref_ptr<FXDoc> gain(new FXDoc("gain"));
    customise(*gain->Effect());
    // Contains characters that XML must escape, and one outside ASCII, so the name survives only
    // if writing and reading agree on both.
    gain->setName("Stimme & <Raum> \"groß\"");
    ref_ptr<FXDoc> chunk(new FXDoc("chunk"));
    chunk->Effect()->EffSetChunk("zustand", false);
    // Just one of the two slots is bypassed, so flags that were swapped or dropped on loading are
    // noticed.
    chunk->setBypass(true);
    ASSERT_EQ(stack->insertEffect(0, gain), 0);
    ASSERT_EQ(stack->insertEffect(1, chunk), 0);
    const QString path = dir.file("masterfx.xml");
    ASSERT_EQ(saveXMLtoFile(*stack, "MasterFX", path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), "");

    // The chunk text is Base64 in lines of at most 80 characters.
    const QString xml = QString::fromUtf8(rmtest::readAll(path));
    // Base64 text never contains '<', so the match runs to the closing tag, line breaks included.
    const QRegularExpression chunkElement("<chunk>([^<]*)</chunk>");
    auto it = chunkElement.globalMatch(xml);
    int chunks = 0;
    for (; it.hasNext(); ++chunks)
        for (const QString &line : it.next().captured(1).split('\n'))
            EXPECT_LE(line.size(), 80);
    // Without this count the line check would also pass if no chunk had been written at all.
    EXPECT_EQ(chunks, 2);

    ref_ptr<FXStackDoc> loaded(new FXStackDoc(0));
    ASSERT_EQ(loadXMLfromFile(*loaded, "MasterFX", path), 0);
    ASSERT_EQ(loaded->Effects().count(), 2);
    FXDoc &g = *loaded->Effects()[0];
    FXDoc &c = *loaded->Effects()[1];
    EXPECT_EQ(g.uid(), gain->uid());
    EXPECT_EQ(g.Name(), gain->Name());
    EXPECT_EQ(g.EffectName(), "gain");
    EXPECT_FALSE(g.Bypass());
    EXPECT_EQ(StateSnapshot(*g.Effect()), StateSnapshot(*gain->Effect()));
    EXPECT_TRUE(c.Bypass());
    EXPECT_EQ(c.Effect()->EffGetChunk(false), "zustand");
}

TEST_F(FxState, AMissingPluginKeepsItsStateAndTheUserIsTold)
{
    // A stack file from a machine that has a plug-in this one lacks.
    ref_ptr<FXDoc> gain(new FXDoc("gain"));
    customise(*gain->Effect());
    const QByteArray state = gain->stateChunk(false);
    const QString chunkText = base64Encode(fxchunk::compress(state), 80);
    const QString path = dir.file("cutter1fx.xml");
    rmtest::writeAll(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CutterFX>\n<uid>1:0:0:1</uid>\n"
                                          "<FX><uid>1:0:0:2</uid><Name>Fern</Name><Effect>anderswo</Effect>"
                                          "<bypass>false</bypass><chunk>%1</chunk></FX>\n</CutterFX>\n")
                               .arg(chunkText)
                               .toUtf8());
    ScriptedUserDialogs dialogs;
    // Has to be in place before the load, because the message is raised while the file is being
    // read.
    ScopedUserDialogs scoped(&dialogs);
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    // A missing plug-in is reported to the user but does not make the load fail.
    ASSERT_EQ(loadXMLfromFile(*stack, "CutterFX", path), 0);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const MessageRequest &m = dialogs.calls()[0].message;
    EXPECT_EQ(m.kind, MessageKind::Critical);
    EXPECT_EQ(m.title, "Effekt");
    EXPECT_EQ(m.text, "VST Effekt 'anderswo' kann nicht gestartet werden. Bitte prüfen Sie die Installation!");

    ASSERT_EQ(stack->Effects().count(), 1);
    FXDoc &slot = *stack->Effects()[0];
    EXPECT_FALSE(slot.Loaded());
    // The slot holds the expanded state, not the Base64 text from the file.
    EXPECT_EQ(slot.StoredChunk(), state);

    const QString again = dir.file("again.xml");
    ASSERT_EQ(saveXMLtoFile(*stack, "CutterFX", again), 0);
    const QString written = QString::fromUtf8(rmtest::readAll(again));
    // Saving must give the same text again, line breaks included, so that the file still works
    // where the plug-in exists.
    EXPECT_TRUE(written.contains("<chunk>" + chunkText + "</chunk>")) << qPrintable(written);
    EXPECT_TRUE(written.contains("<Effect>anderswo</Effect>"));
}

TEST_F(FxState, ALibraryThatNoLongerLoadsLeavesTheSlotEmptyAndTheUserIsTold)
{
    // Catalogued when it was sound, damaged since.
    const QString library = fxtest::pluginDir() + "/kaputt.so";
    // Confirms that the catalogue still lists the plug-in, so the failure below comes from loading
    // the library and not from an unknown name.
    ASSERT_FALSE(vstHost()->dllNameOf("kaputt").isEmpty());
    ASSERT_TRUE(rmtest::writeAll(library, "kein ELF"));
    const QString path = dir.file("fx.xml");
    rmtest::writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MasterFX><uid>1:0:0:1</uid>"
                           "<FX><uid>1:0:0:2</uid><Name>Weg</Name><Effect>kaputt</Effect>"
                           "<bypass>false</bypass></FX></MasterFX>\n");
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    ASSERT_EQ(loadXMLfromFile(*stack, "MasterFX", path), 0);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.text,
              "VST Effekt 'kaputt' kann nicht gestartet werden. Bitte prüfen Sie die Installation!");
    ASSERT_EQ(stack->Effects().count(), 1);
    EXPECT_FALSE(stack->Effects()[0]->Loaded());
    EXPECT_EQ(stack->Effects()[0]->Effect(), nullptr);
    // The slot keeps the name although nothing is loaded.
    EXPECT_EQ(stack->Effects()[0]->EffectName(), "kaputt");
}

TEST_F(FxState, AnUnreadableStateIsReportedWhileAProjectLoadsAndAbortsOtherwise)
{
    QByteArray bomb = fxchunk::compress(QByteArray(1000, 'z'));
    // The stream expands to 1000 bytes but now claims 0x7fffffff, so expanding it is refused.
    qToBigEndian<quint32>(0x7fffffff, bomb.data());
    const QString path = dir.file("fx.xml");
    rmtest::writeAll(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MasterFX><uid>1:0:0:1</uid>"
                                          "<FX><uid>1:0:0:2</uid><Name>Kaputt</Name><Effect>gain</Effect>"
                                          "<bypass>false</bypass><chunk>%1</chunk></FX></MasterFX>\n")
                               .arg(base64Encode(bomb, 80))
                               .toUtf8());
    {
        ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
        // Load errors are not being collected yet, so the unreadable state ends the whole load.
        EXPECT_EQ(loadXMLfromFile(*stack, "MasterFX", path), rc::INVALID_ARGUMENT);
    }
    clearLoadErrors();
    // The setting outlives the stack, as do the collected errors. It is switched off straight
    // after the load and the errors are cleared before and after, so that other tests start clean.
    setCollectLoadErrors(true);
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    EXPECT_EQ(loadXMLfromFile(*stack, "MasterFX", path), 0);
    setCollectLoadErrors(false);
    EXPECT_TRUE(loadErrors().contains("gain")) << qPrintable(loadErrors());
    clearLoadErrors();
    ASSERT_EQ(stack->Effects().count(), 1);
    EXPECT_TRUE(stack->Effects()[0]->Loaded()) << "the plug-in still loads, with its own defaults";
    EXPECT_TRUE(stack->Effects()[0]->StoredChunk().isEmpty());
}

TEST_F(FxState, PresetAndBankFilesRoundTripThroughTheSlot)
{
    ref_ptr<FXDoc> a(new FXDoc("gain")), b(new FXDoc("gain"));
    customise(*a->Effect());
    const QString fxp = dir.file("stimme.fxp"), fxb = dir.file("alle.fxb");
    // customise() left program 1 selected, so that is the one the preset file holds.
    ASSERT_TRUE(a->savePresetFile(fxp));
    ASSERT_TRUE(a->saveBankFile(fxb));
    if (rmtest::haveTool("xxd")) {
        for (const QString &f : {fxp, fxb})
            EXPECT_TRUE(rmtest::run("xxd", {"-l", "4", f}).out.contains("CcnK")) << qPrintable(f);
    }

    // One program lands in the current program and refreshes its name in the list.
    b->Effect()->EffSetProgram(2);
    ASSERT_TRUE(b->loadPresetFile(fxp));
    EXPECT_EQ(b->ProgramNames()[2], "Programm 1");
    EXPECT_EQ(StateSnapshot(*b->Effect()).values[2], StateSnapshot(*a->Effect()).values[1]);

    // A bank replaces every program and the slot announces it.
    EventLog log;
    // Attached after the preset was loaded, so the event found below belongs to the bank.
    b->attach(&log);
    ASSERT_TRUE(b->loadBankFile(fxb));
    EXPECT_TRUE(log.is<FXDocChangedEvent>());
    // The log is declared after the slots and is destroyed before them, so it must be detached
    // while it still exists.
    b->detach(&log);
    EXPECT_EQ(b->ProgramNames(), QStringList({"Programm 0", "Programm 1", "Programm 2"}));
    StateSnapshot sa(*a->Effect()), sb(*b->Effect());
    EXPECT_EQ(sa.values, sb.values);
    EXPECT_EQ(sa.names, sb.names);
}

TEST_F(FxState, PresetFilesForAnotherPluginOrVersionOrCutShortAreRefused)
{
    ref_ptr<FXDoc> gain(new FXDoc("gain")), chunk(new FXDoc("chunk"));
    const QString other = dir.file("chunk.fxp"), otherBank = dir.file("chunk.fxb");
    ASSERT_TRUE(chunk->savePresetFile(other));
    ASSERT_TRUE(chunk->saveBankFile(otherBank));
    const QString own = dir.file("gain.fxp");
    ASSERT_TRUE(gain->savePresetFile(own));
    QByteArray newer = rmtest::readAll(own);
    qToBigEndian<qint32>(1101, newer.data() + 20); // fxVersion above the plug-in's 1100
    rmtest::writeAll(dir.file("newer.fxp"), newer);
    // Two bytes less leaves the last four-byte value incomplete.
    rmtest::writeAll(dir.file("cut.fxp"), rmtest::readAll(own).chopped(2));
    QByteArray lying = rmtest::readAll(own);
    // At four bytes a value this claims 1 GiB of parameters.
    qToBigEndian<qint32>(1 << 28, lying.data() + 24); // numParams far beyond the file
    rmtest::writeAll(dir.file("lying.fxp"), lying);

    // The files hold the defaults, so the slot is changed after saving them. A file accepted by
    // mistake would then alter the snapshot.
    customise(*gain->Effect());
    const StateSnapshot before(*gain->Effect());
    // The last name was never written and stands for a file that does not exist.
    for (const char *f : {"chunk.fxp", "newer.fxp", "cut.fxp", "lying.fxp", "nirgends.fxp"})
        EXPECT_FALSE(gain->loadPresetFile(dir.file(f))) << f;
    EXPECT_FALSE(gain->loadBankFile(otherBank));
    EXPECT_EQ(StateSnapshot(*gain->Effect()), before);

    ref_ptr<FXDoc> empty(new FXDoc);
    // The file itself is well-formed and was written by a loaded slot; what is refused here is a
    // slot without a plug-in.
    EXPECT_FALSE(empty->loadPresetFile(own));
    EXPECT_FALSE(empty->savePresetFile(dir.file("leer.fxp")));
    EXPECT_FALSE(empty->saveBankFile(dir.file("leer.fxb")));
}
