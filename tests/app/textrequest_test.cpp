// The project maintenance's one-line text request runs the real dialog: filled from the
// request, the answer goes back only on OK.

#include "app/ToolWindows.h"
#include "app/maintenance/ProjectWindows.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
        rmtest::ModalAnswer<RequestTextDialog> answer([&](RequestTextDialog *dialog) {
            seen << dialog->windowTitle() << dialog->label->text() << dialog->text->selectedText()
                 << dialog->checkBox->text();
            dialog->text->setText(QStringLiteral("Abendmagazin"));
            dialog->checkBox->setChecked(true);
            (ok ? dialog->buttonOk : dialog->buttonCancel)->click();
        });
        EXPECT_EQ(projectWindows().requestText(nullptr, request), ok);
        EXPECT_EQ(seen, QStringList({"Projekt in Datenbank exportieren.", "Name des Projektes:", "Morgenmagazin",
                                     "Dialog nicht mehr zeigen"}));
        EXPECT_EQ(request.text, ok ? "Abendmagazin" : "Morgenmagazin");
        EXPECT_EQ(request.checked, ok);
    }
}

} // namespace
