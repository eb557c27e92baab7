// The box's layout: switching where the clipboard sits, maximising and restoring panes,
// opening and closing the cutters and the clipboard, the clipboard header for narrow widths,
// the master meter for many channels, the focus leaving a closed cutter and the layout kept
// in the settings.

#include "BoxFixture.h"

#include "box/RackKeeper.h"
#include "cutter/MTClipEditor.h"
#include "basic/gui/guiscale.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/VUMeterDisplay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

using BoxLayout = BoxFixture;

struct SplitterSizes {
    QList<int> cb, track, clip;
    bool operator==(const SplitterSizes &) const = default;
};

SplitterSizes sizesOf(const MTBox &box)
{
    return {box.cbSplitter->sizes(), box.trackSplitter->sizes(), box.clipSplitter->sizes()};
}

std::string text(const SplitterSizes &s)
{
    const auto one = [](const QList<int> &l) {
        QStringList parts;
        for (int v : l)
            parts << QString::number(v);
        return parts.join(QLatin1Char(','));
    };
    return (one(s.cb) + QLatin1Char(' ') + one(s.track) + QLatin1Char(' ') + one(s.clip)).toStdString();
}

TEST_F(BoxLayout, TwoLayoutSwitchesGiveTheSameSplitterSizesBack)
{
    const SplitterSizes before = sizesOf(*box);
    ASSERT_TRUE(box->isClipboardFullRight());
    box->clipboardLayoutChanged();
    settle();
    EXPECT_FALSE(box->isClipboardFullRight());
    EXPECT_EQ(box->ArrangerFrame->parentWidget(), box->cbSplitter);
    EXPECT_EQ(box->cbSplitter->parentWidget(), box->trackSplitter);
    EXPECT_EQ(box->layoutState(), QStringLiteral("0 0 0"));
    box->clipboardLayoutChanged();
    settle();
    EXPECT_TRUE(box->isClipboardFullRight());
    EXPECT_EQ(box->trackSplitter->parentWidget(), box->cbSplitter);
    EXPECT_EQ(sizesOf(*box), before) << text(sizesOf(*box)) << " / " << text(before);
}

// The arranger fits its tracks to its height when it grows past them: a switch that let it
// fill a splitter alone for a moment left the tracks zoomed after it.
TEST_F(BoxLayout, SwitchesLeaveTheTracksTheirHeight)
{
    bindTracks(4);
    settle();
    const int before = box->trackHeads->trackHeight();
    ASSERT_GT(before, 0);
    for (const bool fullRight : {false, true, false, true}) {
        box->setSplitterLayout(fullRight);
        settle();
        EXPECT_EQ(box->trackHeads->trackHeight(), before) << "after the switch to fullRight " << fullRight;
    }
}

// Counts the hide and show events of a widget tree.
class VisibilityCount : public QObject {
public:
    int events = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        events += e->type() == QEvent::Hide || e->type() == QEvent::Show;
        return false;
    }
};

TEST_F(BoxLayout, ASwitchMovesOnlyCuttersAndClipboardAndTheSplittersKeepTheirRoles)
{
    QWidget *const holder = box->ArrangerFrame->parentWidget();
    VisibilityCount count;
    box->ArrangerFrame->installEventFilter(&count);
    const QList<QWidget *> inside = box->ArrangerFrame->findChildren<QWidget *>();
    ASSERT_FALSE(inside.isEmpty());
    for (QWidget *w : inside)
        w->installEventFilter(&count);
    const struct {
        bool fullRight;
        bool cutterMaximised;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "full right " << c.fullRight << ", cutter maximised " << c.cutterMaximised);
        if (c.cutterMaximised)
            box->maximizeCutter(0, true);
        const int before = count.events;
        box->setSplitterLayout(c.fullRight);
        settle();
        EXPECT_EQ(box->isClipboardFullRight(), c.fullRight);
        // The splitter in the grid, the arranger's own and their names follow the layout.
        EXPECT_EQ(box->ArrangerFrame->parentWidget(), holder) << "the arranger keeps its splitter";
        EXPECT_EQ(box->cbSplitter->objectName(), QStringLiteral("cbSplitter"));
        EXPECT_EQ(box->trackSplitter->objectName(), QStringLiteral("trackSplitter"));
        EXPECT_EQ(box->cbSplitter->orientation(), Qt::Horizontal);
        EXPECT_EQ(box->trackSplitter->orientation(), Qt::Vertical);
        EXPECT_EQ(box->cbSplitter->widget(1), box->ClipboardFrame);
        EXPECT_EQ(box->trackSplitter->widget(1), box->ClipEditFrame);
        EXPECT_FALSE(box->trackSplitter->childrenCollapsible());
        EXPECT_EQ(box->findChildren<QSplitter *>(QStringLiteral("cbSplitter")).size(), 1);
        if (c.cutterMaximised) {
            // Only the cutter shows, whichever splitter holds the arranger.
            EXPECT_FALSE(box->ArrangerFrame->isVisible());
            EXPECT_TRUE(box->ClipEdit1Frame->isVisible());
            EXPECT_EQ(box->isClipboardShown(), c.fullRight);
            box->maximizeCutter(0, false);
            settle();
            EXPECT_TRUE(box->ArrangerFrame->isVisible());
        } else {
            EXPECT_EQ(count.events, before) << "the arranger's widgets were hidden and shown again";
        }
    }
}

