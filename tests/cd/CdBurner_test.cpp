// The burning layer against libburn's stdio pseudo-drive: data discs written into an image
// file and read back through libisofs, audio discs laid out (sectors, pregaps, CD-TEXT) and
// refused by the pseudo-drive without leaving an image behind.

#include "doc/ClipTestFiles.h"

#include "cd/CdBurner.h"
#include "cd/CdWritePlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdint.h>
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(CdWritePlanTest, PregapsFollowThePauseAndTheFirstTrackAlwaysHas150)
{
    struct Case {
        int pause;
        std::vector<int> pregaps;
    } cases[] = {{2, {150, 150, 150}}, {0, {150, 0, 0}}, {8, {150, 600, 600}}};
    for (const Case &c : cases) {
        const CdWritePlan plan = cdplan::makePlan({{"a", "A"}, {"b", "B"}, {"c", "C"}}, "Sender", "Feature", false, c.pause);
        std::vector<int> got;
        for (const auto &t : plan.tracks)
            got.push_back(t.pregapSectors);
        EXPECT_EQ(got, c.pregaps) << c.pause;
        EXPECT_EQ(plan.tracks[1].artist, "Sender");
    }
}

TEST(CdWritePlanTest, SectorsAreWholeAndTextsBecomeLatin1)
{
    EXPECT_EQ(cdplan::sectorsForBytes(2352LL * 1000 + 100), 1001);
    EXPECT_EQ(cdplan::sectorsForBytes(2352LL * 1000), 1000);
    EXPECT_EQ(cdplan::sectorsForBytes(0), 0);
    bool lossy = false;
    EXPECT_EQ(cdplan::cdText(QString::fromUtf8("Grüße"), &lossy), QByteArray("Gr\xfc\xdf" "e"));
    EXPECT_FALSE(lossy);
    EXPECT_EQ(cdplan::cdText(QString::fromUtf8("5 €, 東京"), &lossy), QByteArray("5 ?, ??"));
    EXPECT_TRUE(lossy);
}

class CdBurnerFixture : public cliptest::ClipFixture {
protected:
    // A stereo 44.1 kHz WAV of frames frames made by sox from a sine.
    QString sine(const QString &name, int frames)
    {
        const QString p = dir.file(name);
        EXPECT_EQ(rmtest::run("sox", {"-r", "44100", "-n", "-r", "44100", "-c", "2", "-b", "16", p, "synth",
                                      QString::number(frames) + "s", "sine", "440"})
                      .exitCode,
                  0);
        return p;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The image's files with their contents, read back through libisofs (Joliet names).
    static std::map<QString, QByteArray> readIso(const QString &path)
    {
        std::map<QString, QByteArray> out;
        IsoDataSource *src = nullptr;
        if (iso_data_source_new_from_file(QFile::encodeName(path).constData(), &src) < 0)
            return out;
        IsoImage *image = nullptr;
        iso_image_new("x", &image);
        IsoReadOpts *ropts = nullptr;
        iso_read_opts_new(&ropts, 0);
        iso_read_opts_set_preferjoliet(ropts, 1);
        iso_read_opts_set_no_rockridge(ropts, 1);
        if (iso_image_import(image, src, ropts, nullptr) >= 0) {
            IsoDirIter *it = nullptr;
            iso_dir_get_children(iso_image_get_root(image), &it);
            IsoNode *node = nullptr;
            while (iso_dir_iter_next(it, &node) == 1) {
                if (!ISO_NODE_IS_FILE(node))
                    continue;
                IsoStream *s = iso_file_get_stream(reinterpret_cast<IsoFile *>(node));
                QByteArray data;
                if (iso_stream_open(s) >= 0) {
                    char buf[65536];
                    int n;
                    while ((n = iso_stream_read(s, buf, sizeof buf)) > 0)
                        data.append(buf, n);
                    iso_stream_close(s);
                }
                out[QString::fromUtf8(iso_node_get_name(node))] = data;
            }
            iso_dir_iter_free(it);
        }
        iso_read_opts_free(ropts);
        iso_image_unref(image);
        iso_data_source_unref(src);
        return out;
    }
};

TEST_F(CdBurnerFixture, ADataDiscGoesIntoTheImageFileWithItsJolietNames)
{
    CdBurner burner;
    ASSERT_TRUE(burner.ok());
    const QString a = sine(QString::fromUtf8("01 Grüße aus Köln.wav"), 44100);
    // Longer than the 4 MB ring between libisofs and the drive: it goes round more than once
    const QString b = sine("02 Zweiter Beitrag mit einem ziemlich langen Titel.wav", 1200000);
    const CdWritePlan plan = cdplan::makePlan({{a, "x"}, {b, "y"}}, "Sender", "Feature", true, 0);
    const QString image = dir.file("d.iso");
    // A new image file is a blank medium, and asking so leaves it writable
    EXPECT_EQ(burner.mediumState("stdio:" + image), 1);
    std::vector<double> percents;
    const CdBurner::Result r = burner.write("stdio:" + image, plan, -1, [&](double p, const QString &) {
        percents.push_back(p);
        return false;
    });
    ASSERT_TRUE(r.ok) << r.messages.join("\n").toStdString();
    EXPECT_FALSE(r.cancelled);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100.0);
    const auto files = readIso(image);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at(QFileInfo(a).fileName()), readAll(a));
    EXPECT_EQ(files.at(QFileInfo(b).fileName()), readAll(b));
}

