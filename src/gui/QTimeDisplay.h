#pragma once
// The framed read-out of a time with a small header line. So far it keeps its texts,
// colours and fonts; the painting comes with the rest of the widget kit.

#include "basic/gui/ScalableWidget.h"

#include <QColor>
#include <QFrame>

class QTimeDisplay : public QFrame, public IHeaderFontWidget {
    Q_OBJECT
    Q_PROPERTY(int split READ split WRITE setSplit)
    Q_PROPERTY(QString header READ header WRITE setHeader)
    Q_PROPERTY(QString time READ time WRITE setTime)
    Q_PROPERTY(QColor headerColor READ headerColor WRITE setHeaderColor)
    Q_PROPERTY(QFont headerFont READ headerFont WRITE setHeaderFont)

public:
    explicit QTimeDisplay(QWidget *parent = nullptr, const char *name = nullptr);

    int split() const { return _split; }
    QString header() const { return _header; }
    QString time() const { return _time; }
    QColor headerColor() const { return _headerColor; }
    QFont headerFont() const override { return _headerFont; }

public slots:
    void setSplit(int split);
    void setHeader(const QString &header);
    void setTime(const QString &time);
    void setHeaderColor(const QColor &color);
    void setHeaderFont(const QFont &font) override;

private:
    int _split = -20;
    QString _header;
    QString _time;
    QColor _headerColor{255, 0, 0};
    QFont _headerFont;
};