TEST_F(BoxLayout, MaximisingTheArrangerAndRestoringIsExact)
{
    const SplitterSizes before = sizesOf(*box);
    box->maximizeButton->click();
    settle();
    EXPECT_TRUE(box->isArrangerMaximized());
    EXPECT_EQ(box->maximizeButton->toolTip(), QStringLiteral("Verkleinern"));
    EXPECT_FALSE(box->ClipEditFrame->isVisible());
    EXPECT_EQ(box->layoutState(), QStringLiteral("0 1 1"));
    EXPECT_FALSE(host.s.trackSplitterState.isEmpty()) << "the states wait in the settings";
    box->maximizeButton->click();
    settle();
    EXPECT_FALSE(box->isArrangerMaximized());
    EXPECT_EQ(box->maximizeButton->toolTip(), QStringLiteral("Maximieren"));
    EXPECT_EQ(sizesOf(*box), before) << text(sizesOf(*box)) << " / " << text(before);
}

TEST_F(BoxLayout, MaximisingCutterOneOverAMaximisedArranger)
{
    const SplitterSizes before = sizesOf(*box);
    box->maximizeArranger(true);
    settle();
    box->cutterPane(0)->maximizeButton->click();
    settle();
    EXPECT_FALSE(box->isArrangerMaximized());
    EXPECT_TRUE(box->isCutter1Maximized());
    EXPECT_FALSE(box->ArrangerFrame->isVisible());
    EXPECT_FALSE(box->ClipEdit2Frame->isVisible());
    EXPECT_TRUE(box->ClipEdit1Frame->isVisible());
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(box->cutterPane(i)->closeButton->isVisible()) << i;
    box->restoreArranger();
    settle();
    EXPECT_FALSE(box->isCutter1Maximized());
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(box->cutterPane(i)->closeButton->isVisible()) << i;
    EXPECT_EQ(sizesOf(*box), before) << text(sizesOf(*box)) << " / " << text(before);
}

TEST_F(BoxLayout, AMaximisedCutterHidesAClipboardBesideTheArranger)
{
    box->setSplitterLayout(false);
    settle();
    box->maximizeCutter(1, true);
    settle();
    EXPECT_FALSE(box->cbSplitter->isVisible());
    EXPECT_EQ(box->layoutState(), QStringLiteral("1 1 0"));
    EXPECT_FALSE(box->isClipboardShown());
    box->maximizeCutter(1, false);
    settle();
    EXPECT_EQ(box->layoutState(), QStringLiteral("0 0 0"));
}

