#pragma once
// The strip left of one arranger track: number, name, mute, solo, clip count, gain, pan,
// level meter and, with several streams, record arm, record gain, input and output. Which
// of these columns show, and in how many rows, is decided by a flow layout from the head's
// size and the user's column choice (one mask for playback, one for record mode, shared by
// all heads). This is the widget alone; TrackHeadControl binds it to a track.

#include "basic/UserInterface.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QContextMenuEvent;
class QFrame;
class QGridLayout;
class QLabel;
class Q2PixmapButton;
class Q3PixmapButton;
class WheelLineEdit;
class MTSlider;
class VUMeterDisplay;
class SampleCountLabel;
class IOStreamLabel;

class TrackHead : public QWidget {
    Q_OBJECT
public:
    // Column ids: bit numbers of the column masks and ids of the column menu.
    enum Column {
        ColNumber = 0, ColName = 1, ColMute = 2, ColSolo = 3, ColClipCount = 4, ColGain = 5, ColPan = 6,
        ColRecordGain = 7, ColRecord = 8, ColInput = 9, ColOutput = 10, ColMeter = 11
    };
    static constexpr int RowHeight = 25;

    struct TrackHeadItem {
        QWidget *widget = nullptr;
        int id = 0;
        int order = 0;
        int rowHint = 0;
        int width = 0;
        int columns = 1;
        int stretch = 0;
        bool breakable = false;
        bool pinned = false;
        bool placed = false;
    };
    using TrackItemList = std::vector<TrackHeadItem *>;

    explicit TrackHead(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~TrackHead() override;

    static void relayoutAll();
    void relayout(const QSize &size);
    void setRecordMode(bool on);
    bool recordMode() const { return _recordMode; }
    void setInputNames(const QStringList &names);
    void setOutputNames(const QStringList &names);

    // Shared by every head.
    static bool multiIO();
    static void setMultiIO(bool on);
    static uint32_t playbackColumns();
    static uint32_t recordColumns();
    static void setPlaybackColumns(uint32_t mask);
    static void setRecordColumns(uint32_t mask);
    static const std::vector<TrackHead *> &allHeads();

    // The result of the last layout pass: the column ids of each row, and those hidden.
    std::vector<std::vector<int>> rowIds() const;
    std::vector<int> hiddenIds() const;

    // The column menu's entries for the current mode (checkable, checked where shown).
    std::vector<MenuItem> columnMenu() const;
    // Flips a column of the current mask and lays out every head.
    void toggleColumn(int id);

    QFrame *headControls() const { return _frame; }
    QLabel *numberLabel() const { return _number; }
    WheelLineEdit *nameEdit() const { return _name; }
    Q3PixmapButton *muteButton() const { return _mute; }
    Q2PixmapButton *soloButton() const { return _solo; }
    SampleCountLabel *clipCountLabel() const { return _clipCount; }
    MTSlider *gainSlider() const { return _gain; }
    MTSlider *panSlider() const { return _pan; }
    MTSlider *recordGainSlider() const { return _recordGain; }
    Q2PixmapButton *recordButton() const { return _record; }
    IOStreamLabel *inputLabel() const { return _inputLabel; }
    IOStreamLabel *outputLabel() const { return _outputLabel; }
    VUMeterDisplay *meter() const { return _meter; }

public slots:
    virtual void sampleCountClicked();
    virtual void languageChange();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

    void buildItems();
    void clearLayout();
    void flowItems(const QSize &size, int rowHeight);
    void balanceRows(int maxRows);
    void buildLayout();
    void layoutWith(const QSize &size);

private:
    uint32_t currentMask() const;
    void addItem(QWidget *widget, int id, int order, int rowHint, int width, int columns, int stretch, bool breakable,
                 bool pinned);
    int rowWidth(const TrackItemList &row) const;

    QFrame *_frame;
    QGridLayout *_outer;
    QGridLayout *_controlsLayout = nullptr;
    QLabel *_number;
    WheelLineEdit *_name;
    Q3PixmapButton *_mute;
    Q2PixmapButton *_solo;
    SampleCountLabel *_clipCount;
    MTSlider *_gain;
    MTSlider *_pan;
    MTSlider *_recordGain;
    Q2PixmapButton *_record;
    QWidget *_inputBox;
    IOStreamLabel *_inputLabel;
    QWidget *_outputBox;
    IOStreamLabel *_outputLabel;
    VUMeterDisplay *_meter;

    std::vector<std::unique_ptr<TrackHeadItem>> _items;
    std::vector<TrackItemList> _rows;
    bool _recordMode = false;
};
