// The harnesses without libFuzzer: every file named (or found in a directory named) on the
// command line goes once through the same entry point, so the tests replay each case that
// fuzzing ever found. Fails when it finds no input at all.
//
// A case that once grew without bound must fail its test when the fault comes back, not
// take the machine with it: the sanitizer runtime ends the replay above a resident size
// (its shadow memory rules out an address-space limit there), and a build without it runs
// under an address-space limit of the same size.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

#include <sys/resource.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

#define RM_REPLAY_LIMIT_MB 2048
#define RM_REPLAY_TEXT(x) #x
#define RM_REPLAY_NUMBER(x) RM_REPLAY_TEXT(x)

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define RM_REPLAY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RM_REPLAY_SANITIZED 1
#endif

void limitMemory()
{
#ifndef RM_REPLAY_SANITIZED
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(RM_REPLAY_LIMIT_MB) << 20;
    setrlimit(RLIMIT_AS, &limit);
#endif
}

} // namespace

// The environment's options are read after these and may add to them. Run from CTest alone,
// a replay stops at the first undefined behaviour and passes over the third-party libraries'
// own leaks, as the test programs do.
extern "C" const char *__asan_default_options()
{
    return "hard_rss_limit_mb=" RM_REPLAY_NUMBER(RM_REPLAY_LIMIT_MB);
}
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" RM_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char **argv)
{
    limitMemory();
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                inputs << it.next();
        } else {
            inputs << arg;
        }
    }
    inputs.sort();
    for (const QString &path : inputs) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::fprintf(stderr, "%lld inputs replayed\n", static_cast<long long>(inputs.size()));
    return inputs.isEmpty() ? 1 : 0;
}