TEST_F(CdBurnerFixture, AnAudioDiscIsLaidOutButThePseudoDriveRefusesIt)
{
    CdBurner burner;
    ASSERT_TRUE(burner.ok());
    // 2352 x 10 + 4 bytes of audio: 5881 frames give 11 sectors, the last padded
    const QString a = sine("track01.wav", 5881);
    const QString b = sine("track02.wav", 588 * 20);
    CdWritePlan plan = cdplan::makePlan({{a, "Eins"}, {b, QString()}}, "Sender", "Feature", false, 0);
    CdBurner::AudioLayout layout;
    QStringList messages;
    ASSERT_EQ(burner.describeAudio(plan, layout, messages), 0) << messages.join("\n").toStdString();
    EXPECT_EQ(layout.pregaps, (std::vector<int>{150, 0}));
    EXPECT_EQ(layout.sectors, (std::vector<int>{11, 20}));
    const QString sheet = layout.cdtextSheet.join("\n");
    EXPECT_TRUE(sheet.contains("Album Title") && sheet.contains("Feature")) << sheet.toStdString();
    // libburn's sheet names the performer "Artist Name"
    EXPECT_TRUE(sheet.contains("Artist Name") && sheet.contains("Sender")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("Eins")) << sheet.toStdString();
    // The raw sample data are gone again after the layout
    EXPECT_FALSE(QFileInfo::exists(a + ".cdda"));

    const QString image = dir.file("a.iso");
    const CdBurner::Result r = burner.write("stdio:" + image, plan, -1, {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.messages.join("\n").contains("audio track prohibited")) << r.messages.join("\n").toStdString();
    EXPECT_TRUE(!QFileInfo::exists(image) || QFileInfo(image).size() == 0);
}

TEST_F(CdBurnerFixture, TheSampleDataAreReadWithoutTheHeaderWhateverItsChunksHold)
{
    // A WAV with a "data" text in a LIST chunk before the sample data
    const QString src = sine("plain.wav", 1000);
    const QString tagged = dir.file("tagged.wav");
    ASSERT_EQ(rmtest::run("sox", {src, "--comment", "data data data", tagged}).exitCode, 0);
    int64_t bytes = 0;
    ASSERT_EQ(CdBurner::wavToCdAudio(tagged, dir.file("t.raw"), &bytes), 0);
    EXPECT_EQ(bytes, 4000);
    const QString ref = dir.file("ref.raw");
    ASSERT_EQ(rmtest::run("sox", {src, "-t", "raw", "-e", "signed", "-b", "16", "-L", ref}).exitCode, 0);
    EXPECT_EQ(readAll(dir.file("t.raw")), readAll(ref));
}

} // namespace
