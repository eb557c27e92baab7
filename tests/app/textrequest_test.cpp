// The project maintenance's one-line text request runs the real dialog through the dialog
// seam: filled from the request, the answer goes back only on OK.

#include "app/shell/window/ToolWindows.h"
#include "app/shell/window/ProjectWindows.h"
#include "basic/gui/ScriptedUserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(TextRequest, FilledFromTheRequestAndAnsweredOnlyOnOk)
{
    for (bool ok : {true, false}) {
        TextRequest request;
        request.caption = QStringLiteral("Projekt in Datenbank exportieren.");
        request.label = QStringLiteral("Name des Projektes:");
        request.text = QStringLiteral("Morgenmagazin");
        request.checkText = QStringLiteral("Dialog nicht mehr zeigen");
        QStringList seen;
        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scope(&dialogs);
        dialogs.answerDialog([&](QDialog &d) {
            auto *dialog = qobject_cast<RequestTextDialog *>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            seen << dialog->windowTitle() << dialog->label->text() << dialog->text->selectedText()
                 << dialog->checkBox->text();
            dialog->text->setText(QStringLiteral("Abendmagazin"));
            dialog->checkBox->setChecked(true);
            (ok ? dialog->buttonOk : dialog->buttonCancel)->click();
            return dialog->result();
        });
        // A dialog run in a loop of its own, past the seam, would wait for a user.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the request ran its own modal loop";
                w->close();
            }
        });
        guard.start(2000);
        EXPECT_EQ(projectWindows().requestText(nullptr, request), ok);
        EXPECT_EQ(seen, QStringList({"Projekt in Datenbank exportieren.", "Name des Projektes:", "Morgenmagazin",
                                     "Dialog nicht mehr zeigen"}));
        EXPECT_EQ(request.text, ok ? "Abendmagazin" : "Morgenmagazin");
        EXPECT_EQ(request.checked, ok);
        EXPECT_EQ(dialogs.unexpectedCalls(), 0);
    }
}

} // namespace
