#pragma once
// The project: everything a user edits in one piece of work, and the directory that holds
// it. It owns the arrangement, the clip pool, the three effect stacks, the command managers
// with their journals, the clips of the two cutters, the view state of the three editors,
// the sample rate and the CD title. It observes its documents, so that every change below it
// marks the project modified and reaches the project's own observers.
//
// A project directory holds six XML files ("project.xml", "arranger.xml", "clipboard.xml",
// "masterfx.xml", "Cutter1FX.xml", "Cutter2FX.xml"), the marker " <name>.pjx", and between
// saves the journals and journal copies from which a project is restored after a crash.

#include "basic/DocumentObject.h"
#include "basic/Observer.h"
#include "doc/setup/EditorSetup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ArrangerDoc;
class ClipBoardDoc;
class ClipDoc;
class CommandManager;
class FXStackDoc;
class MTSettings;

// The new-project part of the user settings.
struct ProjectConfig {
    int sampleRate = 48000;
    int tracks = 4;
    static ProjectConfig fromSettings(const MTSettings &settings);
};

// The import of an arrangement of the older editor: the arrangement (null when nothing
// could be imported), the file's sample rate, and a result code for a failure (may be left
// untouched). Installed by the import; tests install fakes.
using ArrangementImporter = std::function<ref_ptr<ArrangerDoc>(const QString &source, int &sampleRate, int &rc)>;

class MTDoc : public DocumentObject, public Observer {
public:
    MTDoc();
    ~MTDoc() override;
    MTDoc(const MTDoc &) = delete;
    MTDoc &operator=(const MTDoc &) = delete;

