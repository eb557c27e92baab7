#include "doc/command/JournalRecovery.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/LoadErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The texts of this file, in the translation context "doc" (lupdate reads the qualified calls).
struct JournalRecoveryText {
    Q_DECLARE_TR_FUNCTIONS(doc)
};

QString nativeName(const QString &path) { return QDir::toNativeSeparators(path); }

// What went wrong, in the user's words; the code itself goes to the log only.
QString replayFailureText(int r)
{
    switch (r) {
    case rc::FILE_OPEN:
        return JournalRecoveryText::tr("Das Journal kann nicht gelesen werden.");
    case rc::XML_SYNTAX:
        return JournalRecoveryText::tr("Das Journal ist beschädigt.");
    case rc::LOAD_ABORTED:
        return JournalRecoveryText::tr("Das Journal enthält ein zweites Dokument.");
    case rc::JOURNAL_UNKNOWN_COMMAND:
        return JournalRecoveryText::tr("Das Journal enthält einen unbekannten Befehl.");
    case rc::JOURNAL_SEQUENCE:
        return JournalRecoveryText::tr("Die Folge von Rückgängig, Wiederherstellen und Befehlsgruppen im Journal ist widersprüchlich.");
    case rc::UID_UNRESOLVED:
        return JournalRecoveryText::tr("Ein Befehl im Journal bezieht sich auf ein Objekt, das es nicht gibt.");
    default:
        return JournalRecoveryText::tr("Ein Befehl aus dem Journal ließ sich nicht erneut ausführen.");
    }
}

} // namespace

QString keptAsideName(const QString &journal)
{
    const QString base = journal + QStringLiteral(".defekt");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

bool journalHoldsNothing(const QString &journal)
{
    QFile file(journal);
    constexpr qint64 kDeclarationAtMost = 256;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kDeclarationAtMost)
        return false;
    const QByteArray text = file.readAll().trimmed();
    if (text.isEmpty())
        return true;
    // A declaration, whole or cut, and nothing behind it.
    if (!text.startsWith("<?"))
        return false;
    const qsizetype end = text.indexOf("?>");
    return end < 0 || text.mid(end + 2).trimmed().isEmpty();
}

