// The routing documents in XML: the children of a stream configuration ("input",
// "device", "host", "stream"...) and the "inputConfig" / "outputConfig" pair.

#include "basic/DeviceIOConfig.h"

#include "basic/XmlText.h"
#include "basic/xml/XML.h"

// Writes only the children, so the caller must have opened the enclosing element. The names used
// here must match the handlers in read.
void DeviceStreamConfig::write(XML::Output &out) const
{
    // 0 or 1, as configurations have always been stored.
    out.WriteElement("input", _input ? 1 : 0);
    out.WriteElement("device", toXmlText(_device));
    out.WriteElement("host", toXmlText(_host));
    // Index order matters: read appends, so an empty configuration gets its streams back in the
    // same order.
    for (int i = 0; i < _streams.count(); ++i) {
        const DeviceIOStream *s = _streams.at(i);
        out.BeginElement("stream");
        out.WriteElement("name", toXmlText(s->Name()));
        // The unclipped Mask(): clipping to a device here would drop stored channels for good.
        out.WriteElement("mask", channelMaskToText(s->Mask()).toUtf8());
        out.EndElement();
    }
}

// Static with a void pointer so that it can serve as an element handler. The target must point to
// the DeviceStreamConfig itself, since the cast checks nothing.
void DeviceStreamConfig::read(XML::Element &element, void *target)
{
    auto *config = static_cast<DeviceStreamConfig *>(target);
    element.Process({
        XML::Handler("input", [config](XML::Element &e) {
            const QString text = e.GetText().trimmed();
            // Any other text counts as output: " 1 " is trimmed and means input, "yes" or an empty
            // element means output.
            config->setInput(text == QLatin1String("1") || text == QLatin1String("true"));
        }),
        XML::Handler("device", [config](XML::Element &e) {
            QString text;
            readXmlText(e, text);
            config->setDeviceName(text);
        }),
        XML::Handler("host", [config](XML::Element &e) {
            QString text;
            readXmlText(e, text);
            config->setHost(text);
        }),
        XML::Handler("stream", [config](XML::Element &e) {
            // Filled locally first, so "name" and "mask" may come in either order; without a
            // "mask" the stream keeps mask 0.
            DeviceIOStream stream;
            e.Process({XML::Handler("name", [&stream](XML::Element &n) {
                           QString text;
                           readXmlText(n, text);
                           stream.setName(text);
                       }),
                       XML::Handler("mask", [&stream](XML::Element &m) { stream.setMask(textToChannelMask(m.GetText())); })});
            // Appends a copy, as the local stream ends with this handler.
            config->insertStream(-1, stream);
        }),
    });
}

void DeviceIOConfig::write(XML::Output &out) const
{
    out.BeginElement("inputConfig");
    _inputConfig.write(out);
    out.EndElement();
    out.BeginElement("outputConfig");
    _outputConfig.write(out);
    out.EndElement();
}

void DeviceIOConfig::read(XML::Element &element, void *target)
{
    auto *io = static_cast<DeviceIOConfig *>(target);
    // Both halves share one reader; only the target differs.
    element.Process({XML::Handler("inputConfig", &DeviceStreamConfig::read, &io->_inputConfig),
                     XML::Handler("outputConfig", &DeviceStreamConfig::read, &io->_outputConfig)});
}
