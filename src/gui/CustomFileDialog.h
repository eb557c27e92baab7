#pragma once
// The save dialog with the toolkit's filter syntax and an optional check box below the
// file list. It asks through the user-dialog seam, so scripts and tests answer it.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace CustomFileDialog {

// Where the dialog opens and with which name, from the start text.
struct Start {
    QString dir;
    QString fileName;
};
Start startOf(const QString &start);
// ";;" separated, else one filter a line, else one; empty: all files.
QStringList splitFilters(const QString &filter);
// The extension of a filter's first "*.ext" pattern ("" when it has none).
QString extensionOf(const QString &filter);

// The absolute path chosen, or empty when cancelled. With selectedFilter the chosen filter
// goes back there, and a name without extension gets that filter's. The check box is
// enabled only with a state; the state is its initial and final value, also on cancel.
QString getSaveFileName(const QString &start, const QString &filter, QWidget *parent, const char *name,
                        const QString &caption, QString *selectedFilter, bool *checkState, const QString &checkText);

// The options of the take-file dialog, given in and returned (also on cancel).
struct TakeOptions {
    // Only "Stereo" and "Mono" are offered (a mono source has no left and right).
    bool hideLeftRight = false;
    // 0 Stereo, 1 Mono, 2 Links, 3 Rechts.
    int channelSelection = 0;
    // Absent: the effects box is not offered.
    std::optional<bool> includeEffects;
    // Empty: the duration option is not offered. Returns the typed duration when the box is
    // ticked at the end, else unchanged.
    QString timeText;
};

// The save dialog of a take: the same rules as getSaveFileName, with the channel choice,
// the effects box and the duration below the file list. The duration box's state is kept
// for the next take dialog of the run.
QString getTakeFileName(const QString &start, const QString &filter, QWidget *parent, const QString &caption,
                        QString *selectedFilter, TakeOptions &options);
// Whether the next take dialog opens with the duration box ticked.
bool takeTimeChecked();
void setTakeTimeChecked(bool on);

} // namespace CustomFileDialog
