/*
 * Computes the first and last pixel of one lane along the split axis and keeps the other axis of
 * rect; index is not checked.
 */
#include "basic/laneRect.h"

QRect laneRect(const QRect &rect, int index, int count, int spacing, bool horizontal)
{
    if (count <= 1)
        return rect;
    const int extent = horizontal ? rect.width() : rect.height();
    const int origin = horizontal ? rect.left() : rect.top();
    int start, end;
    if (count < extent) {
        if (extent < count + spacing * (count - 1))
            spacing = (extent - count) / (count - 1);
        const int room = extent - (count - 1) * spacing;
        // Extent 102, three lanes and spacing 5 leave room 92, lane 30 and half 1, so lane 1
        // covers origin + 36 to 65.
        const int lane = room / count;
        const int half = (room - lane * count) / 2;
        start = origin + index * (spacing + lane) + half;
        end = start + lane - 1;
    } else {
        start = end = origin + index;
    }
    QRect r = rect;
    if (horizontal) {
        r.setLeft(start);
        r.setRight(end);
    } else {
        r.setTop(start);
        r.setBottom(end);
    }
    return r;
}
