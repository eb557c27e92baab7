// The clip pool list in the main window: bound with the project, driven by its header,
// and its drops and the arranger view's handed over on the UI timer.

#include "app/shell/MT.h"

#include "arranger/ArrangerEdit.h"
#include "box/ClipBoardControl.h"
#include "box/ClipBoardPane.h"
#include "box/ClipBoardView.h"
#include "control/settings/MTSettings.h"

#include <QPointer>

namespace {

// The pool view MT binds: the controller set's own (which may trace) and the real list.
class ClipBoardViewSeam : public IClipBoardView {
public:
    ClipBoardViewSeam(std::unique_ptr<IClipBoardView> inner, ClipBoardView *view)
        : _inner(std::move(inner)), _view(view)
    {
    }
    void setClipBoard(const ref_ptr<ClipBoardDoc> &pool) override
    {
        if (_inner)
            _inner->setClipBoard(pool);
        if (_view)
            _view->setClipBoard(pool);
    }
    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement) override
    {
        if (_inner)
            _inner->setArrangement(arrangement);
        // An arrangement without tracks is taken as none.
        if (_view)
            _view->setArrangement(arrangement && arrangement->TrackCount() > 0 ? arrangement : ref_ptr<ArrangerDoc>());
    }

private:
    std::unique_ptr<IClipBoardView> _inner;
    QPointer<ClipBoardView> _view;
};

} // namespace

ArrangerEdit *MT::arrangerView() const
{
    // The box form holds one arranger view.
    return centralWidget() ? centralWidget()->findChild<ArrangerEdit *>() : nullptr;
}

ClipBoardView *MT::clipBoardView() const
{
    return findClipBoardView(centralWidget());
}

void MT::connectPoolView()
{
    ClipBoardView *view = clipBoardView();
    if (!view)
        return;
    _controllers.poolView = std::make_unique<ClipBoardViewSeam>(std::move(_controllers.poolView), view);
    if (auto *pool = dynamic_cast<MTClipBoardControl *>(_controllers.pool.get())) {
        // The rows' buttons and keys reach the pool's controller; its preview lights the row.
        connect(view, &ClipListView::playClip, pool, &MTClipBoardControl::playClip);
        connect(view, &ClipListView::copyAudio, pool, &MTClipBoardControl::copyAudio);
        connect(view, &ClipListView::delClip, pool, &MTClipBoardControl::delClip);
        connect(view, &ClipListView::delClipDelayed, pool, &MTClipBoardControl::delClipDelayed);
        connect(view, &ClipListView::propClip, pool, &MTClipBoardControl::clipProperties);
        connect(view, &ClipListView::updatePropClip, pool, &MTClipBoardControl::updateClipProperties);
        connect(view, &ClipListView::delMultipleClips, pool, &MTClipBoardControl::delMultipleClips);
        connect(view, qOverload<ref_ptr<ClipDoc>>(&ClipListView::clipContextMenu), pool,
                qOverload<ref_ptr<ClipDoc>>(&MTClipBoardControl::clipContextMenu));
        connect(view, qOverload<ref_ptr<ClipDoc>, const ClipDocList *>(&ClipListView::clipContextMenu), pool,
                qOverload<ref_ptr<ClipDoc>, const ClipDocList *>(&MTClipBoardControl::clipContextMenu));
        connect(pool, &MTClipBoardControl::playingClip, view, &ClipListView::setPlayState);
    }
    connectPoolViewControls(centralWidget());
    if (_settings)
        applyPoolViewState(centralWidget(), _settings->mtBoxClipboardShowClips, _settings->mtBoxClipboardShowTakes,
                           _settings->mtBoxClipboardShowArrangerClips, _settings->mtBoxClipboardSort);
    if (ArrangerEdit *edit = arrangerView()) {
        QPointer<ArrangerEdit> arranger(edit);
        arranger->setDragMovesClip(_settings && _settings->dragMovesClip);
        MTSettings::dragMovesClipSwitch = [arranger](bool on) {
            if (arranger)
                arranger->setDragMovesClip(on);
        };
    }
    connect(view, &ClipBoardView::addClipFromFile, this, [this](const QString &file, const QString &title) {
        if (!_controllers.pool)
            return;
        ref_ptr<ClipDoc> clip;
        warnImportFailed(file, _controllers.pool->addClipFromFile(file, title, clip));
    });
}

void MT::processDrops()
{
    if (ArrangerEdit *arranger = arrangerView())
        arranger->processDropQueue();
    if (ClipBoardView *view = clipBoardView(); view && view->isVisible())
        view->processDrop();
}
