#pragma once
// A small arrangement for the track and placement command tests, built afresh for every
// case from ramp files written once per test:
//   track 0 "Sprecher": a at 0, b at 5000 (b muted, crossfade and ducking off their
//                        defaults);
//   track 1 "Musik":    m at 200 (duck master), x and y both at 3000 (x first);
//   track 2 "Leer":     empty.

#include "ClipTestFiles.h"

#include "basic/Globals.h"
#include "basic/xml/XML.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/TrackDoc.h"
#include "doc/markers/VolumeMarkerList.h"

#include <string>

namespace trackcmdtest {

// The document as its file would hold it (as std::string: a mismatch prints as a diff).
inline std::string xmlText(const DocumentObject &doc) { return doc.toXml().toStdString(); }

struct Sample {
    ref_ptr<ArrangerDoc> arr;
    ref_ptr<TrackDoc> t0, t1, t2;
    ref_ptr<ClipDoc> a, b, m, x, y;
};

class TrackCommandFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        monoPath = ramp("mono.wav", 1000);
        stereoPath = ramp("stereo.wav", 2000, 2);
    }

    ref_ptr<ClipDoc> clip(const QString &title, const QString &path)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, path, 0, -1), 0);
        c->setTitle(title);
        return c;
    }

    Sample sample()
    {
        Sample s;
        s.arr = new ArrangerDoc(3);
        s.t0 = s.arr->Track(0);
        s.t1 = s.arr->Track(1);
        s.t2 = s.arr->Track(2);
        s.t0->setName("Sprecher");
        s.t1->setName("Musik");
        s.t2->setName("Leer");
        s.a = clip("a", monoPath);
        s.b = clip("b", monoPath);
        s.m = clip("m", stereoPath);
        s.x = clip("x", monoPath);
        s.y = clip("y", monoPath);
        EXPECT_EQ(s.t0->_addClip(s.a, 0), 0);
        EXPECT_EQ(s.t0->_addClip(s.b, 5000), 0);
        EXPECT_EQ(s.t1->_addClip(s.m, 200), 0);
        EXPECT_EQ(s.t1->_addClip(s.y, 3000), 0);
        EXPECT_EQ(s.t1->_addClip(s.x, 3000), 0); // lands before y
        const int b = s.t0->indexOfClip(s.b);
        s.t0->setClipMuted(b, true);
        s.t0->setClipFadein(b, 0.25f, 0.5f, -0.5f);
        s.t0->setClipDuckin(b, -100, 400, 0.1f, 0.2f);
        s.t0->setClipDuckDepth(b, 0.3f);
        s.t1->setClipDuckMaster(s.t1->indexOfClip(s.m), true);
        return s;
    }

    QString monoPath;
    QString stereoPath;
};

} // namespace trackcmdtest