TEST_F(BoxLayout, ClosingAndOpeningCutters)
{
    MTClipEditor *first = box->cutterPane(0);
    MTClipEditor *second = box->cutterPane(1);
    ASSERT_TRUE(box->areBothCuttersOpen());
    EXPECT_EQ(first->closeButton->toolTip(), QStringLiteral("Cutter schliessen"));
    second->closeButton->click(); // closes cutter 2
    settle();
    EXPECT_TRUE(box->isCutterOpen(0));
    EXPECT_FALSE(box->isCutterOpen(1));
    EXPECT_EQ(box->layoutState(), QStringLiteral("0 0 1"));
    // With one cutter left, either close button opens both again.
    box->clipSplitter->setSizes({0, box->clipSplitter->width()});
    box->updateLayoutControls();
    settle();
    EXPECT_FALSE(box->isCutterOpen(0));
    EXPECT_TRUE(box->isCutterOpen(1));
    EXPECT_EQ(first->closeButton->toolTip(), QStringLiteral("Zwei Cutter anzeigen"));
    EXPECT_EQ(first->closeButton->pixmapState(), 1);
    first->closeButton->click();
    settle();
    ASSERT_TRUE(box->areBothCuttersOpen());
    const QList<int> sizes = box->clipSplitter->sizes();
    EXPECT_LE(std::abs(sizes.at(0) - sizes.at(1)), 1) << sizes.at(0) << " " << sizes.at(1);
    EXPECT_LE(sizes.at(0) + sizes.at(1), box->clipSplitter->width());
    EXPECT_EQ(first->closeButton->pixmapState(), 0);
}

TEST_F(BoxLayout, TheClipboardComesBackWith240Pixels)
{
    QAction showClipboard;
    showClipboard.setCheckable(true);
    QAction twoCutters;
    twoCutters.setCheckable(true);
    int toggles = 0;
    QObject::connect(&showClipboard, &QAction::toggled, [&] { ++toggles; });
    box->setLayoutActions(&showClipboard, &twoCutters);
    box->clipboardCloseClicked();
    settle();
    EXPECT_EQ(box->cbSplitter->sizes().value(1), 0);
    EXPECT_EQ(box->layoutState().left(1), QStringLiteral("1"));
    EXPECT_FALSE(showClipboard.isChecked());
    box->clipboardCloseToggled(true);
    settle();
    EXPECT_EQ(box->cbSplitter->sizes().value(1), 240);
    EXPECT_TRUE(showClipboard.isChecked());
    EXPECT_TRUE(twoCutters.isChecked());
    EXPECT_EQ(toggles, 0) << "following the layout triggers nothing";
    box->setLayoutActions(nullptr, nullptr);
}

TEST_F(BoxLayout, TheClipboardHeaderTakesMoreRowsWhenNarrow)
{
    const float s = guiScale();
    struct Case {
        int width;
        int mode;
        int filterRow;
        int sortRow;
        int listRow;
    };
    const Case cases[] = {{int(310 * s), 1, 0, 0, 1}, {int(310 * s) - 1, 2, 1, 0, 2}, {int(230 * s), 2, 1, 0, 2},
                          {int(230 * s) - 1, 3, 2, 1, 3}, {1, 3, 2, 1, 3},           {int(400 * s), 1, 0, 0, 1}};
    QGridLayout *grid = box->ClipboardFrameLayout;
    const auto rowOf = [&](const char *name) {
        int row = -1, column, rowSpan, columnSpan;
        const int index = grid->indexOf(box->ClipboardFrame->findChild<QWidget *>(QLatin1String(name)));
        if (index >= 0)
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return row;
    };
    for (const Case &c : cases) {
        QResizeEvent resize(QSize(c.width, 400), box->ClipboardFrame->size());
        QApplication::sendEvent(box->ClipboardFrame, &resize);
        EXPECT_EQ(box->clipboardHeaderMode(), c.mode) << c.width;
        EXPECT_EQ(rowOf("filterFrame"), c.filterRow) << c.width;
        EXPECT_EQ(rowOf("sortButtonGroup"), c.sortRow) << c.width;
        EXPECT_EQ(rowOf("clipBoard"), c.listRow) << c.width;
        EXPECT_EQ(rowOf("clipboardCloseButton"), 0) << c.width;
    }
}

