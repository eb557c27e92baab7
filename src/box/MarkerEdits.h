#pragma once
// The marker dialog's edits of one text marker as undo steps: each one named group on the
// given manager (the arrangement's, also for markers of pool clips). A MIDI command change
// that quickly follows the same change of the same marker joins its step. Each returns 0
// or the command's code; a failure leaves no step.

#include "basic/ref_ptr.h"
#include "basic/types.h"

#include <QString>

class CommandManager;
class TextMarkerList;

namespace markeredits {

// How soon a MIDI command change must follow the last one to join its step.
constexpr int kQuickRepeatSeconds = 10;

int deleteMarker(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index);
int setMarkerText(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index, const QString &text);
int setMarkerCommand(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index, const QString &command);
int setMarkerLocator(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index, LocatorPos pos);

} // namespace markeredits
