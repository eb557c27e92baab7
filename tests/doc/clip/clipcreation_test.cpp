// The creation time a clip writes: the last spelling is kept for the clips of the same
// second, so every kind of time and every change of it must still come out as Qt spells it.
// Reading keeps the last reading the same way: each clip of a run must still get its own.

#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"
#include "doc/clip/ClipDoc.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QByteArray writtenCreation(const QDateTime &time, bool writtenXml = false)
{
    ref_ptr<ClipDoc> clip(new ClipDoc);
    clip->setCreationTime(time);
    XML::MemoryOutputStream stream;
    {
        XML::Output out(stream);
        out.BeginDocument();
        clip->write(out);
        out.EndDocument();
    }
    const QByteArray xml = stream.data();
    if (writtenXml)
        return xml;
    const qsizetype from = xml.indexOf("<Creation");
    const qsizetype to = xml.indexOf('\n', from);
    return from < 0 ? QByteArray() : xml.mid(from, to - from);
}

TEST(ClipCreation, EveryTimeIsWrittenAsQtSpellsIt)
{
    const QDateTime local(QDate(2026, 3, 29), QTime(1, 59, 59, 100), Qt::LocalTime);
    const QDateTime times[] = {
        local,
        local.addMSecs(500), // the same second
        local.addMSecs(900), // the next one
        local.addMSecs(900).toUTC(),
        QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59), Qt::UTC),
        QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59), Qt::OffsetFromUTC, 3600),
        QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59), Qt::OffsetFromUTC, -5400),
        QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59), QTimeZone("Europe/Berlin")),
        local.addDays(1),
        QDateTime(QDate(2026, 3, 30), QTime(1, 59, 59, 100), Qt::LocalTime),
        local,
        QDateTime(),
    };
    for (const QDateTime &t : times) {
        const QByteArray spelled = t.toString(Qt::ISODate).toLatin1();
        const QByteArray expected = spelled.isEmpty() ? QByteArray("<Creation/>")
                                                      : "<Creation>" + spelled + "</Creation>";
        EXPECT_EQ(writtenCreation(t), expected) << t.toString().toStdString();
    }
}

TEST(ClipCreation, EveryClipReadsItsOwnTime)
{
    const QDateTime local(QDate(2026, 3, 29), QTime(1, 59, 59), Qt::LocalTime);
    // Runs of the same text and changes between them, as the clips of a project come.
    const QDateTime times[] = {
        local,
        local,
        local.addSecs(1),
        local.addSecs(1),
        local,
        QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59), Qt::UTC),
        QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59), Qt::OffsetFromUTC, 3600),
        local.addDays(-400),
        local.addDays(-400),
        local,
    };
    for (const QDateTime &t : times) {
        XML::MemoryInputStream stream(writtenCreation(t, true));
        XML::Input input(stream);
        ref_ptr<ClipDoc> read;
        input.Process({XML::Handler("Clip", [&](XML::Element &e) { read = readClipElement(e); })});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->CreationTime(), t) << t.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(read->CreationTime().timeSpec(), t.timeSpec()) << t.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
