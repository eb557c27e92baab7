#include "gui/widgets/CachedScrollBarStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmapCache>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleFactory>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Look {
    Qt::Orientation orientation;
    QSize size;
    int maximum, pageStep, value;
    bool enabled;
};

void setUp(QScrollBar &bar, const Look &l)
{
    bar.setOrientation(l.orientation);
    bar.resize(l.size);
    bar.setRange(0, l.maximum);
    bar.setPageStep(l.pageStep);
    bar.setValue(l.value);
    bar.setEnabled(l.enabled);
}

// A scroll bar drawn from the cache looks exactly as one drawn by the style itself, whatever
// look it had before: no picture of another size, position or state is ever shown.
TEST(CachedScrollBarStyle, DrawsWhatTheStyleDrawsForEveryLook)
{
    QPixmapCache::clear();
    const std::unique_ptr<QStyle> plainStyle(QStyleFactory::create(QApplication::style()->name()));
    const Look looks[] = {
        {Qt::Vertical, {14, 964}, 100, 10, 0, true},
        {Qt::Vertical, {14, 964}, 100, 10, 50, true},
        {Qt::Vertical, {14, 300}, 100, 10, 50, true},
        {Qt::Vertical, {14, 300}, 100, 60, 50, true},
        {Qt::Vertical, {14, 300}, 0, 10, 0, true}, // nothing to scroll
        {Qt::Vertical, {14, 300}, 100, 10, 100, false},
        {Qt::Horizontal, {300, 14}, 100, 10, 30, true},
        {Qt::Vertical, {14, 964}, 100, 10, 0, true}, // back to the first
    };
    QScrollBar cached, plain;
    cached.setStyle(CachedScrollBarStyle::shared());
    plain.setStyle(plainStyle.get());
    for (const Look &l : looks) {
        setUp(cached, l);
        setUp(plain, l);
        EXPECT_EQ(cached.grab().toImage(), plain.grab().toImage())
            << l.size.width() << "x" << l.size.height() << " value " << l.value << " page " << l.pageStep
            << " enabled " << l.enabled;
    }
}

TEST(CachedScrollBarStyle, ALookSeenBeforeIsNotDrawnAgain)
{
    QPixmapCache::clear();
    CachedScrollBarStyle *style = CachedScrollBarStyle::shared();
    QScrollBar bar;
    bar.setStyle(style);
    const Look tall{Qt::Vertical, {14, 964}, 100, 10, 20, true}, shortBar{Qt::Vertical, {14, 300}, 100, 10, 20, true};
    const int before = style->rendered();
    for (int i = 0; i < 3; ++i) {
        setUp(bar, i % 2 ? shortBar : tall);
        (void)bar.grab();
        setUp(bar, i % 2 ? tall : shortBar);
        (void)bar.grab();
    }
    EXPECT_EQ(style->rendered() - before, 2);
    bar.setValue(21); // a new position is a new picture
    (void)bar.grab();
    EXPECT_EQ(style->rendered() - before, 3);
}

// A bar drawn from its picture does not wait for the application's thread pool (the raster
// engine hands tall drawings to it): with every thread of the pool busy, it is drawn at once.
TEST(CachedScrollBarStyle, ATallBarFromItsPictureDoesNotWaitForThePool)
{
    QPixmapCache::clear();
    QScrollBar bar;
    bar.setStyle(CachedScrollBarStyle::shared());
    setUp(bar, {Qt::Vertical, {14, 964}, 100, 10, 40, true});
    const QImage first = bar.grab().toImage(); // its picture drawn while the pool is free
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore release;
    pool->start([&release] { (void)release.tryAcquire(1, 3000); });
    QElapsedTimer drawing;
    drawing.start();
    const QImage again = bar.grab().toImage();
    const qint64 ms = drawing.elapsed();
    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    EXPECT_LT(ms, 1500) << "the drawing waited for the busy pool";
    EXPECT_EQ(again, first);
}

} // namespace
