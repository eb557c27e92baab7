#include "GermanLocale.h"

#include "TestUtil.h"

#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <memory>
#include <stdexcept>

// glibc keeps its copy of LOCPATH until the process ends; tell LeakSanitizer so even when
// the suppression file is not passed in the environment.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}

namespace rmtest {

namespace {

constexpr const char *kName = "de_DE.UTF-8";

// Builds the locale once per process; the folder lives until the program ends.
QString prepareLocale()
{
    static QString error;
    static bool done = false;
    static std::unique_ptr<QTemporaryDir> dir;
    if (done)
        return error;
    done = true;
    if (std::setlocale(LC_ALL, kName)) { // already installed on this machine
        std::setlocale(LC_ALL, "C");
        return error;
    }
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        error = QStringLiteral("no temporary folder for the locale");
        return error;
    }
    const ProcessResult r = run(QStringLiteral("localedef"),
                                {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                 QStringLiteral("UTF-8"), dir->filePath(QString::fromLatin1(kName))});
    // localedef answers 1 for warnings while still writing a usable locale.
    if (r.exitCode != 0 && r.exitCode != 1) {
        error = QStringLiteral("localedef failed: ") + QString::fromLocal8Bit(r.err);
        return error;
    }
    setenv("LOCPATH", dir->path().toLocal8Bit().constData(), 1);
    return error;
}

} // namespace

ScopedGermanLocale::ScopedGermanLocale()
{
    _previousC = QString::fromLatin1(std::setlocale(LC_ALL, nullptr));
    _error = prepareLocale();
    if (!_error.isEmpty())
        return;
    if (!std::setlocale(LC_ALL, kName)) {
        _error = QStringLiteral("setlocale(de_DE.UTF-8) refused the generated locale");
        return;
    }
    try {
        std::locale::global(std::locale(kName));
    } catch (const std::runtime_error &e) {
        std::setlocale(LC_ALL, _previousC.toLatin1().constData());
        _error = QStringLiteral("std::locale: ") + QString::fromLocal8Bit(e.what());
        return;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    _ok = true;
}

ScopedGermanLocale::~ScopedGermanLocale()
{
    if (_ok) {
        QLocale::setDefault(QLocale::c());
        std::locale::global(std::locale::classic());
    }
    std::setlocale(LC_ALL, _previousC.toLatin1().constData());
}

} // namespace rmtest