    // The project file: "SampleRate", "CdrTitle", "Settings"; no "uid".
    const char *typeName() const override { return "multitrack"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;
    virtual CommandManager *ArrangerCmdMgr() const { return _mtCmdMgr.get(); }
    virtual CommandManager *ClipBoardCmdMgr() const { return _cbCmdMgr.get(); }
    virtual CommandManager *ThirdCmdMgr() const { return _fxCmdMgr.get(); }

    int notify(ObservedSubject *subject, Event *event) override;
    using ObservedSubject::notify;

    // ---- parts ----
    ref_ptr<ArrangerDoc> Arranger() const;
    ref_ptr<ClipBoardDoc> ClipBoard() const;
    ref_ptr<FXStackDoc> MasterFXStack() const;
    ref_ptr<FXStackDoc> Cutter1FXStack() const;
    ref_ptr<FXStackDoc> Cutter2FXStack() const;
    ref_ptr<ClipDoc> cutterClip(int index) const;
    void setCutterClip(int index, const ref_ptr<ClipDoc> &clip);
    const QString &ProjectDir() const { return _projectDir; }
    QString ProjectName() const;
    QString CdrTitle() const;
    void setCdrTitle(const QString &title);
    int SampleRate() const { return _sampleRate; }
    void setSampleRate(int rate) { _sampleRate = rate; }
    EditorSetup &Setup(int index) { return _setups[index]; }
    const EditorSetup &Setup(int index) const { return _setups[index]; }

    void setModified(bool modified);
    bool isModified() const;
    bool snapshotNeeded() const { return _snapshotNeeded; }

    // ---- making a project ----
    static int createProjectDir(const QString &dir);
    // Empty documents: the configured track count (8 without configuration); with takeRate
    // the configured sample rate (44100 without configuration), and the project file's other
    // values as a new project has them: no CD title, the editors' views from their start.
    void newDocument(const ProjectConfig *config, bool takeRate);
    // An arrangement of the older editor. 0; -936 for a partial arrangement (the importer
    // says -936 or reports load problems); when the importer yields nothing the project
    // gets empty documents and the importer's code (-982 when it gives none).
    int importArranger(const QString &dir, const QString &source);
    static inline ArrangementImporter importer;
    // Makes the older editor's importer the one importArranger uses.
    static void installSpooleditImporter();
    int replaceAudioFileDirs(const QString &oldPath, const QString &newPath);

    // ---- loading, saving, journals, snapshots ----
    // 0, -936 (arrangement or pool missing or unread), or the project file's code. A failed
    // load leaves empty documents and no project directory.
    int load(const QString &dir, const QString &postfix = QString(), const ProjectConfig *config = nullptr);
    int save() { return saveAs(_projectDir); }
    // Writes the six files; only when all are written are the journals closed and their
    // files deleted. A failed save leaves journals, their files and the history as they were.
    // Into the directory it was loaded from, an unread part's file is not written, and the
    // journal of a stand-in that was changed stays.
    int saveAs(const QString &dir);
    int saveSnapShot(const QString &postfix, bool force);
    int startLogging(bool append, bool arrangement, bool pool);
    void stopLogging(bool arrangement, bool pool);
    bool isLogging() const;
    void discardLogs();
    int saveProjectLog();
    int checkFXModification();
    static bool hasLogFiles(const QString &dir);
    // keep: names of journal files (as this program writes them) that stay.
    static void deleteLogFiles(const QString &dir, const QStringList &keep = QStringList());
    // Reports the audio files now open that play as silence from a placeholder (they could
    // not be opened), each with its reason, naming them under `source`: the project or the
    // file imported. A load reports them itself.
    static void reportMutedAudioFiles(const QString &source);
    // Why a file that is there could not be opened or read, in the user's words: the usual
    // reasons in German of our own (no permission, a link in a circle or into nothing, a
    // share gone away, a damaged disk), any other as the system says it.
    static QString readFailureInWords(int errnum);
    // Injection point of tests: called after each file a save writes and at each stage of
    // Save As, with the stage's name, so that a test can see the folders as a kill would
    // leave them at that moment.
    static inline std::function<void(const char *stage)> stageReached;
    static void reachStage(const char *stage)
    {
        if (stageReached)
            stageReached(stage);
    }
    // Whether the last load read a journal or a journal copy.
    bool loadedFromJournal() const { return _loadedFromJournal; }

    // ---- documents that could not be read ----
    // The arrangement (0) or the pool (1) whose file is in the project directory but could
    // not be read at the last load: no permission, a link that leads nowhere or in a circle,
    // a share gone away, a folder in its place, a file that holds no such document. The
    // project shows an empty stand-in instead. The stand-in's journal says that it stands
    // in (it is never replayed over the file once that reads again), and a save into the
    // directory leaves the file as it is, until the user chooses to replace it.
    enum Part { ArrangementPart = 0, PoolPart = 1 };
    struct UnreadFile {
        QString path;   // empty: the part was read
        QString reason; // why not, in the user's words
    };
    const UnreadFile &unreadFile(int part) const { return _unread[part]; }
    // Whether the stand-in of an unread part was changed since the load.
    bool standInChanged(int part) const { return _standInChanged[part]; }
    // The stand-in becomes the part's document: the next save writes it over the file.
    void replaceUnreadFile(int part);

    void releaseDocuments();
    void attachDocuments();
    void detachDocuments();

private:
    // The CD title and the three editor setups of a project whose file says nothing yet.
    void forgetProjectFileValues();
    void loadFXStacks(const QString &postfix, bool &journal);
    // The effect stack of a base name ("MasterFX"...) for its journal copy and snapshot.
    int loadProjectFile(const ProjectConfig *config, bool &journal);

    ref_ptr<ClipBoardDoc> _cb;
    ref_ptr<ArrangerDoc> _arranger;
    ref_ptr<ClipDoc> _cutterClips[2];
    EditorSetup _setups[3];
    std::unique_ptr<CommandManager> _cbCmdMgr;
    std::unique_ptr<CommandManager> _mtCmdMgr;
    ref_ptr<FXStackDoc> _masterFX;
    ref_ptr<FXStackDoc> _cutter1FX;
    ref_ptr<FXStackDoc> _cutter2FX;
    std::unique_ptr<CommandManager> _fxCmdMgr;
    QString _cdrTitle;
    QString _projectDir;
    bool _modified = false;
    bool _snapshotNeeded = false;
    int _sampleRate = 44100;
    bool _loadedFromJournal = false;
    UnreadFile _unread[2];
    bool _standInChanged[2] = {false, false};
};

// Reads a stack file (root "MasterFX" or "CutterFX") of a project directory: the journal
// copy base + ".xml.log" when there is one (journal is set then, and its failure is final),
// else base + ".xml". 0 on success.
int loadFXStackFile(const ref_ptr<FXStackDoc> &stack, const QString &dir, const QString &baseName, const char *root,
                    bool &journal);
