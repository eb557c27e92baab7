#pragma once
// The application's built-in images: the icons of the main window's actions and tool bars
// and of the editors' buttons, found by name through the default image factory.

#include "basic/gui/MimeSourceFactory.h"

#include <QMap>
#include <QString>
#include <vector>

struct MtImageInfo {
    const char *name;
    int width;
    int height;
    bool alpha;
};

// The 108 images in table order, with their sizes and whether they carry an alpha channel.
const std::vector<MtImageInfo> &mtImageTable();

// The image of that name (32-bit, with an alpha channel where the table says so); a null
// image for a name that is not in the table.
QImage findMtImage(const QString &name);

class MimeSourceFactory_mtlib : public ImageSource {
public:
    // Drawn once per name and kept.
    QImage image(const QString &name) override;

private:
    QMap<QString, QImage> _held;
};

// Adds the application's images to the default factory once; windows built afterwards find
// their icons by name.
void installMtLibImages();
