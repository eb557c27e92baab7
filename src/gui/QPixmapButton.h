#pragma once
// Push buttons that carry two, three or four pictures chosen by a state number: the
// transport and toggle buttons, whose owners set the state from their timers or after a
// click. With "styleDrawing" on, the chosen picture is the button's icon and the style draws
// it (pressed and disabled looks included); off, the button paints it unscaled and centred.

#include "basic/gui/ScalableWidget.h"

#include <QPixmap>
#include <QPushButton>

class Q2PixmapButton : public QPushButton, public IMultiPixmapWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap2 READ pixmap2 WRITE setPixmap2)
    Q_PROPERTY(int pixmapState READ pixmapState WRITE setPixmapState)
    Q_PROPERTY(bool styleDrawing READ styleDrawing WRITE setStyleDrawing)

public:
    explicit Q2PixmapButton(QWidget *parent = nullptr, const char *name = nullptr);

    QPixmap pixmap() const { return _pixmap1; }
    QPixmap pixmap2() const { return _pixmap2; }
    int pixmapState() const { return _pixmapState; }
    bool styleDrawing() const { return _styleDrawing; }

    int pixmapCount() const override { return 2; }
    QPixmap pixmapAt(int index) const override;
    void setPixmapAt(int index, const QPixmap &pixmap) override;

    // The picture the current state shows: 0 for the first, 1 for pixmap2 and so on.
    virtual int shownPicture() const;
    // Whether the style draws the picture (as the button's icon) in the current state.
    virtual bool drawsThroughStyle() const { return _styleDrawing; }

public slots:
    void setPixmap(const QPixmap &pixmap);
    void setPixmap2(const QPixmap &pixmap);
    void setPixmapState(int state);
    void setStyleDrawing(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Hands the shown picture to the button as its icon; called on every change.
    void pictureChanged();

private:
    QPixmap _pixmap2;
    QPixmap _pixmap1;
    int _pixmapState = 0;
    bool _styleDrawing = true;
};

class Q3PixmapButton : public Q2PixmapButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap3 READ pixmap3 WRITE setPixmap3)

public:
    explicit Q3PixmapButton(QWidget *parent = nullptr, const char *name = nullptr);
    QPixmap pixmap3() const { return _pixmap3; }
    int pixmapCount() const override { return 3; }
    QPixmap pixmapAt(int index) const override;
    void setPixmapAt(int index, const QPixmap &pixmap) override;
    int shownPicture() const override;

public slots:
    void setPixmap3(const QPixmap &pixmap);

private:
    QPixmap _pixmap3;
};

class Q4PixmapButton : public Q3PixmapButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap4 READ pixmap4 WRITE setPixmap4)

public:
    explicit Q4PixmapButton(QWidget *parent = nullptr, const char *name = nullptr);
    QPixmap pixmap4() const { return _pixmap4; }
    int pixmapCount() const override { return 4; }
    QPixmap pixmapAt(int index) const override;
    void setPixmapAt(int index, const QPixmap &pixmap) override;
    int shownPicture() const override;
    // State 3 always goes through the style, whatever "styleDrawing" says.
    bool drawsThroughStyle() const override { return pixmapState() == 3 || Q3PixmapButton::drawsThroughStyle(); }

public slots:
    void setPixmap4(const QPixmap &pixmap);

private:
    QPixmap _pixmap4;
};
