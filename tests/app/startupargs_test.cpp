/*
 * Checks how the command line becomes a StartupArgs value, and how a settings folder is filled
 * before first use. The parser cases share the program's global language list, which "-locale"
 * extends, so the fixture rebuilds it around each case and some cases rebuild it between parses.
 * The folder cases work on real files: a shared folder with templates and a program folder with
 * the settings template, both temporary. Expected paths are built the way the parser should
 * deliver them, absolute and with forward slashes.
 */
#include "app/project/SettingsFiles.h"
#include "app/shell/start/StartupArgs.h"
#include "basic/vunoSettings.h"

#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Each case starts from the two built-in languages, as the program does.
class StartupArgsTest : public ::testing::Test {
protected:
    // The language list is global and outlives a test, so it is emptied before the two entries are
    // added. Their order matters: "en" comes first and is therefore the fallback. TearDown runs
    // the same steps, which leaves no entry added by a "-locale" argument to later tests in the
    // process.
    void SetUp() override
    {
        clearLanguages();
        addLanguage(QStringLiteral("en"), QStringLiteral("English"));
        addLanguage(QStringLiteral("de"), QStringLiteral("Deutsch"));
    }
    void TearDown() override { SetUp(); }

    // The locale stands in for the system language, so the results do not depend on the machine
    // that runs the test.
    static StartupArgs parse(const QStringList &args, const QString &locale = QStringLiteral("de"))
    {
        return parseStartupArgs(args, locale);
    }
    // A relative argument is resolved against the current directory, so the expected value has to
    // be computed at run time.
    static QString abs(const QString &path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }
};

TEST_F(StartupArgsTest, OptionsAndProjectPaths)
{
    struct Case {
        QStringList args;
        QString project;
        bool single;
        QString locale;
        QString log;
        // 0 when neither option is given, 1 to show the new-project dialog, 2 to hide it.
        int dialog;
        bool help = false; // the options are to be printed, nothing started
    };
    // Options match without regard to case, and "-single" even as a mere prefix, as "-SINGLEx"
    // shows. Of several project paths the last one counts. A value option takes the next argument
    // whatever it looks like: after "-Log", "--help" is the log path and not a request for help.
    const Case cases[] = {
        {{}, "", false, "de", "", 0},
        {{"-Single"}, "", true, "de", "", 0},
        {{"-SINGLEx"}, "", true, "de", "", 0},
        {{"-Log", "/tmp/rm.log"}, "", false, "de", "/tmp/rm.log", 0},
        {{"-log", "/tmp/a.log", "-single"}, "", true, "de", "/tmp/a.log", 0},
        // Not exactly "-Log": a project path.
        {{"-Logx"}, abs("-Logx"), false, "de", "", 0},
        // A value option given last names the project instead.
        {{"-locale"}, abs("-locale"), false, "de", "", 0},
        {{"-Trace"}, abs("-Trace"), false, "de", "", 0},
        {{"-Settings"}, abs("-Settings"), false, "de", "", 0},
        {{"-scale"}, abs("-scale"), false, "de", "", 0},
        {{"-Trace", "5", "/data/Projekt A"}, "/data/Projekt A", false, "de", "", 0},
        {{"/p/one", "/p/two"}, "/p/two", false, "de", "", 0},
        {{"rel/Sendung Ä"}, abs("rel/Sendung Ä"), false, "de", "", 0},
        {{"-ShowNewProjectDialog"}, "", false, "de", "", 1},
        {{"-hidenewprojectdialog"}, "", false, "de", "", 2},
        {{"-locale", "en"}, "", false, "en", "", 0},
        // Asked for the options: no project folder of that name.
        {{"--help"}, "", false, "de", "", 0, true},
        {{"-h"}, "", false, "de", "", 0, true},
        {{"/p/one", "--HELP"}, "/p/one", false, "de", "", 0, true},
        {{"-Log", "--help"}, "", false, "de", "--help", 0, false},
    };
    for (const Case &c : cases) {
        // A row with "-locale" adds its pair to the global list, which would otherwise carry over
        // into the following rows.
        SetUp();
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const StartupArgs a = parse(c.args);
        EXPECT_EQ(a.projectPath, c.project);
        EXPECT_EQ(a.single, c.single);
        EXPECT_EQ(a.localeCode, c.locale);
        EXPECT_EQ(a.logPath, c.log);
        EXPECT_EQ(a.newProjectDialog, c.dialog);
        EXPECT_EQ(a.help, c.help);
    }
}

// Unlike the other value options, a trailing "-Log" does not turn into a project path. logGiven
// tells this case apart from a command line without the option, as logPath is empty in both.
TEST_F(StartupArgsTest, LogGivenLastMeansNoLog)
{
    const StartupArgs a = parse({"-Log"});
    EXPECT_TRUE(a.logGiven);
    EXPECT_TRUE(a.logPath.isEmpty());
    EXPECT_TRUE(a.projectPath.isEmpty());
}

