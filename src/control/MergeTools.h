#pragma once
// Offline merges: a clip or a range of the arrangement rendered through a bounce engine into
// a new audio file (a take), with the file question, progress and cancel, the clipping
// warning and the text markers of the range carried into the take; the two database exports
// render into a fresh file of the export folder and register it. Everything that depends on
// the application is asked of the IMergeController, every question goes through the user
// dialogs seam. GUI thread only: the render runs in the engine's thread while the merge polls
// it and keeps the GUI's events flowing.
//
// Results: 0, -942 when the user cancelled or discarded the take (no message, no file, no
// registration), -945 for nothing to render, -984 for a file that cannot be written, or the
// engine's code.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "file/AudioFormat.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ArrangerDoc;
class ClipDoc;
class IMergeController;
class TextMarkerList;
class UIBounceEngineInterface;
class WritableClipDoc;

struct MergeMarkerListEntry {
    LocatorPos offset = 0;
    ref_ptr<TextMarkerList> markers;
};

class MergeTools {
public:
    // Channel selections handed to the take: all channels, a mono mix, or channel n from 1.
    static constexpr int CHANNELSELECTION_ALL = -1;
    static constexpr int CHANNELSELECTION_MIX = 0;

    explicit MergeTools(IMergeController *controller);
    virtual ~MergeTools();
    MergeTools(const MergeTools &) = delete;
    MergeTools &operator=(const MergeTools &) = delete;

    // length < 0: the whole clip. format null: the default audio format; a channel count
    // below 1 takes the clip's.
    virtual int mergeClip(ref_ptr<ClipDoc> clip, LocatorPos start, int length, int channelSelection,
                          const QString &path, const AudioFormat *format, bool applyFades, bool applyOutputGain);
    virtual int mergeClip2DB(ref_ptr<ClipDoc> clip, const QString &title, LocatorPos start, int length);
    virtual int mergeArrangement2DB(ref_ptr<ArrangerDoc> arrangement, const QString &title, LocatorPos start,
                                    int length, int channelSelection, bool applyOutputGain);
    // answer: 2 ask, 1 cancel, 0 continue (null: ask); a caller merging several ranges
    // passes one variable so that the user is asked once.
    virtual int mergeArrangement(ref_ptr<ArrangerDoc> arrangement, const QString &path, const AudioFormat *format,
                                 LocatorPos start, int length, int channelSelection, int *answer,
                                 bool applyOutputGain);
    // The engine stays the caller's. An empty path asks with the save dialog.
    virtual int mergeTake2File(UIBounceEngineInterface *engine, LocatorPos start, int length, int channelSelection,
                               const QString &path, const AudioFormat *format);
    virtual int processMergeTake2File(UIBounceEngineInterface *engine, LocatorPos start, int length,
                                      int channelSelection, const QString &path, const AudioFormat *format);
    virtual UIBounceEngineInterface *createClipEngine(ref_ptr<ClipDoc> clip);
    virtual UIBounceEngineInterface *createArrangementEngine(ref_ptr<ArrangerDoc> arrangement);

    // The markers of the list that fall into the next take's range are copied into it;
    // offset turns the list's locators into positions of the rendered source.
    void addMergeMarker(ref_ptr<TextMarkerList> markers, LocatorPos offset);
    int _applyMergeMarkers(ref_ptr<WritableClipDoc> take, LocatorPos start, int length);

    IMergeController *Ctrl() const { return _controller; }
    // Hands a rendered database export over; one the database does not take is removed
    // and told to the user. 0 or the controller's code.
    int registerExport(const QString &path, const QString &title);
    float RateRatio() const { return _rateRatio; }
    void setRateRatio(float ratio) { _rateRatio = ratio; }
    bool CreateDisplayData() const { return _createDisplayData; }
    void setCreateDisplayData(bool on) { _createDisplayData = on; }
    int MergeMarkerCount() const { return int(_mergeMarkers.size()); }
    // The file of the last take that was written and kept; empty when the last merge wrote
    // none (cancelled, failed, or nothing asked for).
    const QString &LastTakePath() const { return _lastTakePath; }

    // The directory of the last take file chosen in the save dialog, for the program run.
    static QString TakeFolder();
    static void setTakeFolder(const QString &dir);

    // How often the render position is polled, in ms.
    static constexpr int kPollMs = 100;

protected:
    // How much faster than the source the next take plays (old length / new length): its
    // markers move with the audio.
    virtual double renderTempo() const { return 1.0; }

private:
    // The sample rate the take is written at and the ratio its converter gets.
    double takeRatio(AudioFormat &format) const;
    // Replaces target by the finished render at temp, with its display data.
    int replaceByRender(const QString &temp, const QString &target);

    IMergeController *_controller;
    float _rateRatio = 1.0f;
    bool _createDisplayData = true;
    std::vector<std::unique_ptr<MergeMarkerListEntry>> _mergeMarkers;
    // The creation parameters a take gets when its format has none; lives as long as the
    // tools, since the take's format only points at it.
    AudioFormatParameters _takeParameters;
    QString _lastTakePath;
    // While mergeTake2File hands a take to processMergeTake2File: the converter ratio it
    // worked out, and the target path shown to the user (the render may go to a file beside it).
    std::optional<double> _pendingRatio;
    QString _shownPath;
};
