/*
 * Forwards the mixdown calls to one MTMergeTools object that it holds by value, so a mode or tempo
 * ratio set through one call is still there for the merge that follows. The held object lives
 * exactly as long as this adapter.
 */
#pragma once
// The application's merge tools behind the arranger's mixdown seam.

#include "control/IMixdownTools.h"
#include "recording/MTMergeTools.h"

class MixdownTools : public IMixdownTools {
public:
    explicit MixdownTools(IMergeHost &host, IMergeController *controller = nullptr) : _tools(host, controller) {}

    MergeTools &tools() override { return _tools; }
    QString askTakeFileName(int sourceChannels, int &channelSelection, LocatorPos length, AudioFormat &format,
                            int fxModeIfEffects) override
    {
        return _tools.askTakeFileName(sourceChannels, channelSelection, length, format, fxModeIfEffects);
    }
    void setFXMode(int mode) override { _tools.setFXMode(mode); }
    void setTempoRatio(double ratio) override { _tools.setTempoRatio(ratio); }
    int mergeArrangement2DB(ref_ptr<ArrangerDoc> arrangement, const QString &title, LocatorPos start, int length,
                            int channelSelection) override
    {
        return _tools.mergeArrangement2DB(arrangement, title, start, length, channelSelection);
    }
    // Gives the same object as tools(), but under its concrete type, for callers that need more
    // than the interface offers.
    MTMergeTools &merge() { return _tools; }

private:
    MTMergeTools _tools;
};
