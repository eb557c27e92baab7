// The database actions of the editor follow whether a database serves: the main window's
// exports, the box's "Zeitbereich in Datenbank exportieren" (its key, tool bars and menus),
// the arranger's "Clips in Datenbank exportieren", the clip mixer's and the clip property
// window's export buttons. The UI tick matches them to the database once a second.

#include "ControllerFixture.h"

#include "arranger/MTArrangerControl.h"
#include "box/MTBoxControl.h"
#include "control/IArrangerHost.h"
#include "control/IDigasServer.h"
#include "cutter/ClipPropertyDialog.h"
#include "doc/clip/FadeClipDoc.h"
#include "recording/ClipMixer.h"

#include <QAction>
#include <QPushButton>

namespace {

// A database that runs or not, as the test says; it takes nothing.
class SwitchedDigas : public IDigasServer {
public:
    explicit SwitchedDigas(const bool *running) : _running(running) {}
    int storeProject(const QString &, const QString &, const QString &) override { return -934; }
    int showDB() override { return -934; }
    int createSection(const QString &, const QString &, const QString &) override { return -934; }
    int getActualPath(QString &) override { return -934; }
    int getTables(QStringList &, QStringList &) override { return -934; }
    int setTable(int) override { return -934; }
    bool isRunning() const override { return *_running; }

private:
    const bool *_running;
};

class DatabaseActions : public rmtest::ControllerFixture {
protected:
    // One second of UI ticks.
    void tickASecond()
    {
        for (int i = 0; i < 1000 / std::max(1, mt->Settings()->timermsec) + 1; ++i)
            mt->timer();
    }
    QAction *actionNamed(const QString &name) const
    {
        for (QAction *a : mt->findChildren<QAction *>())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(DatabaseActions, EveryDatabaseActionIsEnabledOnlyWhileADatabaseServes)
{
    setControllerSetFactory({});
    make();
    mt->show();
    settle();
    ASSERT_EQ(mt->createNew(home.file("Sendung") + "/", ProjectConfig{48000, 2}), 0);
    bool running = false;
    mt->setDigasServer(std::make_unique<SwitchedDigas>(&running));
    MTBoxControl *box = mt->MTCtrl();
    ASSERT_TRUE(box);
    MTArrangerControl *arranger = box->arrangerControl();
    arranger->displayFocus(true);
    // The clip mixer and the property window are open while the database comes and goes.
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    ClipDocList clips;
    clips.append(clip);
    ASSERT_EQ(arranger->mixClips(mt->Doc()->Arranger(), clips), 0);
    auto *mixer = mt->findChild<ClipMixer *>();
    ASSERT_TRUE(mixer);
    ASSERT_EQ(mt->arrangerHost()->clipProperties(clip), 0);
    ClipPropertyDialog *properties = ClipPropertyDialog::existing();
    ASSERT_TRUE(properties);

    struct Entry {
        const char *name;
        std::function<bool()> enabled;
    };
    const Entry entries[] = {
        {"Projekt als Audiodatei in Datenbank exportieren", [&] { return mt->mixdown2DBAction->isEnabled(); }},
        {"Audiodatei an DB exportieren", [&] { return mt->exportDBAction->isEnabled(); }},
        {"Projekt in Datenbank exportieren", [&] { return mt->fileExportDB->isEnabled(); }},
        {"Zeitbereich in Datenbank exportieren",
         [&] {
             QAction *a = box->boxAction(QStringLiteral("Zeitbereich in Datenbank exportieren"));
             return a && a->isEnabled();
         }},
        {"Clips in Datenbank exportieren",
         [&] {
             QAction *a = actionNamed(QStringLiteral("Clips in Datenbank exportieren"));
             return a && a->isEnabled();
         }},
        {"the clip mixer's export button", [&] { return mixer->merge2DBButton->isEnabled(); }},
        {"the property window's export button", [&] { return properties->take2DBButton->isEnabled(); }},
    };
    // Without the database, then with it, then without it again: each time every entry follows.
    for (const bool serves : {false, true, false}) {
        running = serves;
        tickASecond();
        for (const Entry &e : entries)
            EXPECT_EQ(e.enabled(), serves) << e.name << (serves ? " with" : " without") << " a database";
    }
    arranger->displayFocus(false);
    properties->close();
}
