// libFuzzer target for the fade, crossfade and duck templates (a project's "Standard"
// files travel with it): the input is one template file, read under each of the three
// roots and applied by the arranger view through its controller to two overlapping clips
// of a track, then undone. Nothing may crash, and no clip or placement may be left with a
// value that is no number.

#include "WidgetSupport.h"

#include "NullArrangerHost.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/AudioConfiguration.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "box/MTBoxBase.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <QApplication>

#include <cmath>

namespace {

struct Arranger {
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped{&dialogs};
    NullArrangerHost host;
    MTBoxBase form;
    std::unique_ptr<MTArrangerControl> control;
    ref_ptr<ArrangerDoc> arrangement{new ArrangerDoc(2)};
    ref_ptr<ClipDoc> a{new ClipDoc}, b{new ClipDoc};

    Arranger()
    {
        using namespace fuzzsupport;
        require(a->_insertRegion(0, scratchFile(QStringLiteral("b.wav")), 0, -1) == 0, "clip a");
        require(b->_insertRegion(0, scratchFile(QStringLiteral("b.wav")), 0, -1) == 0, "clip b");
        arrangement->Track(0)->_addClip(a, 0);
        arrangement->Track(0)->_addClip(b, 1500);
        form.setAttribute(Qt::WA_DontShowOnScreen);
        form.resize(1200, 600);
        form.show();
        QApplication::processEvents();
        control = std::make_unique<MTArrangerControl>(&host, &form);
        control->setDoc(arrangement);
    }
};

Arranger &arranger()
{
    static Arranger *a = [] {
        fuzzsupport::ensureWidgetApplication();
        fuzzsupport::documentFactory();
        registerClipReaders();
        Globals::AudioConfig().setSampleRate(48000);
        return new Arranger;
    }();
    return *a;
}

void requireNumbers(const ArrangerDoc &arrangement)
{
    using fuzzsupport::require;
    for (int t = 0; t < arrangement.TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement.Track(t);
        for (int i = 0; i < track->ClipCount(); ++i) {
            const TrackClipData &p = *track->clipData(i);
            for (const float v : {p.fadeinLen(), p.fadeinStretchHor(), p.fadeinStretchVer(), p.fadeoutLen(),
                                  p.fadeoutStretchHor(), p.fadeoutStretchVer(), p.duckDepth(), p.duckinStretchHor(),
                                  p.duckinStretchVer(), p.duckoutStretchHor(), p.duckoutStretchVer()})
                require(std::isfinite(v), "a placement value that is no number");
            const ref_ptr<ClipDoc> &clip = p.Clip();
            for (const float v : {clip->Fadein().StretchHor(), clip->Fadein().StretchVer(),
                                  clip->Fadeout().StretchHor(), clip->Fadeout().StretchVer()})
                require(std::isfinite(v), "a fade shape that is no number");
            require(clip->Fadein().Length() >= 0 && clip->Fadeout().Length() >= 0, "a fade of negative length");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    Arranger &a = arranger();
    ArrangerEdit *view = a.control->tracks();
    require(view != nullptr, "the arranger view");
    ClipDocList both;
    both.append(a.a);
    both.append(a.b);
    const QString path = scratchFile(QStringLiteral("t.template"));
    require(writeBytes(path, data, size), "template file");
    view->setFadeFromTemplate(false, both, path, false);
    view->setFadeFromTemplate(true, both, path, false);
    view->setFadeFromTemplate(false, both, path, true);
    view->setCrossFadeFromTemplate(a.a, a.b, path);
    view->setDuckFromTemplate(a.a, path);
    requireNumbers(*a.arrangement);
    // Back to where every input starts, and no history: it must not grow over a run.
    while (a.host.mgr.undoCount() > 0)
        if (a.host.mgr.undo() != 0)
            break;
    a.host.mgr.clear();
    a.dialogs.clear();
    return 0;
}