TEST_F(StartupArgsTest, FileArgumentOpensItsDirectory)
{
    rmtest::TempDir dir;
    const QString project = dir.file("Sendung mit Ümlaut");
    ASSERT_TRUE(QDir().mkpath(project));
    // The file has to exist on disk, and its name begins with a blank, which must not upset the
    // lookup of its folder.
    const QString marker = project + "/ Sendung mit Ümlaut.pjx";
    ASSERT_TRUE(rmtest::writeAll(marker, "m"));
    EXPECT_EQ(parse({marker}).projectPath, QFileInfo(project).absoluteFilePath());
    EXPECT_EQ(parse({project}).projectPath, QFileInfo(project).absoluteFilePath());
}

TEST_F(StartupArgsTest, SettingsFileBecomesAbsoluteWithSlashes)
{
    const StartupArgs a = parse({"-Settings", "a\\b.pjxset"});
    EXPECT_EQ(a.settingsFile, abs("a/b.pjxset"));
    EXPECT_TRUE(a.settingsFile.startsWith('/'));
    EXPECT_FALSE(a.settingsFile.contains('\\'));

    // The folder gets a closing slash and the settings file is named inside it: "/srv/rm\team"
    // becomes "/srv/rm/team/", then "/srv/rm/team/mtsettings.pjxset".
    const StartupArgs p = parse({"-SettingsPath", "/srv/rm\\team"});
    EXPECT_EQ(p.settingsDir, QStringLiteral("/srv/rm/team/"));
    EXPECT_EQ(p.settingsFile, QStringLiteral("/srv/rm/team/mtsettings.pjxset"));
}

TEST_F(StartupArgsTest, LocaleAppendsItsPairAndFallsBackOnlyWhenUnlisted)
{
    // "de" is listed already, yet the pair is appended as a third entry at index 2 and does not
    // replace "Deutsch". The code given here also wins over the system's "fr".
    StartupArgs a = parse({"-locale", "de=Deutsch2"}, "fr");
    EXPECT_EQ(a.localeCode, "de");
    EXPECT_EQ(languageCount(), 3);
    EXPECT_EQ(languageName(2), "Deutsch2");

    SetUp();
    a = parse({"-locale", "xx"}, "de");
    EXPECT_EQ(a.localeCode, "xx") << "the pair (xx, User) is listed, so it is kept";
    EXPECT_EQ(languageName(languageIndex("xx")), "User");

    SetUp();
    // An empty name after the equals sign is treated like a missing one.
    a = parse({"-locale", "pt="}, "de");
    EXPECT_EQ(languageName(languageIndex("pt")), "User");

    SetUp();
    EXPECT_EQ(parse({}, "fr").localeCode, "en") << "an unlisted system language falls back to the first entry";
    // The list is not rebuilt here, which is harmless because the parse before it had no
    // "-locale". The output therefore holds exactly three pairs, in the order they were added.
    const QStringList lines = describeStartupArgs(parse({"-locale", "de=Deutsch2"}, "fr"));
    EXPECT_TRUE(lines.contains("languages: en=English,de=Deutsch,de=Deutsch2")) << qPrintable(lines.join('\n'));
}

