// rmtool view CLIP OUT.png --width W --height H [--from A --to B] [--channels mixed|all]
// [--envelopes] [--selection S L] [--locator P]: renders a clip offscreen through a clip
// view (border 0, white background, blue waveform, the volume envelope in red with
// --envelopes, the locator head and the selection as the view base draws them), writes
// the widget's image and prints the view, the display level used (0 for samples), the
// rows and each row's lane.

#include "ClipInput.h"
#include "Subcommand.h"

#include "gui/view/ClipWaveView.h"

#include <cstdio>

namespace {

int view(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("view CLIP OUT.png --width W --height H [--from A --to B] "
                                         "[--channels mixed|all] [--envelopes] [--selection S L] [--locator P]");
    const int width = rmtool::wholeNumber(rmtool::takeOption(args, "--width", "800"), "--width");
    const int height = rmtool::wholeNumber(rmtool::takeOption(args, "--height", "200"), "--height");
    const QString from = rmtool::takeOption(args, "--from");
    const QString to = rmtool::takeOption(args, "--to");
    const QString channels = rmtool::takeOption(args, "--channels", "all");
    const bool envelopes = rmtool::takeFlag(args, "--envelopes");
    const QStringList selection = rmtool::takePair(args, "--selection");
    const QString locator = rmtool::takeOption(args, "--locator");
    rmtool::expectArgs(args, 2, usage);
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw rmtool::Failure{"--width and --height must lie between 1 and 16384"};
    if (channels != "mixed" && channels != "all")
        throw rmtool::Failure{"--channels takes mixed or all"};

    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(args.at(0));
    const int length = clip->Length();
    const int a = from.isEmpty() ? 0 : rmtool::wholeNumber(from, "--from");
    const int b = to.isEmpty() ? length : rmtool::wholeNumber(to, "--to");
    if (a < 0 || b > length || b <= a)
        throw rmtool::Failure{QStringLiteral("--from %1 --to %2 lies outside the clip (0 .. %3)").arg(a).arg(b).arg(length)};

    if (checkClipDisplayFiles(clip) < 0)
        throw rmtool::Failure{"the display data of " + args.at(0) + " cannot be made"};
    ClipWaveView v;
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(width, height);
    v.setBorderWidthLR(0);
    v.setViewColor(Qt::white);
    v.setWaveColor(QColor(0, 0, 255));
    v.setVolMarkerColor(QColor(255, 0, 0));
    v.setShowVolumeMarker(envelopes);
    v.setChannelMode(channels == "mixed" ? ClipEditBase::Mixed : ClipEditBase::AllChannels);
    v.setClip(clip);
    v.setView(a, b - a);
    if (!selection.isEmpty())
        v.setSelection(rmtool::wholeNumber(selection.at(0), "S"), rmtool::wholeNumber(selection.at(1), "L"));
    v.setLocator(locator.isEmpty() ? -1 : rmtool::wholeNumber(locator, "--locator"));
    v.show();
    const QImage img = v.grab().toImage();
    if (!img.save(args.at(1), "PNG"))
        throw rmtool::Failure{"cannot write " + args.at(1)};

    std::printf("view: %d %d\n", v.viewStart(), v.viewLength());
    std::printf("level: %d\n", v.level());
    std::printf("rows: %d\n", int(v.lanes().size()));
    for (std::size_t i = 0; i < v.lanes().size(); ++i)
        std::printf("lane: %d %d %d\n", int(i), v.lanes()[i].top(), v.lanes()[i].bottom());
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("view",
                      "view CLIP OUT.png --width W --height H [--from A --to B] [--channels mixed|all] "
                      "[--envelopes] [--selection S L] [--locator P]",
                      view);
