/*
 * Stores the settings of one clip placement, copies them to another, saves and loads them as XML,
 * and derives the duck curve from them. The grouped setters are the common way in: the constructor
 * aside, both copyParams and read go through them. A new setting therefore has to be added to
 * copyParams, writeContent and read together, or it is lost when a clip is placed again or a
 * document is reloaded. Nothing here sends events; that is left to the caller.
 */
#include "doc/track/TrackClipData.h"

#include "basic/Globals.h"
#include "basic/xml/XML.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"

#include <algorithm>
#include <climits>

TrackClipData::TrackClipData(const ref_ptr<ClipDoc> &clip, LocatorPos locator) : _clip(clip), _locator(locator)
{
    // Integer samples: a rate of 44100 gives ramps of 22050.
    const int32_t ramp = sampleRate() / 2;
    set(_duckinLength, ramp);
    set(_duckoutLength, ramp);
}

// The values are stored one after the other, so a reader on another thread may briefly meet the
// new length with the old stretches. The horizontal stretch comes before the vertical one in the
// parameters, the reverse of the order in the XML.
void TrackClipData::setFadein(float len, float stretchHor, float stretchVer)
{
    set(_fadeinLen, len);
    set(_fadeinStretchHor, stretchHor);
    set(_fadeinStretchVer, stretchVer);
}

void TrackClipData::setFadeout(float len, float stretchHor, float stretchVer)
{
    set(_fadeoutLen, len);
    set(_fadeoutStretchHor, stretchHor);
    set(_fadeoutStretchVer, stretchVer);
}

// The start is an offset from the placement's locator, so a negative one begins the ramp before
// the clip.
void TrackClipData::setDuckin(int32_t start, int32_t length, float stretchHor, float stretchVer)
{
    set(_duckinStart, start);
    set(_duckinLength, length);
    set(_duckinStretchHor, stretchHor);
    set(_duckinStretchVer, stretchVer);
}

// The end is an offset from the clip's last edge, and the ramp's length is counted back from
// there.
void TrackClipData::setDuckout(int32_t end, int32_t length, float stretchHor, float stretchVer)
{
    set(_duckoutEnd, end);
    set(_duckoutLength, length);
    set(_duckoutStretchHor, stretchHor);
    set(_duckoutStretchVer, stretchVer);
}

void TrackClipData::copyParams(TrackClipData &target) const
{
    target.setDuckMaster(DuckMaster());
    target.setFrozen(Frozen());
    target.setMuted(Muted());
    target.setFadein(fadeinLen(), fadeinStretchHor(), fadeinStretchVer());
    target.setFadeout(fadeoutLen(), fadeoutStretchHor(), fadeoutStretchVer());
    target.setDuckDepth(duckDepth());
    target.setDuckin(duckinStart(), duckinLength(), duckinStretchHor(), duckinStretchVer());
    target.setDuckout(duckoutEnd(), duckoutLength(), duckoutStretchHor(), duckoutStretchVer());
}

void TrackClipData::writeContent(XML::Output &out) const
{
    // The element names must stay the same as the handler names in read, since that is how values
    // find their field again.
    out.WriteElement("DuckMaster", DuckMaster());
    out.WriteElement("Frozen", Frozen());
    out.WriteElement("Muted", Muted());
    out.WriteElement("Locator", int(_locator));
    out.WriteElement("fadeinLen", double(fadeinLen()));
    out.WriteElement("fadeinStretchVer", double(fadeinStretchVer()));
    out.WriteElement("fadeinStretchHor", double(fadeinStretchHor()));
    out.WriteElement("fadeoutLen", double(fadeoutLen()));
    out.WriteElement("fadeoutStretchVer", double(fadeoutStretchVer()));
    out.WriteElement("fadeoutStretchHor", double(fadeoutStretchHor()));
    out.WriteElement("duckDepth", double(duckDepth()));
    out.WriteElement("duckinStart", int(duckinStart()));
    out.WriteElement("duckinLength", int(duckinLength()));
    out.WriteElement("duckinStretchVer", double(duckinStretchVer()));
    out.WriteElement("duckinStretchHor", double(duckinStretchHor()));
    out.WriteElement("duckoutEnd", int(duckoutEnd()));
    out.WriteElement("duckoutLength", int(duckoutLength()));
    out.WriteElement("duckoutStretchVer", double(duckoutStretchVer()));
    out.WriteElement("duckoutStretchHor", double(duckoutStretchHor()));
    // A placement without a clip writes its settings alone, and read then leaves it without a
    // clip.
    if (_clip)
        _clip->write(out);
}

