#pragma once
// Renames a track. Undoable, journalled as "SetTrackName"; repeated changes of one track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackNameCommand : public TrackPropertyCommand<SetTrackNameCommand, QString> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "name";

    SetTrackNameCommand() = default;
    SetTrackNameCommand(const ref_ptr<TrackDoc> &track, const QString &value) : TrackPropertyCommand(track, value) { }

    static QString get(const TrackDoc &track);
    static int set(TrackDoc &track, const QString &value);
};
