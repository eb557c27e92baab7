// The clip pool list in the main window: bound with the project, driven by its header,
// and its drops and the arranger view's handed over on the UI timer.

#include "app/MT.h"

#include "arranger/ArrangerEdit.h"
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
        _controllers.pool->addClipFromFile(file, title, clip);
    });
}

void MT::processDrops()
{
    if (ArrangerEdit *arranger = arrangerView())
        arranger->processDropQueue();
    if (ClipBoardView *view = clipBoardView(); view && view->isVisible())
        view->processDrop();
}
