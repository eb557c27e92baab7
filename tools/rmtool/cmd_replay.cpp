// rmtool replay PROJECTDIR OUTDIR [--rate R]: rebuilds the arrangement and the clip pool of
// a project directory as opening the project would: from "arranger.xml.log" and
// "clipboard.xml.log" where they exist (a tail cut off by a crash is ignored; a journal
// that cannot be replayed is kept aside and the saved file is loaded instead), else from
// the saved "arranger.xml" and "clipboard.xml". Writes the two documents into OUTDIR and
// prints the number of commands replayed. The project directory itself is left as
// recovery leaves it (a damaged journal renamed to "<name>.defekt").

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/command/GroupCommands.h"
#include "doc/command/JournalRecovery.h"
#include "doc/command/LoadErrors.h"
#include "doc/command/ProjectFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

QString projectFile(const QDir &dir, const QString &name)
{
    return findProjectFile(dir.path(), name);
}

// The edits of the rebuilt history, without the group markers.
int commandsIn(const CommandManager &manager)
{
    int n = 0;
    for (int i = 0; i < manager.undoCount(); ++i) {
        const Command *c = manager.undoCommand(i);
        if (!dynamic_cast<const StartGroupCommand *>(c) && !dynamic_cast<const EndGroupCommand *>(c))
            ++n;
    }
    return n;
}

struct Rebuilt {
    ref_ptr<DocumentObject> document;
    int commands = 0;
};

Rebuilt rebuild(const QDir &project, const QString &savedName, const JournalDocumentKind &kind)
{
    const QString journalName = savedName + QStringLiteral(".log");
    const QString journal = projectFile(project, journalName);
    const QString saved = projectFile(project, savedName);
    Rebuilt result;
    if (!journal.isEmpty()) {
        CommandManager manager;
        const JournalRecovery r = recoverFromJournal(manager, journal, saved, kind);
        if (r.cutTail)
            std::printf("%s: the last element was cut off and is ignored\n", qPrintable(journalName));
        if (!r.keptAside.isEmpty())
            std::printf("%s: cannot be replayed (rc=%d), kept as %s\n", qPrintable(journalName), r.replayResult,
                        qPrintable(QFileInfo(r.keptAside).fileName()));
        if (r.fromSavedFile)
            std::printf("%s: loaded from the saved file\n", qPrintable(savedName));
        if (!r.document)
            throw rmtool::Failure{QStringLiteral("%1: neither the journal nor the saved file gives a document (rc=%2)")
                                      .arg(journalName)
                                      .arg(r.replayResult)};
        result.document = r.document;
        result.commands = r.fromSavedFile ? 0 : commandsIn(manager);
        std::printf("%s: %d commands\n", qPrintable(journalName), result.commands);
        manager.clear();
        return result;
    }
    result.document = kind.create();
    if (saved.isEmpty()) {
        std::printf("%s: neither journal nor saved file, empty\n", qPrintable(savedName));
        return result;
    }
    const int r = result.document->load(saved);
    if (r != 0)
        throw rmtool::Failure{QStringLiteral("cannot load %1 (rc=%2)").arg(saved).arg(r)};
    std::printf("%s: no journal, the saved file as it is\n", qPrintable(savedName));
    return result;
}

int replay(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("replay PROJECTDIR OUTDIR [--rate R]");
    bool ok = true;
    const int rate = rmtool::takeOption(args, "--rate", "48000").toInt(&ok);
    if (!ok || rate < 8000 || rate > 384000)
        throw rmtool::Failure{"--rate must lie between 8000 and 384000"};
    rmtool::expectArgs(args, 2, usage);
    const QDir project(args.at(0));
    if (!project.exists())
        throw rmtool::Failure{"no project directory " + args.at(0)};
    const QString outDir = args.at(1);
    if (!QDir().mkpath(outDir))
        throw rmtool::Failure{"cannot create " + outDir};
    if (QFileInfo(outDir).canonicalFilePath() == project.canonicalPath())
        throw rmtool::Failure{"OUTDIR must not be the project directory: its saved files would be replaced"};

    rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(rate);
    registerClipReaders();
    // Audio paths inside the project directory are stored relative to it.
    setCurrentProjectDir(project.absolutePath() + "/");
    clearLoadErrors();
    setCollectLoadErrors(true);

    const Rebuilt arrangement = rebuild(project, QStringLiteral("arranger.xml"), arrangementJournalKind());
    const Rebuilt pool = rebuild(project, QStringLiteral("clipboard.xml"), clipboardJournalKind());

    const QString problems = loadErrors();
    setCollectLoadErrors(false);
    clearLoadErrors();
    if (!problems.isEmpty())
        std::fprintf(stderr, "%s", qPrintable(problems));

    const QDir out(outDir);
    for (const auto &[doc, name] : {std::pair{arrangement.document, QStringLiteral("arranger.xml")},
                                    std::pair{pool.document, QStringLiteral("clipboard.xml")}}) {
        const int r = doc->save(out.filePath(name));
        if (r != 0)
            throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(out.filePath(name)).arg(r)};
    }
    std::printf("replayed: %d\n", arrangement.commands + pool.commands);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("replay", "replay PROJECTDIR OUTDIR [--rate R]: rebuild arranger.xml and clipboard.xml from the "
                            "project's journals (or saved files) into OUTDIR",
                  replay);
