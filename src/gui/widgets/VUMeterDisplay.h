#pragma once
// A segment level meter for up to 32 channels: per channel a column (a row when
// horizontal) of coloured segments lit up to its level, one segment marking its peak, and
// optional dB labels. Owners feed levels and peaks in dB from their timers and call
// refresh(), which paints only when a lit segment changed. GUI thread only.

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class VUMeterDisplay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int topSegments READ topSegments WRITE setTopSegments)
    Q_PROPERTY(int medSegments READ medSegments WRITE setMedSegments)
    Q_PROPERTY(int botSegments READ botSegments WRITE setBotSegments)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(int hspacing READ hspacing WRITE setHSpacing)
    Q_PROPERTY(int multi READ multi WRITE setMulti)
    Q_PROPERTY(double mindB READ mindB WRITE setMindB)
    Q_PROPERTY(double maxdB READ maxdB WRITE setMaxdB)
    Q_PROPERTY(double topdB READ topdB WRITE setTopdB)
    Q_PROPERTY(double meddB READ meddB WRITE setMeddB)
    Q_PROPERTY(double level READ level WRITE setLevel)
    Q_PROPERTY(double peak READ peak WRITE setPeak)
    Q_PROPERTY(bool showdB READ showdB WRITE setShowdB)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor)
    Q_PROPERTY(QColor medColor READ medColor WRITE setMedColor)
    Q_PROPERTY(QColor botColor READ botColor WRITE setBotColor)

public:
    static constexpr int MaxChannels = 32;

    explicit VUMeterDisplay(QWidget *parent = nullptr, const char *name = nullptr);

    int topSegments() const { return _topSegments; }
    int medSegments() const { return _medSegments; }
    int botSegments() const { return _botSegments; }
    int spacing() const { return _spacing; }
    int hspacing() const { return _hspacing; }
    int multi() const { return _multi; }
    double mindB() const { return _mindB; }
    double maxdB() const { return _maxdB; }
    double topdB() const { return _topdB; }
    double meddB() const { return _meddB; }
    double level() const { return _levels[0]; }
    double peak() const { return _peaks[0]; }
    double level(int channel) const;
    double peak(int channel) const;
    bool showdB() const { return _showdB; }
    bool horizontal() const { return _horizontal; }
    QColor topColor() const { return _topColor; }
    QColor medColor() const { return _medColor; }
    QColor botColor() const { return _botColor; }
    const std::vector<double> &labels() const { return _labels; }
    const std::vector<float> &thresholds() const { return _thresholds; }
    bool changed() const { return _changed; }

    // The number of segments a level lights (thresholds strictly below it).
    int litSegments(double level) const;
    // The peak segment of a channel, -1 for none.
    int peakSegment(int channel) const;

    // Paints the bars (no labels, no erasing) when a lit segment changed since the last call.
    void refresh();

    struct Label {
        QRect box; // where the text stands, as drawn
        QString text;
    };
    // The dB labels a full paint of a widget of this size draws with these font metrics.
    std::vector<Label> dBLabels(const QSize &size, const QFontMetrics &fm) const;

public slots:
    void addLabelAt(double dB);
    void setMulti(int n);
    void setSpacing(int n);
    void setHSpacing(int n);
    void setMindB(double v);
    void setMaxdB(double v);
    void setTopdB(double v);
    void setMeddB(double v);
    void setLevel(double v) { setLevel(0, v); }
    void setPeak(double v) { setPeak(0, v); }
    void setShowdB(bool on);
    void setHorizontal(bool on);
    void setLevel(int channel, double v);
    void setPeak(int channel, double v);
    void setTopSegments(int n);
    void setMedSegments(int n);
    void setBotSegments(int n);
    void setTopColor(const QColor &c);
    void setMedColor(const QColor &c);
    void setBotColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildThresholds();
    void noteChange(double newValue, double oldValue);
    void paint(QPainter &p, bool full);
    // Channels actually drawn: multi, at most the channels kept.
    int shownChannels() const;

    int _multi = 1;
    int _spacing = 1;
    int _hspacing = 2;
    int _topSegments = 10;
    int _medSegments = 5;
    int _botSegments = 6;
    double _mindB = -60.0;
    double _maxdB = 0.0;
    double _topdB = -10.0;
    double _meddB = -20.0;
    bool _showdB = false;
    bool _horizontal = false;
    double _levels[MaxChannels];
    double _peaks[MaxChannels];
    QColor _topColor{255, 0, 0};
    QColor _medColor{255, 255, 0};
    QColor _botColor{0, 255, 0};
    std::vector<float> _thresholds;
    bool _changed = false;
    std::vector<double> _labels;
};
