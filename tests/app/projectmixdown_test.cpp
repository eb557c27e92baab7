// The editor's mixdowns as its menus and keys reach them, on the program's own controllers
// and merge tools over WAV files made by sox: the File menu's two project exports render
// the whole production into a file the user names and into the folder of the database,
// which a stand-in DIGAS program is told of; the box's four selection exports run on the
// arranger's time selection.

#include "ControllerFixture.h"
#include "DatabasePeer.h"

#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "box/ClipBoardControl.h"
#include "box/MTBoxControl.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QAction>
#include <QProcess>
#include <QRegularExpression>

namespace {

constexpr int kRate = 48000;

// sox's "Maximum amplitude" of the difference of two files.
double peakDifference(const QString &a, const QString &b)
{
    const auto r = rmtest::run("sox", {"-m", "-v", "1", a, "-v", "-1", b, "-n", "stat"});
    const auto m = QRegularExpression("Maximum amplitude:\\s*([-0-9.e]+)").match(QString::fromUtf8(r.err));
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

QString soxi(const char *flag, const QString &path)
{
    return QString::fromUtf8(rmtest::run("soxi", {flag, path}).out).trimmed();
}

class ProjectMixdown : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
            GTEST_SKIP() << "sox is missing";
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        database = std::make_unique<rmtest::DatabasePeer>(home);
        setControllerSetFactory({});
        settings([this](MTSettings &s) {
            rmtest::DatabasePeer::configure(s);
            s.ExportDir = home.file("Export");
            s.exportMarker = false;
        });
    }
    void TearDown() override
    {
        mt.reset();
        database.reset();
        ControllerFixture::TearDown();
    }

    QString sox(const QString &name, const QStringList &chain)
    {
        const QString p = home.file(name);
        const auto r = rmtest::run("sox", QStringList{"-n", "-r", "48000", "-b", "16", "-c", "2", p} + chain);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }

    void startDatabase() { ASSERT_TRUE(database->start(120)); }
    QStringList databaseLog() const { return database->log(); }

    // A saved project "Beitrag 1" of two tracks: speech on the first at 0, music on the
    // second from 1 s, each brought in through the pool as the user's import does.
    void makeProject()
    {
        speech = sox("Sprache.wav", {"synth", "4", "sine", "300", "sine", "500", "vol", "0.3"});
        music = sox("Musik.wav", {"synth", "5", "sine", "440", "sine", "660", "vol", "0.3"});
        make();
        mt->resize(1400, 900);
        mt->show();
        settle();
        ASSERT_EQ(mt->createNew(home.file("Beitrag 1"), ProjectConfig{kRate, 2}), 0);
        auto *pool = dynamic_cast<MTClipBoardControl *>(mt->ClipBoardControl());
        arranger = mt->MTCtrl()->arrangerControl();
        ASSERT_TRUE(pool && arranger);
        const std::pair<QString, int> placed[] = {{speech, 0}, {music, kRate}};
        for (int t = 0; t < 2; ++t) {
            ref_ptr<ClipDoc> clip;
            ASSERT_EQ(pool->addClipFromFile(placed[t].first, QFileInfo(placed[t].first).baseName(), false, &clip, false),
                      0);
            ASSERT_EQ(arranger->insertClip(clip, t, placed[t].second), 0);
        }
        ASSERT_EQ(arranger->contentLength(), 6 * kRate);
        // The reference: both sources added sample by sample, the music a second later.
        reference = home.file("Referenz.wav");
        const QString late = home.file("spaet.wav");
        ASSERT_EQ(rmtest::run("sox", {music, late, "pad", "1"}).exitCode, 0);
        ASSERT_EQ(rmtest::run("sox", {"-m", "-v", "1", speech, "-v", "1", late, reference}).exitCode, 0);
    }
    QAction *boxAction(const char *text) { return mt->MTCtrl()->boxAction(QString::fromUtf8(text)); }
    QStringList wavsIn(const QString &dir) const { return QDir(dir).entryList({"*.wav"}, QDir::Files, QDir::Name); }

    std::unique_ptr<rmtest::DatabasePeer> database;
    MTArrangerControl *arranger = nullptr;
    QString speech, music, reference;
};

TEST_F(ProjectMixdown, TheFileMenusExportsWriteTheWholeProduction)
{
    startDatabase();
    makeProject();
    ASSERT_TRUE(mt->dbAvailable());
    ASSERT_TRUE(mt->mixdown2DBAction->isEnabled());

    // "Projekt als Audiodatei exportieren": the user names the file, which then holds the
    // mix of both tracks over the whole content.
    const QString out = home.file("Beitrag 1 fertig.wav");
    dialogs.answerTakeSave(out, -1, {0, false, false, {}});
    mt->mixdown2FileAction->trigger();
    settle();
    ASSERT_TRUE(QFileInfo::exists(out)) << "the file export wrote nothing";
    EXPECT_EQ(soxi("-s", out), QString::number(6 * kRate));
    EXPECT_EQ(soxi("-c", out), "2");
    const double diff = peakDifference(out, reference);
    EXPECT_GE(diff, 0.0);
    EXPECT_LE(diff, 1.5 / 32768.0) << "within one 16-bit step of sox's mix";

    // "Projekt als Audiodatei in Datenbank exportieren": rendered into the database's
    // folder and registered under the project directory's name.
    mt->mixdown2DBAction->trigger();
    settle();
    const QStringList exported = wavsIn(home.file("DB"));
    ASSERT_EQ(exported.size(), 1) << "the database export wrote nothing";
    const QString dbFile = home.file("DB/" + exported[0]);
    EXPECT_EQ(soxi("-s", dbFile), QString::number(6 * kRate));
    EXPECT_LE(peakDifference(dbFile, reference), 1.5 / 32768.0);
    bool registered = false;
    for (const QString &line : databaseLog())
        registered = registered
                     || (line.startsWith("poke\tSoundfile\tCreateSection\t") && line.contains("[TITLE]Beitrag 1[")
                         && line.contains(exported[0]));
    EXPECT_TRUE(registered) << qPrintable(databaseLog().join('\n'));
}

