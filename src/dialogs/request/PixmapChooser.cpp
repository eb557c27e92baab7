/*
 * Builds and runs a file dialog for picking several existing images, with a preview beside the
 * file list. makePixmapFileDialog joins the parts: pixmapFilter supplies the name filters, and
 * each change of the current file goes to PixmapView::previewPath. choosePixmapFiles runs the
 * result modally and owns it meanwhile.
 */
#include "dialogs/request/PixmapChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLayout>
#include <QUrl>

#include <memory>

namespace {

// The texts of this file, in the translation context "qChoosePixmap" (lupdate reads the
// qualified calls).
struct PixmapChooserText {
    Q_DECLARE_TR_FUNCTIONS(qChoosePixmap)
};

} // namespace

PixmapView::PixmapView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("pixmapView"));
    _label = new QLabel;
    _label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(_label);
    // The label keeps the size previewPath gives it, so a picture larger than the viewport gets
    // scroll bars instead of being squeezed.
    setWidgetResizable(false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setMinimumWidth(160);
}

void PixmapView::previewUrl(const QUrl &url)
{
    if (!url.isLocalFile()) {
        qWarning("Previewing remote files not supported.");
        return;
    }
    previewPath(url.toLocalFile());
}

void PixmapView::previewPath(const QString &path)
{
    // Loading goes into a local pixmap, so a folder or an unreadable file leaves both _pixmap and
    // the label untouched.
    QPixmap pixmap;
    if (path.isEmpty() || !pixmap.load(path) || pixmap.isNull())
        return;
    _pixmap = pixmap;
    _label->setPixmap(_pixmap);
    // With widgetResizable off the scroll area doesn't follow the new picture by itself.
    _label->resize(_pixmap.size());
    viewport()->update();
}

QString pixmapFilter()
{
    QString all = PixmapChooserText::tr("All Pixmaps (");
    QString lines;
    // With PNG as the only format the result has three lines: "All Pixmaps (*.png;)", "PNG-Pixmaps
    // (*.png)" and "All Files (*)". QFileDialog splits a filter string at line breaks if it holds
    // no ";;".
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        const QString f = QString::fromLatin1(format).toUpper();
        // Qt names JPEG twice; the JPEG line already carries both patterns.
        if (f == QLatin1String("JPG"))
            continue;
        const QString p = f == QLatin1String("JPEG") ? QStringLiteral("*.jpg;*.jpeg") : "*." + f.toLower();
        lines += PixmapChooserText::tr("%1-Pixmaps (%2)\n").arg(f, p);
        all += p + QLatin1Char(';');
    }
    return all + PixmapChooserText::tr(")\n") + lines + PixmapChooserText::tr("All Files (*)");
}

QFileDialog *makePixmapFileDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, PixmapChooserText::tr("Bilddatei auswählen..."), QString(), pixmapFilter());
    dialog->setObjectName(QStringLiteral("choosePixmapFiles"));
    // Has to precede the layout() calls below, since a native dialog has no Qt layout to put the
    // preview in.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setModal(true);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setViewMode(QFileDialog::List);
    auto *preview = new PixmapView(dialog);
    // The non-native dialog lays itself out in a grid; the preview takes a column of its own.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    else if (dialog->layout())
        dialog->layout()->addWidget(preview);
    QObject::connect(dialog, &QFileDialog::currentChanged, preview, &PixmapView::previewPath);
    return dialog;
}

QStringList choosePixmapFiles(QWidget *parent)
{
    // The pointer deletes the dialog on return, so repeated calls don't pile up hidden dialogs
    // under a long-lived parent. The paths are copied out before that.
    std::unique_ptr<QFileDialog> dialog(makePixmapFileDialog(parent));
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}
