#pragma once
// A sequence as older journals name it: only its first text is known here. Nothing in this
// program makes one; the class exists so that a journal element naming a sequence can be
// read and refused cleanly (its uid never resolves).

#include "basic/DocumentObject.h"

#include <QString>

class SequenceDoc : public DocumentObject {
public:
    const char *typeName() const override { return "Sequence"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;

    const QString &FirstText() const { return _firstText; }
    void setFirstText(const QString &text);

private:
    QString _firstText;
};
