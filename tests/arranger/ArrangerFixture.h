#pragma once
// A small arrangement on an arranger view of known geometry, for the mapping, hit-test and
// selection tests: clips without audio (fixed-length fade clips) so that positions are
// exact and nothing waits for display data.

#include "arranger/ArrangerEdit.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/ArrangerDoc.h"

#include <gtest/gtest.h>

namespace arrtest {

// A clip of a fixed length and no audio.
inline ref_ptr<ClipDoc> silentClip(int32_t length, const QString &title = QString())
{
    ref_ptr<ClipDoc> c(new FadeClipDoc(length));
    c->setTitle(title);
    return c;
}

// Places clip on track t at locator; the placement's index.
inline int place(const ref_ptr<ArrangerDoc> &arr, int t, const ref_ptr<ClipDoc> &clip, int32_t locator)
{
    const ref_ptr<TrackDoc> track = arr->Track(t);
    EXPECT_GE(track->_addClip(clip, locator), 0);
    return track->indexOfClip(clip);
}

// A view of w x h pixels that shows samples [start, start + length) and trackLength
// thousandths of a track from trackStart, painted once so that its row flags are set.
class ViewUnderTest : public ArrangerEdit {
public:
    ViewUnderTest(int w, int h)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(w, h);
        show();
    }
    void shows(const ref_ptr<ArrangerDoc> &arr, LocatorPos start, LocatorDiff length, int trackStart, int trackLength)
    {
        setArrangement(arr);
        setDocLength(std::max<long>(long(start) + length, 480000));
        setView(start, length);
        setTrackView(trackStart, trackLength);
        grab();
    }
};

} // namespace arrtest
