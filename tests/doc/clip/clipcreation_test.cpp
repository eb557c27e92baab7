// The creation time a clip writes: the last spelling is kept for the clips of the same
// second, so every kind of time and every change of it must still come out as Qt spells it.

#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"
#include "doc/clip/ClipDoc.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QByteArray writtenCreation(const QDateTime &time)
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

} // namespace
