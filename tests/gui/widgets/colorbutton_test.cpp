#include "gui/widgets/ColorButton.h"

#include "basic/gui/QtUserDialogs.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QPushButton>

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ColorButton, ChoosesThroughTheDialogAndReportsOnlyChanges)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    ColorButton b(nullptr, "showClipsButton");
    EXPECT_EQ(b.text(), QString::fromUtf8("Ändern..."));
    EXPECT_EQ(b.objectName(), "showClipsButton");
    QSignalSpy changed(&b, &ColorButton::colorChanged);
    b.setColor(QColor(10, 20, 30));
    EXPECT_EQ(changed.count(), 1);
    b.setColor(QColor(10, 20, 30));
    EXPECT_EQ(changed.count(), 1);
    // The icon shows the colour in its middle.
    const QImage icon = b.icon().pixmap(b.iconSize()).toImage();
    EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(10, 20, 30));

    // Confirming the same colour emits nothing; a new one is taken; a cancel changes nothing.
    dialogs.answerColor(QColor(10, 20, 30)).answerColor(QColor(200, 0, 0)).answerColor(QColor());
    b.click();
    EXPECT_EQ(changed.count(), 1);
    b.click();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(b.color(), QColor(200, 0, 0));
    b.click();
    EXPECT_EQ(b.color(), QColor(200, 0, 0));
    EXPECT_FALSE(b.isDown());
    ASSERT_EQ(dialogs.calls().size(), 3u);
    EXPECT_EQ(dialogs.calls()[1].color, QColor(10, 20, 30));
    EXPECT_FALSE(dialogs.calls()[1].alpha);

    // With alpha the dialog is asked for it; with the dialog disabled clicks are ignored.
    b.setHasAlpha(true);
    dialogs.answerColor(QColor(1, 2, 3, 128));
    b.click();
    EXPECT_TRUE(dialogs.calls().back().alpha);
    EXPECT_EQ(b.color().alpha(), 128);
    b.setEnableColorDialog(false);
    b.click();
    EXPECT_EQ(dialogs.calls().size(), 4u);
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}

TEST(ApplyAllMessageBox, AsksWithTheCheckBoxAndKeepsTheButtonNumbers)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    bool all = false;
    // Buttons 1 and 2 without text: only button 0, named "Ok".
    dialogs.answerButton(0, true);
    EXPECT_EQ(ApplyAllMessageBox::exec(nullptr, QMessageBox::Question, "Clip löschen", "Wirklich löschen?",
                                       "Für alle übernehmen", all, QString()),
              0);
    EXPECT_TRUE(all);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const MessageRequest &r = dialogs.calls()[0].message;
    EXPECT_EQ(r.buttons, QStringList{"Ok"});
    EXPECT_EQ(r.applyAllText, QString::fromUtf8("Für alle übernehmen"));
    EXPECT_FALSE(r.applyAllChecked);
    EXPECT_EQ(r.kind, MessageKind::Question);

    // Button 2 keeps its number when button 1 has no text; the initial state is passed on.
    dialogs.answerButton(1, false);
    EXPECT_EQ(ApplyAllMessageBox::exec(nullptr, QMessageBox::Warning, "t", "x", "alle", all, "&Ja", QString(), "&Nein",
                                       0, 2),
              2);
    EXPECT_TRUE(dialogs.calls()[1].message.applyAllChecked);
    EXPECT_EQ(dialogs.calls()[1].message.escapeButton, 1);
    EXPECT_FALSE(all);

    // Without a check box text the state keeps its value.
    all = true;
    dialogs.answerButton(1, false);
    EXPECT_EQ(ApplyAllMessageBox::exec(nullptr, QMessageBox::Information, "t", "x", QString(), all, "&Ja", "&Nein"), 1);
    EXPECT_TRUE(all);
    EXPECT_TRUE(dialogs.calls()[2].message.applyAllText.isEmpty());
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}

TEST(ApplyAllMessageBox, QtBoxCarriesItsNamesAndTheInitialState)
{
    QtUserDialogs qt;
    ScopedUserDialogs scope(&qt);
    QString boxName, checkName;
    bool initiallyChecked = false;
    // Looks at the box once it runs, ticks nothing, and presses its second button.
    rmtest::ModalAnswer<QMessageBox> answer([&](QMessageBox *box) {
        boxName = box->objectName();
        if (QCheckBox *c = box->findChild<QCheckBox *>("messageBoxCheckBox")) {
            checkName = c->objectName();
            initiallyChecked = c->isChecked();
        }
        box->buttons().size() > 1 ? box->buttons().at(1)->click() : box->reject();
    });
    bool all = true;
    const int chosen = ApplyAllMessageBox::exec(nullptr, QMessageBox::Question, "t", "x", "alle", all, "&Ja", "&Nein");
    EXPECT_EQ(boxName, "qt_msgbox_information");
    EXPECT_EQ(checkName, "messageBoxCheckBox");
    EXPECT_TRUE(initiallyChecked);
    EXPECT_TRUE(all);
    EXPECT_GE(chosen, 0);
}

} // namespace
