#pragma once
// A plain clip view: the waveform of each drawn row in its lane, the volume envelope, the
// selection and the locator head, as the base draws them. No gestures of its own. The
// verification tool renders clips through it; the cutters' own view comes with the clip
// editor.

#include "doc/track/DisplayData.h"
#include "gui/view/ClipEditBase.h"

#include <QPolygon>
#include <QRect>

#include <vector>

class ClipWaveView : public ClipEditBase {
    Q_OBJECT
public:
    explicit ClipWaveView(QWidget *parent = nullptr, const char *name = nullptr);

    QColor waveColor() const { return _waveColor; }
    void setWaveColor(const QColor &c) { _waveColor = c; }

    // What the last paint drew: the lanes of the rows, the display level (0 for samples),
    // and per row the column pairs after the neighbour rule (zoomed out only).
    const std::vector<QRect> &lanes() const { return _lanes; }
    int level() const { return _level; }
    const std::vector<QPolygon> &columns() const { return _columns; }
    int paintCount() const { return _paintCount; }
    // The lanes the view's rectangle gives for rows rows.
    std::vector<QRect> lanesFor(int rows) const;

public slots:
    void TimedAction() override {}

protected:
    void paintView(QPainter &p) override;
    void mousePress(QMouseEvent *) override {}
    void mouseRelease(QMouseEvent *) override {}
    void mouseMove(QMouseEvent *) override {}

private:
    DisplayData _data;
    QColor _waveColor{0, 0, 255};
    std::vector<QRect> _lanes;
    std::vector<QPolygon> _columns;
    int _level = 0;
    int _paintCount = 0;
};
