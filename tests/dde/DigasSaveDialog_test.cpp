// The table choice of a DIGAS export: the form's widgets, its order and size, and the
// answer its buttons give.

#include "dde/DigasSaveDialog.h"
#include "support/ModalAnswer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Finds the form's layout and widgets by object name, so those names are as binding as the texts.
// exec() blocks, so the answering callable is handed to ModalAnswer first; it changes the choice
// and clicks a button while the dialog is open, which ends the run. The second test installs a
// translator that knows two texts of one context and expects a living dialog to follow it, then to
// return to its German source texts once it is removed.
TEST(DigasSaveDialog, FormAndAnswers)
{
    DigasSaveDialog dialog;
    EXPECT_EQ(dialog.objectName(), "SaveDigasDialog");
    EXPECT_EQ(dialog.windowTitle(), "DBM Tabelle auswählen");
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_GE(dialog.width(), 250);
    EXPECT_GE(dialog.height(), 111);
    EXPECT_EQ(DigasSaveDialog(nullptr, "Named").objectName(), "Named");

    auto *grid = dialog.findChild<QGridLayout *>("SaveDigasDialogLayout");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->spacing(), 6);
    EXPECT_EQ(grid->contentsMargins(), QMargins(11, 11, 11, 11));
    auto *tables = dialog.findChild<QComboBox *>("DigasTablesListBox");
    auto *ok = dialog.findChild<QPushButton *>("buttonOk");
    auto *cancel = dialog.findChild<QPushButton *>("buttonCancel");
    ASSERT_TRUE(tables && ok && cancel);
    // An item missing from the grid has index -1, for which getItemPosition writes nothing. The
    // outputs then keep -1 or the previous widget's cell, and both differ from the cell expected
    // next.
    int row = -1, col = -1, rows = 0, cols = 0;
    grid->getItemPosition(grid->indexOf(tables), &row, &col, &rows, &cols);
    EXPECT_EQ(std::make_tuple(row, col, cols), std::make_tuple(0, 0, 3));
    grid->getItemPosition(grid->indexOf(cancel), &row, &col, &rows, &cols);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(1, 1));
    grid->getItemPosition(grid->indexOf(ok), &row, &col, &rows, &cols);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(1, 2));
    QLayoutItem *spacer = grid->itemAtPosition(1, 0);
    ASSERT_NE(spacer, nullptr);
    ASSERT_NE(spacer->spacerItem(), nullptr);
    EXPECT_EQ(spacer->sizeHint(), QSize(380, 20));
    EXPECT_EQ(spacer->expandingDirections(), Qt::Horizontal);

    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(cancel->text(), "&Abbrechen");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(ok->autoDefault());
    EXPECT_TRUE(cancel->autoDefault());
    // Setting a text with an ampersand gives a QPushButton a mnemonic shortcut, so the shortcut
    // has to be cleared after the text is set.
    EXPECT_TRUE(ok->shortcut().isEmpty());
    EXPECT_TRUE(cancel->shortcut().isEmpty());
    // The tab order: the next widget Tab reaches from each.
    const auto nextTab = [](QWidget *w) {
        // The focus chain is a ring of all widgets in the window, also those Tab skips; coming
        // back to the start ends the search.
        QWidget *n = w->nextInFocusChain();
        while (n != w && !(n->focusPolicy() & Qt::TabFocus))
            n = n->nextInFocusChain();
        return n;
    };
    EXPECT_EQ(nextTab(ok), tables);
    EXPECT_EQ(nextTab(tables), cancel);

    // The buttons end the modal run with their answer; the choice stays readable after it.
    struct Case {
        const char *button;
        int result;
    };
    for (const Case c : {Case{"buttonOk", QDialog::Accepted}, Case{"buttonCancel", QDialog::Rejected}}) {
        DigasSaveDialog modal(nullptr, nullptr, true);
        modal.tables()->addItems({"Nachrichten", "Musik", "Werbung"});
        modal.tables()->setCurrentIndex(1);
        rmtest::ModalAnswer<DigasSaveDialog> answer([&](DigasSaveDialog *shown) {
            EXPECT_EQ(shown, &modal);
            // Moves the choice from 1 to 2 while the dialog is open, so the 2 read after exec() is
            // the user's choice, kept on Cancel too.
            shown->tables()->setCurrentIndex(2);
            shown->findChild<QPushButton *>(c.button)->click();
        });
        EXPECT_EQ(modal.exec(), c.result) << c.button;
        EXPECT_EQ(modal.tables()->currentIndex(), 2);
    }
}

// English for the dialog's context only.
class English : public QTranslator {
public:
    // A QTranslator without a loaded file reports itself empty, and installing an empty one sends
    // no language change event.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "DigasSaveDialog") != 0)
            return QString();
        const QString s = QString::fromUtf8(source);
        if (s == "DBM Tabelle auswählen")
            return QStringLiteral("Select DBM table");
        if (s == "&Abbrechen")
            return QStringLiteral("&Cancel");
        // A null string means "no translation here", so Qt falls back to the source text; "&OK"
        // stays as it is.
        return QString();
    }
};

TEST(DigasSaveDialog, TextsFollowTheLanguage)
{
    DigasSaveDialog dialog;
    English english;
    QCoreApplication::installTranslator(&english);
    // The application posts the language change to its top-level widgets, so the dialog hears of
    // it only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), "Select DBM table");
    EXPECT_EQ(dialog.buttonCancel()->text(), "&Cancel");
    // The new text "&Cancel" brings its own mnemonic, so the shortcut must be cleared again after
    // each retranslation.
    EXPECT_TRUE(dialog.buttonCancel()->shortcut().isEmpty());
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), "DBM Tabelle auswählen");
}

} // namespace
