#pragma once
// The clip pool of a project: an ordered list of shared clips that recordings and takes
// land in and that clips are dragged from. A clip may be pooled and placed on tracks at
// the same time. GUI thread only.

#include "basic/DocumentObject.h"
#include "basic/Observer.h"
#include "basic/vnVector.h"

class ClipDoc;

// The pool's contents, and the clip selections passed between views and controllers.
using ClipDocList = vnMemVector<ref_ptr<ClipDoc>>;

class ClipBoardDoc : public DocumentObject, public Observer {
public:
    ClipBoardDoc();
    ~ClipBoardDoc() override;
    ClipBoardDoc(const ClipBoardDoc &) = delete;
    ClipBoardDoc &operator=(const ClipBoardDoc &) = delete;

    void registerUids(UidRegistry *registry) override;
    const char *typeName() const override { return "Clipboard"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;
    ref_ptr<DocumentObject> child(int index) const override;
    ref_ptr<DocumentObject> childAt(int index) const override { return child(index); }
    int childCount() const override { return ClipCount(); }

    int notify(ObservedSubject *subject, Event *event) override;
    using DocumentObject::notify; // as a subject: to its own observers

    int ClipCount() const { return _clips.count(); }
    ref_ptr<ClipDoc> clipAt(int i) const;
    int indexOf(const ClipDoc *clip) const;
    const ClipDocList &Clips() const { return _clips; }

    int insertClip(int index, const ref_ptr<ClipDoc> &clip);
    ref_ptr<ClipDoc> removeClip(int index);
    // to names the gap before which the clip lands (ClipCount() for the end).
    int moveClip(int from, int to);

    // The pool file (root "Clipboard"): null for an empty path, a file that cannot be
    // read, or any failure before the pool element was read to its end. parseFailure (may
    // be null) gets the parser's words and place when the file is broken.
    static ref_ptr<ClipBoardDoc> loadFromFile(const QString &path, QString *parseFailure = nullptr);

private:
    ClipDocList _clips;
};
