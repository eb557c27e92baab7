// rmtool fx-menu and the effect window's program and preset rules in rmtool fx, end to end.

#include "VST/VstTestUtil.h"

#include <QRegularExpression>

namespace {

// Runs rmtool as a separate process, with its plug-ins, configuration and output files all kept in
// one temporary directory per test.
class RmtoolFxRack : public ::testing::Test {
protected:
    // The variables are set before the first run, because a child process takes over the
    // environment at its start.
    void SetUp() override
    {
        // The catalogue cache lives here, never in the user's configuration.
        qputenv("XDG_CONFIG_HOME", dir.file("config").toUtf8());
        qputenv("VST_PATH", dir.file("plugins").toUtf8());
    }
    rmtest::ProcessResult rmtool(const QStringList &args) { return rmtest::run(rmtest::rmtool(), args); }
    // Makes 0.2 seconds of a stereo 440 Hz tone. The test has to check for sox before calling
    // this; a failing run is recorded, but the path is returned all the same.
    QString sine()
    {
        const QString path = dir.file("sine.wav");
        const auto r = rmtest::run("sox", {"-n", "-r", "44100", "-c", "2", path, "synth", "0.2", "sine", "440"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return path;
    }
    rmtest::TempDir dir;
};

} // namespace

TEST_F(RmtoolFxRack, TheChooserListsTheScannedStereoEffectsInOrder)
{
    const QString plugins = dir.file("plugins");
    for (const char *v : {"gain", "chunk", "echo"})
        vsttest::install(v, plugins, QString(v) + ".so");
    vsttest::install("latency", plugins, "Dynamik/latency.so");
    // The numbers are padded to two digits, v01 to v30, so that sorting by text gives the same
    // order as counting.
    for (int i = 1; i <= 30; ++i)
        vsttest::install("gain", plugins, QStringLiteral("Viele/v%1.so").arg(i, 2, 10, QLatin1Char('0')));
    // A library without the entry point, and a file that is no library, are never offered.
    ASSERT_TRUE(QFile::copy(rmtest::binDir() + "/cdafile.so", plugins + "/ohneeinsprung.so"));
    ASSERT_TRUE(rmtest::writeAll(plugins + "/kaputt.so", QByteArray("kein ELF")));

    const auto scan = rmtool({"vst-scan", plugins});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
    QStringList expected;
    for (const QByteArray &line : scan.out.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        // Short lines, such as the empty piece after the last newline, are skipped first, which
        // keeps the fields read after that within range.
        if (f.size() < 5 || f[2].toInt() != 2 || (f[3].toInt() & 0x100))
            continue;
        // Folder and name are joined into one key, so the expected order is that of the whole path
        // and not of the bare name.
        expected << QString::fromUtf8(f[1] + f[0]);
    }
    expected.sort();
    // Three plug-ins at the top, one in Dynamik and 30 in Viele make 34.
    ASSERT_EQ(expected.size(), 34);

    const auto menu = rmtool({"fx-menu", plugins});
    ASSERT_EQ(menu.exitCode, 0) << menu.err.constData();
    QStringList lines = QString::fromUtf8(menu.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The last line is a timing and would break the parsing below, so it is checked and removed.
    EXPECT_TRUE(lines.last().startsWith("seconds: "));
    lines.removeLast();
    EXPECT_EQ(lines.first(), "item: 0\t0\tkein Effekt");

    // Leaves in menu order, with their submenu path; ids counting from 100
    QStringList shown;
    // Used as a stack: a menu line pushes its title, and a line of smaller depth cuts the stack
    // back.
    QStringList titles; // the submenus above the current line
    int id = 100;
    std::map<QString, int> perLevel;
    // A leaf's name is its submenu path without the group titles.
    auto name = [&](const QString &leaf) {
        QString n;
        for (const QString &t : titles)
            if (!t.endsWith(" ..."))
                n += t;
        return n + leaf;
    };
    for (const QString &line : lines.mid(1)) {
        const QStringList f = line.split('\t');
        // "item: " and "menu: " are both six characters long, so the depth starts at index 6 for
        // either kind.
        const int depth = f[0].mid(6).toInt();
        // A line can lie at most one level below its predecessor, and only if that was a menu
        // line.
        ASSERT_LE(depth, titles.size()) << qPrintable(line);
        titles = titles.mid(0, depth);
        // Counted after the cut and before a new title is pushed, so a submenu counts as one entry
        // of the level that contains it.
        ++perLevel[titles.join('|')];
        if (line.startsWith("menu: ")) {
            titles << f[1];
        } else {
            ASSERT_TRUE(line.startsWith("item: ")) << qPrintable(line);
            // The ids must run on without a gap through all submenus, because a choice is made by
            // its position.
            EXPECT_EQ(f[1].toInt(), id++) << qPrintable(line);
            shown << name(f[2]);
        }
    }
    EXPECT_EQ(shown, expected);
    for (const auto &[level, count] : perLevel)
        EXPECT_LE(count, 21) << qPrintable(level);
    // The 30 entries split by the rule k = 29, (int)sqrt(29) = 5, 29 / 5 = 5, so the groups start
    // at v01, v06 and so on up to v26.
    EXPECT_TRUE(lines.contains("menu: 1\tv01 ...")) << menu.out.constData();
    EXPECT_TRUE(lines.contains("menu: 1\tv26 ...")) << menu.out.constData();
    EXPECT_FALSE(menu.out.contains("kaputt"));
    EXPECT_FALSE(menu.out.contains("ohneeinsprung"));
}

TEST_F(RmtoolFxRack, ProgramNamesAreCutAndPresetsRoundTrip)
{
    // The input file is made with sox, so without it the test is skipped rather than failed.
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    vsttest::install("chunk", dir.file("plugins"), "chunk.so");
    const QString in = sine();
    struct Case {
        QString typed;
        QByteArray printed;
    } cases[] = {
        {QString(40, 'n'), QByteArray(23, 'n')},
        {QString::fromUtf8("ÄÖÜäöüßÄÖÜäöü"), QString::fromUtf8("ÄÖÜäöüßÄÖÜä").toUtf8()},
        {"Kurz", "Kurz"},
    };
    // Each run overwrites the preset and the bank, so the files read after the loop come from the
    // last case, "Kurz".
    for (const Case &c : cases) {
        const auto r = rmtool({"fx", in, dir.file("out.wav"), "--plugin", "chunk", "--program-name", c.typed,
                               "--save-preset", dir.file("p.fxp"), "--save-bank", dir.file("b.fxb")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(rmtest::lineValue(r.out, "program-name"), c.printed);
    }
    const QByteArray preset = rmtest::readAll(dir.file("p.fxp"));
    ASSERT_GE(preset.size(), 12);
    EXPECT_EQ(preset.left(4), "CcnK");
    EXPECT_EQ(preset.mid(8, 4), "FPCh");
    EXPECT_EQ(rmtest::readAll(dir.file("b.fxb")).mid(8, 4), "FBCh");

    // Reloaded, the preset gives the same program name
    const auto again = rmtool({"fx", in, dir.file("out.wav"), "--plugin", "chunk", "--preset", dir.file("p.fxp"),
                               "--save-preset", dir.file("r.fxp")});
    ASSERT_EQ(again.exitCode, 0) << again.err.constData();
    // Comparing all bytes covers the program name together with the stored state.
    EXPECT_EQ(rmtest::readAll(dir.file("r.fxp")), preset) << "the reloaded preset saves as it was";
}
