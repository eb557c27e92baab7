/*
 * Keeps a button's icon in step with a colour, and puts a question with an optional apply-to-all
 * box to the user. A colour comes in from the caller or from the dialog a click opens; either way
 * it is stored, the icon redrawn and colorChanged emitted, in that order, while an equal colour
 * does none of this. The question keeps no state: it maps the caller's button numbers to the
 * buttons shown and back.
 */
#include "gui/widgets/ColorButton.h"

#include "basic/UserInterface.h"
#include "basic/gui/QtColor.h"
#include "basic/gui/guiscale.h"

#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

ColorButton::ColorButton(QWidget *parent, const char *name) : QPushButton(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setText(tr("Ändern..."));
    QPixmap empty(10, 10);
    empty.fill(Qt::transparent);
    setIcon(QIcon(empty));
    connect(this, &QPushButton::clicked, this, &ColorButton::OnClicked);
}

void ColorButton::setColor(const QColor &c)
{
    if (c == _color)
        return;
    _color = c;
    drawIcon();
    emit colorChanged();
}

void ColorButton::OnClicked()
{
    if (!_dialogEnabled)
        return;
    const QColor c = toQColor(userDialogs().chooseColor(toArgb(_color), QString(), _hasAlpha));
    setDown(false);
    // An invalid result leaves the colour and the icon as they were.
    if (c.isValid() && c != _color) {
        _color = c;
        drawIcon();
        emit colorChanged();
    }
}

void ColorButton::drawIcon()
{
    // Cut to whole pixels, so a scale of 1.25 gives 12; at least 1 keeps the pixmap from being
    // null.
    const int side = std::max(1, int(10 * guiScale()));
    QPixmap pm(side, side);
    // The corners outside the rounded square keep this fill, so they blend with the button.
    pm.fill(palette().color(QPalette::Button));
    {
        QPainter p(&pm);
        p.setPen(Qt::black);
        p.setBrush(_color);
        p.drawRoundedRect(QRect(0, 0, side - 1, side - 1), 25, 25, Qt::RelativeSize);
    }
    setIconSize(QSize(side, side));
    setIcon(QIcon(pm));
    update();
}

int ApplyAllMessageBox::exec(QWidget *, int icon, const QString &caption, const QString &text, const QString &checkText,
                             bool &checkState, const QString &button0, const QString &button1, const QString &button2,
                             int defaultButton, int escapeButton)
{
    MessageRequest request;
    switch (icon) {
    case QMessageBox::Question:
        request.kind = MessageKind::Question;
        break;
    case QMessageBox::Warning:
        request.kind = MessageKind::Warning;
        break;
    case QMessageBox::Critical:
        request.kind = MessageKind::Critical;
        break;
    default:
        request.kind = MessageKind::Information;
        break;
    }
    request.title = caption;
    request.text = text;
    // The box shows the buttons that have a text; numbers[i] is the number of the i-th shown.
    std::vector<int> numbers{0};
    request.buttons << (button0.isEmpty() ? QMessageBox::tr("Ok") : button0);
    if (!button1.isEmpty()) {
        request.buttons << button1;
        numbers.push_back(1);
    }
    if (!button2.isEmpty()) {
        request.buttons << button2;
        numbers.push_back(2);
    }
    // With button1 empty and button2 given, numbers is {0, 2}: number 2 is found at index 1,
    // number 1 gives -1.
    const auto shownIndex = [&](int number) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] == number)
                return int(i);
        }
        return -1;
    };
    // A default button that is not shown falls back to the first one.
    request.defaultButton = std::max(0, shownIndex(defaultButton));
    request.escapeButton = shownIndex(escapeButton);
    request.applyAllText = checkText;
    request.applyAllChecked = checkState;
    const MessageAnswer answer = userDialogs().message(request);
    if (!checkText.isEmpty())
        checkState = answer.applyAll;
    // An answer outside the shown buttons returns escapeButton as passed, even if that is -1.
    if (answer.button < 0 || answer.button >= int(numbers.size()))
        return escapeButton;
    return numbers[std::size_t(answer.button)];
}
