/*
 * Keeps text notes at strictly increasing positions, and edits, saves and loads them. Edits change
 * the list under the write lock and release it before announcing, because observers read the list
 * and would otherwise wait on the lock forever. Loading inserts through the same path as editing,
 * so a stored marker meets the same range and duplicate checks. A marker that fails is reported
 * and skipped as long as the report is accepted.
 */
#include "doc/markers/TextMarkerList.h"

#include "basic/XmlText.h"
#include "basic/log.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Output.h"
#include "doc/command/LoadErrors.h"

#include <QCoreApplication>

void TextMarker::write(XML::Output &out) const
{
    out.BeginElement("Marker");
    out.WriteElement("Locator", _locator);
    out.WriteElement("Text", toXmlText(_text));
    // The element is left out when empty; on loading, a missing one leaves the command empty.
    if (!_command.isEmpty())
        out.WriteElement("Command", toXmlText(_command));
    out.EndElement();
}

TextMarkerList::TextMarkerList(MarkerListParent *parent, bool bounded) : MarkerList<TextMarker>(parent, bounded) {}

// Sends one event per index, to the list itself or to its owner depending on _postOnSelf. With no
// target the change goes unannounced.
void TextMarkerList::markersChanged(int from, int to)
{
    ObservedSubject *target = _postOnSelf ? static_cast<ObservedSubject *>(this) : _parent;
    if (!target)
        return;
    for (int i = from; i <= to; ++i)
        target->notify(new TextMarkerChangedEvent(i));
}

int TextMarkerList::_insertMarker(int32_t pos, const QString &text)
{
    auto *m = new TextMarker;
    int rc = m->setText(text);
    if (rc == 0)
        rc = m->_setLocator(pos);
    if (rc != 0) {
        RM_LOG_FAILURE("m->setText( text )", rc);
        delete m;
        return rc;
    }
    // insertImpl owns the marker from here and deletes it when it refuses, so nothing is cleaned
    // up after this call. The result is the new index or a negative code.
    return insertImpl(m);
}

int TextMarkerList::_removeMarker(int idx)
{
    return removeImpl(idx);
}

int TextMarkerList::_moveMarkers(int32_t start, int32_t distance)
{
    return moveMarkersImpl(start, distance);
}

// Moves one marker and returns its index afterwards, which may differ from idx. A position outside
// a bounded list answers -988 here, while insertion answers -971 for it.
int TextMarkerList::_setMarkerLocator(int idx, int32_t pos)
{
    MarkerWriteLocker lock(_lock);
    if (idx < 0 || idx >= Count())
        return -971;
    if (_bounded && (pos < 0 || pos > parentLength()))
        return -988;
    TextMarker *m = _markers.at(idx);
    const bool leftPassed = idx == 0 || _markers.at(idx - 1)->Locator() < pos;
    const bool rightPassed = idx == Count() - 1 || pos < _markers.at(idx + 1)->Locator();
    // Still strictly between its neighbours, so the order holds and the index stays. Setting a
    // marker to its present position also ends here.
    if (leftPassed && rightPassed) {
        m->_setLocator(pos);
        lock.unlock();
        markersChanged(idx, idx);
        return idx;
    }
    // Searched while the marker still has its old locator, because the binary search needs a
    // sorted list. A hit at pos is always another marker.
    const int n = markerLowerBound(pos);
    if (n < Count() && _markers.at(n)->Locator() == pos)
        return -988;
    m->_setLocator(pos);
    TextMarker *taken = _markers.take(idx);
    // Taking the marker out moves later ones down by one. With 10, 20, 30, 40, moving index 0 to
    // 35 finds n = 3 and inserts at 2, giving 20, 30, 35, 40.
    const int newIdx = idx < n ? n - 1 : n;
    _markers.insert(newIdx, taken);
    lock.unlock();
    // Each marker between the old and the new place has shifted by one index, so the whole span is
    // announced.
    markersChanged(std::min(idx, newIdx), std::max(idx, newIdx));
    return newIdx;
}

int TextMarkerList::_setMarkerText(int idx, const QString &text)
{
    MarkerWriteLocker lock(_lock);
    if (idx < 0 || idx >= Count())
        return -971;
    _markers.at(idx)->setText(text);
    lock.unlock();
    markersChanged(idx, idx);
    return 0;
}

int TextMarkerList::_setMarkerCommand(int idx, const QString &command)
{
    MarkerWriteLocker lock(_lock);
    if (idx < 0 || idx >= Count())
        return -971;
    _markers.at(idx)->setCommand(command);
    lock.unlock();
    markersChanged(idx, idx);
    return 0;
}

int TextMarkerList::firstMarkerFrom(int32_t pos) const
{
    // markerLowerBound takes no lock itself, so this is the locked form for callers that hold
    // none.
    MarkerReadLocker lock(_lock);
    return markerLowerBound(pos);
}

void TextMarkerList::writeContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    writeMarkers(out);
}

static QString ownerTitle(const MarkerListParent *parent)
{
    return parent ? parent->Title() : QString();
}

void TextMarkerList::readMarker(XML::Element &element)
{
    int locator = 0;
    QString text, command;
    element.Process({XML::Handler("Locator", &locator, 0, 0),
                     XML::Handler("Text", readXmlText, &text),
                     XML::Handler("Command", readXmlText, &command)});
    const int idx = _insertMarker(locator, text);
    if (idx >= 0) {
        if (!command.isEmpty())
            _markers.at(idx)->setCommand(command);
        return;
    }
    const QString msg = fillPlaceholders(
        QCoreApplication::translate("doc", "Ladefehler '%0': Ein Textmarker konnte nicht vollständig geladen werden. %1\n"),
        {ownerTitle(_parent), QString::number(element.GetInput().GetLine())});
    // idx holds the negative code of the refused insertion. The throw ends the reading of the
    // list, and read() then reports the list as a whole.
    if (!appendLoadError(msg))
        throw ErrorException(idx);
}

void TextMarkerList::read(XML::Element &element)
{
    try {
        element.Process({uidHandler(),
                         XML::Handler("Marker", [this](XML::Element &e) { readMarker(e); })});
    } catch (const ErrorException &) {
        // Markers inserted before the failure stay in the list. If this report is refused as well,
        // its exception leaves read(), since a throw from one handler does not enter the other.
        reportListFailure(element);
    } catch (const XML::ParseException &) {
        reportListFailure(element);
    }
}

void TextMarkerList::reportListFailure(XML::Element &element)
{
    const QString msg = fillPlaceholders(
        QCoreApplication::translate("doc", "Ladefehler '%0': Eine Textmarkerliste konnte nicht vollständig geladen werden. %1\n"),
        {ownerTitle(_parent), QString::number(element.GetInput().GetLine())});
    if (!appendLoadError(msg))
        throw ErrorException(-971);
}

TmpTextMarkerList::TmpTextMarkerList(MarkerListParent *parent) : TextMarkerList(parent, false) {}

TmpTextMarkerList::TmpTextMarkerList() : TextMarkerList(nullptr, false)
{
    // _parent is only a raw pointer, so _ownParent holds the reference that keeps this owner
    // alive.
    _ownParent = new SimpleMarkerListParent(kUnboundedLength);
    _parent = _ownParent.get();
}

TmpTextMarkerList::~TmpTextMarkerList() = default;
