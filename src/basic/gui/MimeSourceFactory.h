#pragma once
// Images by name. Windows ask the default factory for a picture by its file-like name
// ("deleteClip.png"); each installed source answers the names it knows, the others pass
// the request on.

#include <QImage>
#include <QMap>
#include <QString>
#include <vector>

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // A null image when the source does not know the name.
    virtual QImage image(const QString &name) = 0;
};

class MimeSourceFactory {
public:
    static MimeSourceFactory *defaultFactory();
    // Takes ownership; later sources are asked after earlier ones.
    void addFactory(ImageSource *source);
    QImage image(const QString &name);
    QPixmap pixmap(const QString &name);
    ~MimeSourceFactory();

private:
    std::vector<ImageSource *> _sources;
};

// The support library's built-in images: 15 small pictures of buttons and text tools.
class MimeSourceFactory_vunoLib : public ImageSource {
public:
    QImage image(const QString &name) override;
    static QStringList names();

private:
    QMap<QString, QImage> _decoded;
};

// Installs the built-in images once into the default factory.
void installVunoLibImages();