TEST_F(ProjectMixdown, WithoutContentNeitherExportRendersAnything)
{
    startDatabase();
    make();
    ASSERT_EQ(mt->createNew(home.file("Leer"), ProjectConfig{kRate, 2}), 0);
    MTArrangerControl *control = mt->MTCtrl()->arrangerControl();
    EXPECT_EQ(control->merge2FileProject(), rc::NO_OBJECT);
    EXPECT_EQ(control->merge2DBProject(), rc::NO_OBJECT);
    mt->mixdown2FileAction->trigger();
    mt->mixdown2DBAction->trigger();
    settle();
    EXPECT_TRUE(dialogs.calls().empty()) << "nothing is asked for an empty arrangement";
    EXPECT_TRUE(wavsIn(home.file("DB")).isEmpty());
    // Unbound, the arranger has no production at all.
    control->setDoc(nullptr);
    EXPECT_EQ(control->merge2FileProject(), rc::NO_OBJECT);
    EXPECT_EQ(control->merge2DBProject(), rc::NO_OBJECT);
}

// The box's selection exports on a time selection of 1.5 s from 0.5 s, each through its
// action (the keys Ctrl+Shift+V, C, B and F) with the arranger as the pane.
TEST_F(ProjectMixdown, TheSelectionExportsRenderTheTimeSelection)
{
    startDatabase();
    makeProject();
    mt->Settings()->askForTakeName = false;
    mt->Settings()->lastMergeTakeAnswer = 2; // the take stays in the pool
    const LocatorPos start = kRate / 2;
    const LocatorDiff length = 3 * kRate / 2;
    const QString selectionRef = home.file("Auswahl.wav");
    ASSERT_EQ(rmtest::run("sox", {reference, selectionRef, "trim", QString("%1s").arg(start), QString("%1s").arg(length)})
                  .exitCode,
              0);
    const QString projectDir = mt->projectDir();

    enum class Lands { PoolTake, Database, ChosenFile };
    struct Case {
        const char *action;
        const char *key;
        Lands lands;
    };
    const Case cases[] = {
        {"Zeitbereich in Clipboard kopieren", "Ctrl+Shift+C", Lands::PoolTake},
        {"Zeitbereich in Take zusammenführen", "Ctrl+Shift+V", Lands::PoolTake},
        {"Zeitbereich in Datenbank exportieren", "Ctrl+Shift+B", Lands::Database},
        {"Zeitbereich in Datei exportieren", "Ctrl+Shift+F", Lands::ChosenFile},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        QAction *action = boxAction(c.action);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut().toString(), QString::fromUtf8(c.key));
        arranger->selectionChanged(start, length);
        const QStringList takesBefore = wavsIn(projectDir);
        const int poolBefore = mt->Doc()->ClipBoard()->ClipCount();
        const QString chosen = home.file(QString("Auswahl %1.wav").arg(++n));
        if (c.lands == Lands::ChosenFile)
            dialogs.answerTakeSave(chosen, -1, {0, false, false, {}});
        action->trigger();
        settle();

        QString written;
        switch (c.lands) {
        case Lands::PoolTake: {
            QStringList added = wavsIn(projectDir);
            for (const QString &f : takesBefore)
                added.removeAll(f);
            ASSERT_EQ(added.size(), 1) << "one take file in the project";
            written = projectDir + added[0];
            EXPECT_EQ(mt->Doc()->ClipBoard()->ClipCount(), poolBefore + 1) << "the take is in the pool";
            break;
        }
        case Lands::Database: {
            const QStringList exported = wavsIn(home.file("DB"));
            ASSERT_EQ(exported.size(), 1);
            written = home.file("DB/" + exported[0]);
            EXPECT_TRUE(databaseLog().filter("CreateSection").join('\n').contains(exported[0]));
            break;
        }
        case Lands::ChosenFile:
            written = chosen;
            break;
        }
        ASSERT_TRUE(QFileInfo::exists(written));
        EXPECT_EQ(soxi("-s", written), QString::number(length));
        EXPECT_LE(peakDifference(written, selectionRef), 1.5 / 32768.0);
    }
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);

    // Without an arrangement each answers that there is nothing to work on.
    arranger->setDoc(nullptr);
    ICommonControl &pane = *arranger;
    for (int (ICommonControl::*op)() : {&ICommonControl::SelectionToClipboard, &ICommonControl::SelectionToTake,
                                        &ICommonControl::SelectionToDB, &ICommonControl::SelectionToFile})
        EXPECT_EQ((pane.*op)(), rc::NO_OBJECT);
}

} // namespace
