/*
 * Extends the clip editor with a strip inside DockFrame that can hold a tool bar, and passes each
 * resize on as a signal. A pane is normally put into a form by replacePlaceholder, which builds it
 * under the placeholder's parent, moves it into the same layout slot and then deletes the
 * placeholder. The strip belongs to DockFrame in the widget tree, yet the destructor removes it
 * first.
 */
#include "cutter/MTClipEditor.h"

#include "gui/widgets/AxisLine.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QResizeEvent>

#include <algorithm>

MTClipEditor::MTClipEditor(QWidget *parent, const char *name, Qt::WindowFlags flags) : ClipEditor(parent, name, flags)
{
    _dockFrameLayout = new QHBoxLayout(DockFrame);
    _dockFrameLayout->setObjectName(QStringLiteral("DockFrameLayout"));
    _dockFrameLayout->setContentsMargins(1, 1, 1, 1);
    _dockFrameLayout->setSpacing(0);
    _dockArea = new QWidget(DockFrame);
    _dockArea->setObjectName(QStringLiteral("dockArea"));
    _dockArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _dockAreaLayout = new QHBoxLayout(_dockArea);
    _dockAreaLayout->setContentsMargins(0, 0, 0, 0);
    _dockAreaLayout->setSpacing(0);
    _dockFrameLayout->addWidget(_dockArea);
    if (parent)
        parent->setMinimumWidth(minimumWidth());
    ampLine->setCenteredZoomByDefault(true);
    // With these two attributes Qt does not clear the background, so painting has to cover the
    // whole widget or old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

MTClipEditor::~MTClipEditor()
{
    // Deleting a child takes it out of its parent, so DockFrame does not delete it again; its
    // layout goes with it.
    delete _dockArea;
    _dockArea = nullptr;
}

void MTClipEditor::resizeEvent(QResizeEvent *event)
{
    // The base lays itself out before receivers of resized run. The event lives only for this
    // call, so they must be connected directly, not queued.
    ClipEditor::resizeEvent(event);
    emit resized(event);
}

MTClipEditor *MTClipEditor::replacePlaceholder(QWidget *placeholder)
{
    if (!placeholder || !placeholder->parentWidget())
        return nullptr;
    QWidget *frame = placeholder->parentWidget();
    // Kept in a local because the constructor gets a pointer into it.
    const QByteArray name = placeholder->objectName().toLatin1();
    auto *pane = new MTClipEditor(frame, name.isEmpty() ? nullptr : name.constData());
    pane->setFocusPolicy(Qt::StrongFocus);
    pane->setSizePolicy(placeholder->sizePolicy());
    if (QLayout *layout = frame->layout()) {
        // The pane takes the placeholder's cell, box position and stretch.
        if (QLayoutItem *old = layout->replaceWidget(placeholder, pane)) {
            // replaceWidget hands over the old layout item, which is the caller's to delete; the
            // placeholder widget itself is still alive.
            delete old;
        } else {
            // The placeholder was not in this layout, so the pane goes to its end.
            layout->addWidget(pane);
        }
    } else {
        pane->setGeometry(placeholder->geometry());
    }
    // isHidden tells an explicit hide from a parent that is merely not shown yet; isVisible would
    // be false for both.
    pane->setVisible(!placeholder->isHidden());
    // Comes after the last read of the placeholder; the caller's pointer is dead from here on.
    delete placeholder;
    frame->setMinimumWidth(std::max(frame->minimumWidth(), pane->minimumWidth()));
    return pane;
}
