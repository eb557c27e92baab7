// rmtool spooledit IN OUTDIR: imports a project of the older editor (an ".arg" file, an
// ".arr" file, or a folder holding one ".arr") through MTDoc::importArranger as the menu
// does, saves it into OUTDIR and prints what came over:
//   import: RC, rate: R, tracks: N,
//   track: I<TAB>NAME<TAB>GAIN<TAB>MUTE<TAB>SOLO<TAB>CLIPS,
//   clip: TRACK<TAB>POS<TAB>TITLE<TAB>REGIONS<TAB>LENGTH<TAB>GAIN<TAB>FADEIN<TAB>FADEOUT,
//   marker: POS<TAB>TEXT, problem: TEXT (one per load-problem line).

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "app/project/MTDoc.h"
#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

namespace {

void importLine(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
}

int spooledit(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("spooledit IN OUTDIR");
    rmtool::expectArgs(args, 2, usage);
    QString in = QFileInfo(args.at(0)).absoluteFilePath();
    const QString out = QFileInfo(args.at(1)).absoluteFilePath() + QLatin1Char('/');
    if (QFileInfo(in).isDir()) {
        // The later edition keeps one arrangement per project folder.
        const QStringList arr = QDir(in).entryList({QStringLiteral("*.arr")}, QDir::Files);
        if (arr.size() != 1)
            throw rmtool::Failure{QStringLiteral("%1 holds %2 .arr files, not one").arg(in).arg(arr.size())};
        in = QDir(in).filePath(arr.first());
    }
    rmtool::audioFactoryWithFormats();
    registerClipReaders();
    QDir().mkpath(out);
    MTDoc::installSpooleditImporter();
    MTDoc doc;
    doc.newDocument(nullptr, true);
    setCollectLoadErrors(true);
    const int rc = doc.importArranger(out, in);
    const QString problems = loadErrors();
    setCollectLoadErrors(false);
    importLine(QStringLiteral("import: %1").arg(rc));
    importLine(QStringLiteral("rate: %1").arg(doc.SampleRate()));
    const ref_ptr<ArrangerDoc> a = doc.Arranger();
    importLine(QStringLiteral("tracks: %1").arg(a ? a->TrackCount() : 0));
    for (int t = 0; a && t < a->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = a->Track(t);
        // One call fills every field: a chained arg would read a "%4" in the track's name
        // as the next field's place.
        importLine(QStringLiteral("track: %1\t%2\t%3\t%4\t%5\t%6")
                       .arg(QString::number(t), track->Name(), QString::asprintf("%g", double(track->Gain())),
                            QString::number(track->Muted() ? 1 : 0), QString::number(track->Solo() ? 1 : 0),
                            QString::number(track->ClipCount())));
    }
    // Tens of thousands of placements in a large project: each line is put together as
    // bytes, and the gains of a track, mostly the same, are spelled once each.
    for (int t = 0; a && t < a->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = a->Track(t);
        float lastGain = 1.0f;
        QByteArray gainText("1");
        QByteArray line;
        for (int i = 0; i < track->ClipCount(); ++i) {
            const ref_ptr<ClipDoc> c = track->Clip(i);
            if (c->Gain() != lastGain || std::signbit(c->Gain()) != std::signbit(lastGain)) {
                lastGain = c->Gain();
                gainText = QString::asprintf("%g", double(lastGain)).toUtf8();
            }
            line.clear();
            line.append("clip: ").append(QByteArray::number(t)).append('\t');
            line.append(QByteArray::number(qint64(track->ClipLocator(i)))).append('\t');
            line.append(c->Title().toUtf8()).append('\t');
            line.append(QByteArray::number(c->RegionCount())).append('\t');
            line.append(QByteArray::number(qint64(c->Length()))).append('\t');
            line.append(gainText).append('\t');
            line.append(QByteArray::number(qint64(c->Fadein().Length()))).append('\t');
            line.append(QByteArray::number(qint64(c->Fadeout().Length()))).append('\n');
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        }
    }
    if (a)
        for (int m = 0; m < a->TextMarkers()->Count(); ++m)
            importLine(QStringLiteral("marker: %1\t%2")
                           .arg(QString::number(a->TextMarkers()->Marker(m)->Locator()),
                                a->TextMarkers()->Marker(m)->Text()));
    for (const QString &p : problems.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        importLine(QStringLiteral("problem: ") + p);
    const int saved = doc.saveAs(out);
    if (saved != 0)
        throw rmtool::Failure{QStringLiteral("saving into %1 fails with %2").arg(out).arg(saved)};
    std::fflush(stdout);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("spooledit", "spooledit IN OUTDIR", spooledit);
