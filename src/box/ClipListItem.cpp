// One row of a clip list, its widget made on demand, and the labels that start clip drags.

#include "box/ClipList.h"

#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "basic/timetext.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/ClipRegion.h"
#include "file/AudioFile.h"
#include "basic/Globals.h"
#include "basic/gui/QtColor.h"
#include "gui/QPixmapButton.h"
#include "gui/view/ClipDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QStyleOptionFocusRect>

#include <QtDebug>

namespace {

struct RowImages {
    QPixmap playOff, playOn, prop, copy, del;
};

// The set lives in a function static, so its pixmaps are first constructed when a row asks for
// them. A QPixmap needs the running GUI application, which a namespace-scope object could precede.
RowImages &images()
{
    static RowImages instance;
    return instance;
}

// A picture of the image source, or a drawn stand-in when the source has none.
QPixmap rowPicture(const QString &name, int kind)
{
    // A found picture is forced to 16 by 16 whatever its proportions. Otherwise kind picks the
    // drawing: 0 and 1 the two play triangles, 2 the properties ring, 3 the copy squares, and
    // other values the delete cross.
    const QImage image = MimeSourceFactory::defaultFactory()->image(name);
    if (!image.isNull())
        return QPixmap::fromImage(image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it must be cleared before shapes are drawn that
    // leave part of it uncovered.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0:
    case 1:
        p.setBrush(kind == 0 ? QColor(Qt::darkGreen) : QColor(Qt::green));
        p.setPen(Qt::black);
        p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
        break;
    case 2:
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QRect(3, 3, 10, 10));
        break;
    case 3:
        p.setPen(QPen(Qt::darkBlue, 2));
        p.drawRect(QRect(2, 2, 8, 8));
        p.drawRect(QRect(6, 6, 8, 8));
        break;
    default:
        p.setPen(QPen(Qt::darkRed, 2));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    }
    return pm;
}

} // namespace

// ---- WidgetProxy ----

WidgetProxy::~WidgetProxy()
{
    // It can only warn here: the derived part is already gone, so the virtual releaseWidget can no
    // longer be reached. A derived class must call unrealize in its own destructor, as
    // ClipListItem does.
    if (_widget)
        qWarning("WidgetProxy destroyed while it holds its widget");
}

// Geometry and visibility set while there was no widget are held in _rect and _shown and applied
// here. A second call does nothing, and a null result from createWidget leaves the proxy without a
// widget, so a later call tries again.
void WidgetProxy::realize()
{
    if (_widget)
        return;
    _widget = createWidget();
    if (!_widget)
        return;
    _widget->setGeometry(_rect);
    _widget->setVisible(_shown);
}

void WidgetProxy::unrealize()
{
    if (!_widget)
        return;
    // The geometry must be read before releaseWidget, which clears _widget. The next realize then
    // puts the new widget in the same place.
    _rect = _widget->geometry();
    releaseWidget();
}

void WidgetProxy::show()
{
    // This does not make a widget. Without one it records the wish, and realize applies it later.
    _shown = true;
    if (_widget)
        _widget->show();
}

void WidgetProxy::hide()
{
    // Hiding gives the widget up instead of keeping it invisible, so a later show needs a realize
    // before there is something to see.
    if (_widget)
        unrealize();
    _shown = false;
}

void WidgetProxy::setGeometry(const QRect &r)
{
    _rect = r;
    if (_widget && _widget->geometry() != r)
        _widget->setGeometry(r);
}

// ---- ClipListItemLabel ----

ClipListItemLabel::ClipListItemLabel(QWidget *parent, const char *name) : QLabel(parent)
{
    // The name matters beyond debugging: bindChildren finds the labels of a recycled row widget by
    // it.
    setObjectName(QLatin1String(name));
    setMouseTracking(true);
    setIndent(1);
    setAcceptDrops(false);
}

