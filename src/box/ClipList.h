#pragma once
// A list of clips as rows of equal height in a vertical scroll area: number, play button,
// properties button, title, copy button, delete button and length. The list changes no
// document: every click becomes a signal of the view, which the clip pool controller turns
// into commands and playback.
//
// A row is a plain object for every clip; it owns a real widget only while it lies in or
// near the visible band, and a released row widget waits in a cache for the next row that
// needs one. So a pool of ten thousand clips costs one screen of widgets. GUI thread only.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "gui/view/RepaintScheduler.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class ClipList;
class ClipListItem;
class ClipListView;
class Q2PixmapButton;
class QDropEvent;
class QPushButton;

// Stands in for a widget that exists only while needed.
class WidgetProxy {
public:
    explicit WidgetProxy(QWidget *parent) : _parent(parent) {}
    virtual ~WidgetProxy();
    WidgetProxy(const WidgetProxy &) = delete;
    WidgetProxy &operator=(const WidgetProxy &) = delete;

    void realize();
    void unrealize();
    void show();
    void hide();
    void setGeometry(const QRect &r);
    QRect geometry() const { return _rect; }
    bool isShown() const { return _shown; }
    QWidget *widget() const { return _widget; }

protected:
    virtual QWidget *createWidget() = 0;
    virtual void releaseWidget() = 0;
    QWidget *_widget = nullptr;
    QWidget *_parent;
    QRect _rect{0, 0, 0, 0};
    bool _shown = false;
};

// The title and length labels of a row: they start clip drags.
class ClipListItemLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClipListItemLabel(QWidget *parent, const char *name);
    ClipListItem *row() const { return _row; }
    void setRow(ClipListItem *row) { _row = row; }
    bool isPressed() const { return _pressed; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    ClipListItem *_row = nullptr;
    QPoint _pressPos;
    bool _pressed = false;
};

class ClipListItem : public QObject, public WidgetProxy, public Observer {
    Q_OBJECT
    Q_PROPERTY(bool showLength READ showLength WRITE setShowLength)
    Q_PROPERTY(bool showIndex READ showIndex WRITE setShowIndex)
    Q_PROPERTY(int listIndex READ listIndex WRITE setListIndex)

public:
    // Where a row came from: a clip in the pool and on a track has one row from each, and a
    // removal from one source removes only that source's row.
    enum Origin { FromPool = 0, FromArrangement = 1 };

    ClipListItem(ClipList *list, int number, bool showLength, bool showIndex, Origin origin);
    ~ClipListItem() override;

    void setClip(const ref_ptr<ClipDoc> &clip);
    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    ClipList *list() const { return _list; }
    Origin origin() const { return _origin; }
    void refresh();
    bool isSelected() const { return _selected; }
    void setSelected(bool on);
    void setPlaying(const ref_ptr<ClipDoc> &playing);
    void setLengthText(LocatorDiff samples);
    // The title text a row shows (with the length in brackets when the column is off).
    QString titleText() const;
    QColor rowColor() const;
    QColor baseColor() const;
    void updateColors();
    int listIndex() const { return _listIndex; }
    // The row's place among all rows at the last layout (0 first): its widget is "item" and
    // that place plus one. Names are formatted for the rows with a widget only.
    int position() const { return _position; }
    void setPosition(int d);
    bool showLength() const { return _showLength; }
    bool showIndex() const { return _showIndex; }
    QLabel *titleLabel() const { return _title; }
    Q2PixmapButton *playButton() const { return _play; }
    QPushButton *copyButton() const { return _copy; }

    int notify(ObservedSubject *subject, Event *event) override;

    // The row whose label started the drag of the event, or null.
    static ClipListItem *fromDropEvent(const QDropEvent *e);
    static ClipListItem *fromSource(const QObject *source);
    // The row pictures, made once.
    static void loadImages();

public slots:
    void setListIndex(int n);
    void setShowLength(bool on);
    void setShowIndex(bool on);
    void playPressed();
    void delPressed();
    void delClipDelayed();
    void propPressed();
    void copyPressed();
    void MidButtonPressed();
    void openContextMenu();

protected:
    QWidget *createWidget() override;
    void releaseWidget() override;

private:
    void bindChildren(QWidget *w);
    void observeClip(bool on);
    void setToolTips();

