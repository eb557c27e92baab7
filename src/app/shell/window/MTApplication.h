#pragma once
// The program's application object: Qt's application with the signal of a newly arrived
// medium, and the three translators through which every user text passes (Qt's own, the
// support library's and the program's), switchable to another language at run time.

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTranslator>

class QFileSystemWatcher;

// Announces media and devices that appear in a device folder (on Linux /dev/disk/by-id,
// where every inserted disc, stick or card gets an entry): one signal per entry that
// appears, none for an entry that goes.
class MediaArrivalWatcher : public QObject {
    Q_OBJECT

public:
    explicit MediaArrivalWatcher(QObject *parent = nullptr);
    // Starts watching dir (entries present now count as known); false when it is missing.
    bool watch(const QString &dir);

signals:
    void mediaInserted();

private:
    void rescan();

    QFileSystemWatcher *_watcher = nullptr;
    QString _dir;
    QSet<QString> _known;
};

class MTApplication : public QApplication {
    Q_OBJECT

public:
    MTApplication(int &argc, char **argv);
    static const char *deviceFolder() { return "/dev/disk/by-id"; }

signals:
    void mediaInserted();

private:
    MediaArrivalWatcher _media;
};

// The three translators and the language they were loaded for. They are installed on
// whatever application object runs.
class LanguageTranslators {
public:
    LanguageTranslators() = default;
    ~LanguageTranslators();
    LanguageTranslators(const LanguageTranslators &) = delete;
    LanguageTranslators &operator=(const LanguageTranslators &) = delete;

    // Replaces the three translations by those of code from the program directory
    // ("qt_", "vunolib_", "language_" + code + ".qm"); Qt's own falls back to Qt's
    // translation folder. A missing or broken file leaves that layer untranslated (German).
    void setLanguage(const QString &code);
    // The same from another folder (tests).
    void setLanguage(const QString &code, const QString &dir);
    const QString &language() const { return _language; }

    // The one set the running program installed; null before.
    static LanguageTranslators *current();

protected:
    QString _language;
    QTranslator _qtTranslator;
    QTranslator _libTranslator;
    QTranslator _appTranslator;
};

template <class App>
class TranslatingApplication : public App, public LanguageTranslators {
public:
    TranslatingApplication(int &argc, char **argv) : App(argc, argv) {}
    ~TranslatingApplication() override { removeAll(); }
    using LanguageTranslators::setLanguage;

private:
    void removeAll()
    {
        App::removeTranslator(&_appTranslator);
        App::removeTranslator(&_libTranslator);
        App::removeTranslator(&_qtTranslator);
    }
};
