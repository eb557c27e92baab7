/*
 * Adds the take-file dialog and the choice of an effect stack to the merge tools it derives from.
 * askTakeFileName() leaves its answers in the object as effect mode and tempo ratio, where they
 * stay until set again, so it belongs before the render. Only the mode number is stored: both
 * engine overrides fetch the stack for it from the host just before the base class builds the
 * engine.
 */
#include "recording/MTMergeTools.h"

#include "basic/Globals.h"
#include "basic/timetext.h"
#include "control/IMergeController.h"
#include "control/IMergeHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AudioFactory.h"
#include "gui/CustomFileDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct MergeText {
    Q_DECLARE_TR_FUNCTIONS(MTMergeTools)
};

} // namespace

MTMergeTools::MTMergeTools(IMergeHost &host, IMergeController *controller)
    : FXMergeTools(controller ? controller : host.mergeController(), host.fxModeSwitch()), _host(host)
{
}

MTMergeTools::~MTMergeTools() = default;

void MTMergeTools::setFXMode(int mode)
{
    // Out-of-range modes, such as -1 or 4, fall back to 0, no effects.
    _fxMode = (mode >= 1 && mode <= 3) ? mode : 0;
}

QString MTMergeTools::takeDir()
{
    IMergeController *controller = Ctrl() ? Ctrl() : _host.mergeController();
    return controller ? controller->projectDir() : QString();
}

void MTMergeTools::setTempoRatio(double ratio)
{
    // The copy is what TempoRatio() returns; the base gets the value as well.
    _tempoRatio = ratio;
    FXMergeTools::setTempoRatio(ratio);
}

void MTMergeTools::chooseStack()
{
    // Asked at each render: the project (and its stacks) may have changed since the
    // mode was chosen.
    setFXStack(_fxMode ? _host.fxStack(_fxMode) : ref_ptr<FXStackDoc>());
}

UIBounceEngineInterface *MTMergeTools::createClipEngine(ref_ptr<ClipDoc> clip)
{
    chooseStack();
    return FXMergeTools::createClipEngine(clip);
}

UIBounceEngineInterface *MTMergeTools::createArrangementEngine(ref_ptr<ArrangerDoc> arrangement)
{
    chooseStack();
    return FXMergeTools::createArrangementEngine(arrangement);
}

int MTMergeTools::mergeArrangement2DB(ref_ptr<ArrangerDoc> arrangement, const QString &title, LocatorPos start,
                                      int length, int channelMode)
{
    return MergeTools::mergeArrangement2DB(arrangement, title, start, length, channelMode, true);
}

QString MTMergeTools::lastTakeFolder()
{
    return MergeTools::TakeFolder();
}

QString MTMergeTools::askTakeFileName(int sourceChannels, int &channelMode, LocatorPos length, AudioFormat &format,
                                      int fxModeIfEffects)
{
    setCreateDisplayData(false);
    AudioFactory *fab = Globals::AudioFab();
    const QString filter = fab ? fab->fileDialogFilter(AudioFormatFlags::NotInSaveDialog) : QString();
    QString selectedFilter;
    CustomFileDialog::TakeOptions options;
    options.hideLeftRight = sourceChannels < 2;
    options.channelSelection = 0;
    // Offered only where there are effects to render: a caller outside the panes (the clip
    // property window) has none, and the box would change nothing.
    if (fxModeIfEffects != 0)
        options.includeEffects = _host.settings().fxMergeDefault;
    // Kept to tell later whether the user edited the duration.
    const QString origText = formatTime(length);
    options.timeText = origText;
    const QString path = CustomFileDialog::getTakeFileName(
        MergeTools::TakeFolder(), filter, QApplication::activeWindow(),
        MergeText::tr("Wählen Sie einen Datei-Namen für den neuen Take!"), &selectedFilter, options);
    // A cancel leaves the folder, format, channel mode, effect mode and tempo as they were.
    if (path.isEmpty())
        return QString();
    MergeTools::setTakeFolder(QFileInfo(path).absolutePath());

    const AudioFormat *chosen = fab ? fab->formatByFilter(selectedFilter) : nullptr;
    // Without a factory or a format for the chosen filter the default format is taken. Sample rate
    // and channel count are then overwritten in either case.
    format = chosen ? *chosen : defaultAudioFormat();
    format.sampleRate = sampleRate();
    format.channels = options.channelSelection == 0 ? 2 : 1;
    // Selection 0 keeps two channels; the others give one channel and are shifted down by one: 1
    // becomes 0 (mixed), 2 becomes 1 (left), 3 becomes 2 (right).
    channelMode = options.channelSelection == 0 ? CHANNELSELECTION_ALL : options.channelSelection - 1;

    // An unset includeEffects counts as unticked, so a mode left from an earlier call is reset to
    // 0.
    setFXMode(options.includeEffects.value_or(false) ? fxModeIfEffects : 0);

    // Comparing the texts keeps an untouched duration from yielding a ratio slightly off 1 through
    // rounding. A range of 441000 shortened to 220500 gives 2.0; a new length of 0 or below sets
    // no ratio.
    if (!options.timeText.isEmpty() && options.timeText != origText) {
        const LocatorPos newLength = parseTime(options.timeText);
        if (newLength > 0 && length > 0)
            setTempoRatio(double(length) / double(newLength));
    }
    return path;
}
