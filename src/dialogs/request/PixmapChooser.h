#pragma once
// Choosing existing image files with a preview of the one under the cursor: the file dialog
// is Qt's own (not the desktop's), so the preview can sit in its layout.

#include <QScrollArea>
#include <QStringList>

class QFileDialog;
class QLabel;
class QUrl;

// Shows the image of the previewed file at its natural size; a file that is no image keeps
// the last one shown.
class PixmapView : public QScrollArea {
    Q_OBJECT

public:
    explicit PixmapView(QWidget *parent = nullptr);

    const QPixmap &pixmap() const { return _pixmap; }

public slots:
    void previewUrl(const QUrl &url);
    void previewPath(const QString &path);

private:
    QLabel *_label;
    QPixmap _pixmap;
};

// "All Pixmaps (…)", one line per image format Qt can write, then "All Files (*)".
QString pixmapFilter();
// The chooser, built but not run: ExistingFiles, list view, the preview fed on every
// current-file change.
QFileDialog *makePixmapFileDialog(QWidget *parent);
// The chosen files' paths; empty when cancelled.
QStringList choosePixmapFiles(QWidget *parent);
