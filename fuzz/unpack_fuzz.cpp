// libFuzzer target for the single-file project unpacker: archives come from mail and
// exchange folders. Every file it touches must stay inside the target directory, and an
// archive it refuses for its content must leave the target as it was.

#include "FuzzSupport.h"

#include "basic/resultcodes.h"
#include "basic/singlefile.h"

#include <QDirIterator>

namespace {

// Every file below dir with its content, by path relative to dir.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        files.insert(QDir(dir).relativeFilePath(path), info.isFile() && !info.isSymLink()
                                                           ? fuzzsupport::readBytes(path)
                                                           : QByteArray("<") + QByteArray::number(int(info.isDir())));
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    ensureApplication();
    const QString sandbox = scratchFile(QStringLiteral("sandbox"));
    QDir(sandbox).removeRecursively();
    const QString target = sandbox + QStringLiteral("/target");
    require(QDir().mkpath(target + QStringLiteral("/sub")), "target");
    const QByteArray sentinel("outside the target");
    require(writeBytes(sandbox + QStringLiteral("/x"), reinterpret_cast<const uint8_t *>(sentinel.constData()),
                       size_t(sentinel.size())),
            "sentinel");
    const QByteArray mine("<project/>");
    require(writeBytes(target + QStringLiteral("/project.xml"), reinterpret_cast<const uint8_t *>(mine.constData()),
                       size_t(mine.size())),
            "project");
    const QString archive = sandbox + QStringLiteral("/archive.wav");
    require(writeBytes(archive, data, size), "archive");

    const auto before = snapshot(sandbox);
    const int result = extractSingleFileProject(target, archive);
    const auto after = snapshot(sandbox);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const bool inTarget = it.key().startsWith(QLatin1String("target/"));
        if (!inTarget && before.value(it.key(), "<missing>") != it.value()) {
            std::fprintf(stderr, "unpacking touched %s outside the target\n", qPrintable(it.key()));
            std::abort();
        }
        // Only plain files directly in the target; its subfolder stays as it was.
        if (inTarget && it.key().count(QLatin1Char('/')) != 1 && it.key() != QLatin1String("target/sub")) {
            std::fprintf(stderr, "unpacking made %s\n", qPrintable(it.key()));
            std::abort();
        }
    }
    // An archive refused for what it holds costs the user nothing.
    if ((result == rc::INVALID_ARGUMENT || result == rc::COPY_READ) && after != before) {
        std::fprintf(stderr, "a refused archive (%d) changed the target\n", result);
        std::abort();
    }
    return 0;
}
