/*
 * Forwards attach and open to the recorder and keeps the clip each open leaves, so that Clip
 * answers from this copy without asking the recorder.
 */
#include "app/engine/record/RecorderPort.h"

#include "app/engine/MTEngine.h"
#include "app/engine/record/RecordClipDoc.h"

bool RecorderPort::attach(int firstChannel, int channelCount, int sampleRate)
{
    return _engine && _recorder.attach(_engine, firstChannel, channelCount, sampleRate);
}

bool RecorderPort::open(const QString &folder, const QString &title, const QString &formatName, int bitrate,
                        bool continueClip)
{
    const bool ok = _recorder.open(folder, title, formatName, bitrate, continueClip);
    // Taken over after a refused open too, so the copy follows the recorder.
    _clip = _recorder.Clip();
    return ok;
}

ref_ptr<WritableClipDoc> RecorderPort::Clip()
{
    return ref_ptr<WritableClipDoc>(_clip.get());
}

QDateTime RecorderPort::now() const
{
    return RecordClipDoc::now();
}
