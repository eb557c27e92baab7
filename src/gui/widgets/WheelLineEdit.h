#pragma once
// The one-line field of level and pan values (and of names and titles) in the forms: the
// mouse wheel steps its value, through the owner's step function or as a plain number, and
// a finished edit is reported once, when the field loses the focus, on Return, or 500 ms
// after the last wheel step. GUI thread only.

#include <QLineEdit>
#include <functional>

class QTimer;

class WheelLineEdit : public QLineEdit {
    Q_OBJECT

public:
    // Steps the text in place by the given notches; false when the text cannot be stepped
    // (then it is left alone). panWheelStep has this shape.
    using StepFunction = std::function<bool(QString &text, float notches)>;

    explicit WheelLineEdit(QWidget *parent = nullptr, const char *name = nullptr, StepFunction step = {});

    void setStepFunction(StepFunction step) { _step = std::move(step); }

public slots:
    void focusLost();
    void focusLostReturn();
    void wheelTimerExpired();

signals:
    void textEditFinished(const QString &text);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    StepFunction _step;
    QTimer *_wheelTimer = nullptr;
};
