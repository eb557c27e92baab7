#pragma once
// A cutter pane: the form with a dock area for the pane's tool bar in "DockFrame", and a
// resize notification for the box. The box form holds the place of each pane with an empty
// named frame; replacePlaceholder puts a pane there.

#include "cutter/ClipEditor.h"

class QFrame;
class QHBoxLayout;
class QResizeEvent;

class MTClipEditor : public ClipEditor {
    Q_OBJECT
public:
    // parent is the frame of the box that holds the pane; its minimum width follows the
    // pane's.
    explicit MTClipEditor(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~MTClipEditor() override;

    // Builds a pane in the place of placeholder (same parent, same layout cell or box
    // position, same name, strong focus), deletes the placeholder and returns the pane. Null
    // when the placeholder is null or has no parent widget.
    static MTClipEditor *replacePlaceholder(QWidget *placeholder);

    // The dock area: a plain widget whose horizontal layout takes the pane's tool bar.
    QWidget *dockArea() const { return _dockArea; }
    QHBoxLayout *dockLayout() const { return _dockAreaLayout; }

signals:
    void resized(QResizeEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *_dockFrameLayout = nullptr;
    QWidget *_dockArea = nullptr;
    QHBoxLayout *_dockAreaLayout = nullptr;
};
