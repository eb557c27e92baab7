/*
 * Turns requests about the view range, the locators, the selection and playback into clamped
 * values and sends them out as signals. Nothing but playback state is stored here: positions are
 * read back from the view, so code that emits a change and then reads the view relies on the
 * signal having already updated it. The do-methods clamp and emit, and slots built on them add a
 * redraw request. During playback, timer() polls the player, moves the locator and scrolls through
 * followStart().
 */
#include "gui/control/TimeViewControl.h"

#include "basic/Globals.h"
#include "basic/timetext.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/view/TimeViewBase.h"

#include <algorithm>

TimeViewControl::TimeViewControl() : QObject(nullptr) {}

TimeViewControl::~TimeViewControl() = default;

LocatorPos TimeViewControl::ViewStart() const { return _view ? _view->viewStart() : 0; }
LocatorDiff TimeViewControl::ViewLength() const { return _view ? _view->viewLength() : 0; }
LocatorPos TimeViewControl::Locator() const { return _view ? _view->locator() : 0; }
LocatorPos TimeViewControl::EditLocator() const { return _view ? _view->editLocator() : -1; }
// Start and length of -1 stand for no selection, the same pair doSetSelection() emits to clear
// one.
LocatorPos TimeViewControl::SelectionStart() const { return _view ? _view->selStart() : -1; }
LocatorDiff TimeViewControl::SelectionLength() const { return _view ? _view->selLength() : -1; }

int TimeViewControl::isPlaying() const
{
    return _player ? _player->playState() : 0;
}

int TimeViewControl::playMode() const
{
    return _player ? _player->LoopMode() : 0;
}

LocatorPos TimeViewControl::clampToDoc(int64_t x) const
{
    const int64_t doc = docLength();
    return LocatorPos(x < 0 ? 0 : std::min(x, doc));
}

void TimeViewControl::doSetLocator(LocatorPos pos)
{
    // A click while playing marks where playback is to stop; the play position stays.
    if (_playing) {
        emit StopLocatorChanged(clampToDoc(pos));
        return;
    }
    emit LocatorChanged(clampToDoc(pos));
    updateTimeTexts();
}

void TimeViewControl::doSetEditLocator(LocatorPos pos)
{
    emit EditLocatorChanged(pos);
}

void TimeViewControl::doSetXView(LocatorPos start, LocatorDiff length)
{
    // Both values are clamped first, then the start moves left if the range overruns the end, so
    // the length is kept. With a document of 1000, start 900 and length 300 give 700 and 300. As
    // the length is at most the document's, the shifted start cannot go below 0.
    int64_t s = clampToDoc(start);
    const int64_t l = clampToDoc(length);
    if (s + l > docLength())
        s = int64_t(docLength()) - l;
    emit XViewChanged(LocatorPos(s), LocatorDiff(l));
    updateTimeTexts();
}

void TimeViewControl::doSetXViewLocator(LocatorPos pos, LocatorDiff length)
{
    const LocatorPos d = clampToDoc(pos);
    const int64_t vs = ViewStart(), ve = vs + ViewLength();
    // A position on either edge counts as outside. With the view at 1000 to 2000, position 2000
    // and length 1000 move the start to 1500 if the document is long enough. While the position is
    // strictly inside, the view stays and length goes unused.
    if (d <= vs || d >= ve) {
        int64_t s = std::max<int64_t>(int64_t(d) - length / 2, 0);
        s = std::min<int64_t>(s, int64_t(docLength()) - length);
        emit XViewChanged(LocatorPos(s), length);
    }
    // Unlike doSetLocator(), this moves the play position too.
    if (_playing && _player && _player->Engine())
        _player->Engine()->setLocator(d);
    emit LocatorChanged(d);
    updateTimeTexts();
}

void TimeViewControl::setXViewSeconds(double seconds)
{
    // The zoom centres on the locator if it is in view, otherwise on the middle of the view, so
    // that it does not jump to a place the user is not looking at.
    int64_t centre = Locator();
    const int64_t vs = ViewStart(), vl = ViewLength();
    if (centre < vs || centre > vs + vl)
        centre = vs + vl / 2;
    const int64_t length = std::min<int64_t>(int64_t(::sampleRate() * seconds), int64_t(2.0 * docLength()));
    const int64_t start = centre - length / 2;
    doSetXView(LocatorPos(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX)),
               LocatorDiff(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX)));
}

void TimeViewControl::surroundingRange(int64_t &a, int64_t &b) const
{
    const int rate = ::sampleRate();
    const int64_t s = SelectionStart(), e = s + SelectionLength();
    // The lead-in and lead-out getters are non-const virtuals, hence the cast in this const
    // method. At 44100 Hz with 2 seconds each, a selection from 100000 to 150000 gives 11800 to
    // 238200, cut at the document's end.
    auto self = const_cast<TimeViewControl *>(this);
    a = std::max<int64_t>(s - int64_t(self->leadInSeconds() * rate), 0);
    b = std::min<int64_t>(docLength(), e + int64_t(self->leadOutSeconds() * rate));
}

