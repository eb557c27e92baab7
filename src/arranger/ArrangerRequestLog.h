#pragma once
// The arranger view's requests as one text line each ("NAME ARGS"): what the panel writes
// to its log while no arranger control runs them, and what the gesture tool prints.
// Clips appear as "T:K" (track and index in the arrangement) joined by ",", floats with four
// decimals, texts in double quotes; the arrangement and the result code are left out.

#include "doc/track/ArrangerDoc.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ArrangerEdit;

namespace arrangerlog {

// Connects every edit request signal of the view (and with viewState also its time view,
// track view, selection and locator requests); each emission calls line with its text. The
// connections live as long as the view and the context object.
// Requests named in handled are left out: something else runs them.
void connectRequests(ArrangerEdit *view, QObject *context, std::function<void(const QString &)> line,
                     bool viewState, const QStringList &handled = {});

} // namespace arrangerlog

class TextMarkerBar;
class TrackHeadScrollView;

namespace arrangerlog {

using ArrangementOf = std::function<ref_ptr<ArrangerDoc>()>;

// The same for the marker bar's marker requests and the head column's track settings
// (tracks by their index in the arrangement).
void connectMarkerBar(TextMarkerBar *bar, ArrangementOf arrangement, QObject *context,
                      std::function<void(const QString &)> line, const QStringList &handled = {});
void connectTrackHeads(TrackHeadScrollView *heads, ArrangementOf arrangement, QObject *context,
                       std::function<void(const QString &)> line, const QStringList &handled = {});

} // namespace arrangerlog
