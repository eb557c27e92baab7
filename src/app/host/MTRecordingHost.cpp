/*
 * Serves the recording window from the main controller and its engine. One host exists per
 * controller when it is fetched through of(), which finds it again as a named child object.
 */
#include "app/host/MTRecordingHost.h"

#include "app/shell/MT.h"
#include "app/engine/ApplicationProjectEngine.h"
#include "app/engine/MTEngine.h"
#include "app/engine/record/RecorderPort.h"
#include "basic/Globals.h"

MTRecordingHost::MTRecordingHost(MT &mt) : QObject(&mt), _mt(mt)
{
    // of() searches for this name; with another one it would create a new host on every call.
    setObjectName(QStringLiteral("recordingHost"));
}

MTRecordingHost *MTRecordingHost::of(MT &mt)
{
    if (auto *host = mt.findChild<MTRecordingHost *>(QStringLiteral("recordingHost"), Qt::FindDirectChildrenOnly))
        return host;
    // The constructor makes the controller the parent, which deletes the host.
    return new MTRecordingHost(mt);
}

std::unique_ptr<IRecorder> MTRecordingHost::createRecorder()
{
    auto *app = dynamic_cast<ApplicationProjectEngine *>(_mt.Engine());
    if (!app || !app->engine())
        return nullptr;
    return std::make_unique<RecorderPort>(app->engine());
}

QString MTRecordingHost::projectDir() const
{
    return currentProjectDir();
}

MTSettings *MTRecordingHost::settings() const
{
    return _mt.Settings();
}

int MTRecordingHost::inputChannelCount() const
{
    IProjectEngine *engine = _mt.Engine();
    if (!engine)
        return 0;
    auto *app = dynamic_cast<ApplicationProjectEngine *>(engine);
    if (app && app->engine()) {
        // The device's own channel names decide the count; the configured number serves when there
        // are none.
        const QStringList names = app->engine()->inputChannelNames(0);
        if (!names.isEmpty())
            return int(names.size());
    }
    return engine->DeviceConfig().inputChannels;
}

int MTRecordingHost::sampleRate() const
{
    // Without the leading colons this would call itself endlessly.
    return ::sampleRate();
}

bool MTRecordingHost::clipTitleUsed(const QString &title, bool inArrangement) const
{
    return _mt.clipTitleUsed(title, inArrangement, !inArrangement);
}
