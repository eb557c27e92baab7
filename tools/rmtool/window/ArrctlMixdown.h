#pragma once
// What rmtool arrctl's arranger host hands out for ranges and mixdowns: the clip ring of the
// run (it lives across "+"-chained actions) and merge tools that render without a progress
// window into the opened project.

#include "control/IMixdownTools.h"

#include <QString>

#include <memory>

class ClipRing;
class MTSettings;

namespace rmtool::arrctl {

ClipRing &runClipRing();
std::unique_ptr<IMixdownTools> makeMixdownTools(const QString &projectDir, const MTSettings &settings);

} // namespace rmtool::arrctl
