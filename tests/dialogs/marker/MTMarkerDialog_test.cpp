// The marker dialog on a real marker list: the command text's events in the four rows, the
// texts each row edit sends, and closing when another marker of the list changes.

#include "dialogs/marker/MTMarkerDialog.h"
#include "dialogs/marker/MarkerCommand.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using namespace markercommand;

TEST(MarkerCommandText, SectionsAndFieldChanges)
{
    const struct {
        const char *before;
        int row;
        Field field;
        int value;
        const char *after; // nullptr: unchanged, nothing sent
    } cases[] = {
        // Ticking row 3 of a marker with one event: the row between becomes an inactive default.
        {"b0", 2, Field::Active, 1, "b0|17f4090|7f4090"},
        {"", 0, Field::Active, 1, "7f4090"},
        // Control Change on channel 5 to Note On keeps channel 5.
        {"3c04b4", 0, Field::Type, 1, "3c0494"},
        // Start is no channel message; back to a channel message starts on channel 1.
        {"3c0494", 0, Field::Type, 11, "3c04fa"},
        {"3c04fa", 0, Field::Type, 3, "3c04b0"},
        {"3c0494", 0, Field::Channel, 16, "3c049f"},
        {"3c0494", 0, Field::Channel, 99, "3c049f"},
        {"3c0494", 0, Field::Value1, 200, "3c7f94"},
        {"3c0494", 0, Field::Value2, 7, "70494"},
        {"3c0494", 0, Field::Active, 0, "13c0494"},
        {"3c0494", 0, Field::Active, 1, nullptr},
        {"3c0494", 0, Field::Value1, -1, nullptr},
        {"3c0494|b0", 1, Field::Value1, 0, nullptr},
    };
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.before);
        const bool changed = changeField(text, c.row, c.field, c.value);
        EXPECT_EQ(changed, c.after != nullptr) << c.before;
        EXPECT_EQ(text, c.after ? QString::fromLatin1(c.after) : QString::fromLatin1(c.before)) << c.before;
    }

    QString four = "90|91|92|93";
    EXPECT_TRUE(duplicateEvent(four, 1));
    EXPECT_EQ(four, "90|91|91|92");
    EXPECT_FALSE(duplicateEvent(four, 4));
    EXPECT_TRUE(removeEvent(four, 0));
    EXPECT_EQ(four, "91|91|92");
    EXPECT_FALSE(removeEvent(four, 3));

    QString s = "a|b";
    EXPECT_TRUE(insertSection(s, 2, "c"));
    EXPECT_FALSE(insertSection(s, 9, "x"));
    EXPECT_EQ(takeSection(s, 1), "b");
    EXPECT_EQ(s, "a|c");
    EXPECT_EQ(takeSection(s, 5), QString());

    EXPECT_EQ(typeIndex(0x95), 1);
    EXPECT_EQ(typeIndex(0xF4), -1);
    EXPECT_EQ(messageLength(0xC3), 2);
    EXPECT_EQ(messageLength(0xF0), 99);
    EXPECT_EQ(messageLength(0xF4), -1);
    EXPECT_EQ(eventAt("zz|90", 0), kDefaultEvent);
}

class MarkerDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        list->setPostOnSelf(true);
        for (int pos : {100, 200, 300})
            ASSERT_GE(list->_insertMarker(pos, QStringLiteral("M%1").arg(pos)), 0);
        // The box controller's part: the command goes into the list.
        QObject::connect(&dialog, &MTMarkerDialog::setMarkerCommand, [this](auto, ref_ptr<TextMarkerList> l, int i,
                                                                           const QString &c) {
            sent << c;
            l->_setMarkerCommand(i, c);
        });
        dialog.setMarker({}, list, 1);
        dialog.show();
    }
    const MTMarkerDialog::MidiRow &row(int i) const { return dialog.midiRow(i); }
    QString command() const { return list->Marker(1)->Command(); }

    ref_ptr<TextMarkerList> list{new TextMarkerList(nullptr, false)};
    MTMarkerDialog dialog{nullptr, "markerDialog", false, Qt::Tool};
    QStringList sent;
};

TEST_F(MarkerDialog, AnEmptyCommandShowsFourInactiveNoteOnRows)
{
    EXPECT_EQ(dialog.markerDescription->text(), "M200");
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(row(i).active->isChecked()) << i;
        EXPECT_EQ(row(i).message->currentText(), "Note On") << i;
        EXPECT_FALSE(row(i).message->isEnabled());
        EXPECT_EQ(row(i).channel->value(), 1);
        EXPECT_EQ(row(i).value1->value(), 64);
        EXPECT_EQ(row(i).value2->value(), 127);
        EXPECT_FALSE(row(i).del->isEnabled());
        EXPECT_FALSE(row(i).add->isEnabled());
    }
}

TEST_F(MarkerDialog, RowEditsSendTheNewCommand)
{
    ASSERT_EQ(list->_setMarkerCommand(1, "3c04b4"), 0);
    EXPECT_TRUE(row(0).active->isChecked());
    EXPECT_EQ(row(0).message->currentText(), "Control Change");
    EXPECT_EQ(row(0).channel->value(), 5);
    EXPECT_TRUE(row(0).del->isEnabled());
    EXPECT_FALSE(row(1).del->isEnabled());

    row(2).active->click();
    EXPECT_EQ(command(), "3c04b4|17f4090|7f4090");
    EXPECT_TRUE(row(2).active->isChecked());
    EXPECT_TRUE(row(2).channel->isEnabled());

    // Control Change on channel 5 to Note On keeps the channel; Start disables the rest.
    row(0).message->setCurrentIndex(1);
    emit row(0).message->activated(1);
    EXPECT_EQ(row(0).channel->value(), 5);
    row(0).message->setCurrentIndex(11);
    emit row(0).message->activated(11);
    EXPECT_FALSE(row(0).channel->isEnabled());
    EXPECT_FALSE(row(0).value1->isEnabled());
    EXPECT_FALSE(row(0).value2->isEnabled());

    // "+" with four events drops the fifth; "-" takes one out.
    row(2).add->click();
    row(2).add->click();
    EXPECT_EQ(list->Marker(1)->Command().count('|'), 3);
    row(0).del->click();
    EXPECT_EQ(list->Marker(1)->Command().count('|'), 2);

    dialog.markerDescription->setText("Neu");
    QSignalSpy texts(&dialog, &MTMarkerDialog::setMarkerText);
    dialog.titleEditFinished("Neu");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0][2].toInt(), 1);
}

TEST_F(MarkerDialog, AnotherMarkersChangeClosesIt)
{
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_EQ(list->_setMarkerText(1, "eigener"), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.markerDescription->text(), "eigener");
    ASSERT_EQ(list->_setMarkerText(0, "anderer"), 0);
    EXPECT_FALSE(dialog.isVisible());

    // Unbound, the slots send nothing.
    QSignalSpy deletes(&dialog, &MTMarkerDialog::deleteMarker);
    dialog.setMarker({}, list, -1);
    dialog.deletePressed();
    row(0).active->click();
    EXPECT_EQ(deletes.size(), 0);
    EXPECT_TRUE(sent.isEmpty());
    // Bound again, "Löschen" sends and hides.
    dialog.setMarker({}, list, 2);
    dialog.show();
    dialog.deleteMarkerButton->click();
    EXPECT_EQ(deletes.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MarkerDialog, TheListGoingAwayLeavesNoObserver)
{
    dialog.setMarker({}, list, 0);
    list = nullptr; // the dialog still holds it
    dialog.setMarker({}, {}, -1);
    EXPECT_FALSE(dialog.List());
}

} // namespace