    ref_ptr<ClipDoc> _clip;
    ClipList *_list;
    Origin _origin;
    int _listIndex;
    int _position = 0;
    bool _showLength;
    bool _showIndex;
    bool _selected = false;
    bool _observing = false;
    QLabel *_index = nullptr;
    QPushButton *_delete = nullptr;
    QPushButton *_copy = nullptr;
    Q2PixmapButton *_prop = nullptr;
    ClipListItemLabel *_title = nullptr;
    Q2PixmapButton *_play = nullptr;
    ClipListItemLabel *_length = nullptr;
};

// The rows in display order with their comparison (sort modes as the pool list defines).
class ClipListItems {
public:
    std::vector<std::unique_ptr<ClipListItem>> rows;
    int sortMode = 6;
    ref_ptr<ClipBoardDoc> document;
    void setDocument(const ref_ptr<ClipBoardDoc> &doc)
    {
        document = doc;
        forgetDocumentIndex();
    }
    // Negative when a comes first.
    int compareItems(const ClipListItem *a, const ClipListItem *b) const;
    bool isSorted() const;
    // The order compareItems gives, with each row's keys taken once.
    void sort();
    // Where a clip first lies in the document, -1 when not there, as ClipBoardDoc::indexOf
    // says, from a table kept until the document changes: every row asks this at every
    // layout, and a search per row made a large pool's layout quadratic.
    int documentIndex(const ClipDoc *clip) const;
    // The document added, removed or moved clips.
    void forgetDocumentIndex() { _indexed = false; }

private:
    void buildDocumentIndex() const;
    mutable std::unordered_map<const ClipDoc *, int> _index;
    mutable int _indexedCount = 0;
    mutable bool _indexed = false;
};

// Black on light colours, white on dark ones.
QColor contrastTextColor(const QColor &c);

class ClipList : public QFrame, public Observer, public RepaintScheduler {
    Q_OBJECT

public:
    ClipList(ClipListView *view, const char *name, int lineHeight, bool showLength, bool showIndex);
    ~ClipList() override;

    ClipListView *view() const { return _view; }
    virtual void itemPressed(ClipListItem *row, int state);
    virtual void requestEdit(const ref_ptr<ClipDoc> &clip);
    virtual void requestPlay(const ref_ptr<ClipDoc> &clip);
    virtual void requestDelete(const ref_ptr<ClipDoc> &clip);
    virtual void requestDeleteDelayed(const ref_ptr<ClipDoc> &clip);
    virtual void requestProperties(const ref_ptr<ClipDoc> &clip);
    virtual void requestCopyAudio(const ref_ptr<ClipDoc> &clip);
    virtual void deleteSelected();
    virtual void selectAll();
    virtual void clearSelection();
    virtual void deleteSelectedDelayed();
    virtual void ensureVisible(int x, int y);
    virtual void openContextMenu(ClipListItem *row);
    virtual ClipListItem *addItem(const ref_ptr<ClipDoc> &clip, int index, bool relayout,
                                  ClipListItem::Origin origin = ClipListItem::FromPool);
    virtual void removeItem(const ref_ptr<ClipDoc> &clip, bool relayout,
                            ClipListItem::Origin origin = ClipListItem::FromPool);
    // removeItem for each clip of the list in turn, in one pass over the rows (a pool of
    // ten thousand clips let go row by row took quadratic time).
    void removeItems(const std::vector<const ClipDoc *> &clips, ClipListItem::Origin origin);
    virtual void refreshItems();
    virtual void layoutItems(int from) = 0;
    virtual int rowWidth() const;
    virtual bool isItemShown(const ClipListItem *row) const;
    virtual void retranslateItems();
    virtual void updateItemWidget(ClipListItem *row);

    void selectedClips(ClipDocList &out) const;
    void setMultiSelection(bool on) { _multiSelection = on; }
    bool multiSelection() const { return _multiSelection; }
    void setLineHeight(int h);
    int lineHeight() const { return _lineHeight; }
    void setShowIndex(bool on);
    void setShowLength(bool on);
    bool showIndex() const { return _showIndex; }
    bool showLength() const { return _showLength; }
    void setPlayState(const ref_ptr<ClipDoc> &clip);
    int anchor() const { return _anchor; }

