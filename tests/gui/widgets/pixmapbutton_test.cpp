/*
 * Checks which picture the two-, three- and four-picture buttons show for a state, and when they
 * repaint. Each picture is a plain square in its own colour, so the pixel at the middle of a
 * grabbed button tells which one was drawn. The same number serves as picture index, colour index
 * and, for valid states, state.
 */
#include "gui/QPixmapButton.h"
#include "WidgetFakes.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QColor kColors[4] = {QColor(255, 0, 0), QColor(0, 200, 0), QColor(0, 0, 255), QColor(255, 200, 0)};

QPixmap solid(int i)
{
    QPixmap p(12, 12);
    p.fill(kColors[i]);
    return p;
}

// Any count other than 2 or 3 gives the four-picture button, and the count must not exceed 4, the
// number of colours. The button is larger than the 12 pixel pictures, so its middle lies on the
// picture.
std::unique_ptr<Q2PixmapButton> makeButton(int pictures)
{
    std::unique_ptr<Q2PixmapButton> b;
    if (pictures == 2)
        b = std::make_unique<Q2PixmapButton>();
    else if (pictures == 3)
        b = std::make_unique<Q3PixmapButton>();
    else
        b = std::make_unique<Q4PixmapButton>();
    for (int i = 0; i < pictures; ++i)
        b->setPixmapAt(i, solid(i));
    b->resize(40, 30);
    return b;
}

using widgettest::PaintCounter;

TEST(PixmapButtons, StateChoosesThePictureDrawnInTheMiddle)
{
    // State 5 has no picture and shows the fallback: picture 1 with style drawing on, picture 0
    // with it off, except that the two-picture button shows picture 1 either way.
    struct Case {
        int pictures;
        bool styleDrawing;
        int state;
        int shown;
    } cases[] = {
        {2, true, 0, 0},  {2, true, 1, 1},  {2, true, 5, 1},  {2, false, 0, 0}, {2, false, 5, 1},
        {3, true, 0, 0},  {3, true, 1, 1},  {3, true, 2, 2},  {3, true, 5, 1},
        {3, false, 0, 0}, {3, false, 1, 1}, {3, false, 2, 2}, {3, false, 5, 0},
        {4, true, 3, 3},  {4, false, 3, 3}, {4, false, 5, 0}, {4, true, 5, 1}, {4, false, 2, 2},
    };
    for (const Case &c : cases) {
        auto b = makeButton(c.pictures);
        b->setStyleDrawing(c.styleDrawing);
        b->setPixmapState(c.state);
        EXPECT_EQ(b->shownPicture(), c.shown) << c.pictures << " " << c.styleDrawing << " " << c.state;
        const QImage img = b->grab().toImage();
        EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), kColors[c.shown])
            << c.pictures << " " << c.styleDrawing << " " << c.state;
    }
    // State 3 of the four-picture button goes through the style even with style drawing off.
    auto b4 = makeButton(4);
    b4->setStyleDrawing(false);
    b4->setPixmapState(3);
    EXPECT_TRUE(b4->drawsThroughStyle());
    EXPECT_EQ(b4->icon().pixmap(12, 12).toImage().pixelColor(5, 5), kColors[3]);
    b4->setPixmapState(1);
    EXPECT_FALSE(b4->drawsThroughStyle());
    // Leaving state 3 must also take the icon away, or the style would have a picture left to
    // draw.
    EXPECT_TRUE(b4->icon().isNull());
}

TEST(PixmapButtons, TheSameStateAgainDoesNotRepaint)
{
    auto b = makeButton(3);
    b->setAttribute(Qt::WA_DontShowOnScreen);
    b->show();
    QTest::qWait(30);
    PaintCounter counter;
    b->installEventFilter(&counter);
    // Both calls repeat what a new button already has, state 0 and style drawing on, so neither
    // may cause a paint.
    b->setPixmapState(0);
    b->setStyleDrawing(true);
    QTest::qWait(30);
    EXPECT_EQ(counter.paints, 0);
    b->setPixmapState(2);
    QTest::qWait(30);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(b->pixmapState(), 2);
}

TEST(PixmapButtons, TinyButtonsAndMissingPicturesPaint)
{
    for (QSize s : {QSize(0, 0), QSize(3, 20)}) {
        Q4PixmapButton b;
        b.resize(s);
        b.setStyleDrawing(false);
        // The first grab has no picture at all to draw, the second has one; both must simply get
        // through painting.
        b.setPixmapState(2); // no third picture set
        b.grab();
        b.setPixmap(solid(0));
        b.setPixmapState(0);
        b.grab();
    }
}

} // namespace
