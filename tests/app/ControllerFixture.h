#pragma once
// The main controller in a temporary home: its own settings file, a working directory of
// new projects, scripted dialogs, one sound card (described, whatever the machine has), an
// engine without a device that notes what it is given, and the controller holders, all
// reporting into one trace.

#include "support/FakeSoundCards.h"
#include "support/TestUtil.h"

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/startup.h"
#include "basic/vunoSettings.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/commands/track/TrackCommands.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace rmtest {

// The engine side as the controller uses it: a device record and a status word.
class FakeEngine : public NullProjectEngine {
public:
    explicit FakeEngine(QStringList *trace) : _trace(trace) {}
    int Status() override { return status; }
    int setDeviceConfig(const AudioDeviceConfig &config) override
    {
        if (_trace)
            _trace->append(QStringLiteral("engine.setDeviceConfig %1").arg(config.sampleRate));
        ++deviceConfigs;
        return NullProjectEngine::setDeviceConfig(config);
    }
    void setDocument(const ref_ptr<MTDoc> &doc) override
    {
        if (_trace)
            _trace->append(doc ? QStringLiteral("engine.setDocument set") : QStringLiteral("engine.setDocument none"));
        NullProjectEngine::setDocument(doc);
    }
    int status = 0;
    int deviceConfigs = 0;

private:
    QStringList *_trace;
};

class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            saved.emplace_back(var, qgetenv(var));
        // The settings choose their devices from this card; tests on a real device list go
        // back to PortAudio's.
        setAudioDeviceInfo(&soundCards);
        // A child process of a crash test works in its parent's home.
        const QByteArray childHome = qgetenv("RM_CONTROLLER_CHILD_HOME");
        const QString base = childHome.isEmpty() ? home.path() : QString::fromUtf8(childHome);
        qputenv("HOME", base.toUtf8());
        qputenv("XDG_CONFIG_HOME", (base + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (base + "/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", (base + "/.cache").toUtf8());
        installMtLibImages();
        clearLanguages();
        addLanguage("en", "English");
        addLanguage("de", "Deutsch");
        setCurrentLanguageCode("de");
        setVersionString("reelMonarch v1.45.2223 (Jul 13 2019)");
        fab.addFormats(&algGetAudioFormat);
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        MTSettings::setSettingsFile(base + "/Einstellungen Ü/mtsettings.pjxset");
        workDir = base + "/Neues Projekt ä/";
        settings([this](MTSettings &s) {
            s.newProjectDir = workDir;
            s.newProjectDialog = false;
        });
        previousDialogs = setUserDialogs(&dialogs);
        previousEngines = setProjectEngineFactory([this](MT *) {
            auto e = std::make_unique<FakeEngine>(&trace);
            engine = e.get();
            return e;
        });
        previousControllers = setControllerSetFactory([this] { return makeControllerHolders(&trace, withRacks); });
    }
    void TearDown() override
    {
        mt.reset();
        setUserDialogs(previousDialogs);
        setProjectEngineFactory(previousEngines);
        setControllerSetFactory(previousControllers);
        MT::freeSpaceSource = nullptr;
        MT::clock = nullptr;
        setCollectLoadErrors(false);
        Globals::setAudioFab(nullptr);
        setAudioDeviceInfo(nullptr);
        setCurrentLanguageCode(QString());
        clearLanguages();
        for (const auto &[var, value] : saved)
            qputenv(var, value);
    }

    // Changes the settings file before the controller reads it.
    void settings(const std::function<void(MTSettings &)> &change)
    {
        MTSettings s;
        s.load(settingsFilePath());
        change(s);
        ASSERT_EQ(s.save(settingsFilePath()), 0);
    }

    MT &make()
    {
        mt = std::make_unique<MT>();
        return *mt;
    }

    BoxControlHolder &box() { return *static_cast<BoxControlHolder *>(mt->BoxControl()); }

    // One edit through the arrangement's manager, as the box's controller would run it.
    void edit(const QString &name = QStringLiteral("Moderation"))
    {
        ref_ptr<TrackDoc> track = mt->Doc()->Arranger()->Track(0);
        ASSERT_EQ(mt->Doc()->ArrangerCmdMgr()->executeCommand(new SetTrackNameCommand(track, name)), 0);
    }

    static QStringList filesIn(const QString &dir)
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The samples of an audio file the factory opens, [channel][frame]; empty when it cannot
    // be read.
    std::vector<std::vector<float>> readChannels(const QString &path)
    {
        AudioFileHandle f(fab.open(path), false, &fab);
        if (!f)
            return {};
        std::vector<std::vector<float>> data(std::size_t(f->Channels()), std::vector<float>(std::size_t(f->Length())));
        std::vector<float *> ptrs;
        for (auto &c : data)
            ptrs.push_back(c.data());
        if (f->read(0, f->Length(), ptrs.data(), 0) != f->Length())
            return {};
        return data;
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    TempDir home;
    FakeSoundCards soundCards{{{QStringLiteral("Testkarte"), 2, 2}}};
    QString workDir;
    AudioFactory fab;
    ScriptedUserDialogs dialogs;
    QStringList trace;
    bool withRacks = true;
    FakeEngine *engine = nullptr;
    std::unique_ptr<MT> mt;
    std::vector<std::pair<const char *, QByteArray>> saved;
    IUserDialogs *previousDialogs = nullptr;
    ProjectEngineFactory previousEngines;
    ControllerSetFactory previousControllers;
};

} // namespace rmtest