void ClipListItemLabel::paintEvent(QPaintEvent *e)
{
    {
        // The row colour, whatever the style does with a label's background.
        QPainter back(this);
        // The inner block ends this painter before QLabel::paintEvent opens its own, since a
        // widget takes one active painter at a time. The selection frame is painted after the
        // label text, with a third painter.
        back.fillRect(rect(), palette().color(QPalette::Window));
    }
    QLabel::paintEvent(e);
    if (!_row)
        return;
    QPainter p(this);
    if (_row->isSelected() && _row->list() && _row->list()->view()) {
        const QColor c = _row->list()->view()->selectedColor();
        if (c.isValid()) {
            p.setPen(QPen(c, 2, Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect().adjusted(1, 1, 0, 0));
        }
    }
    if (_pressed) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = _row->baseColor();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void ClipListItemLabel::mousePressEvent(QMouseEvent *e)
{
    if (!_row)
        return;
    if (e->button() == Qt::MiddleButton) {
        _row->MidButtonPressed();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // The modifiers are passed on as bits: Shift alone gives 0x100, Control alone 0x200, both
        // together 0x300, and a plain click 0.
        int state = 0;
        if (e->modifiers() & Qt::ShiftModifier)
            state |= 0x100;
        if (e->modifiers() & Qt::ControlModifier)
            state |= 0x200;
        ClipListItem *row = _row;
        row->list()->itemPressed(row, state);
        // itemPressed is virtual and may change the list, so this label can meanwhile have been
        // released or bound to another row. The press is then dropped, or a drag could start with
        // a clip the user did not press.
        if (_row != row)
            return;
    }
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        _pressPos = e->position().toPoint();
        _pressed = true;
        update();
    }
}

// Qt's default handler would treat the second click as another press. This override does not, so a
// double click neither repeats the selection step nor arms a new drag.
void ClipListItemLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (!_row)
        return;
    if (e->button() == Qt::LeftButton) {
        if (_row->clip())
            _row->list()->requestProperties(_row->clip());
    } else if (e->button() == Qt::RightButton) {
        _row->list()->requestEdit(_row->clip());
    }
}

void ClipListItemLabel::mouseMoveEvent(QMouseEvent *e)
{
    // Mouse tracking delivers moves with no button down as well, so _pressed decides whether a
    // move can belong to a drag.
    if (!_pressed || !_row)
        return;
    // The distance is the sum of both axes and must exceed the limit. With a limit of 10, moving 6
    // right and 4 down does not start a drag, while 6 and 5 does.
    if ((e->position().toPoint() - _pressPos).manhattanLength() <= QApplication::startDragDistance())
        return;
    // The local reference keeps the clip alive until this handler returns, even if the row lets go
    // of it while the drag runs.
    const ref_ptr<ClipDoc> clip = _row->clip();
    if (!clip) {
        _pressed = false;
        update();
        return;
    }
    // The drag names the clip for other programs; targets in the program find the dragged
    // rows through this label. It never deletes anything when it ends: a placement that
    // moves pool clips removes them itself once it succeeded.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(clipMimeType(), clipDragPayload(clip->Title()));
    drag->setMimeData(mime);
    QPointer<ClipListItemLabel> self(this);
    runDrag(*drag, Qt::CopyAction | Qt::MoveAction);
    drag->deleteLater();
    if (!self)
        return;
    // The drag can swallow the button release, so mouseReleaseEvent may not come. Left set,
    // _pressed would let the next plain move start another drag.
    _pressed = false;
    update();
}

void ClipListItemLabel::mouseReleaseEvent(QMouseEvent *)
{
    _pressed = false;
    update();
}

void ClipListItemLabel::contextMenuEvent(QContextMenuEvent *)
{
    if (_row)
        _row->list()->openContextMenu(_row);
}

// ---- ClipListItem ----

ClipListItem::ClipListItem(ClipList *list, int number, bool showLength, bool showIndex, Origin origin)
    : WidgetProxy(list), _list(list), _origin(origin), _listIndex(number), _showLength(showLength),
      _showIndex(showIndex)
{
}

// Releasing the widget calls back into the list's cacheWidget, so a row must be destroyed while
// its list and that list's cache still exist.
ClipListItem::~ClipListItem()
{
    if (_widget)
        unrealize();
    observeClip(false);
}

// A row follows its clip only while it shows it in a widget (a realised row refreshes when
// it is made): ten thousand rows each entering and leaving their clip's observer list cost
// more than the rest of a large pool's binding. The row's reference keeps the clip alive,
// so it never misses the clip's end.
void ClipListItem::observeClip(bool on)
{
    // The flag keeps attach and detach paired, so repeated calls are harmless. With no clip
    // nothing happens and the flag stays as it is, which is why callers switch observing off
    // before they replace or clear _clip.
    if (on == _observing || !_clip)
        return;
    _observing = on;
    if (on)
        _clip->attach(this);
    else
        _clip->detach(this);
}

