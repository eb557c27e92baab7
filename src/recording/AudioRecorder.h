#pragma once
// The form of the recording window: clocks, input level, title, transport, level control,
// the options (source, file, splitting) and the marker list with the log. The window's
// behaviour lives in RecordDialog; tests and tools find the controls by their object names.

#include <QMainWindow>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class Q2PixmapButton;
class QTimeDisplay;
class VUMeterDisplay;
class WheelLineEdit;

class AudioRecorder : public QMainWindow {
    Q_OBJECT
public:
    AudioRecorder(QWidget *parent, const char *name, Qt::WindowFlags flags);
    ~AudioRecorder() override;

    QFrame *mainFrame;
    QTimeDisplay *timeDisplayRecordLength;
    QTimeDisplay *timeDisplayFree;
    QTimeDisplay *timeDisplayCurrent;
    QGroupBox *inputGroup_2;
    QSlider *sliderInput;
    QPushButton *Plus6dBButton;
    VUMeterDisplay *vuMeterInDisplay;
    QGroupBox *destinationGroupBox;
    QButtonGroup *destinationGroup;
    WheelLineEdit *titleEdit;
    QPushButton *CancelButton;
    QPushButton *OkButton;
    QPushButton *markerButton;
    QPushButton *moreOptionsButton;
    QFrame *frame11_2;
    Q2PixmapButton *playButton;
    Q2PixmapButton *stopButton;
    Q2PixmapButton *setMarkerButton;
    Q2PixmapButton *cutButton;
    Q2PixmapButton *cutAndDropButton;
    Q2PixmapButton *cutAndPlaceButton;
    Q2PixmapButton *deleteButton;
    QGroupBox *buttonGroup2_2;
    QCheckBox *PegelSteuerungCheckBox;
    QSpinBox *PegelStartLevelSpinBox;
    QSpinBox *PegelStopLevelSpinBox;
    QSpinBox *PegelStopTimeSpinBox;
    QSplitter *optionSplitter;
    QFrame *optionsFrame;
    QGroupBox *sourceGroupBox;
    QComboBox *channelComboBox;
    QPushButton *deviceSetupButton;
    QCheckBox *monitorInput;
    QCheckBox *recordPlayback;
    QGroupBox *splitFileButtonGroup;
    QButtonGroup *splitGroup;
    QCheckBox *RecordOutsideProjectCheckBox;
    WheelLineEdit *PfadLineEdit;
    QPushButton *PfadPushButton;
    QComboBox *FormatComboBox;
    QComboBox *cbBitrate;
    QRadioButton *maxFileLenButton;
    QSpinBox *maxFileLenSpinBox;
    QRadioButton *fixedTimesButton;
    QComboBox *fixedTimesComboBox;
    QFrame *AdditionalInfo;
    QSplitter *logSplitter;
    QTreeWidget *markerListView;
    QTextEdit *LogTextEdit;

    // The window's smallest size for the parts now shown: the form's own 833 x 404 while
    // the options are shown, and never less than the layout needs, so that no text is
    // squeezed and no control pushed out of the window. With the marker area hidden the
    // window keeps its fixed height, raised only where the rest needs more.
    void fitMinimumSize();

protected:
    // Contents that change their needs (a longer channel name, the style's polish when
    // the window is first shown) ask the window to lay out again: the minimum follows.
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    virtual void languageChange();

private:
    void buildMainFrame();
    QHBoxLayout *buildClocks();
    QGroupBox *buildInputGroup();
    QGroupBox *buildDestinationGroup();
    QHBoxLayout *buildButtonRow();
    QFrame *buildTransport();
    QGroupBox *buildLevelControl();
    void buildOptionsFrame();
    QGroupBox *buildSourceGroup();
    QGroupBox *buildFileGroup();
    QFrame *buildAdditionalInfo(QWidget *central);
    void fitSplitterMinimum();
    void applyMinimumSize();
};
