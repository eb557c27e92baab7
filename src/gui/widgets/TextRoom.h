#pragma once
// The room a small field or button needs for its longest text. The forms give many of them
// pixel sizes made for a narrow system font; with the fonts a Linux desktop uses, such a
// field would cut a sign or a digit off. Asked with the widget's own font and style, these
// give the width that shows the text whole, so that a form can take the larger of its own
// size and that.

#include <QStringList>

class QLineEdit;
class QPushButton;
class QWidget;

// The width at which the field shows the widest of texts whole: the text, the field's own
// margins and text margins, and the frame its style draws.
int fieldWidthFor(const QLineEdit *field, const QStringList &texts);

// The same for a push button's label (icon and menu arrow left out).
int buttonWidthFor(const QPushButton *button, const QStringList &texts);

// The widest of texts as the widget's font draws it.
int widestText(const QWidget *widget, const QStringList &texts);

// Holds a container's minimum width at the form's own width (in pixels before the GUI
// scale, as the forms give their sizes) and never below what its layout needs for the
// contents it shows, also when those change later (a text in another language, a rack put
// into it, a part shown or hidden). A fixed minimum alone would stand in for the contents'
// needs and let the layout above squeeze them.
void keepWidthForContents(QWidget *container, int formWidth);

// The same for a row whose form gives it a height (fixed, or at most that): the height
// grows to what its contents need where that is more.
void keepHeightForContents(QWidget *container, int formHeight);
