#pragma once
// The widget scaling of the support library has to reach a few widgets of the widget kit
// (time displays with their header font, buttons that carry several pixmaps), which live
// in a layer above it. Those widgets implement these small interfaces, so the scaling
// finds them with a dynamic_cast and the library keeps pointing downwards only.

#include <QFont>
#include <QPixmap>

class IHeaderFontWidget {
public:
    virtual QFont headerFont() const = 0;
    virtual void setHeaderFont(const QFont &font) = 0;

protected:
    ~IHeaderFontWidget() = default;
};

class IMultiPixmapWidget {
public:
    // Number of pictures the widget carries (2, 3 or 4); index 0 is the first picture.
    virtual int pixmapCount() const = 0;
    virtual QPixmap pixmapAt(int index) const = 0;
    virtual void setPixmapAt(int index, const QPixmap &pixmap) = 0;

protected:
    ~IMultiPixmapWidget() = default;
};
