#pragma once
// Finds the texts a window cannot show whole at its present size: labels, buttons, check
// boxes, fields, spin boxes, drop-down lists, group titles, header bands and table headers
// whose text is wider than the room their style leaves for it, and widgets that lie partly
// outside their parent, so that no one can see or reach them.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace rmtest {

struct TextFitOptions {
    // Widgets (by object name) that hold free text of any length and scroll it by design,
    // such as a path or a title the user types; their texts are not measured.
    QStringList freeText;
    // Called for every visible widget before the built-in checks; a non-empty answer is one
    // more finding for that widget (for widgets that paint their texts themselves).
    std::function<QString(QWidget *)> extra;
};

// One line per finding: the widget's path of object names below top, its class, the text,
// and the widths needed and available ("…/startLabel QLabel \"Start\": 27 > 20").
QStringList cutTexts(QWidget *top, const TextFitOptions &options = {});

// The text as drawn where "&" marks a shortcut: single "&" dropped, "&&" shown as one.
QString withoutMnemonics(const QString &text);

} // namespace rmtest