void ClipListItem::loadImages()
{
    RowImages &im = images();
    // One picture stands for the whole set. rowPicture falls back to a drawn pixmap, so playOff is
    // not null after the first run and later calls return here.
    if (!im.playOff.isNull())
        return;
    im.playOff = rowPicture(QStringLiteral("playClipOff.png"), 0);
    im.playOn = rowPicture(QStringLiteral("playClipOn.png"), 1);
    im.prop = rowPicture(QStringLiteral("clipProp.png"), 2);
    im.copy = rowPicture(QStringLiteral("copyAudio.png"), 3);
    im.del = rowPicture(QStringLiteral("deleteClip.png"), 4);
}

void ClipListItem::setClip(const ref_ptr<ClipDoc> &clip)
{
    if (_clip != clip) {
        // observeClip works on the current _clip, so the old clip must be left before the
        // assignment and the new one joined after it. Setting the same clip again still refreshes
        // the row.
        observeClip(false);
        _clip = clip;
        if (_widget)
            observeClip(true);
    }
    refresh();
}

int ClipListItem::notify(ObservedSubject *subject, Event *event)
{
    // The end of the clip is handled before other events. Detaching comes first because
    // observeClip does nothing once _clip is null, which would leave _observing set and block the
    // next attach.
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        if (_clip && subject == static_cast<ObservedSubject *>(_clip.get())) {
            observeClip(false);
            _clip = nullptr;
        }
        return 0;
    }
    if (!dynamic_cast<ClipTextChangedEvent *>(event))
        refresh();
    return 0;
}

QWidget *ClipListItem::createWidget()
{
    loadImages();
    const QString name = QStringLiteral("item%1").arg(_position + 1);
    // A cached widget still has its children, layout, pictures and tool tips, so only what belongs
    // to the row is renewed. The name counts from one: the row at position 0 becomes "item1".
    QWidget *w = _list->takeCachedWidget();
    if (w) {
        w->setObjectName(name);
        bindChildren(w);
        _index->setText(QString::number(_listIndex));
    } else {
        w = new QWidget(_list);
        w->setObjectName(name);
        auto *grid = new QGridLayout(w);
        grid->setObjectName(QStringLiteral("layout"));
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        constexpr int h = 20;
        auto fixButton = [](QPushButton *b) {
            b->setFixedSize(h, h);
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            b->setFocusPolicy(Qt::NoFocus);
        };
        auto *index = new QLabel(QString::number(_listIndex), w);
        index->setObjectName(QStringLiteral("indexText"));
        index->setMinimumWidth(20);
        index->setAlignment(Qt::AlignCenter);
        auto *play = new Q2PixmapButton(w, "PlayButton");
        play->setPixmap(images().playOff);
        play->setPixmap2(images().playOn);
        fixButton(play);
        auto *prop = new Q2PixmapButton(w, "propButton");
        prop->setPixmap(images().prop);
        prop->setPixmap2(images().prop);
        fixButton(prop);
        auto *title = new ClipListItemLabel(w, "clipName");
        title->setMinimumSize(40, h - 2);
        title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        title->setAutoFillBackground(true);
        auto *copy = new QPushButton(w);
        copy->setObjectName(QStringLiteral("CopyButton"));
        copy->setIcon(images().copy);
        fixButton(copy);
        auto *del = new QPushButton(w);
        del->setObjectName(QStringLiteral("deleteButton"));
        del->setIcon(images().del);
        fixButton(del);
        auto *length = new ClipListItemLabel(w, "lengthText");
        length->setText(QStringLiteral("00:00.00"));
        length->setFixedWidth(70);
        length->setAlignment(Qt::AlignCenter);
        length->setAutoFillBackground(true);
        grid->addWidget(index, 0, 0);
        grid->addWidget(play, 0, 1);
        grid->addWidget(prop, 0, 2);
        grid->addWidget(title, 0, 3);
        grid->addWidget(copy, 0, 4);
        grid->addWidget(del, 0, 5);
        grid->addWidget(length, 0, 6);
        bindChildren(w);
        setToolTips();
        // This runs only for a widget just built, after its children have their sizes. A cached
        // widget went through it when it was made and must not go through it again.
        scaleWidgetTree(w);
    }
    // These are set for cached widgets too, as the previous row may have used other column
    // settings. The copy button starts hidden, and refresh below decides whether to show it.
    _length->setVisible(_showLength);
    _index->setVisible(_showIndex);
    _copy->hide();
    connect(_play, &QPushButton::clicked, this, &ClipListItem::playPressed);
    connect(_delete, &QPushButton::clicked, this, &ClipListItem::delPressed);
    connect(_prop, &QPushButton::clicked, this, &ClipListItem::propPressed);
    connect(_copy, &QPushButton::clicked, this, &ClipListItem::copyPressed);
    // realize assigns _widget only after this method returns, but refresh gives up while it is
    // null. Without this line the row would appear without its clip's title, length and colours.
    _widget = w;
    observeClip(true);
    refresh();
    return w;
}

