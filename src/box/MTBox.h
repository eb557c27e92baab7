#pragma once
// The editor box: the form with the behaviour of its layout. Which panes share the window
// and how (the clipboard at full height on the right or beside the arranger), one pane
// maximised, the cutters and the clipboard opened and closed by their splitters, the
// clipboard header rearranged for narrow widths, the master meter for any channel count and
// the place of the master effect rack. The box controller and the main controller drive it.
// GUI thread only.

#include "box/MTBoxBase.h"

#include <functional>
#include <memory>

class IFXRackControl;
class MTClipEditor;
class MTSettings;
class QAction;
class QHBoxLayout;
class QResizeEvent;
class QSplitter;

// Makes the master effect rack into frame (whose horizontal layout takes the rack's widget)
// and returns its controller; null when no rack can be made.
using MasterRackFactory = std::function<std::unique_ptr<IFXRackControl>(QWidget *frame, QHBoxLayout *layout)>;
// Installs the factory and returns the previous one. Without one the box keeps a rack
// controller without a widget that remembers its stack and manager.
MasterRackFactory setMasterRackFactory(MasterRackFactory factory);

// The focused pane as the box's layout needs to know it: 0 arranger, 1 cutter 1, 2 cutter 2.
using FocusedPaneQuery = std::function<int()>;

class MTBox : public MTBoxBase {
    Q_OBJECT
public:
    explicit MTBox(QWidget *parent = nullptr, const char *name = nullptr);
    ~MTBox() override;

    // The settings receive the splitter states while a pane is maximised; null keeps them
    // in the box only.
    void setSettings(MTSettings *settings) { _settings = settings; }
    // The main window's toggles that follow the layout; either may be null.
    void setLayoutActions(QAction *showClipboard, QAction *twoCutters);
    // Who holds the focus, and how a cutter pane is given it (index 0 or 1).
    void setFocusHooks(FocusedPaneQuery focused, std::function<void(int)> focusCutter);
    // The linear master gain the gain slider shows.
    void setMasterGain(double gain);

    MTClipEditor *cutterPane(int index) const;
    bool isClipboardFullRight() const;
    bool isArrangerMaximized() const;
    bool isCutter1Maximized() const;
    bool isCutter2Maximized() const;
    // "c c1 c2": each "1" when that pane is not shown, "0" when it is.
    QString layoutState() const;
    int clipboardHeaderMode() const { return _headerMode; }
    // Cutter i (0 or 1) open as the layout shows it; both open.
    bool isCutterOpen(int index) const;
    bool areBothCuttersOpen() const;
    bool isClipboardShown() const;

    void showMasterFXRack(bool on);
    IFXRackControl *masterRack() const { return _rack.get(); }

    void toggleCutter(int index);
    void updateLayoutControls();
    void setGainSliderOrientation(MTSlider *slider, bool horizontal);
    void maximizeCutter(int index, bool maximise);

    // The layout into the settings and back: splitter part sizes, the clipboard's place and
    // the maximised pane (0 none, 1 arranger, 2 cutter 1, 3 cutter 2). The head column's
    // parts are stored in pixels at 100 % and applied at the widgets' scale, as its heads.
    void storeLayout(MTSettings &settings) const;
    void applyLayout(const MTSettings &settings);
    // The head column grown or shrunk with its heads when the scale changes by ratio.
    void scaleHeadColumn(float ratio);

public slots:
    void setSplitterLayout(bool fullRight);
    void maximizeArranger(bool maximise);
    void _maximizeCutter1(bool maximise) { maximizeCutter(0, maximise); }
    void _maximizeCutter2(bool maximise) { maximizeCutter(1, maximise); }
    void maximizeArrangerClicked() { maximizeArranger(!isArrangerMaximized()); }
    void _maximizeCutter1Clicked() { maximizeCutter(0, !isCutter1Maximized()); }
    void _maximizeCutter2Clicked() { maximizeCutter(1, !isCutter2Maximized()); }
    int restoreArranger();
    void clipboardLayoutChanged();
    void clipboardCloseClicked();
    void closeCutter1Clicked() { toggleCutter(0); }
    void closeCutter2Clicked() { toggleCutter(1); }
    void twoCutterToggled(bool) { toggleCutter(0); }
    void clipboardCloseToggled(bool show);
    void cutterResized(QResizeEvent *) { updateLayoutControls(); }
    void setVUMeterChannels(int n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void storeSplitterStates();
    void restoreSplitterStates();
    void setMaximizeButton(Q2PixmapButton *button, bool maximised);
    void setHeaderMode(int mode);
    // The pool's frame never claims the room of its wider headers: the header goes narrow as
    // the frame does, and a frame held at the width of its wide header would keep the
    // window from ever making it narrow (a window maximised on a 1024 pixel screen stayed
    // wider than the screen).
    void keepPoolNarrowable();
    QWidget *arrangerHolder() const;

    MTSettings *_settings = nullptr;
    QAction *_showClipboardAction = nullptr;
    QAction *_twoCuttersAction = nullptr;
    FocusedPaneQuery _focused;
    std::function<void(int)> _focusCutter;
    double _masterGain = 1.0;
    int _headerMode = 1;
    // The splitter states while a pane is maximised, when no settings take them.
    QString _savedStates[4];
    QHBoxLayout *_rackLayout = nullptr;
    std::unique_ptr<IFXRackControl> _rack;
};