void TrackClipData::read(XML::Element &element)
{
    // Seeded with the current values, so a setting whose element is absent stays as it is. The
    // fields are stored after Process has returned, not while the children are still being read.
    bool duckMaster = DuckMaster(), frozen = Frozen(), muted = Muted();
    // Wider than a position, so that an oversized number from the file survives until it can be
    // checked.
    long long locator = _locator;
    float fadeinL = fadeinLen(), fadeinV = fadeinStretchVer(), fadeinH = fadeinStretchHor();
    float fadeoutL = fadeoutLen(), fadeoutV = fadeoutStretchVer(), fadeoutH = fadeoutStretchHor();
    float depth = duckDepth();
    int inStart = duckinStart(), inLength = duckinLength();
    float inV = duckinStretchVer(), inH = duckinStretchHor();
    int outEnd = duckoutEnd(), outLength = duckoutLength();
    float outV = duckoutStretchVer(), outH = duckoutStretchHor();
    // Starts null rather than with the current clip, so an element without a clip clears the old
    // one.
    ref_ptr<ClipDoc> clip;
    const XML::Handler handlers[] = {
        XML::Handler("DuckMaster", &duckMaster),
        XML::Handler("Frozen", &frozen),
        XML::Handler("Muted", &muted),
        XML::Handler("Locator", &locator, 0LL, 0LL),
        XML::Handler("fadeinLen", &fadeinL, 0, 0),
        XML::Handler("fadeinStretchVer", &fadeinV, 0, 0),
        XML::Handler("fadeinStretchHor", &fadeinH, 0, 0),
        XML::Handler("fadeoutLen", &fadeoutL, 0, 0),
        XML::Handler("fadeoutStretchVer", &fadeoutV, 0, 0),
        XML::Handler("fadeoutStretchHor", &fadeoutH, 0, 0),
        XML::Handler("duckDepth", &depth, 0, 0),
        XML::Handler("duckinStart", &inStart, 0, 0),
        XML::Handler("duckinLength", &inLength, 0, 0),
        XML::Handler("duckinStretchVer", &inV, 0, 0),
        XML::Handler("duckinStretchHor", &inH, 0, 0),
        XML::Handler("duckoutEnd", &outEnd, 0, 0),
        XML::Handler("duckoutLength", &outLength, 0, 0),
        XML::Handler("duckoutStretchVer", &outV, 0, 0),
        XML::Handler("duckoutStretchHor", &outH, 0, 0),
        XML::Handler("*",
                     [&clip](XML::Element &e) {
                         // Gets the elements that no named handler takes. A name without a
                         // registered reader is skipped, and if several clip elements follow each
                         // other the last one read stays.
                         const ClipReader reader = clipReaderFor(e.GetName());
                         if (reader)
                             clip = reader(e);
                     }),
    };
    element.Process(handlers);
    setDuckMaster(duckMaster);
    setFrozen(frozen);
    setMuted(muted);
    // A locator of 3000000000 becomes 2147483647 here, while _readLocator keeps the original
    // number for the track's reader to check.
    _locator = LocatorPos(std::clamp<long long>(locator, INT32_MIN, INT32_MAX));
    _readLocator = locator;
    setFadein(fadeinL, fadeinH, fadeinV);
    setFadeout(fadeoutL, fadeoutH, fadeoutV);
    setDuckDepth(depth);
    setDuckin(inStart, inLength, inH, inV);
    setDuckout(outEnd, outLength, outH, outV);
    _clip = clip;
}

DuckPositions duckPositions(const TrackClipData &p)
{
    // A placement without a clip counts as length 0. The sums are done in 64 bits and narrowed at
    // the very end, so large offsets can't wrap around.
    const int64_t clipLength = p.Clip() ? p.Clip()->Length() : 0;
    const int64_t locator = p.Locator();
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN + 4, INT32_MAX - 4)); };
    const int64_t p1 = locator + p.duckinStart();
    const int64_t p2 = std::max(p1 + p.duckinLength(), p1 + 1);
    // Locator 1000, clip length 10000 and ramps of 500 give 1000, 1500, 10500 and 11000. With a
    // clip of 600 the duck-out would start at 1100, inside the duck-in, so it is pushed to 1501
    // and the end stays at 1600.
    const int64_t p3 = std::max(locator + clipLength + p.duckoutEnd() - p.duckoutLength(), p2 + 1);
    const int64_t p4 = std::max(locator + clipLength + p.duckoutEnd(), p3 + 1);
    return {clamp(p1), clamp(p2), clamp(p3), clamp(p4)};
}
