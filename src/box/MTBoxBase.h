#pragma once
// The editor box's form: builds the widget tree of the box (the arranger pane with its
// controller bar, the two cutter frames and the clipboard), names every widget, sets its
// fixed properties and German texts, and has no behaviour of its own. The controllers find
// their widgets through the members below or by object name.

#include <QWidget>

class ArrangerEdit;
class ArrangerPositionBar;
class AxisLine;
class MTSlider;
class PositionBar;
class Q2PixmapButton;
class Q3PixmapButton;
class Q4PixmapButton;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTimeDisplay;
class TextMarkerBar;
class TrackHeadScrollView;
class VUMeterDisplay;
class WheelLineEdit;

class MTBoxBase : public QWidget {
    Q_OBJECT
public:
    explicit MTBoxBase(QWidget *parent = nullptr, const char *name = nullptr);
    ~MTBoxBase() override;

    QSplitter *cbSplitter;
    QSplitter *trackSplitter;
    QFrame *ArrangerFrame;
    QFrame *MultitackControllerFrame;
    Q2PixmapButton *trackRecButton;
    Q4PixmapButton *playButton;
    Q2PixmapButton *stopButton;
    Q3PixmapButton *loopButton;
    Q2PixmapButton *otoneButton;
    Q3PixmapButton *recButton;
    QFrame *layout5_1;
    QFrame *DockFrame;
    QFrame *frame19_2;
    VUMeterDisplay *vuMeterDisplay;
    MTSlider *GainSlider;
    QPushButton *marginButton;
    WheelLineEdit *MasterGainLineEdit;
    QFrame *speedFrame;
    MTSlider *speedSlider;
    QLabel *speedmode;
    WheelLineEdit *speedEdit;
    QLabel *label_speed_percent;
    QTimeDisplay *LocatorTimeDisplay;
    QTimeDisplay *SelectionTimeDisplay;
    QTimeDisplay *TotalTimeDisplay;
    QFrame *TrackFrame;
    QFrame *CaptionFrame;
    Q2PixmapButton *maximizeButton;
    QSplitter *trackHeadSplitter;
    QFrame *trackHeadsFrame;
    QFrame *frame19;
    QPushButton *resetTrackRecord;
    QPushButton *resetTrackMute;
    QPushButton *resetTrackSolo;
    QFrame *trackHeadSpacer;
    TrackHeadScrollView *trackHeads;
    QWidget *layout18;
    ArrangerPositionBar *timePositionBar;
    AxisLine *timeLine;
    TextMarkerBar *markerLine;
    QFrame *ArrangerEditFrame;
    ArrangerEdit *tracks;
    PositionBar *trackPositionBar;
    QFrame *ClipEditFrame;
    QSplitter *clipSplitter;
    QFrame *ClipEdit1Frame;
    QFrame *ClipEdit2Frame;
    // Empty frames until the cutter panes take their places.
    QWidget *clipEditor1;
    QWidget *clipEditor2;
    QFrame *ClipboardFrame;
    QGridLayout *ClipboardFrameLayout;
    QWidget *clipBoard;

protected slots:
    virtual void languageChange();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildControllerBar();
    void buildTrackFrame();
    void buildCutters();
};
