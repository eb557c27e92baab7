#pragma once
// The main window with the program's own controllers (box, arranger, cutters, pool), shown
// offscreen, over projects made through its own flows: WAV files written through the
// "wavefile" plug-in, the clip placed from the pool into the arrangement, saved with Ctrl+S.

#include "ControllerFixture.h"

#include "arranger/MTArrangerControl.h"
#include "box/ClipBoardControl.h"
#include "box/MTBoxControl.h"
#include "cutter/MTClipEditControl.h"
#include "doc/clip/ClipDoc.h"
#include "file/AudioFormat.h"
#include "gui/QTimeDisplay.h"

#include <QApplication>

#include <vector>

namespace rmtest {

class EditorFixture : public ControllerFixture {
protected:
    static constexpr int kRate = 48000;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The program's own controllers, as its start makes them.
        setControllerSetFactory({});
        ASSERT_EQ(fab.loadFormatLibrary(binDir() + "/wavefile.so"), 0);
    }

    void startEditor()
    {
        make();
        mt->resize(1400, 900);
        mt->show();
        QApplication::setActiveWindow(mt.get());
        settle();
    }

    // A mono WAV of a ramp, seconds long, in the home folder.
    QString wav(const QString &name, double seconds)
    {
        const QString path = home.file(name);
        AudioFormat format = *fab.formatByName(QStringLiteral("Linear Wave"));
        format.channels = 1;
        format.sampleRate = kRate;
        AudioFileHandle out(fab.create(path, format), false, &fab);
        if (!out) {
            ADD_FAILURE() << "cannot write " << path.toStdString();
            return path;
        }
        std::vector<float> samples(std::size_t(seconds * kRate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(i % 480) / 960.0f;
        float *channels[] = {samples.data()};
        EXPECT_EQ(out->write(0, int64_t(samples.size()), channels, 0), int64_t(samples.size()));
        return path;
    }

    // A new project in the home folder holding one clip of that length on its first track
    // from 0 (also in the pool), saved; its folder with a trailing "/".
    QString makeProject(const QString &name, double seconds)
    {
        const QString dir = home.file(name) + QStringLiteral("/");
        EXPECT_EQ(mt->createNew(dir, ProjectConfig{kRate, 4}), 0);
        ref_ptr<ClipDoc> clip;
        EXPECT_EQ(pool()->addClipFromFile(wav(name + QStringLiteral(".wav"), seconds), name, false, &clip, false), 0);
        if (clip)
            EXPECT_EQ(arranger()->insertClip(clip, 0, 0), 0);
        EXPECT_EQ(mt->fileSave(), 0);
        settle();
        return dir;
    }

    MTBoxControl *box() const { return mt->MTCtrl(); }
    MTArrangerControl *arranger() const { return box()->arrangerControl(); }
    MTClipEditControl *cutter(int i) const { return dynamic_cast<MTClipEditControl *>(box()->cutter(i)); }
    MTClipBoardControl *pool() const { return dynamic_cast<MTClipBoardControl *>(mt->ClipBoardControl()); }
    ref_ptr<ClipDoc> arrangementClip(int track = 0) const
    {
        const ref_ptr<TrackDoc> t = mt->Doc()->Arranger()->Track(track);
        return t && t->ClipCount() > 0 ? t->Clip(0) : nullptr;
    }
    // A time display of the arranger's controller bar ("TotalTimeDisplay").
    QTimeDisplay *barDisplay(const char *name) const
    {
        return mt->findChild<QWidget *>(QStringLiteral("ArrangerFrame"))->findChild<QTimeDisplay *>(QLatin1String(name));
    }
};

} // namespace rmtest