TEST_F(StartupArgsTest, ScaleTakesOnlyFiniteFactorsAboveZero)
{
    struct Case {
        const char *value;
        // 0 can serve as the marker because a factor of zero is itself refused.
        double expected; // 0: unchanged
    };
    // "1" leaves the scale unset just like the refused values. "1e400" is a well-formed number but
    // lies beyond the range of a double, so it is no finite factor.
    const Case cases[] = {{"1.5", 1.5}, {"2", 2.0}, {"0.75", 0.75}, {"1", 0},    {"0", 0},   {"-2", 0},
                          {"nan", 0},   {"inf", 0}, {"-inf", 0},    {"abc", 0}, {"", 0},    {"1e400", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const StartupArgs a = parse({"-scale", c.value, "/p"});
        EXPECT_EQ(a.projectPath, "/p") << "the value is consumed either way";
        if (c.expected == 0) {
            EXPECT_FALSE(a.scale.has_value());
        } else {
            ASSERT_TRUE(a.scale.has_value());
            EXPECT_DOUBLE_EQ(*a.scale, c.expected);
        }
    }
}

TEST_F(StartupArgsTest, ProgramOptionsAreNoProjectPaths)
{
    StartupArgs a = parse({"--dump-ui", "--screenshot", "/tmp/w.png"});
    EXPECT_TRUE(a.projectPath.isEmpty());
    EXPECT_TRUE(a.dumpUi);
    EXPECT_EQ(a.screenshotPath, "/tmp/w.png");
    EXPECT_TRUE(a.quitsAfterLoad());
    // A given delay takes precedence over the immediate end that "--dump-ui" alone would bring,
    // leaving the program running for those 300 ms.
    a = parse({"--dump-ui", "--quit-after-ms", "300"});
    EXPECT_FALSE(a.quitsAfterLoad());
    EXPECT_EQ(a.quitAfterMs, 300);
    EXPECT_TRUE(parse({"--quit-after-load"}).quitsAfterLoad());
    EXPECT_FALSE(parse({}).quitsAfterLoad());
    // The key tables of the user's guide: written, then the program ends.
    a = parse({"--key-tables", "/tmp/keys.html"});
    EXPECT_TRUE(a.projectPath.isEmpty());
    EXPECT_EQ(a.keyTablesPath, "/tmp/keys.html");
    EXPECT_TRUE(a.quitsAfterLoad());
}

TEST_F(StartupArgsTest, TheSystemLocalesLanguageOrEnglish)
{
    // The locale names LANG=C, de_DE.UTF-8, en_GB.UTF-8 and fr_FR give the program.
    const struct {
        QString localeName;
        const char *code;
    } cases[] = {{QLocale::c().name(), "en"},
                 {QLocale(QLocale::German, QLocale::Germany).name(), "de"},
                 {QLocale(QLocale::English, QLocale::UnitedKingdom).name(), "en"},
                 {QLocale(QLocale::French, QLocale::France).name(), "en"}};
    // The two steps are checked as a pair: the locale name is reduced to a code, then the parser
    // settles on a listed language. French is not in the list and so ends at "en".
    for (const auto &c : cases)
        EXPECT_EQ(parse({}, localeCodeOf(c.localeName)).localeCode, c.code) << c.localeName.toStdString();
}

// ---- "-SettingsPath" preparation ------------------------------------------------------

class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(shared()));
        // Five template kinds and one foreign file, which must stay behind when the folder is
        // copied. Each file holds its own name as content.
        for (const char *name : {"Standard.fade", "Kurz.xfade", "a.cfade", "Ducking.duck", "Hell.colors", "other.txt"})
            ASSERT_TRUE(rmtest::writeAll(shared() + "/" + name, name));
        // The settings template lies in the program folder, apart from the shared templates, so
        // preparing a folder has to draw on two sources.
        ASSERT_TRUE(rmtest::writeAll(programDir.file("mtsettings.template"), "<?xml version=\"1.0\"?>\n<MTSettings/>\n"));
    }
    QString shared() const { return root.file("share/reelMonarch"); }
    rmtest::TempDir root;
    rmtest::TempDir programDir;
};

TEST_F(SettingsFolder, NewFolderGetsTemplatesAndSettingsFile)
{
    // The folder does not exist yet, and its name ends in a slash because file names are appended
    // to it directly below.
    const QString dir = root.file("Neue Einstellungen Ü/") ;
    EXPECT_TRUE(prepareSettingsDirectory(dir, shared(), programDir.path()));
    QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"Ducking.duck", "Hell.colors", "Kurz.xfade", "Standard.fade", "a.cfade",
                                  "mtsettings.pjxset"}));
    EXPECT_EQ(rmtest::readAll(dir + "mtsettings.pjxset"), rmtest::readAll(programDir.file("mtsettings.template")));
    // A folder that has its settings file already is left alone.
    ASSERT_TRUE(QFile::remove(dir + "Hell.colors"));
    // The settings file alone decides: with it present the call returns false and does not bring
    // back the deleted template.
    EXPECT_FALSE(prepareSettingsDirectory(dir, shared(), programDir.path()));
    EXPECT_FALSE(QFileInfo::exists(dir + "Hell.colors"));
}

TEST_F(SettingsFolder, SharedFolderItselfGetsNothing)
{
    EXPECT_FALSE(prepareSettingsDirectory(shared() + "/", shared(), programDir.path()));
    // The same folder spelt differently, so comparing the two paths as plain text would not
    // recognise it.
    EXPECT_FALSE(prepareSettingsDirectory(shared() + "/../reelMonarch", shared(), programDir.path()));
    EXPECT_FALSE(QFileInfo::exists(shared() + "/mtsettings.pjxset"));
}

TEST_F(SettingsFolder, UnwritableFolderIsIgnored)
{
    // /proc takes no new folders, not even from root.
    const QString dir = QStringLiteral("/proc/reelMonarch-settings/");
    // The result is left unchecked; what counts is that the call returns and no settings file
    // appears.
    prepareSettingsDirectory(dir, shared(), programDir.path());
    EXPECT_FALSE(QFileInfo::exists(dir + "mtsettings.pjxset"));
}

TEST_F(SettingsFolder, CopyingTemplatesStopsOrGoesOnAsTold)
{
    const QString target = root.file("copy");
    // The target folder is missing at first and is created by the copy.
    EXPECT_TRUE(copySettingsFiles(shared(), target, false, nullptr));
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 5) << "only the template kinds";
    EXPECT_FALSE(copySettingsFiles(shared(), "/proc/no/such/folder", false, nullptr));
}

} // namespace