void TimeViewControl::doSetSelection(LocatorPos start, LocatorDiff length)
{
    if (start < 0 || length < 0) {
        start = -1;
        length = -1;
    } else {
        // An overrunning selection is shortened, not shifted as a view range is: in a document of
        // 1000, start 900 and length 300 become 900 and 100.
        start = std::min(start, docLength());
        if (int64_t(start) + length > docLength())
            length = docLength() - start;
    }
    // Must come before the engine update below, which reads the new selection back through the
    // view.
    emit SelectionChanged(start, length);
    if (_playing && _player && _player->Engine()) {
        UIRealtimeEngineInterface *engine = _player->Engine();
        const int mode = _player->LoopMode();
        if (mode == 4) {
            int64_t a = 0, b = 0;
            surroundingRange(a, b);
            engine->setOuterRange(LocatorPos(a), LocatorDiff(b - a));
        }
        if (mode == 3 || mode == 4)
            engine->setInnerRange(SelectionStart(), SelectionLength());
    }
    updateTimeTexts();
}

void TimeViewControl::updateTimeTexts()
{
    const int r = _view ? _view->sampleRate() : ::sampleRate();
    const int64_t sel = SelectionStart(), len = SelectionLength();
    // Without a selection the length is -1; clamping turns the selected time into 0 and the
    // non-selected time into the whole document.
    emit LocatorTime(formatTime(Locator(), r, false));
    emit SelectedTime(formatTime(clampToDoc(len), r, false));
    emit NonSelectedTime(formatTime(clampToDoc(int64_t(docLength()) - len), r, false));
    emit TotalTime(formatTime(docLength(), r, false));
    emit LeftMarkTime(formatTime(LocatorPos(sel), r, false));
    emit RightMarkTime(formatTime(LocatorPos(std::clamp<int64_t>(sel + len, INT32_MIN, INT32_MAX)), r, false));
}

