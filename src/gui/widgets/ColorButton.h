#pragma once
// A push button that shows a colour as a small rounded square in its icon and lets the user
// choose another in the colour dialog (through the dialog seam). GUI thread only.

#include <QColor>
#include <QPushButton>

class ColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool hasAlpha READ hasAlpha WRITE setHasAlpha)
    Q_PROPERTY(bool enableColorDialog READ enableColorDialog WRITE setEnableColorDialog)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit ColorButton(QWidget *parent = nullptr, const char *name = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &c);
    bool hasAlpha() const { return _hasAlpha; }
    void setHasAlpha(bool on) { _hasAlpha = on; }
    bool enableColorDialog() const { return _dialogEnabled; }
    void setEnableColorDialog(bool on) { _dialogEnabled = on; }

public slots:
    void OnClicked();

signals:
    void colorChanged();

private:
    void drawIcon();

    bool _hasAlpha = false;
    QColor _color;
    bool _dialogEnabled = true;
};

// The question box with a check box that applies the answer to all remaining items (of a
// loop that asks once per item), asked through the dialog seam.
class ApplyAllMessageBox {
public:
    // The number (0, 1 or 2) of the button chosen; checkState receives the check box's
    // final state and keeps its value when checkText is empty (no box is shown). Buttons 1
    // and 2 exist only with a text; button 0 without one reads "Ok".
    static int exec(QWidget *parent, int icon, const QString &caption, const QString &text, const QString &checkText,
                    bool &checkState, const QString &button0, const QString &button1 = QString(),
                    const QString &button2 = QString(), int defaultButton = 0, int escapeButton = -1);
};
