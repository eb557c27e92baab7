#include "sound/SoundLayer.h"

#include "sound/PortAudioLibrary.h"

#include <QProcess>
#include <QStandardPaths>

#include <portaudio.h>

#include <algorithm>

namespace {

// PortAudio's device list is fixed between Pa_Initialize and Pa_Terminate, so device
// indices stored in configurations stay valid for the whole run.
class PortAudioDeviceInfo : public IAudioDeviceInfo {
public:
    PortAudioDeviceInfo() { _ok = portaudio::acquire() == 0; }
    ~PortAudioDeviceInfo() override
    {
        if (_ok)
            portaudio::release();
    }

    int deviceCount() const override { return _ok ? std::max(0, int(Pa_GetDeviceCount())) : 0; }
    QString deviceName(int device) const override
    {
        const PaDeviceInfo *d = info(device);
        return d && d->name ? QString::fromUtf8(d->name) : QString();
    }
    int maxInputChannels(int device) const override
    {
        const PaDeviceInfo *d = info(device);
        return d ? d->maxInputChannels : 0;
    }
    int maxOutputChannels(int device) const override
    {
        const PaDeviceInfo *d = info(device);
        return d ? d->maxOutputChannels : 0;
    }
    bool namesChannels(int) const override { return false; }
    int channelName(int, int, bool, QString &) const override { return -996; }
    int loadDeviceInfo(int) override { return 0; }

    bool openMixer(int, bool input) override
    {
        // A fixed program with fixed arguments and no shell: nothing from a device name
        // or a settings file reaches the command line.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
        if (program.isEmpty())
            return false;
        return QProcess::startDetached(program, {input ? QStringLiteral("--tab=4") : QStringLiteral("--tab=3")});
    }

private:
    const PaDeviceInfo *info(int device) const
    {
        if (!_ok || device < 0 || device >= deviceCount())
            return nullptr;
        return Pa_GetDeviceInfo(PaDeviceIndex(device));
    }

    bool _ok = false;
};

} // namespace

IAudioDeviceInfo &portAudioDeviceInfo()
{
    static PortAudioDeviceInfo info;
    return info;
}
