#pragma once
// The right-hand pane of the box form: the clip pool list, named "clipBoard".

class QWidget;

QWidget *createClipBoardPane(QWidget *parent);
