#pragma once
// The layout of a cutter pane, built in code: a blue caption with the clip's title, gain and
// pan and two window buttons; a control strip with the transport buttons, the place of the
// pane's tool bar and effect rack and three time read-outs; and the editing area with the
// overview bar, the time ruler, the edit view and the level ruler. The widgets stay empty
// until the cutter controller attaches a clip.

#include <QPixmap>
#include <QWidget>

class AxisLine;
class ClipPositionBar;
class MTClipEdit;
class MTSlider;
class Q2PixmapButton;
class Q3PixmapButton;
class Q4PixmapButton;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QTimeDisplay;
class QVBoxLayout;
class WheelLineEdit;

class ClipEditor : public QWidget {
    Q_OBJECT
public:
    explicit ClipEditor(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~ClipEditor() override;

    QFrame *Caption;
    WheelLineEdit *titleEdit;
    MTSlider *gainSlider;
    WheelLineEdit *gainEdit;
    MTSlider *panSlider;
    WheelLineEdit *panEdit;
    Q2PixmapButton *maximizeButton;
    Q2PixmapButton *closeButton;
    QFrame *ControlFrame;
    QWidget *frame8;
    Q4PixmapButton *playButton;
    Q2PixmapButton *stopButton;
    Q3PixmapButton *loopButton;
    QFrame *DockFrame;
    QFrame *fxRackFrame;
    QWidget *frame9;
    QTimeDisplay *locatorDisplay;
    QTimeDisplay *totalTimeDisplay;
    QTimeDisplay *realTimeDisplay;
    QFrame *frame4;
    QFrame *frame14;
    ClipPositionBar *positionBar;
    AxisLine *timeLine;
    MTClipEdit *clipEdit;
    AxisLine *ampLine;

    // The controller hands the view's marker line height over; the form has no use for it.
    virtual void setMarkerLineHeight(int) {}

public slots:
    virtual void languageChange();

protected:
    // A language switch while running: the texts that name things, not those that show the
    // clip (title, gain, times), which the controller keeps up to date.
    void changeEvent(QEvent *event) override;
    void retranslateNames();

    QGridLayout *ClipEditorLayout;
    QHBoxLayout *CaptionLayout;
    QHBoxLayout *ControlFrameLayout;
    QHBoxLayout *frame8Layout;
    QHBoxLayout *frame9Layout;
    QGridLayout *frame4Layout;
    QVBoxLayout *frame14Layout;

private:
    QFrame *buildCaption();
    QFrame *buildControlFrame();
    QWidget *buildTransport();
    QWidget *buildTimeDisplays();
    QFrame *buildEditFrame();
    QFrame *buildRulerFrame();

    QPixmap _image0;
};
