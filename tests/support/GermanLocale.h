#pragma once
// A German locale for tests of locale-independent number text. The build machines carry
// no generated locales, so the fixture compiles de_DE.UTF-8 with localedef into a private
// folder once per test program and points LOCPATH at it.

#include <QString>

namespace rmtest {

// Switches the C and C++ global locales and Qt's default locale to German for one scope,
// and back at its end. ok() is false (with error() telling why) when the locale could
// not be made; the test should then skip.
class ScopedGermanLocale {
public:
    ScopedGermanLocale();
    ~ScopedGermanLocale();
    ScopedGermanLocale(const ScopedGermanLocale &) = delete;
    ScopedGermanLocale &operator=(const ScopedGermanLocale &) = delete;

    bool ok() const { return _ok; }
    QString error() const { return _error; }

private:
    bool _ok = false;
    QString _error;
    QString _previousC;
};

} // namespace rmtest
