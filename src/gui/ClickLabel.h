#pragma once
// A status-bar label that can be clicked: the disk-space and sound-problem labels open
// their explanations this way.

#include <QLabel>

class ClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget *parent = nullptr, const char *name = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
