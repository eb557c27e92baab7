#pragma once
// The clip pool list of the box: the clips of the project's pool and, on request, those
// that lie only in the arrangement; two switches hide clips or takes, filter words narrow
// the rows, seven orders sort them. Files and database entries dropped on it wait in a queue
// that the UI timer hands to the pool controller, one file per tick.

#include "arranger/DropDecode.h"
#include "box/ClipList.h"
#include "doc/track/ArrangerDoc.h"

#include <QStringList>

#include <deque>

class ClipBoard : public ClipList {
    Q_OBJECT

public:
    ClipBoard(ClipListView *view, const char *name, int lineHeight, bool showLength, bool showIndex);
    ~ClipBoard() override;

    void setClipBoard(const ref_ptr<ClipBoardDoc> &doc);
    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement);
    const ref_ptr<ClipBoardDoc> &clipBoard() const { return _clipBoard; }
    const ref_ptr<ArrangerDoc> &arrangement() const { return _arrangement; }

    bool isItemShown(const ClipListItem *row) const override;
    void layoutItems(int from) override;
    int notify(ObservedSubject *subject, Event *event) override;

    void setShowClips(bool on) { _showClips = on; }
    void setShowTakes(bool on) { _showTakes = on; }
    void setShowArrangerClips(bool on) { _showArrangerClips = on; }
    bool showClips() const { return _showClips; }
    bool showTakes() const { return _showTakes; }
    bool showArrangerClips() const { return _showArrangerClips; }
    void setSortMode(int mode) { _sortMode = mode; }
    int sortMode() const { return _sortMode; }
    void setFilter(const QString &text);
    const QString &filterText() const { return _filterText; }
    const QStringList &filterWords() const { return _filterWords; }

    // The drops waiting for the pool controller, oldest first.
    const std::deque<DroppedFile> &dropQueue() const { return _dropQueue; }
    void processDrop();

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // Reads the drag's payload, once per drag: its entries, and whether the list takes it.
    void decodeDrag(const QMimeData *mime);
    void forgetDrag();
    void addTrackRows(const ref_ptr<TrackDoc> &track);
    void removeTrackRows(const ref_ptr<TrackDoc> &track);

    bool _showClips = true;
    bool _showTakes = true;
    bool _showArrangerClips = true;
    int _sortMode = 1;
    ref_ptr<ClipBoardDoc> _clipBoard;
    ref_ptr<ArrangerDoc> _arrangement;
    std::deque<DroppedFile> _dropQueue;
    // What the running drag brought, decoded when it entered (a long list is read once,
    // not at every move).
    QList<DroppedFile> _dragEntries;
    bool _dragAccepted = false;
    bool _dragDecoded = false;
    bool _busy = false;
    QString _filterText;
    QStringList _filterWords;
};

class ClipBoardView : public ClipListView {
    Q_OBJECT

public:
    explicit ClipBoardView(QWidget *parent = nullptr, const char *name = "clipBoard", int lineHeight = 20,
                           bool showLength = true, bool showIndex = true);

    ClipBoard *board() const { return static_cast<ClipBoard *>(_list.data()); }
    void setClipBoard(const ref_ptr<ClipBoardDoc> &doc);
    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement);
    // The order changes at the next layout.
    void setSortMode(int mode);
    int sortMode() const;
    ClipBoardDoc *poolDocument() const override;

public slots:
    void showClips(int on);
    void showTakes(int on);
    void showArrangerClips(int on);
    void sortByDate();
    void sortByName();
    void sortByLen();
    void processDrop();
    void setFilter(const QString &text);

signals:
    void addClipFromFile(const QString &file, const QString &title);
    // The list dropped its filter (a drop was handed over), so the filter line follows.
    void filterCleared();
};
