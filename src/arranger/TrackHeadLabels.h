#pragma once
// The two small labels of a track head: the clip count, which opens the head's clip list,
// and the stream label of the input or output, which shortens long stream names in the
// middle and marks a stream the device setup does not offer.

#include <QLabel>
#include <QStringList>

class QFontMetrics;

class SampleCountLabel : public QLabel {
    Q_OBJECT
public:
    explicit SampleCountLabel(QWidget *parent = nullptr, const char *name = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class IOStreamLabel : public QLabel {
    Q_OBJECT
public:
    explicit IOStreamLabel(QWidget *parent = nullptr, const char *name = nullptr);

    void setLines(const QStringList &lines);
    const QStringList &lines() const { return _lines; }

    // What the label draws: the stream name, or for the default stream (empty text) the
    // first name of the list, else "Standard".
    QString shownText() const;
    // Whether the name is one the list does not offer (drawn on light red).
    bool unknownStream() const;
    // The text shortened in the middle until it fits width; a text that never fits ends as
    // its first character and "...".
    static QString shortened(const QString &text, const QFontMetrics &metrics, int width);
    // The text as the last paint drew it.
    QString drawnText() const { return _drawn; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList _lines;
    QString _drawn;
};
