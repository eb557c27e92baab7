#pragma once
// The operations a user aims at the editor pane he or she works in: playback, locator and
// marker moves, clipboard edits, zoom and scroll, selection and loop modes, and the export
// of the time selection. The arranger and both cutters implement it; the box binds its
// tool bars, menus, hot keys and MIDI actions once and forwards them to the focused pane.
// The order is that of the box's forwarding table; keep it.

class ICommonControl {
public:
    virtual ~ICommonControl() = default;

    // Whether the playback speed may be changed now.
    virtual bool canChangeSpeed() = 0;
    virtual void startPlay() = 0;
    virtual void stopPlay(bool resetLocator) = 0;
    virtual void resetLocator() = 0;
    // True when id is one of the pane's own actions, so the caller can try the next table.
    virtual bool keyAction(int id) = 0;
    virtual bool midiAction(int id, float value) = 0;
    // Each of the following returns 0 or a result code.
    virtual int editCut() = 0;
    virtual int editCopy() = 0;
    virtual int editPaste() = 0;
    virtual int editProperties() = 0;
    virtual int delMarker() = 0;
    virtual int setMarker() = 0;
    virtual int nextMarker() = 0;
    virtual int prevMarker() = 0;
    virtual int deleteSelected() = 0;
    virtual int zoomIn() = 0;
    virtual int zoomOut() = 0;
    virtual int zoomInVert() = 0;
    virtual int zoomOutVert() = 0;
    virtual int zoomComplete() = 0;
    virtual int jumpToLocator() = 0;
    virtual int zoom300s() = 0;
    virtual int zoom60s() = 0;
    virtual int zoom30s() = 0;
    virtual int zoom10s() = 0;
    virtual int zoom2s() = 0;
    virtual int setLocatorToSelectionStart() = 0;
    virtual int setLocatorToSelectionEnd() = 0;
    virtual int setLocatorToStart() = 0;
    virtual int setLocatorToEnd() = 0;
    virtual int setSelectionStartToLocator() = 0;
    virtual int setSelectionEndToLocator() = 0;
    virtual int scrollLeft() = 0;
    virtual int scrollRight() = 0;
    virtual int scrollUp() = 0;
    virtual int scrollDown() = 0;
    virtual int clearSelection() = 0;
    virtual int selectAll() = 0;
    virtual int selectIncludeLoopMode() = 0;
    virtual int selectExcludeLoopMode() = 0;
    virtual int selectNoLoopMode() = 0;
    virtual int SelectionToClipboard() = 0;
    virtual int SelectionToTake() = 0;
    virtual int SelectionToDB() = 0;
    virtual int SelectionToFile() = 0;
};