LocatorPos TimeViewControl::followStart(LocatorPos p64, LocatorPos S64, LocatorDiff L64)
{
    const int64_t p = p64, S = S64, L = L64;
    const int64_t rate = ::sampleRate();
    int64_t n = S;
    // Fixed-head mode holds the play position at three quarters of the view. With S 0, L 441000
    // and 44100 Hz, the mark is 330750 and the step 22050: position 340000 gives start 9250, while
    // 400000 is further ahead and moves the start by one step per call until the mark catches up.
    // Views shorter than two steps track the position directly.
    if (fixedHeadScrolling()) {
        const int64_t q = 3 * L / 4, m = S + q;
        const int64_t step = std::max<int64_t>(rate / 10, L / 20);
        if (L < 2 * step)
            n = p - q;
        else if (p < S)
            n = p - L / 8;
        else if (p > S + L)
            n = p - 7 * L / 8;
        else if (p <= m)
            n = S;
        else if (p < m + step)
            n = p - q;
        else
            n = S + step;
    } else {
        // Paging mode waits until the position passes nine tenths of the view, then puts it at one
        // tenth. With S 0 and L 441000, position 400000 gives start 355900, if the document is
        // long enough.
        if (p < S)
            n = p - L / 8;
        else if (p > S + 9 * L / 10)
            n = p - L / 10;
    }
    n = n < 0 ? 0 : std::min<int64_t>(n, int64_t(docLength()) - L);
    return LocatorPos(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

void TimeViewControl::timer()
{
    if (!_playing || !_player)
        return;
    LocatorPos p = _player->playPosition();
    if (p >= _playEnd) {
        p = _playEnd;
        // Emitted directly because doSetLocator() would move the stop mark while _playing is set.
        emit LocatorChanged(p);
        emit stopplaying(true);
    } else {
        emit LocatorChanged(p);
    }
    if (_player->playState() == 0) {
        _playing = false;
        return;
    }
    // Following pauses while the scroll bar mode is on, so it does not pull the view away from the
    // user.
    if (followPlayback() && !_scrollBarMode) {
        const LocatorPos S = ViewStart();
        const LocatorDiff L = ViewLength();
        const LocatorPos n = followStart(p, S, L);
        if (n != S) {
            doSetXView(n, L);
            emit doUpdate(true);
        }
    }
    updateTimeTexts();
}

void TimeViewControl::setXView(LocatorPos start, LocatorDiff length)
{
    doSetXView(start, length);
    emit doUpdate(true);
}

void TimeViewControl::setXViewLocator(LocatorPos pos, LocatorDiff length)
{
    doSetXViewLocator(pos, length);
    emit doUpdate(true);
}

void TimeViewControl::setXView5Seconds()
{
    setXViewSeconds(5.0);
    emit doUpdate(true);
}

void TimeViewControl::setXView20Seconds()
{
    setXViewSeconds(20.0);
    emit doUpdate(true);
}

void TimeViewControl::setXView300Seconds()
{
    setXViewSeconds(300.0);
    emit doUpdate(true);
}

void TimeViewControl::setXView120Seconds()
{
    setXViewSeconds(120.0);
    emit doUpdate(true);
}

void TimeViewControl::setXViewSelection()
{
    // Also rejects the -1 length of a missing selection.
    if (SelectionLength() <= 10)
        return;
    doSetXView(SelectionStart(), SelectionLength());
    emit doUpdate(true);
}

void TimeViewControl::setXViewAll()
{
    doSetXView(0, docLength());
    emit doUpdate(true);
}

void TimeViewControl::setSelection(LocatorPos start, LocatorDiff length)
{
    doSetSelection(start, length);
    emit doUpdate(true);
}

void TimeViewControl::setSelectionStart()
{
    const int64_t loc = Locator();
    const int64_t e = int64_t(SelectionStart()) + SelectionLength();
    // The end stays put while the start moves: selection 100 to 300 with the locator at 250
    // becomes start 250, length 50. A locator beyond the end, at 400, gives an empty selection
    // there.
    if (loc <= e)
        doSetSelection(LocatorPos(loc), LocatorDiff(std::min<int64_t>(e - loc, INT32_MAX)));
    else
        doSetSelection(LocatorPos(loc), 0);
}

void TimeViewControl::setSelectionEnd()
{
    const int64_t loc = Locator(), s = SelectionStart();
    if (loc >= s)
        doSetSelection(LocatorPos(s), LocatorDiff(std::min<int64_t>(loc - s, INT32_MAX)));
    else
        doSetSelection(LocatorPos(loc), 0);
}

void TimeViewControl::zoomIn()
{
    const int64_t length = std::max<int64_t>(ViewLength() / 2, 10);
    doSetXView(LocatorPos(std::max<int64_t>(int64_t(EditLocator()) - length / 2, INT32_MIN)), LocatorDiff(length));
    emit doUpdate(true);
}

void TimeViewControl::zoomOut()
{
    const int64_t vl = ViewLength();
    // Doubling is capped so that the length still fits 32 bits; 2147483646 is twice the threshold.
    const int64_t length = vl >= 1073741823 ? 2147483646 : 2 * vl;
    doSetXView(LocatorPos(std::max<int64_t>(int64_t(EditLocator()) - vl, INT32_MIN)), LocatorDiff(length));
    emit doUpdate(true);
}

void TimeViewControl::setLocator(LocatorPos pos)
{
    doSetLocator(pos);
    emit doUpdate(true);
}

void TimeViewControl::setLocatorFinished(LocatorPos pos)
{
    if (_playing) {
        // Cleared before doSetLocator(), which would otherwise set the stop mark instead of moving
        // the locator. The -1 afterwards removes that mark.
        _playing = false;
        if (_player)
            _player->stop(false);
    }
    doSetLocator(pos);
    emit StopLocatorChanged(-1);
}

void TimeViewControl::setEditLocator(LocatorPos pos)
{
    doSetEditLocator(pos);
    emit doUpdate(true);
}

void TimeViewControl::startPlaying(const LoopSettings &settings)
{
    if (!_player)
        return;
    // playClip() takes its settings by non-const reference, so it gets a local copy.
    LoopSettings s = settings;
    _player->setSpeedMode(1);
    _playEnd = docLength();
    _playing = true;
    playClip(Locator(), s);
}

void TimeViewControl::play()
{
    const LocatorDiff doc = docLength();
    startPlaying({0, 0, doc, 0, doc});
}

void TimeViewControl::playFaster()
{
    if (_player)
        _player->setSpeedMode(_player->speedMode() + 1);
}

void TimeViewControl::playLoop()
{
    const LocatorDiff doc = docLength();
    LoopSettings s{3, SelectionStart(), SelectionLength(), 0, doc};
    // With nothing selected, the loop runs from the locator to the document's end.
    if (SelectionLength() < 1) {
        s.loopStart = Locator();
        s.loopLength = LocatorDiff(int64_t(doc) - Locator());
    }
    startPlaying(s);
}

void TimeViewControl::playNotSelection()
{
    if (SelectionLength() < 1) {
        play();
        return;
    }
    int64_t a = 0, b = 0;
    surroundingRange(a, b);
    startPlaying({4, SelectionStart(), SelectionLength(), LocatorPos(a), LocatorDiff(b - a)});
}

void TimeViewControl::stop(bool flag)
{
    // From here on timer() returns at once and no longer moves the locator.
    _playing = false;
    if (_player)
        _player->stop(flag);
}
