#include "gui/widgets/FocusControl.h"
#include "gui/widgets/MTSlider.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A pane's controller: it ends drags in progress when asked.
class PaneOwner : public QObject {
    Q_OBJECT
public:
    MTSlider *slider = nullptr;
    int endCalls = 0;
public slots:
    void ensureEndActions()
    {
        ++endCalls;
        if (slider)
            slider->ensureEndAction();
    }
};

namespace {

// Two panes side by side, each with a focusable field, a label that takes no focus and a
// slider; a dialog-like field outside both.
struct Window {
    Window()
    {
        for (int i = 0; i < 2; ++i) {
            pane[i] = new QWidget(&top);
            pane[i]->setGeometry(i * 200, 0, 190, 150);
            pane[i]->setFocusPolicy(Qt::StrongFocus);
            field[i] = new QLineEdit(pane[i]);
            field[i]->setGeometry(5, 5, 100, 20);
            label[i] = new QLabel("Spur", pane[i]);
            label[i]->setGeometry(5, 30, 100, 20);
            slider[i] = new MTSlider(Qt::Horizontal, pane[i]);
            slider[i]->setGeometry(5, 60, 180, 30);
            owner[i].slider = slider[i];
            control[i] = std::make_unique<FocusControl>(pane[i], &owner[i]);
        }
        outside = new QLineEdit(&top);
        outside->setGeometry(5, 160, 100, 20);
        top.resize(400, 200);
        top.show();
        QApplication::setActiveWindow(&top);
        activated = QTest::qWaitForWindowActive(&top);
    }
    QWidget top;
    QWidget *pane[2];
    QLineEdit *field[2];
    QLabel *label[2];
    MTSlider *slider[2];
    PaneOwner owner[2];
    std::unique_ptr<FocusControl> control[2];
    QLineEdit *outside;
    bool activated = false;
};

TEST(FocusControl, ClickingAPaneMakesItCurrent)
{
    Window w;
    ASSERT_TRUE(w.activated);
    QSignalSpy focus0(w.control[0].get(), &FocusControl::setFocus);
    QSignalSpy focus1(w.control[1].get(), &FocusControl::setFocus);
    // A click on a label (no focus of its own) gives the focus to the pane's target.
    QTest::mouseClick(w.label[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(w.pane[1]->hasFocus());
    EXPECT_EQ(FocusControl::focusControl(), w.control[1].get());
    EXPECT_EQ(FocusControl::focusOwner(), &w.owner[1]);
    ASSERT_EQ(focus1.count(), 1);
    EXPECT_TRUE(focus1.at(0).at(0).toBool());
    // The window's first focus went into pane 0, which has now lost it.
    if (!focus0.isEmpty()) {
        EXPECT_FALSE(focus0.last().at(0).toBool());
    }
    focus0.clear();

    // A field of the other pane takes the focus itself; the first pane hears it lost.
    QTest::mouseClick(w.field[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(w.field[0]->hasFocus());
    EXPECT_EQ(FocusControl::focusOwner(), &w.owner[0]);
    ASSERT_EQ(focus1.count(), 2);
    EXPECT_FALSE(focus1.at(1).at(0).toBool());
    ASSERT_EQ(focus0.count(), 1);

    // Moving within the pane changes nothing.
    w.pane[0]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(focus0.count(), 1);

    // A popup menu's focus keeps the current pane.
    QFocusEvent popupIn(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(w.outside, &popupIn);
    EXPECT_EQ(FocusControl::focusOwner(), &w.owner[0]);

    // A field outside every pane (a dialog's): no pane is current.
    w.outside->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(FocusControl::focusControl(), nullptr);
    EXPECT_EQ(FocusControl::focusOwner(), nullptr);
    ASSERT_EQ(focus0.count(), 2);
    EXPECT_FALSE(focus0.at(1).at(0).toBool());
}

TEST(FocusControl, DestroyingTheCurrentControlLeavesNoOwner)
{
    Window w;
    ASSERT_TRUE(w.activated);
    w.field[1]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(FocusControl::focusOwner(), &w.owner[1]);
    w.control[1].reset();
    EXPECT_EQ(FocusControl::focusControl(), nullptr);
    EXPECT_EQ(FocusControl::focusOwner(), nullptr);
    // Focus in the former pane now makes nobody current.
    w.field[0]->setFocus();
    QApplication::processEvents();
    w.field[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(FocusControl::focusOwner(), nullptr);
}

TEST(FocusControl, FocusOutEndsASliderDragThroughTheOwner)
{
    Window w;
    ASSERT_TRUE(w.activated);
    w.field[0]->setFocus();
    QApplication::processEvents();
    MTSlider *s = w.slider[0];
    s->setFocusPolicy(Qt::NoFocus); // the slider keeps no focus: only the owner can end its drag
    const QPoint handle = s->handleRect().center();
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_TRUE(s->isSliderDown());
    const int before = w.owner[0].endCalls;
    w.outside->setFocus(); // the field of pane 0 loses the focus
    QApplication::processEvents();
    EXPECT_GT(w.owner[0].endCalls, before);
    EXPECT_FALSE(s->isSliderDown());
    // QTest keeps the button pressed for every later widget of the program.
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, handle);
}

} // namespace

#include "focuscontrol_test.moc"
