#pragma once
// The save dialog with the toolkit's filter syntax and an optional check box below the
// file list. It asks through the user-dialog seam, so scripts and tests answer it.

#include <QString>
#include <QStringList>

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

} // namespace CustomFileDialog
