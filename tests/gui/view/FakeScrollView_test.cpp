// The scroll view that moves its children instead of pixels, and the control base that
// lets go of its command manager's reference when it goes away.

#include "control/ControlBase.h"
#include "doc/command/CommandManager.h"
#include "gui/view/FakeScrollView.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Drives a frameless 200 x 100 scroll view with one child placed at y 40. An offset set by code or
// by the scroll bar has to show up in the contents position and the child's y alike. The control
// tests then link a control and a command manager in both directions and let the control go out of
// scope first.
struct Scrolled {
    Scrolled(int contentsHeight)
    {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(200, 100);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        child = new QWidget;
        child->resize(200, 30);
        view.addChild(child, 0, 40);
        view.resizeContents(200, contentsHeight);
    }
    FakeScrollView view;
    QWidget *child = nullptr;
};

// The offset is kept between 0 and contents height minus visible height: 1000 becomes 500 - 100 =
// 400, and the child lands at 40 - 400 = -360. Shorter contents must give 0, not a negative limit.
TEST(FakeScrollView, ScrollsVerticallyOnlyAndWithinItsContents)
{
    struct Case {
        const char *what;
        int contentsHeight;
        int x, y;
        int wantY;
    };
    const Case cases[] = {
        {"above the top", 500, 50, -10, 0},
        {"inside", 500, 30, 120, 120},
        {"below the end", 500, 0, 1000, 500 - 100},
        {"contents shorter than the view", 50, 0, 30, 0},
        {"contents as high as the view", 100, 0, 1, 0},
    };
    for (const Case &c : cases) {
        Scrolled s(c.contentsHeight);
        ASSERT_EQ(s.view.visibleHeight(), 100);
        const int want = c.wantY;
        s.view.setContentsPos(c.x, c.y);
        EXPECT_EQ(s.view.contentsY(), want) << c.what;
        EXPECT_EQ(s.view.contentsX(), 0) << c.what;
        EXPECT_EQ(s.view.horizontalScrollBar()->value(), 0) << c.what;
        EXPECT_EQ(s.view.verticalScrollBar()->value(), want) << c.what;
        EXPECT_EQ(s.child->y(), 40 - want) << "the child moved, not the pixels: " << c.what;
    }
}

TEST(FakeScrollView, ScrollingToTheCurrentOffsetAnnouncesNothing)
{
    Scrolled s(500);
    QSignalSpy spy(&s.view, &FakeScrollView::contentsMoving);
    s.view.setContentsPos(0, 0);
    EXPECT_EQ(spy.count(), 0);
    s.view.setContentsPos(0, 60);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 60);
    // The x of 99 is dropped, which leaves the offset at (0, 60), so this counts as no move.
    s.view.setContentsPos(99, 60);
    EXPECT_EQ(spy.count(), 1);
}

TEST(FakeScrollView, ScrollBarMovesTheContents)
{
    Scrolled s(500);
    s.view.verticalScrollBar()->setValue(70);
    EXPECT_EQ(s.view.contentsY(), 70);
    EXPECT_EQ(s.child->y(), -30);
}

class ScrollControl : public ControlBase {
public:
    int notify(ObservedSubject *, Event *) override { return 0; }
};

TEST(ControlBase, DestroyedControlClearsItsManagersReference)
{
    CommandManager mgr;
    {
        ScrollControl c;
        c.setCmdMgr(&mgr);
        // Both links are needed: the control finds its manager through the first and clears the
        // second there.
        mgr.setControl(&c);
        EXPECT_EQ(c.CmdMgr(), &mgr);
    }
    EXPECT_EQ(mgr.Control(), nullptr);
}

TEST(ControlBase, DestroyedControlLeavesOtherManagersAndControlsAlone)
{
    CommandManager mgr;
    ScrollControl owner;
    mgr.setControl(&owner);
    {
        ScrollControl withoutManager;
        // Knows the manager but is not its control, so its end must not clear the entry of the
        // owner.
        ScrollControl sameManager;
        sameManager.setCmdMgr(&mgr);
    }
    EXPECT_EQ(mgr.Control(), &owner);
}

} // namespace
