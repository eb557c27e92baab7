#pragma once
// The application's merge tools: the take-file dialog with its channel choice, effects box
// and target duration, whose answers set the take's format, channels, effect stack and tempo;
// the effect stack of the chosen mode from the current project. The real-time effect mode is
// switched off only while an effect render's engine lives (the base's switch), so a window
// that keeps one of these for hours never restores a stale mode.

#include "control/FXMergeTools.h"
#include "control/ITakeTools.h"
#include "file/AudioFormat.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"

#include <QString>

class IMergeHost;

class MTMergeTools : public FXMergeTools, public ITakeTools {
public:
    // Without a controller the host's is used.
    explicit MTMergeTools(IMergeHost &host, IMergeController *controller = nullptr);
    ~MTMergeTools() override;

    // 0 none, 1 the project's master stack, 2 cutter 1's, 3 cutter 2's.
    void setFXMode(int mode) override;
    int FXMode() const { return _fxMode; }
    double TempoRatio() const { return _tempoRatio; }
    void setTempoRatio(double ratio) override;

    // Asks for the take file. sourceChannels below 2 offers no "Links"/"Rechts"; length is
    // the range's (the duration option's start text); fxModeIfEffects the stack rendered when
    // "Effekte einrechnen" is ticked. Sets channelMode (-1 all, 0 mixed, 1 left, 2 right),
    // format, the effect mode and the tempo; returns the absolute file name, empty when
    // cancelled.
    QString askTakeFileName(int sourceChannels, int &channelMode, LocatorPos length, AudioFormat &format,
                            int fxModeIfEffects) override;
    MergeTools &tools() override { return *this; }
    QString takeDir() override;

    // The base form with the channel mode and the output gain applied.
    int mergeArrangement2DB(ref_ptr<ArrangerDoc> arrangement, const QString &title, LocatorPos start, int length,
                            int channelMode);
    using MergeTools::mergeArrangement2DB;

    UIBounceEngineInterface *createClipEngine(ref_ptr<ClipDoc> clip) override;
    UIBounceEngineInterface *createArrangementEngine(ref_ptr<ArrangerDoc> arrangement) override;

    // The folder of the last take file chosen during this run.
    static QString lastTakeFolder();

private:
    void chooseStack();

    IMergeHost &_host;
    int _fxMode = 0;
    double _tempoRatio = 1.0;
};
