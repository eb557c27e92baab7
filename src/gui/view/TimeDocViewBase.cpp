#include "gui/view/TimeDocViewBase.h"

#include <new>

TimeDocViewBase::TimeDocViewBase(QWidget *parent, const char *name) : TimeViewBase(parent, name, {}) {}

TimeDocViewBase::~TimeDocViewBase()
{
    if (_doc && _doc->isAttached(this))
        _doc->detach(this);
    _doc = nullptr;
}

LocatorDiff TimeDocViewBase::docLength() const
{
    // The documents with a time extent are the marker-list owners: clips and tracks.
    if (auto *m = dynamic_cast<const MarkerListParent *>(_doc.get()))
        return m->Length();
    return 0;
}

void TimeDocViewBase::setDoc(ref_ptr<TimeDocumentObject> doc)
{
    if (_doc && _doc->isAttached(this))
        _doc->detach(this);
    if (doc != _doc)
        _doc = doc;
    if (_doc)
        _doc->attach(this);
    update();
}

int TimeDocViewBase::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        // The document is being destroyed: it is still attached, but must not be
        // referenced again (its last reference is going).
        if (_doc && subject == static_cast<ObservedSubject *>(_doc.get())) {
            _doc->detach(this);
            // Sent from the document's destructor: the count belongs to an object that is
            // already going, so the reference is forgotten, not given back.
            new (&_doc) ref_ptr<TimeDocumentObject>();
        }
    }
    doUpdate(false);
    return 0;
}
