// The one-line text request and the image chooser with its preview.

#include "dialogs/request/PixmapChooser.h"
#include "dialogs/request/RequestTextDialog.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The next widget Tab reaches: the focus chain without the widgets that take no focus.
QWidget *nextTabStop(QWidget *w)
{
    // Steps before it tests, so the starting widget is not returned while another one takes focus.
    // The chain is a ring, so the loop ends as long as one widget in it accepts focus.
    do
        w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus);
    return w;
}

TEST(RequestText, FormAndTabOrder)
{
    RequestTextDialog dialog(nullptr);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.windowTitle(), "MyDialog");
    EXPECT_EQ(dialog.label->objectName(), "textLabel");
    EXPECT_EQ(dialog.label->text(), "Pfad neues Projekt");
    EXPECT_EQ(dialog.text->objectName(), "textEdit");
    EXPECT_EQ(dialog.checkBox->objectName(), "showAgain");
    EXPECT_TRUE(dialog.checkBox->text().isEmpty());
    EXPECT_EQ(dialog.anyFrame->objectName(), "anyFrame");
    EXPECT_EQ(dialog.anyFrame->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(dialog.buttonOk->text(), "&OK");
    EXPECT_TRUE(dialog.buttonOk->isDefault());
    EXPECT_EQ(dialog.buttonCancel->text(), "&Abbrechen");
    EXPECT_GE(dialog.width(), 351);
    EXPECT_GE(dialog.height(), 93);
    // The check box comes last, after both buttons; the label is passed over because it takes no
    // focus.
    EXPECT_EQ(nextTabStop(dialog.text), dialog.buttonOk);
    EXPECT_EQ(nextTabStop(dialog.buttonOk), dialog.buttonCancel);
    EXPECT_EQ(nextTabStop(dialog.buttonCancel), dialog.checkBox);
}

TEST(RequestText, OkAcceptsAndCancelRejects)
{
    for (bool ok : {true, false}) {
        // A fresh dialog for each round, so the result of the accepted one cannot leak into the
        // rejected one.
        RequestTextDialog dialog(nullptr);
        dialog.text->setText("Morgenmagazin");
        // Has to exist before exec(), which blocks: the handler runs inside the dialog's event
        // loop, and its click is what ends that loop.
        rmtest::ModalAnswer<RequestTextDialog> answer([&](RequestTextDialog *shown) {
            EXPECT_EQ(shown, &dialog);
            shown->text->setText("Abendmagazin");
            (ok ? shown->buttonOk : shown->buttonCancel)->click();
        });
        EXPECT_EQ(dialog.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Writes a small image of the given colour; the file ends in the format's extension.
QString writeImage(const QTemporaryDir &dir, const QString &name, QRgb colour, QSize size = {7, 5})
{
    // RGB32 has no transparency and PNG is lossless, so a pixel read back equals the qRgb value
    // exactly.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

TEST(PixmapChooser, FilterListsEveryWritableFormat)
{
    const QString filter = pixmapFilter();
    const QStringList lines = filter.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.first().startsWith("All Pixmaps (*."));
    EXPECT_TRUE(lines.first().endsWith(";)")) << lines.first().toStdString();
    EXPECT_EQ(lines.last(), "All Files (*)");
    // Counts the writable formats except "jpg", which shares one line with "jpeg". With "jpeg",
    // "jpg" and "png" alone the count would be 2, matching two lines between the first and the
    // last.
    int formats = 0;
    bool jpeg = false;
    for (const QByteArray &f : QImageWriter::supportedImageFormats())
        formats += f != "jpg";
    for (const QString &line : lines.mid(1, lines.size() - 2)) {
        EXPECT_TRUE(line.contains("-Pixmaps (*.")) << line.toStdString();
        jpeg = jpeg || line == "JPEG-Pixmaps (*.jpg;*.jpeg)";
    }
    EXPECT_EQ(lines.size() - 2, formats);
    EXPECT_TRUE(jpeg);
    EXPECT_TRUE(lines.first().contains("*.png;"));
}

TEST(PixmapChooser, PreviewKeepsTheLastImageOnAFileThatIsNone)
{
    QTemporaryDir dir;
    const QString red = writeImage(dir, "rot.png", qRgb(255, 0, 0), {9, 4});
    // The name ends in .png, so only reading the content can show that it is no image.
    QFile text(dir.filePath("kein-bild.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
    text.close();

    PixmapView view;
    view.previewUrl(QUrl::fromLocalFile(red));
    ASSERT_FALSE(view.pixmap().isNull());
    EXPECT_EQ(view.pixmap().size(), QSize(9, 4));
    EXPECT_EQ(view.pixmap().toImage().pixel(0, 0), qRgb(255, 0, 0));
    view.previewPath(text.fileName());
    EXPECT_EQ(view.pixmap().size(), QSize(9, 4));
    // This URL names no local file; it must leave the preview as it is instead of clearing it.
    view.previewUrl(QUrl("http://example.org/bild.png"));
    EXPECT_EQ(view.pixmap().size(), QSize(9, 4));
}

TEST(PixmapChooser, DialogHasThePreviewAndFeedsIt)
{
    QTemporaryDir dir;
    const QString blue = writeImage(dir, "blau.png", qRgb(0, 0, 255));
    // The dialog has no parent that would delete it, so the pointer owns it.
    std::unique_ptr<QFileDialog> dialog(makePixmapFileDialog(nullptr));
    EXPECT_EQ(dialog->windowTitle(), "Bilddatei auswählen...");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // Only Qt's own dialog has a layout that can take the preview widget; a native one would not
    // show it.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    auto *view = dialog->findChild<PixmapView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(dialog->layout()->indexOf(view) >= 0);
    // Stands in for the user moving to a file, and shows that the preview is connected to this
    // signal.
    emit dialog->currentChanged(blue);
    EXPECT_EQ(view->pixmap().toImage().pixel(0, 0), qRgb(0, 0, 255));
}

TEST(PixmapChooser, CancelGivesNothingAndSeveralFilesComeBackAll)
{
    QTemporaryDir dir;
    const QString a = writeImage(dir, "a.png", qRgb(1, 2, 3));
    const QString b = writeImage(dir, "b.png", qRgb(4, 5, 6));
    for (bool accept : {false, true}) {
        rmtest::ModalAnswer<QFileDialog> answer([&](QFileDialog *dialog) {
            if (!accept) {
                dialog->reject();
                return;
            }
            // Comes before selectFile, so that the bare names are looked up in this folder.
            dialog->setDirectory(dir.path());
            // Several names are passed as one text, each in quotes and separated by a blank.
            dialog->selectFile("\"a.png\" \"b.png\"");
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
        QStringList files = choosePixmapFiles(nullptr);
        // Sorted so that the comparison does not depend on the order in which the dialog returns
        // the files.
        files.sort();
        if (accept)
            EXPECT_EQ(files, QStringList({a, b}));
        else
            EXPECT_TRUE(files.isEmpty());
    }
}

} // namespace
