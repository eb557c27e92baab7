#pragma once
// The stretchers of one player: the installed one for channels 0 and 1 (owned by the
// caller) and one clone for every further channel pair, all made and run to their largest
// sizes outside the audio thread, so the callback only feeds and drains them.

#include "engine/core/RealtimeEngine.h"
#include "file/TimeStretchInterface.h"

#include <memory>
#include <vector>

struct RealtimeEngine::StretchSet {
    TimeStretchInterface *installed = nullptr;
    std::vector<std::unique_ptr<TimeStretchInterface>> clones; // pairs 1, 2, ...
    int frames = 0; // the largest block they were run with
    int rate = 0;   // the rate they were prepared for

    int pairs() const { return 1 + int(clones.size()); }
    TimeStretchInterface *pair(int i) const
    {
        return i == 0 ? installed : i <= int(clones.size()) ? clones[std::size_t(i - 1)].get() : nullptr;
    }
    // For an engine of channels channels and blocks of up to frames frames; null without a
    // stretcher.
    static StretchSet *make(TimeStretchInterface *installed, int channels, int frames);
};
