#pragma once
// What the two arranger subcommands (arrview, arrgesture) share: their common view options,
// placements named "T:K", and the offscreen view set up from them.

#include "arranger/ArrangerEdit.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace rmtool {

// Every value of a repeatable option, taken out of args in order.
QStringList takeEvery(QStringList &args, const QString &name);

// "T:K" as a placement of the arrangement; throws Failure naming the option what.
ref_ptr<ClipDoc> placementOf(const ref_ptr<ArrangerDoc> &arr, const QString &text, const char *what);

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods);

// --width W --height H [--view S L] [--tracks START LEN] [--selection S L] [--select T:K,...]
// [--duck-clip T:K] [--set PROPERTY=VALUE]...; sizes from minSize to 8192.
struct ArrangerViewOptions {
    int width = 800, height = 400;
    QStringList view, tracks, selection;
    QString select, duckClip;
    QStringList sets;
};
ArrangerViewOptions takeArrangerViewOptions(QStringList &args, int minSize);

// Properties, size, arrangement, document length, duck clip and selected placements,
// before the view is shown.
void prepareArrangerView(ArrangerEdit *v, const ref_ptr<ArrangerDoc> &arr, const ArrangerViewOptions &o);
// Shows the view with its track view (all tracks as fit at 26 px by default), its view
// (the whole document by default) and the time selection.
void showArrangerView(ArrangerEdit *v, const ref_ptr<ArrangerDoc> &arr, const ArrangerViewOptions &o);

} // namespace rmtool
