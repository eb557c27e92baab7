/*
 * Turns the command line into a StartupArgs value in one pass from left to right, and can print
 * that value or the usage text. Each option that takes a value consumes the next argument; what
 * matches no option becomes the project path. Later arguments overwrite earlier ones. The language
 * list is shared state outside the result: "-locale" adds to it, the check at the end reads it,
 * and describeStartupArgs lists it, so that list shows the additions only after parsing.
 */
#include "app/shell/start/StartupArgs.h"

#include "basic/fileutil.h"
#include "basic/pathutil.h"
#include "basic/vunoSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <charconv>
#include <cmath>

QString systemLocaleCode()
{
    return localeCodeOf(QLocale::system().name());
}

QString localeCodeOf(const QString &localeName)
{
    // "de_DE" is cut at index 2 and gives "de"; a name without an underscore, such as "C", comes
    // back whole.
    const int cut = localeName.indexOf(QLatin1Char('_'));
    return cut < 0 ? localeName : localeName.left(cut);
}

std::optional<double> parseScaleFactor(const QString &text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    double value = 0;
    const char *begin = bytes.constData();
    // std::from_chars accepts a minus but no plus, so "+1.5" is read from its second character.
    if (!bytes.isEmpty() && *begin == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, bytes.constData() + bytes.size(), value);
    // Empty text and text without a leading number fail here, as does a number too large for a
    // double, such as "1e999".
    if (ec != std::errc() || end == begin)
        return std::nullopt;
    // from_chars also reads "inf" and "nan", which are no usable factors; zero and negative
    // numbers are refused with them.
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

namespace {

// Compares the whole argument, so "-SettingsPath" is not mistaken for "-Settings" whatever the
// order of the branches.
bool is(const QString &arg, const char *name)
{
    return arg.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString absoluteSlashPath(const QString &path)
{
    // Placeholders are expanded before the slashes are turned, so backslashes that come out of an
    // expanded value are converted too. A relative path is resolved against the current directory.
    QString p = expandPathPlaceholders(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

} // namespace

StartupArgs parseStartupArgs(const QStringList &args, const QString &localeCode)
{
    StartupArgs out;
    out.localeCode = localeCode;
    const int n = int(args.size());
    for (int i = 0; i < n; ++i) {
        const QString &arg = args[i];
        // A value option in last place fails its branch for want of a value and falls through to
        // the project path at the end of the chain. "-Log" is the exception: it matches anyway and
        // leaves an empty path with logGiven set.
        const bool hasValue = i + 1 < n;
        if (is(arg, "-Log")) {
            out.logGiven = true;
            out.logPath = hasValue ? expandPathPlaceholders(args[++i]) : QString();
        } else if (arg.left(7).compare(QLatin1String("-Single"), Qt::CaseInsensitive) == 0) {
            // Only the first seven characters count, so longer arguments that begin with "-Single"
            // select this as well.
            out.single = true;
        } else if (is(arg, "-locale") && hasValue) {
            const QString value = args[++i];
            const int eq = value.indexOf(QLatin1Char('='));
            // "de=Deutsch" splits at index 2 into code "de" and name "Deutsch". A plain "de" or
            // "de=" gets the name "User".
            const QString code = eq < 0 ? value : value.left(eq);
            QString name = eq < 0 ? QString() : value.mid(eq + 1);
            if (name.isEmpty())
                name = QStringLiteral("User");
            out.localeCode = code;
            addLanguage(code, name);
        } else if (is(arg, "-Trace") && hasValue) {
            // The value is stepped over, otherwise the next round would take it for the project
            // path.
            ++i;
        } else if (is(arg, "-Settings") && hasValue) {
            out.settingsFile = absoluteSlashPath(args[++i]);
        } else if (is(arg, "-SettingsPath") && hasValue) {
            QString dir = expandPathPlaceholders(args[++i]);
            dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // The file name is appended directly below, which relies on normalizeDirPath leaving a
            // trailing slash.
            dir = normalizeDirPath(QFileInfo(dir).absoluteFilePath());
            out.settingsDir = dir;
            out.settingsFile = dir + QStringLiteral("mtsettings.pjxset");
        } else if (is(arg, "-ShowNewProjectDialog")) {
            out.newProjectDialog = 1;
        } else if (is(arg, "-HideNewProjectDialog")) {
            out.newProjectDialog = 2;
        } else if (is(arg, "-scale") && hasValue) {
            const std::optional<double> f = parseScaleFactor(args[++i]);
            // A factor of exactly 1 or an unusable one sets nothing, so scale keeps what an
            // earlier "-scale" gave it, or stays empty.
            if (f && std::abs(*f - 1.0) > 0)
                out.scale = f;
        } else if (is(arg, "--help") || is(arg, "-h")) {
            out.help = true;
        } else if (is(arg, "--dump-ui")) {
            out.dumpUi = true;
        } else if (is(arg, "--screenshot") && hasValue) {
            out.screenshotPath = args[++i];
        } else if (is(arg, "--key-tables") && hasValue) {
            out.keyTablesPath = args[++i];
        } else if (is(arg, "--quit-after-load")) {
            out.quitAfterLoad = true;
        } else if (is(arg, "--quit-after-ms") && hasValue) {
            bool ok = false;
            const int ms = args[++i].toInt(&ok);
            // Text that is no number and negative numbers become 0, because -1 is the default that
            // means no delay was given; quitsAfterLoad tests for it.
            out.quitAfterMs = ok && ms >= 0 ? ms : 0;
        } else {
            // An existing file stands for its folder. Any other path is kept even if it does not
            // exist, and so is a misspelt option, made absolute like a folder name.
            const QFileInfo info(arg);
            if (info.isFile())
                out.projectPath = info.absolutePath();
            else
                out.projectPath = QDir::cleanPath(info.absoluteFilePath());
        }
    }
    // Checked after the loop, when every "-locale" pair has been added. Entry 0 must exist for the
    // fall-back.
    if (languageIndex(out.localeCode) < 0)
        out.localeCode = languageCode(0);
    return out;
}

QString startupUsage(const QString &programName)
{
    // Option names are matched without regard to letter case; a value option as the last
    // argument is taken as a project folder.
    return QStringLiteral(
               "Usage: %1 [options] [project folder]\n"
               "Starts the editor with the project of the folder (a file names its folder); without one,\n"
               "with the working project when it holds work, else with the new-project dialog.\n"
               "\n"
               "Options:\n"
               "  -Log FILE                 write the log into FILE (%USERAPPDATA%, %COMMONAPPDATA%,\n"
               "                            %USERDOCUMENT%, %COMMONDOCUMENT% and environment variables\n"
               "                            are expanded)\n"
               "  -Single                   one editor only: a second start brings the first to the front\n"
               "  -locale CODE[=NAME]       the language of the window (\"de\", \"en\"); NAME adds it to\n"
               "                            the settings' list of languages\n"
               "  -Settings FILE            the settings file to use\n"
               "  -SettingsPath FOLDER      the settings file mtsettings.pjxset of FOLDER, made from the\n"
               "                            templates when it does not exist\n"
               "  -ShowNewProjectDialog     always ask for a new project's name and folder\n"
               "  -HideNewProjectDialog     never ask: a new project starts in the working folder\n"
               "  -scale FACTOR             the screen's scale factor (1.5 for 144 dpi)\n"
               "  -Trace VALUE              accepted, without effect\n"
               "\n"
               "For tests and scripts:\n"
               "  --dump-ui                 print the window's menus, tool bars and widgets, then quit\n"
               "  --screenshot FILE         save a picture of the window as PNG, then quit\n"
               "  --key-tables FILE         write the key bindings as HTML tables, then quit\n"
               "  --quit-after-load         quit once the project is loaded, printing its state\n"
               "  --quit-after-ms MS        quit MS milliseconds after the start (or on SIGTERM)\n"
               "  --help, -h                print this text and quit\n")
        .arg(programName);
}

// The lines keep a fixed order and are all present even when empty, so a script can compare the
// output line by line. An unset scale reads "unchanged", and a factor of 1.50 prints as "1.5".
QStringList describeStartupArgs(const StartupArgs &a)
{
    QStringList pairs;
    for (int i = 0; i < languageCount(); ++i)
        pairs << languageCode(i) + QLatin1Char('=') + languageName(i);
    // "key: value", and only "key:" where the value is empty.
    auto line = [](const char *key, const QString &value) {
        return QLatin1String(key) + QLatin1Char(':') + (value.isEmpty() ? QString() : QLatin1Char(' ') + value);
    };
    return {
        line("project", a.projectPath),
        line("single", QString::number(a.single ? 1 : 0)),
        line("locale", a.localeCode),
        line("languages", pairs.join(QLatin1Char(','))),
        line("settings", a.settingsFile),
        line("dialog", QString::number(a.newProjectDialog)),
        line("scale", a.scale ? QString::asprintf("%g", *a.scale) : QStringLiteral("unchanged")),
        line("log", a.logPath),
    };
}
