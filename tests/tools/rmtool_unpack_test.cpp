// rmtool unpack, end to end on the built program.

#include "support/TestUtil.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Appends v with its most significant byte first, whatever the byte order of the host: 5000
// (0x1388) becomes 00 00 13 88.
void be32(QByteArray &out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// A packed project as the editor writes it: 44 header bytes (their content does not matter
// to unpacking), "DAVD", 0, then the entries.
QByteArray packed(const QList<QPair<QString, QByteArray>> &files)
{
    QByteArray out(44, 'h');
    out += "DAVD";
    be32(out, 0);
    const QDate day(2021, 6, 1);
    for (const auto &[name, content] : files) {
        // The length counts bytes, not characters. Each UTF-16 unit takes two, high byte first, so
        // "project.xml" with its 11 units is announced as 22.
        be32(out, quint32(name.size() * 2));
        for (QChar c : name)
            out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        // The time stamp is two words, the Julian day number and the milliseconds since midnight.
        // 12 * 3600 * 1000 = 43200000 is noon, which the test expects back as the modification
        // time of the unpacked file.
        be32(out, quint32(day.toJulianDay()));
        be32(out, 12 * 3600 * 1000);
        be32(out, quint32(content.size()));
        out += content;
    }
    return out;
}

TEST(RmtoolUnpack, RestoresTheProjectAndReportsBadInput)
{
    rmtest::TempDir tmp;
    // The "Ö" proves that names survive as UTF-16, and the 5000 bytes that the content size is
    // honoured.
    ASSERT_TRUE(rmtest::writeAll(tmp.file("p.wav"), packed({{"project.xml", "<project/>"}, {"Sprecher Ö.wav", QByteArray(5000, 's')}})));
    const auto ok = rmtest::run(rmtest::rmtool(), {"unpack", tmp.file("p.wav"), tmp.file("out")});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(rmtest::readAll(tmp.file("out/project.xml")), "<project/>");
    EXPECT_EQ(rmtest::readAll(tmp.file("out/Sprecher Ö.wav")), QByteArray(5000, 's'));
    EXPECT_EQ(QFileInfo(tmp.file("out/project.xml")).lastModified(), QDateTime(QDate(2021, 6, 1), QTime(12, 0)));
    EXPECT_TRUE(ok.out.contains("seconds: "));

    // The entry name climbs out of the target directory. From out2 it would land in the temporary
    // directory itself, which is where the last check of this test looks for it.
    ASSERT_TRUE(rmtest::writeAll(tmp.file("evil.wav"), packed({{"../escaped.xml", "x"}})));
    // 60 bytes are more than the 52 that precede the entries (44 + 4 + 4), so what the input lacks
    // is the "DAVD" mark and not length.
    ASSERT_TRUE(rmtest::writeAll(tmp.file("plain.wav"), QByteArray(60, '\0')));
    const struct {
        QStringList args;
        const char *message;
    } failures[] = {
        {{"unpack", tmp.file("evil.wav"), tmp.file("out2")}, "rc=-971"},
        {{"unpack", tmp.file("plain.wav"), tmp.file("out3")}, "no packed project"},
        {{"unpack", tmp.file("missing.wav"), tmp.file("out4")}, "cannot open"},
        {{"unpack", tmp.file("p.wav")}, "usage"},
    };
    for (const auto &f : failures) {
        const auto r = rmtest::run(rmtest::rmtool(), f.args);
        EXPECT_NE(r.exitCode, 0) << f.message;
        EXPECT_TRUE(r.err.contains(f.message)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.file("escaped.xml")));
}

TEST(RmtoolCopyfile, CopiesAndFails)
{
    rmtest::TempDir tmp;
    ASSERT_TRUE(rmtest::writeAll(tmp.file("a"), QByteArray(40000, 'a')));
    const auto ok = rmtest::run(rmtest::rmtool(), {"copyfile", tmp.file("a"), tmp.file("b")});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(rmtest::readAll(tmp.file("b")), QByteArray(40000, 'a'));
    // A missing source must give a failing exit code and also name the error on the error stream.
    const auto bad = rmtest::run(rmtest::rmtool(), {"copyfile", tmp.file("none"), tmp.file("c")});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains("rc=-982")) << bad.err.toStdString();
}

} // namespace
