/*
 * Checks a line edit whose number steps with the mouse wheel and which reports a finished edit by
 * textEditFinished. The wheel() helper delivers one event directly and tells whether the field
 * took it, so the tests can compare text, acceptance and modified flag right after a step. Wheel
 * steps finish after a pause of 500 ms, typed text on Return or when the focus leaves; the later
 * tests need an active window because they follow the focus.
 */
#include "gui/widgets/WheelLineEdit.h"

#include "basic/leveltext.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// One wheel notch (120) times n over the field; true when the field took the event.
bool wheel(QWidget *w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF pos(5, 5);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    // A new event counts as accepted, so the flag is cleared first; otherwise an event nobody
    // handled would look taken.
    e.setAccepted(false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

TEST(WheelLineEdit, PlainNumbersStepByTheNotches)
{
    // A notch adds 1, with Shift 0.1 and with Ctrl 10, and the delta scales it: -240 takes off 2,
    // 60 adds 0.5. A decimal comma is read too, but the result is written with a point.
    struct Case {
        const char *text;
        int delta;
        Qt::KeyboardModifiers mods;
        const char *after;
    } cases[] = {
        {"1.5", 120, Qt::NoModifier, "2.5"},       {"1.5", 120, Qt::ShiftModifier, "1.6"},
        {"1.5", 120, Qt::ControlModifier, "11.5"}, {"1.5", -240, Qt::NoModifier, "-0.5"},
        {"-6", 60, Qt::NoModifier, "-5.5"},        {"-3,5", 120, Qt::NoModifier, "-2.5"},
    };
    for (const Case &c : cases) {
        WheelLineEdit e;
        e.setText(QString::fromLatin1(c.text));
        e.setModified(false);
        QSignalSpy changed(&e, &QLineEdit::textChanged);
        EXPECT_TRUE(wheel(&e, c.delta, c.mods)) << c.text;
        EXPECT_EQ(e.text(), QString::fromLatin1(c.after)) << c.text;
        EXPECT_EQ(changed.count(), 1);
        // QLineEdit::setText() clears the modified flag, so a step made through it has to set the
        // flag again to count as the user's edit.
        EXPECT_TRUE(e.isModified());
    }
}

TEST(WheelLineEdit, TextsThatAreNoNumberLetTheEventPass)
{
    // "nan" and "inf" are the tricky ones: Qt's number parsing accepts both, yet they cannot be
    // stepped.
    for (const char *text : {"Sprecher", "", "nan", "inf", "L 20"}) {
        WheelLineEdit e;
        e.setText(QString::fromLatin1(text));
        e.setModified(false);
        QSignalSpy finished(&e, &WheelLineEdit::textEditFinished);
        EXPECT_FALSE(wheel(&e, 120)) << text;
        EXPECT_EQ(e.text(), QString::fromLatin1(text));
        EXPECT_FALSE(e.isModified());
        // Waiting longer than the 500 ms finishing delay shows that a refused step started no
        // timer.
        QTest::qWait(600);
        EXPECT_EQ(finished.count(), 0);
    }
    // A delta of 0 steps nothing either.
    WheelLineEdit e;
    e.setText("3");
    EXPECT_FALSE(wheel(&e, 0));
    EXPECT_EQ(e.text(), "3");
}

TEST(WheelLineEdit, StepFunctionDecidesWhatANotchMeans)
{
    WheelLineEdit e(nullptr, "panEdit", panWheelStep);
    EXPECT_EQ(e.objectName(), "panEdit");
    e.setText("C");
    EXPECT_TRUE(wheel(&e, 120));
    EXPECT_EQ(e.text(), "R 01");
    // A pan step is one percent however far the wheel turned.
    EXPECT_TRUE(wheel(&e, -240));
    EXPECT_EQ(e.text(), "C");
    EXPECT_TRUE(wheel(&e, -120));
    EXPECT_EQ(e.text(), "L 01");
    // A step function that refuses leaves text and event alone.
    e.setText("Mitte");
    EXPECT_FALSE(wheel(&e, 120));
    EXPECT_EQ(e.text(), "Mitte");
    // Replacing it takes effect with the next step.
    e.setStepFunction({});
    e.setText("2");
    EXPECT_TRUE(wheel(&e, 120));
    EXPECT_EQ(e.text(), "3");
}

TEST(WheelLineEdit, QuickStepsFinishOnceAndHandTheFocusToTheParent)
{
    QWidget parent;
    parent.setFocusPolicy(Qt::StrongFocus);
    auto *e = new WheelLineEdit(&parent);
    parent.resize(200, 40);
    parent.show();
    QApplication::setActiveWindow(&parent);
    // A widget has the keyboard focus only while its window is active, so without this the focus
    // checks below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    e->setFocus();
    QTest::qWait(20);
    ASSERT_TRUE(e->hasFocus());
    e->setText("1");
    e->setModified(false);
    QSignalSpy finished(e, &WheelLineEdit::textEditFinished);

    // Given three steps 100 ms apart
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(wheel(e, 120));
        QTest::qWait(100);
    }
    // Then nothing is finished until 500 ms after the last one
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 0);
    QTest::qWait(250);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), "4");
    EXPECT_FALSE(e->hasFocus());
    EXPECT_TRUE(parent.hasFocus());
}

TEST(WheelLineEdit, LeavingOrReturnFinishesOnlyAnEditedText)
{
    QWidget parent;
    auto *e = new WheelLineEdit(&parent);
    auto *other = new QLineEdit(&parent);
    other->move(0, 30);
    parent.resize(200, 60);
    parent.show();
    QApplication::setActiveWindow(&parent);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    QSignalSpy finished(e, &WheelLineEdit::textEditFinished);

    e->setFocus();
    QTest::qWait(20);
    other->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 0); // left unchanged

    e->setFocus();
    QTest::keyClicks(e, "abc");
    other->setFocus();
    QTest::qWait(20);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), "abc");

    e->setFocus();
    // One more key after the first report makes the text edited again, so Return has something new
    // to finish.
    QTest::keyClick(e, Qt::Key_D);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 2);
    // Return must also have cleared the edited state, or leaving the field would report the same
    // text a second time.
    other->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 2); // already reported by Return
}

} // namespace
