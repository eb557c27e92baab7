// The "cdafile" plug-in: it registers its format, and without a CD drive it refuses every
// track clearly instead of hanging or pretending.

#include "PluginFixture.h"

#include "basic/log.h"

#include <QFileInfo>

using namespace rmtest;

namespace {

const LoadedPlugin &cdaPlugin()
{
    static const LoadedPlugin p("cdafile");
    return p;
}

bool driveHere()
{
    for (const char *dev : {"/dev/cdrom", "/dev/sr0", "/dev/sr1"})
        if (QFileInfo::exists(dev))
            return true;
    return false;
}

// The stub a CD file system shows for a track: RIFF "CDDA" with the track number.
QByteArray trackStub(int track)
{
    QByteArray b("RIFF");
    b.append(char(36)).append(3, '\0');
    b.append("CDDAfmt ");
    b.append(char(24)).append(3, '\0');
    b.append(char(1)).append('\0');               // version
    b.append(char(track)).append('\0');           // track
    b.append(QByteArray(20, '\0'));               // serial, sectors, times
    return b;
}

} // namespace

TEST(CdaFile, RegistersAReadOnlyFormat)
{
    ASSERT_EQ(cdaPlugin().loadRc, 0);
    const AudioFormat *f = cdaPlugin().format("cda File");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->hasExtension("CDA"));
    EXPECT_TRUE(f->flags & AudioFormatFlags::NotInSaveDialog);
    EXPECT_EQ(f->filterText(), "cda File ( *.cda )");
}

TEST(CdaFile, RefusesEveryTrackWithoutADrive)
{
    if (driveHere())
        GTEST_SKIP() << "a CD drive is present";
    const AudioFormat &cda = *cdaPlugin().format("cda File");
    TempDir dir;
    setLogPath(dir.file("log.txt"));
    ASSERT_TRUE(writeAll(dir.file("stub.cda"), trackStub(3)));
    ASSERT_TRUE(writeAll(dir.file("notes.cda"), QByteArray("no track here")));
    struct Case {
        QString path;
        int rc;
    } cases[] = {
        {dir.file("Track03.cda"), -982}, // names a track: needs the drive
        {dir.file("stub.cda"), -982},
        {dir.file("notes.cda"), -996},   // names no track: another format may try
        {dir.file("Track03.wav"), -996},
    };
    for (const Case &c : cases) {
        int rc = 0;
        EXPECT_FALSE(openWith(cda, c.path, rc)) << c.path.toStdString();
        EXPECT_EQ(rc, c.rc) << c.path.toStdString();
    }
    int rc = 0;
    EXPECT_FALSE(openWith(cda, dir.file("Track01.cda"), rc, false));
    EXPECT_EQ(rc, -996); // never for writing
    EXPECT_FALSE(createWith(cda, dir.file("Track02.cda"), 44100, 2, 1, rc));
    EXPECT_EQ(rc, -996);
    setLogPath(QString());
    EXPECT_TRUE(readAll(dir.file("log.txt")).contains("no CD drive"));
}