JournalRecovery recoverFromJournal(CommandManager &manager, const QString &journal, const QString &savedFile,
                                   const JournalDocumentKind &kind)
{
    JournalRecovery result;
    if (journalHoldsNothing(journal) && !savedFile.isEmpty() && QFileInfo::exists(savedFile)) {
        // A journal ended before its document was written holds no step: the saved file is
        // the project as the user left it. Nothing to tell and nothing to keep aside; the
        // next journal started replaces the empty one.
        ref_ptr<DocumentObject> saved = kind.create();
        const int loaded = saved->load(savedFile);
        if (loaded == 0) {
            logMessage("recoverFromJournal: %s is empty; %s is loaded", qPrintable(journal), qPrintable(savedFile));
            manager.clear();
            result.document = saved;
            result.fromSavedFile = true;
            return result;
        }
    }
    ReplayContext context;
    int r = 0;
    ref_ptr<DocumentObject> replayed = manager.replayDocument(journal, kind, &r, &context);
    result.replayResult = r;
    result.cutTail = context.cutTail;
    if (!context.standInFor.isEmpty()) {
        // The journal began on a stand-in for a file that could not be read. The file is
        // the user's document: once it reads again, no stand-in passes for it.
        ref_ptr<DocumentObject> saved;
        if (!savedFile.isEmpty() && QFileInfo::exists(savedFile)) {
            saved = kind.create();
            if (saved->load(savedFile) != 0)
                saved = nullptr;
        }
        if (!saved) {
            result.standIn = true;
            if (r == 0) {
                result.document = replayed;
                return result;
            }
            // A damaged stand-in's journal is handled as any damaged journal below.
        } else {
            const bool steps = manager.undoCount() > 0 || r != 0;
            manager.clear();
            result.document = saved;
            result.fromSavedFile = true;
            result.replayResult = 0;
            if (!steps) {
                logMessage("recoverFromJournal: %s stood in for %s and holds no step; the file reads again",
                           qPrintable(journal), qPrintable(savedFile));
                QFile::remove(journal);
                return result;
            }
            QString aside = keptAsideName(journal);
            if (!QFile::rename(journal, aside) && !QFile::copy(journal, aside))
                aside.clear();
            result.keptAside = aside;
            logMessage("recoverFromJournal: %s stood in for %s, which reads again; kept as %s", qPrintable(journal),
                       qPrintable(savedFile), aside.isEmpty() ? "(nothing)" : qPrintable(aside));
            appendLoadError(
                fillPlaceholders(
                    aside.isEmpty()
                        ? JournalRecoveryText::tr("Das Journal \"%0\" wurde geführt, als \"%1\" nicht gelesen werden "
                                                  "konnte. Die Datei ist wieder lesbar und wurde geladen; das Journal "
                                                  "wurde nicht angewendet.")
                        : JournalRecoveryText::tr("Das Journal \"%0\" wurde geführt, als \"%1\" nicht gelesen werden "
                                                  "konnte. Die Datei ist wieder lesbar und wurde geladen; das Journal "
                                                  "wurde nicht angewendet und als \"%2\" aufbewahrt."),
                    {nativeName(journal), nativeName(savedFile), nativeName(aside)})
                + QLatin1Char('\n'));
            return result;
        }
    }
    if (r == 0) {
        result.document = replayed;
        return result;
    }

    // The damaged journal stays on disk under another name, so the next journal of the
    // project cannot overwrite it and nothing in it is lost.
    QString aside = keptAsideName(journal);
    if (!QFile::rename(journal, aside)) {
        if (!QFile::copy(journal, aside))
            aside.clear();
    }
    result.keptAside = aside;
    logMessage("recoverFromJournal: %s could not be replayed (rc=%d); kept as %s", qPrintable(journal), r,
               aside.isEmpty() ? "(nothing: neither rename nor copy worked)" : qPrintable(aside));

    // One pass over the placeholders: a path may itself hold "%1".
    QString message = fillPlaceholders(
        aside.isEmpty()
            ? JournalRecoveryText::tr("Das Journal \"%0\" konnte nicht wiederhergestellt werden. %1")
            : JournalRecoveryText::tr("Das Journal \"%0\" konnte nicht wiederhergestellt werden. %1 Es wurde als \"%2\" aufbewahrt."),
        {nativeName(journal), replayFailureText(r), nativeName(aside)});

    if (!savedFile.isEmpty() && QFileInfo::exists(savedFile)) {
        ref_ptr<DocumentObject> saved = kind.create();
        const int loaded = saved->load(savedFile);
        if (loaded == 0) {
            // The history belonged to the partial document, which is dropped.
            manager.clear();
            result.document = saved;
            result.fromSavedFile = true;
            appendLoadError(message + QLatin1Char(' ')
                            + fillPlaceholders(JournalRecoveryText::tr("Die zuletzt gespeicherte Fassung \"%0\" wurde geladen."), {nativeName(savedFile)})
                            + QLatin1Char('\n'));
            return result;
        }
        logMessage("recoverFromJournal: the saved file %s cannot be loaded either (rc=%d)", qPrintable(savedFile),
                   loaded);
        message += QLatin1Char(' ')
            + fillPlaceholders(JournalRecoveryText::tr("Die gespeicherte Fassung \"%0\" ist ebenfalls nicht lesbar."),
                               {nativeName(savedFile)});
    }
    result.document = context.document;
    if (result.document)
        message += QLatin1Char(' ') + JournalRecoveryText::tr("Es wurden die Änderungen bis zur beschädigten Stelle übernommen.");
    appendLoadError(message + QLatin1Char('\n'));
    return result;
}