    // Rows and widgets, for the views' tests and the dump.
    int rowCount() const { return int(_items.rows.size()); }
    ClipListItem *row(int i) const { return _items.rows[std::size_t(i)].get(); }
    int shownCount() const;
    int liveWidgetCount() const;
    int cachedWidgetCount() const { return int(_widgetCache.size()); }
    // A released widget goes to the cache; the next row that needs one takes it.
    QWidget *takeCachedWidget();
    void cacheWidget(QWidget *w);
    // All rows' widgets against the band, after the list moved.
    void updateItemWidgets();

    int notify(ObservedSubject *subject, Event *event) override;
    // A scheduled repaint lays the list out, so several changes cost one layout.
    void repaintNow() override { layoutItems(0); }

public slots:
    void languageChange() { retranslateItems(); }

protected:
    void moveEvent(QMoveEvent *e) override;
    // The common steps of a layout with the list's own visibility and sort mode.
    void doLayout(int from);
    void removeRowAt(int index, bool relayout);

    ClipListView *_view;
    int _lineHeight;
    bool _showLength;
    bool _showIndex;
    bool _multiSelection = false;
    int _anchor = -1;
    ClipListItems _items;
    std::vector<QWidget *> _widgetCache;
};

class ClipListView : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(bool multiSelection READ multiSelection WRITE setMultiSelection)
    Q_PROPERTY(bool showLength READ showLength WRITE setShowLength)
    Q_PROPERTY(bool showIndex READ showIndex WRITE setShowIndex)
    Q_PROPERTY(int lineHeight READ lineHeight WRITE setLineHeight)
    Q_PROPERTY(bool useCommonColors READ useCommonColors WRITE setUseCommonColors)
    Q_PROPERTY(QColor clipColor READ clipColor WRITE setClipColor)
    Q_PROPERTY(QColor takeColor READ takeColor WRITE setTakeColor)
    Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor)
    Q_PROPERTY(QColor notInCBColor READ notInCBColor WRITE setNotInCBColor)

public:
    ClipListView(QWidget *parent, const char *name, int lineHeight, bool showLength, bool showIndex);
    ~ClipListView() override;

    ClipList *list() const { return _list; }
    bool multiSelection() const { return _list && _list->multiSelection(); }
    void setMultiSelection(bool on)
    {
        if (_list)
            _list->setMultiSelection(on);
    }
    bool showLength() const { return _showLength; }
    bool showIndex() const { return _showIndex; }
    int lineHeight() const { return _lineHeight; }
    bool useCommonColors() const { return _useCommonColors; }
    QColor clipColor() const { return _clipColor; }
    QColor takeColor() const { return _takeColor; }
    QColor selectedColor() const { return _selectedColor; }
    QColor notInCBColor() const { return _notInCBColor; }
    // The pool document rows are measured against for the "not in the pool" colour.
    virtual ClipBoardDoc *poolDocument() const { return nullptr; }
    int scrollPosition() const;
    void updateScrollBars();

public slots:
    void setShowLength(bool on);
    void setShowIndex(bool on);
    void setLineHeight(int h);
    void setUseCommonColors(bool on);
    void setClipColor(const QColor &c);
    void setTakeColor(const QColor &c);
    void setSelectedColor(const QColor &c);
    void setNotInCBColor(const QColor &c);
    void setPlayState(ref_ptr<ClipDoc> clip);
    void selectAll();
    void clearSelection();

signals:
    void delMultipleClips(const ClipDocList &clips);
    void editClip(ref_ptr<const ClipDoc> clip);
    void playClip(ref_ptr<ClipDoc> clip);
    void delClip(ref_ptr<ClipDoc> clip);
    void delClipDelayed(ref_ptr<ClipDoc> clip);
    void propClip(ref_ptr<ClipDoc> clip);
    void updatePropClip(ref_ptr<ClipDoc> clip);
    void copyAudio(ref_ptr<ClipDoc> clip);
    void clipContextMenu(ref_ptr<ClipDoc> clip, const ClipDocList *selected);
    void clipContextMenu(ref_ptr<ClipDoc> clip);

protected:
    // The concrete view makes the inner list.
    void setList(ClipList *list);
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *e) override;

    QPointer<ClipList> _list;
    int _lineHeight;
    bool _showLength;
    bool _showIndex;
    bool _useCommonColors = false;
    QColor _clipColor;
    QColor _takeColor;
    QColor _selectedColor;
    QColor _notInCBColor;
};
