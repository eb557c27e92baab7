#pragma once
// A vertical scroll view that scrolls by moving its child widgets instead of shifting
// pixels, and never sideways: the track heads and the track area around the arranger
// view, whose children paint everything themselves. GUI thread only.

#include <QAbstractScrollArea>

class FakeScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    FakeScrollView(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    // Scrolls vertically to y; x is ignored, the horizontal position is always 0.
    virtual void setContentsPos(int x, int y);

    void resizeContents(int w, int h);
    int contentsWidth() const { return _contentsWidth; }
    int contentsHeight() const { return _contentsHeight; }
    int contentsX() const { return 0; }
    int contentsY() const { return _contentsY; }
    int visibleHeight() const;

    // Puts a child into the scrolled contents at contents position (x, y).
    void addChild(QWidget *child, int x, int y);

signals:
    void contentsMoving(int x, int y);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int, int) override {}

private:
    void updateScrollBars();

    int _contentsWidth = 0;
    int _contentsHeight = 0;
    int _contentsY = 0;
    bool _ignoreScrollBars = false;
};
