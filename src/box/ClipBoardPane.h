#pragma once
// The clipboard pane of the box form: the show switches "T", "C" and "A", the filter line,
// the sort buttons "123", "ABC" and "2:17", the layout and close buttons, and the clip pool
// list "clipBoard" below them.

class ClipBoardView;
class QWidget;

// The frame "ClipboardFrame" with its header and the pool list.
QWidget *createClipBoardPane(QWidget *parent);

// The pool list of a box (or of any widget tree holding one), null when there is none.
ClipBoardView *findClipBoardView(QWidget *box);

// Wires the header's controls to the pool list: the show buttons' state changes to the
// show slots, the sort buttons' presses to the sort slots, the filter line to the filter.
void connectPoolViewControls(QWidget *box);
// The show buttons, the sort button of the mode and the list's switches and order.
void applyPoolViewState(QWidget *box, bool showClips, bool showTakes, bool showArrangerClips, int sortMode);
// The values back, for the settings: false when the box has no pool list.
bool storePoolViewState(QWidget *box, bool &showClips, bool &showTakes, bool &showArrangerClips, int &sortMode);

// Teaches the clip drag targets (arranger view and cutters) where a dragged clip row
// comes from. Idempotent.
void installClipDragLookups();
