#include "doc/clip/SequenceDoc.h"

#include "basic/XmlText.h"
#include "basic/xml/XML.h"
#include "doc/clip/ClipDocEvents.h"

void SequenceDoc::writeContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    out.WriteElement("FirstText", toXmlText(_firstText));
}

void SequenceDoc::read(XML::Element &element)
{
    element.Process({uidHandler(), XML::Handler("FirstText", readXmlText, &_firstText)});
}

void SequenceDoc::setFirstText(const QString &text)
{
    _firstText = text;
    // Observers cannot fail the set: the text is stored whatever they answer.
    notify(new FirstTextChangedEvent);
}