TEST_F(BoxLayout, MeterAndSliderFollowTheChannelCount)
{
    QGridLayout *grid = box->frame19_2->findChild<QGridLayout *>(QStringLiteral("vuMeterLayout"));
    ASSERT_TRUE(grid);
    const auto cell = [&](QWidget *w) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
        return QList<int>{row, column, rowSpan};
    };
    struct Case {
        int channels;
        bool horizontal;
        int meterChannels;
        QList<int> meterCell, sliderCell;
        int sliderDefault;
    };
    const Case cases[] = {{8, false, 8, {0, 1, 2}, {0, 2, 2}, 2000},
                          {2, true, 2, {0, 1, 1}, {1, 1, 1}, 8000},
                          {0, true, 2, {0, 1, 1}, {1, 1, 1}, 8000},
                          {5, false, 5, {0, 1, 2}, {0, 2, 2}, 2000}};
    for (const Case &c : cases) {
        box->setVUMeterChannels(c.channels);
        EXPECT_EQ(box->vuMeterDisplay->horizontal(), c.horizontal) << c.channels;
        EXPECT_EQ(box->vuMeterDisplay->multi(), c.meterChannels) << c.channels;
        EXPECT_EQ(box->GainSlider->orientation(), c.horizontal ? Qt::Horizontal : Qt::Vertical) << c.channels;
        EXPECT_EQ(box->GainSlider->defValue(), c.sliderDefault) << c.channels;
        EXPECT_EQ(cell(box->vuMeterDisplay), c.meterCell) << c.channels;
        EXPECT_EQ(cell(box->GainSlider), c.sliderCell) << c.channels;
        // Unity gain either way: the vertical slider at 2000, the horizontal one at 8000.
        EXPECT_EQ(box->GainSlider->value(), c.sliderDefault) << c.channels;
    }
    EXPECT_EQ(box->vuMeterDisplay->maximumWidth(), 5 * 16 + 6);
}

TEST_F(BoxLayout, TheFocusLeavesAClosedCutter)
{
    ASSERT_TRUE(active);
    focusCutter(0);
    ASSERT_EQ(control->focusedPane(), 1);
    box->toggleCutter(0);
    settle();
    EXPECT_FALSE(box->isCutterOpen(0));
    EXPECT_EQ(control->focusedPane(), 2);
}

TEST_F(BoxLayout, TheLayoutSurvivesTheSettingsEvenWithAPaneMaximised)
{
    box->setSplitterLayout(false);
    box->clipSplitter->setSizes({300, 900});
    settle();
    const SplitterSizes before = sizesOf(*box);
    box->maximizeCutter(0, true);
    settle();
    MTSettings &stored = host.s;
    box->storeLayout(stored);
    EXPECT_EQ(stored.maximizedWindow, 2);
    EXPECT_FALSE(stored.clipboardFullRight);

    MTBox again;
    again.setSettings(&stored);
    again.resize(box->size());
    again.show();
    settle();
    again.applyLayout(stored);
    settle();
    EXPECT_FALSE(again.isClipboardFullRight());
    EXPECT_TRUE(again.isCutter1Maximized());
    again.restoreArranger();
    settle();
    EXPECT_EQ(sizesOf(again), before) << text(sizesOf(again)) << " / " << text(before);
}

TEST_F(BoxLayout, GarbageSplitterStatesAndExtremesAreSurvived)
{
    host.s.trackSplitterState = QStringLiteral("not a state");
    host.s.cbSplitterState = QStringLiteral("////");
    host.s.maximizedWindow = 1;
    host.s.cbSplitterL = 0;
    host.s.cbSplitterR = 1;
    box->applyLayout(host.s);
    settle();
    EXPECT_TRUE(box->isArrangerMaximized());
    box->restoreArranger();
    box->resize(300, 200);
    box->maximizeCutter(1, true);
    settle();
    EXPECT_TRUE(box->isCutter2Maximized());
    box->restoreArranger();
    settle();
    EXPECT_FALSE(box->isCutter2Maximized());
}

TEST_F(BoxLayout, TheMasterRackComesOnceAndGoesWithItsWidgets)
{
    EXPECT_EQ(box->masterRack(), nullptr);
    int made = 0;
    QPointer<QWidget> rackWidget;
    MasterRackFactory previous = setMasterRackFactory([&](QWidget *frame, QHBoxLayout *layout) {
        ++made;
        rackWidget = new QWidget(frame);
        layout->addWidget(rackWidget);
        return std::unique_ptr<IFXRackControl>(new RackKeeper);
    });
    control->showMasterFXRack(true);
    control->showMasterFXRack(true);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(control->masterRack());
    EXPECT_EQ(box->DockFrame->minimumWidth(), 120);
    EXPECT_EQ(box->DockFrame->maximumWidth(), 200);
    control->showMasterFXRack(false);
    EXPECT_EQ(control->masterRack(), nullptr);
    EXPECT_TRUE(rackWidget.isNull());
    setMasterRackFactory(std::move(previous));
}

} // namespace
