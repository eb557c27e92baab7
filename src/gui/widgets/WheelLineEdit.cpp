#include "gui/widgets/WheelLineEdit.h"
#include "basic/leveltext.h"

#include <QTimer>
#include <QWheelEvent>
#include <cmath>

WheelLineEdit::WheelLineEdit(QWidget *parent, const char *name, StepFunction step)
    : QLineEdit(parent), _step(std::move(step))
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setMouseTracking(true);
    connect(this, &QLineEdit::returnPressed, this, &WheelLineEdit::focusLostReturn);
}

void WheelLineEdit::wheelEvent(QWheelEvent *event)
{
    float notches = float(event->angleDelta().y()) / 120.0f;
    if (event->modifiers() & Qt::ControlModifier)
        notches *= 10.0f;
    else if (event->modifiers() & Qt::ShiftModifier)
        notches *= 0.1f;
    // A wheel that only moves sideways (or a touchpad's end of gesture) steps nothing.
    if (notches == 0.0f) {
        event->ignore();
        return;
    }

    QString next = text();
    if (_step) {
        if (!_step(next, notches)) {
            event->ignore();
            return;
        }
    } else {
        bool ok = false;
        const float v = float(fieldNumber(next, &ok));
        // "nan" and "inf" read as floats but are no value to step.
        if (!ok || !std::isfinite(v)) {
            event->ignore();
            return;
        }
        next = QString::number(v + notches, 'g', 6);
    }

    // setText emits textChanged itself; the modified flag marks the text as edited.
    setText(next);
    setModified(true);
    event->accept();

    if (!_wheelTimer) {
        _wheelTimer = new QTimer(this);
        _wheelTimer->setSingleShot(true);
        connect(_wheelTimer, &QTimer::timeout, this, &WheelLineEdit::wheelTimerExpired);
    }
    _wheelTimer->start(500);
}

void WheelLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    focusLost();
}

void WheelLineEdit::focusLost()
{
    if (!isModified())
        return;
    setModified(false);
    emit textEditFinished(text());
}

void WheelLineEdit::focusLostReturn()
{
    focusLost();
    if (hasFocus() && parentWidget())
        parentWidget()->setFocus();
}

void WheelLineEdit::wheelTimerExpired()
{
    focusLostReturn();
}