// The names must match those given in createWidget exactly. The results are not tested for null,
// so renaming a child in one place only would crash at setRow below.
void ClipListItem::bindChildren(QWidget *w)
{
    _index = w->findChild<QLabel *>(QStringLiteral("indexText"), Qt::FindDirectChildrenOnly);
    _play = w->findChild<Q2PixmapButton *>(QStringLiteral("PlayButton"), Qt::FindDirectChildrenOnly);
    _prop = w->findChild<Q2PixmapButton *>(QStringLiteral("propButton"), Qt::FindDirectChildrenOnly);
    _title = w->findChild<ClipListItemLabel *>(QStringLiteral("clipName"), Qt::FindDirectChildrenOnly);
    _copy = w->findChild<QPushButton *>(QStringLiteral("CopyButton"), Qt::FindDirectChildrenOnly);
    _delete = w->findChild<QPushButton *>(QStringLiteral("deleteButton"), Qt::FindDirectChildrenOnly);
    _length = w->findChild<ClipListItemLabel *>(QStringLiteral("lengthText"), Qt::FindDirectChildrenOnly);
    _title->setRow(this);
    _length->setRow(this);
}

void ClipListItem::setToolTips()
{
    _play->setToolTip(tr("Clip wiedergeben"));
    _prop->setToolTip(tr("Clip-Eigenschaften bearbeiten"));
    _copy->setToolTip(tr("externes Audio in das Projektverzeichnis kopieren"));
    _delete->setToolTip(tr("Clip löschen"));
}

void ClipListItem::releaseWidget()
{
    // The steps depend on their order. The buttons are disconnected while their pointers are still
    // set, or a recycled button would also trigger its former row. The labels lose their row so
    // that late mouse events are ignored. cacheWidget comes last, since from then on another row
    // may take the widget.
    QWidget *w = _widget;
    disconnect(_play, &QPushButton::clicked, this, &ClipListItem::playPressed);
    disconnect(_delete, &QPushButton::clicked, this, &ClipListItem::delPressed);
    disconnect(_prop, &QPushButton::clicked, this, &ClipListItem::propPressed);
    disconnect(_copy, &QPushButton::clicked, this, &ClipListItem::copyPressed);
    w->hide();
    _title->setRow(nullptr);
    _length->setRow(nullptr);
    _index = nullptr;
    _play = nullptr;
    _prop = nullptr;
    _title = nullptr;
    _copy = nullptr;
    _delete = nullptr;
    _length = nullptr;
    _widget = nullptr;
    observeClip(false);
    _list->cacheWidget(w);
}

QString ClipListItem::titleText() const
{
    QString text = _clip ? _clip->Name() : QStringLiteral("<empty>");
    if (!_showLength)
        text += QStringLiteral(" [") + formatTime(_clip ? _clip->Length() : 0, _clip ? _clip->SampleRate() : -1) +
                QStringLiteral("]");
    return text;
}

// Besides the text this resets the colours to black on the list's own background, so other colours
// set on the length label last only until the next call. A row without a clip passes -1 as sample
// rate.
void ClipListItem::setLengthText(LocatorDiff samples)
{
    if (!_length)
        return;
    _length->setText(formatTime(samples, _clip ? _clip->SampleRate() : -1));
    QPalette pal = _length->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Window, _list->palette().color(QPalette::Window));
    _length->setPalette(pal);
}

void ClipListItem::refresh()
{
    if (!_widget)
        return;
    setLengthText(_clip ? _clip->Length() : 0);
    const QString text = titleText();
    _title->setText(text);
    _title->setToolTip(text);
    updateColors();
    _title->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A width of 0 makes the box frame vanish, so the frame marks only clips for which
    // countAlgRegions finds something.
    _title->setLineWidth(_clip && countAlgRegions(_clip) > 0 ? 2 : 0);
    _copy->setVisible(_clip && countExternalRegionFiles(_clip) > 0);
}

