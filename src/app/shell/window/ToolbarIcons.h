#pragma once
// The main window's tool bar pictures drawn in proportion to the icon size the tool bars ask
// for. The built-in pictures are 22 pixels square, and a Qt icon never draws a picture larger
// than it is: with "Grosse Icons" or a larger scale the buttons grew and their pictures
// stayed small. GUI thread only.

#include <QSize>

class QToolBar;

// Every action the tool bar shows, now and later, draws its picture enlarged by the icon
// size asked for over the reference size (the window's plain icon size), smoothly; at the
// reference size or below the picture is drawn as it is.
void keepToolbarIconsScalable(QToolBar *bar, QSize reference);
