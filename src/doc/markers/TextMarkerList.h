#pragma once
// Text markers of a clip, a track or the arrangement: a position, a text and the MIDI
// command text the engine sends when playback passes the marker.

#include "doc/markers/MarkerList.h"
#include "doc/markers/MarkerListParent.h"

#include <QString>

class TextMarker {
public:
    TextMarker() = default;
    TextMarker(int32_t locator, const QString &text, const QString &command = QString())
        : _locator(locator), _text(text), _command(command)
    {
    }
    int _setLocator(int32_t pos)
    {
        _locator = pos;
        return 0;
    }
    int setText(const QString &text)
    {
        _text = text;
        return 0;
    }
    int setCommand(const QString &command)
    {
        _command = command;
        return 0;
    }
    int32_t Locator() const { return _locator; }
    const QString &Text() const { return _text; }
    const QString &Command() const { return _command; }
    TextMarker *copy() const { return new TextMarker(_locator, _text, _command); }
    void write(XML::Output &out) const;

private:
    int32_t _locator = 0;
    QString _text;
    QString _command;
};

class TextMarkerChangedEvent : public Event {
public:
    explicit TextMarkerChangedEvent(int index) : index(index) {}
    int index;
};

class TextMarkerList : public MarkerList<TextMarker> {
public:
    TextMarkerList(MarkerListParent *parent, bool bounded);
    // A list of the arrangement posts its events on itself (it has no owner).
    const char *typeName() const override { return "TextMarkerList"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;

    void markersChanged(int from, int to) override;

    // Index of the new marker, or -971 (outside a bounded list), -988 (occupied locator).
    int _insertMarker(int32_t pos, const QString &text);
    int _removeMarker(int idx);
    int _moveMarkers(int32_t start, int32_t distance);
    // The marker's new index, or -971 / -988.
    int _setMarkerLocator(int idx, int32_t pos);
    int _setMarkerText(int idx, const QString &text);
    int _setMarkerCommand(int idx, const QString &command);
    int firstMarkerFrom(int32_t pos) const;

    void copyTo(TextMarkerList &target) const { copyMarkersTo(target); }

    // Lists of the arrangement have no owner and announce changes on themselves.
    void setPostOnSelf(bool on) { _postOnSelf = on; }

private:
    void readMarker(XML::Element &element);
    void reportListFailure(XML::Element &element);
    bool _postOnSelf = false;
};

class TmpTextMarkerList : public TextMarkerList {
public:
    explicit TmpTextMarkerList(MarkerListParent *parent);
    TmpTextMarkerList();
    ~TmpTextMarkerList() override;

private:
    ref_ptr<MarkerListParent> _ownParent;
};

// A reference to one text marker; index -1 and no list for none.
struct MarkerRef {
    MarkerRef() = default;
    MarkerRef(int index, const ref_ptr<TextMarkerList> &list) : index(index), list(list) {}
    bool isValid() const { return index >= 0 && list; }
    int index = -1;
    ref_ptr<TextMarkerList> list;
};