QColor ClipListItem::baseColor() const
{
    if (!_clip)
        return Qt::gray;
    const ClipListView *view = _list->view();
    if (view && view->useCommonColors()) {
        // With common colours, absence from the pool outranks the take colour. Without a pool
        // document the test is skipped and the clip is coloured as take or clip.
        ClipBoardDoc *pool = view->poolDocument();
        if (pool && pool->indexOf(_clip.get()) < 0)
            return view->notInCBColor();
        return _clip->isTake() ? view->takeColor() : view->clipColor();
    }
    return toQColor(_clip->Color());
}

QColor ClipListItem::rowColor() const
{
    const QColor base = baseColor();
    return _selected ? base.lighter(130) : base;
}

QColor contrastTextColor(const QColor &c)
{
    // The limit is about half of the largest sum, 765. Grey 128 gives 384 and black text; grey 127
    // gives 381 and white text.
    return c.red() + c.green() + c.blue() >= 384 ? QColor(Qt::black) : QColor(Qt::white);
}

void ClipListItem::updateColors()
{
    if (!_title)
        return;
    // The text contrast is taken from the final row colour, so selecting a row can flip it. Grey
    // 100 sums to 300 and gets white text; selected, it is lightened to 130, sums to 390 and gets
    // black.
    const QColor c = rowColor();
    QPalette pal = _title->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::WindowText, _clip ? contrastTextColor(c) : QColor(Qt::black));
    _title->setPalette(pal);
}

void ClipListItem::setSelected(bool on)
{
    _selected = on;
    if (_title) {
        updateColors();
        _title->update();
        // The length label keeps its colours, but its paintEvent draws the selection frame too, so
        // it needs a repaint of its own.
        _length->update();
    }
}

void ClipListItem::setPlaying(const ref_ptr<ClipDoc> &playing)
{
    if (!_widget)
        return;
    // The test for null keeps an empty row from counting as playing when playback stops. A row
    // that was playing also gets its clip's length back, as setLengthText may have shown another
    // value meanwhile.
    if (playing && playing == _clip) {
        _play->setPixmapState(1);
    } else if (_play->pixmapState() == 1) {
        setLengthText(_clip ? _clip->Length() : 0);
        _play->setPixmapState(0);
    }
}

void ClipListItem::setListIndex(int n)
{
    _listIndex = n;
    if (_index) {
        _index->setText(QString::number(n));
        _widget->update();
    }
}

void ClipListItem::setPosition(int d)
{
    if (d == _position)
        return;
    _position = d;
    if (_widget)
        _widget->setObjectName(QStringLiteral("item%1").arg(d + 1));
}

void ClipListItem::setShowLength(bool on)
{
    _showLength = on;
    if (_length) {
        _length->setVisible(on);
        // titleText appends the length in brackets while the column is off, so the title must be
        // rebuilt along with the switch.
        refresh();
    }
}

void ClipListItem::setShowIndex(bool on)
{
    _showIndex = on;
    if (_index)
        _index->setVisible(on);
}

void ClipListItem::playPressed()
{
    if (!_widget)
        return;
    // The button toggles: on a row shown as playing it requests a null clip, otherwise the row's
    // own.
    _list->requestPlay(_play->pixmapState() == 1 ? ref_ptr<ClipDoc>() : _clip);
}

void ClipListItem::delPressed()
{
    // On a selected row the button acts on the whole selection. On an unselected row it deletes
    // that one clip and leaves the selection out of it.
    if (_selected)
        _list->deleteSelected();
    else if (_clip)
        _list->requestDelete(_clip);
}

void ClipListItem::delClipDelayed()
{
    if (_selected)
        _list->deleteSelectedDelayed();
    else if (_clip)
        _list->requestDeleteDelayed(_clip);
}

void ClipListItem::propPressed()
{
    if (_clip)
        _list->requestProperties(_clip);
}

void ClipListItem::copyPressed()
{
    if (_clip)
        _list->requestCopyAudio(_clip);
}

void ClipListItem::MidButtonPressed()
{
    _list->requestEdit(_clip);
}

void ClipListItem::openContextMenu()
{
    _list->openContextMenu(this);
}

ClipListItem *ClipListItem::fromSource(const QObject *source)
{
    // Null comes back both for a source that is not a row label and for a label whose row has
    // released its widget, so callers must test the result.
    const auto *label = qobject_cast<const ClipListItemLabel *>(source);
    return label ? label->row() : nullptr;
}

ClipListItem *ClipListItem::fromDropEvent(const QDropEvent *e)
{
    return fromSource(dragSourceOf(e));
}
