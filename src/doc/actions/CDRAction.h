#pragma once
// The tracks of an audio CD, kept as pairs of text markers in the arrangement's CD marker
// list: one marker on a track's first sample, one on its last. Every marker text is
//
//     "   3start" + title        (number right-aligned in four characters, then the kind)
//     "   3end  " + title
//
// Track numbers count from 0 and give the order on the CD, which need not be the order in
// time. Tracks never overlap, so in locator order the markers alternate start, end: marker
// 2k starts a track and marker 2k+1 ends the same one.
//
// Every edit runs as one named command group on the manager given at construction, and
// refuses bad input before it executes anything; errorText() then holds the German message
// for the user.

#include <QString>

#include "basic/ref_ptr.h"
#include "basic/types.h"

class CommandManager;
class TextMarkerList;

// Marker texts.
QString _markertxt(int trackNo, bool isEnd, const QString &title);
// The number in the first four characters (leading blanks allowed), or -1.
int cdMarkerTrackNumber(const QString &text);
bool isCDStartMarker(const QString &text);
bool isCDEndMarker(const QString &text);
// Everything from character 9 on; empty for a text of 9 characters or fewer.
QString cdMarkerTitle(const QString &text);

class CDRAction {
public:
    // cmdmgr may be null: then every edit fails with -971.
    CDRAction(const ref_ptr<TextMarkerList> &markerList, CommandManager *cmdmgr);
    ~CDRAction();

    // Queries. Positions and lengths in frames; -1 means none.
    int trackCount() const;
    // The track whose [start, end] holds pos, both ends included.
    int trackIndexAt(LocatorPos pos) const;
    int nextTrackAfter(LocatorPos pos) const;
    int previousTrackBefore(LocatorPos pos) const;
    LocatorPos trackStart(int no) const;
    LocatorPos trackEnd(int no) const;
    // end - start: one frame less than the frames the track covers.
    LocatorDiff trackLength(int no) const;
    QString trackTitle(int no) const;
    int markerIndexOfTrack(int no) const;
    int markerTrackNumber(int i) const;

    // Four seconds at the configured rate.
    LocatorDiff minTrackLength() const;
    // Down to whole CD frames (1/75 s), toward zero; never below one frame.
    LocatorDiff roundLength(LocatorDiff len) const;
    // The CD frame boundary at or before pos, also for negative positions.
    LocatorPos roundPosition(LocatorPos pos) const;
    int frameLength() const { return _frameLength; }

    // Edits: 0 or a result code.
    // Inserts a track over [start, start + length] numbered trackNo; the tracks from
    // trackNo on move up one number. trackNo == trackCount() appends.
    int addCDTrack(int trackNo, LocatorPos start, LocatorDiff length, const QString &title);
    int removeCDTrack(int trackNo);
    int setCDTrack(int trackNo, LocatorPos start, LocatorDiff length, const QString &title);
    // Gives the track that starts at pos the number newNo; the numbers in between shift.
    int setCDTrackIdx(LocatorPos pos, int newNo);
    int setTrackTitle(int trackNo, const QString &title);

    QString errorText() const { return _errorText; }

private:
    QString markerText(int i) const;
    LocatorPos markerLocator(int i) const;
    int markerCount() const;

    ref_ptr<TextMarkerList> _list;
    CommandManager *_cmdmgr;
    int _frameLength;
    QString _errorText;
};
