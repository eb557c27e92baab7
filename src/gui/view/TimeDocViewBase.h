#pragma once
// A time view over one observed document whose length bounds the view. The view holds
// one reference to the document while it is set; when the document goes away the view is
// left without one and repaints.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/markers/MarkerListParent.h"
#include "gui/view/TimeViewBase.h"

class TimeDocViewBase : public TimeViewBase, public Observer {
    Q_OBJECT
public:
    explicit TimeDocViewBase(QWidget *parent = nullptr, const char *name = nullptr);
    ~TimeDocViewBase() override;

    void setDoc(ref_ptr<TimeDocumentObject> doc);
    const ref_ptr<TimeDocumentObject> &Doc() const { return _doc; }

    bool hasDoc() const override { return bool(_doc); }
    LocatorDiff docLength() const override;

    int notify(ObservedSubject *subject, Event *event) override;

protected:
    ref_ptr<TimeDocumentObject> _doc;
};
