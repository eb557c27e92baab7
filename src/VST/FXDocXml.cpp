// The "FX" element of an effect slot.

#include "VST/FXDoc.h"

#include "VST/FXStateChunk.h"
#include "basic/ErrorException.h"
#include "basic/UserInterface.h"
#include "basic/XmlText.h"
#include "basic/base64.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/Output.h"
#include "doc/command/LoadErrors.h"

namespace {
constexpr int kBase64Line = 80;
}

void FXDoc::writeContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    out.WriteElement("Name", toXmlText(_name));
    out.WriteElement("Effect", toXmlText(_effectName));
    out.WriteElement("bypass", Bypass());
    // The live state when the plug-in can give it; otherwise what was read, so the settings
    // of a plug-in that is missing here survive for the machine that has it.
    QByteArray chunk;
    if (Effect())
        chunk = const_cast<FXDoc *>(this)->stateChunk(false);
    if (chunk.isEmpty())
        chunk = _chunk;
    // The state is compressed first and then put into Base64; read() undoes the two steps in
    // reverse order. With no state at all the element is left out, which read() takes as no chunk,
    // not as damage.
    if (!chunk.isEmpty())
        out.WriteElement("chunk", base64Encode(fxchunk::compress(chunk), kBase64Line).toLatin1());
}

void FXDoc::read(XML::Element &element)
{
    _programNames.clear();
    // Cleared here because an element without a chunk skips uncompress() below, and the slot's
    // earlier state would then be applied to the effect just read.
    _chunk.clear();
    QString effect;
    QString chunkText;
    // Starts from the present value, so an element without "bypass" leaves the setting alone.
    bool bypass = Bypass();
    element.Process({uidHandler(), XML::Handler("Name", readXmlText, &_name),
                     XML::Handler("Effect", readXmlText, &effect), XML::Handler("bypass", &bypass),
                     XML::Handler("chunk", readXmlText, &chunkText)});
    _bypass.store(bypass);
    if (!chunkText.isEmpty() && !fxchunk::uncompress(base64Decode(chunkText), _chunk)) {
        logMessage("VST: unreadable state of effect slot \"%s\" (line %d)", qPrintable(_name), element.GetLine());
        const QString text = fillPlaceholders(
            QStringLiteral("Ladefehler : Die Einstellungen des Effekts '%0' (Zeile %1) sind unlesbar und werden "
                           "verworfen.\n"),
            {effect, QString::number(element.GetLine())});
        // With the message noted, reading goes on with the empty _chunk that uncompress() leaves
        // on failure; if it cannot be noted, the exception ends the read.
        if (!appendLoadError(text))
            throw ErrorException(rc::INVALID_ARGUMENT);
    }
    if (effect.isEmpty())
        return;
    // The plug-in that is already in the slot only gets the new state; another name, or a slot
    // with nothing loaded, goes through setEffectDll().
    if (effect == _effectName && Effect())
        applyStateChunk(_chunk);
    else
        setEffectDll(effect);
    if (!Loaded())
        userDialogs().critical(
            QStringLiteral("Effekt"),
            fillPlaceholders(
                QStringLiteral("VST Effekt '%0' kann nicht gestartet werden. Bitte prüfen Sie die Installation!"),
                {effect}));
}
