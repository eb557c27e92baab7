/*
 * Builds the window of the recording form and keeps its minimum size in step with its contents;
 * the recording itself is not done here. The constructor runs the build methods, which create the
 * widgets, store them in members and hand back a group or layout for the caller to place.
 * languageChange() then fills in titles, labels and tooltips, and fitMinimumSize() measures the
 * result, so widgets must exist before texts, and texts before sizes. Later, a language change
 * repeats those last two steps, and each layout request runs the two fitting methods again, the
 * splitter before the window.
 */
#include "recording/AudioRecorder.h"

#include "basic/gui/MimeSourceFactory.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sets the object name and returns the pointer with its own type, so a widget can be created,
// named and stored in one expression. The names matter beyond debugging: labels without a member
// are found again in languageChange() by exactly these names.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Creates one of the clocks at the top. The colour serves both the header and the text role of the
// palette; the header text itself is set by the caller or by languageChange().
QTimeDisplay *clock(QWidget *parent, const char *name, const QColor &color, const QString &time)
{
    auto *d = named(new QTimeDisplay(parent), name);
    QFont timeFont(QStringLiteral("Arial"), 16);
    d->setFont(timeFont);
    // The header font has to be set before the split, whose height is measured from the font read
    // back from the display.
    d->setHeaderFont(QFont(QStringLiteral("Verdana"), 10));
    // The header band as high as its font, above the time.
    d->setSplit(QFontMetrics(d->headerFont()).height());
    d->setHeaderColor(color);
    // A changed copy of the widget's palette is set back, so the roles not named here keep their
    // colours.
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, color);
    d->setPalette(pal);
    // Qt fills a child widget with its Window colour only when this is on; without it the white
    // set above would not be painted as the background.
    d->setAutoFillBackground(true);
    d->setFixedSize(140, 50);
    d->setTime(time);
    return d;
}

// Creates a button with one picture for each of its two states. Buttons that look the same in both
// get the same file name twice.
Q2PixmapButton *pictureButton(QWidget *parent, const char *name, const char *off, const char *on)
{
    auto *b = named(new Q2PixmapButton(parent), name);
    MimeSourceFactory *images = MimeSourceFactory::defaultFactory();
    // Without a default factory the button simply stays without pictures; the minimum size below
    // still keeps its 32 by 32 place in the row.
    if (images) {
        b->setPixmap(images->pixmap(QLatin1String(off)));
        b->setPixmap2(images->pixmap(QLatin1String(on)));
    }
    b->setMinimumSize(32, 32);
    return b;
}

// Creates a spin box for a threshold from -99 to 0 dB. The special text replaces number and suffix
// at the minimum, so -99 reads "-inf" while -98 reads "-98 dB". The box starts at 0 and disabled,
// matching the unchecked box that stands before it in the row.
QSpinBox *levelBox(QWidget *parent, const char *name)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(-99, 0);
    s->setSuffix(QStringLiteral(" dB"));
    s->setSpecialValueText(QStringLiteral("-inf"));
    s->setEnabled(false);
    return s;
}

// The form's own sizes, kept while the options are shown.
constexpr QSize kFormMinimum(833, 404);
constexpr int kOptionSplitterMinimumWidth = 697;
// Unlike the width, this height also applies while the options are hidden: fitSplitterMinimum()
// drops only the width to 0.
constexpr int kOptionSplitterMinimumHeight = 240;

} // namespace

AudioRecorder::AudioRecorder(QWidget *parent, const char *name, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    // A null name falls back to the class name, so the window always gets an object name.
    setObjectName(QLatin1String(name ? name : "AudioRecorder"));
    // QMainWindow creates its status bar on the first call, so this call alone puts the bar into
    // the window, before the height is measured.
    statusBar();

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *outer = new QVBoxLayout(central);

    optionSplitter = named(new QSplitter(Qt::Horizontal, central), "optionSplitter");
    optionSplitter->setMinimumSize(kOptionSplitterMinimumWidth, kOptionSplitterMinimumHeight);
    outer->addWidget(optionSplitter, 1);
    // The order of these two calls decides the sides: a QSplitter takes in its child widgets as
    // they are created, so the main frame comes to stand on the left and the options on the right.
    buildMainFrame();
    buildOptionsFrame();
    outer->addWidget(buildAdditionalInfo(central), 1);

    // The rows of the middle column keep their text readable when the window is at its
    // smallest height.
    for (QWidget *w : std::initializer_list<QWidget *>{titleEdit, PegelStartLevelSpinBox, PegelStopLevelSpinBox,
                                                       PegelStopTimeSpinBox, PegelSteuerungCheckBox})
        w->setMinimumHeight(w->sizeHint().height());
    markerListView->setMinimumHeight(60);
    // Texts go in before measuring, because the labels and most buttons are still empty here and
    // their size hints depend on the text. The call reaches into widgets of every group, so it
    // must follow all the build methods.
    languageChange();
    fitMinimumSize();
}

// Left of the options: the clocks above, the input level and the column of title, buttons,
// transport and level control below.
void AudioRecorder::buildMainFrame()
{
    // Being created as a child of the splitter is enough to place the frame in it. The member must
    // be set before the calls below, which use it as the parent of their widgets.
    mainFrame = named(new QFrame(optionSplitter), "mainFrame");
    auto *mainBox = new QVBoxLayout(mainFrame);
    mainBox->setContentsMargins(0, 0, 0, 0);
    mainBox->addLayout(buildClocks());

    auto *middle = new QHBoxLayout;
    middle->addWidget(buildInputGroup());

    auto *right = new QVBoxLayout;
    right->addWidget(buildDestinationGroup());
    right->addLayout(buildButtonRow());
    right->addWidget(buildTransport());
    right->addWidget(buildLevelControl());
    // The stretch gives extra width to this column, while the input group stays near its preferred
    // width.
    middle->addLayout(right, 1);
    mainBox->addLayout(middle, 1);
}

// The returned layout has no parent yet; it belongs to the frame once the caller adds it to the
// frame's layout.
QHBoxLayout *AudioRecorder::buildClocks()
{
    auto *clocks = new QHBoxLayout;
    timeDisplayRecordLength = clock(mainFrame, "timeDisplayRecordLength", Qt::red, QStringLiteral("00:00:00.00"));
    timeDisplayFree = clock(mainFrame, "timeDisplayFree", Qt::darkGreen, QStringLiteral("00:00:00.00"));
    timeDisplayCurrent = clock(mainFrame, "timeDisplayCurrent", Qt::black, QStringLiteral("00:00:00"));
    // This header is a date rather than a translated text, so it is set here and languageChange()
    // leaves it alone.
    timeDisplayCurrent->setHeader(QStringLiteral("21.04.2005"));
    clocks->addWidget(timeDisplayRecordLength);
    clocks->addWidget(timeDisplayFree);
    // The clocks have a fixed size, so the stretch takes up the spare width and holds the current
    // time at the right edge.
    clocks->addStretch(1);
    clocks->addWidget(timeDisplayCurrent);
    return clocks;
}

QGroupBox *AudioRecorder::buildInputGroup()
{
    inputGroup_2 = named(new QGroupBox(mainFrame), "inputGroup_2");
    auto *inputBox = new QGridLayout(inputGroup_2);
    sliderInput = named(new QSlider(Qt::Vertical, inputGroup_2), "sliderInput");
    sliderInput->setRange(0, 9999);
    // Without a focus policy, dragging the slider does not take the keyboard focus from the title
    // field, which would report its edit as finished on losing it.
    sliderInput->setFocusPolicy(Qt::NoFocus);
    // A vertical QSlider normally has its minimum at the bottom; inverted, 0 is at the top and
    // 9999 at the bottom. The controls are inverted along with it, so that turning the wheel up
    // still moves the handle up, which here lowers the value. Code that reads the slider has to
    // count from the top.
    sliderInput->setInvertedAppearance(true);
    sliderInput->setInvertedControls(true);
    Plus6dBButton = named(new QPushButton(inputGroup_2), "Plus6dBButton");
    Plus6dBButton->setCheckable(true);
    Plus6dBButton->setFont(QFont(QString(), 6));
    vuMeterInDisplay = named(new VUMeterDisplay(inputGroup_2), "vuMeterInDisplay");
    // Two channels of 2 + 6 + 10 = 18 segments each. The limits -8 and -2 dB replace the meter's
    // defaults of -20 and -10; the upper end is not set and stays at the default of 0 dB.
    vuMeterInDisplay->setMulti(2);
    vuMeterInDisplay->setTopSegments(2);
    vuMeterInDisplay->setMedSegments(6);
    vuMeterInDisplay->setBotSegments(10);
    vuMeterInDisplay->setMindB(-60);
    vuMeterInDisplay->setMeddB(-8);
    vuMeterInDisplay->setTopdB(-2);
    vuMeterInDisplay->setShowdB(true);
    vuMeterInDisplay->setFont(QFont(QStringLiteral("Arial"), 7));
    vuMeterInDisplay->setMinimumSize(40, 120);
    inputBox->addWidget(sliderInput, 0, 0);
    inputBox->addWidget(vuMeterInDisplay, 0, 1);
    inputBox->addWidget(Plus6dBButton, 1, 0, 1, 2);
    return inputGroup_2;
}

QGroupBox *AudioRecorder::buildDestinationGroup()
{
    destinationGroupBox = named(new QGroupBox(mainFrame), "destinationGroupBox");
    destinationGroup = new QButtonGroup(destinationGroupBox);
    destinationGroup->setObjectName(QStringLiteral("destinationGroup"));
    auto *destBox = new QHBoxLayout(destinationGroupBox);
    // The label is kept in no member. languageChange() looks it up by this name, and under another
    // name it would stay empty.
    destBox->addWidget(named(new QLabel(destinationGroupBox), "titleLabel"));
    // No step function is passed, so the field falls back to stepping plain numbers: a title that
    // reads as a number changes by 1 per wheel notch, and other text ignores the wheel.
    titleEdit = named(new WheelLineEdit(destinationGroupBox), "titleEdit");
    titleEdit->setFont(QFont(QString(), 10));
    destBox->addWidget(titleEdit, 1);
    return destinationGroupBox;
}

QHBoxLayout *AudioRecorder::buildButtonRow()
{
    auto *buttons = new QHBoxLayout;
    CancelButton = named(new QPushButton(mainFrame), "CancelButton");
    OkButton = named(new QPushButton(mainFrame), "OkButton");
    markerButton = named(new QPushButton(mainFrame), "markerButton");
    // Both toggles start pressed because the parts they stand for, the marker list with the log
    // and the options frame, are not hidden when the form is built. The button states and the
    // frames have to start out in agreement.
    markerButton->setCheckable(true);
    markerButton->setChecked(true);
    moreOptionsButton = named(new QPushButton(mainFrame), "moreOptionsButton");
    moreOptionsButton->setCheckable(true);
    moreOptionsButton->setChecked(true);
    for (QPushButton *b : {CancelButton, OkButton})
        b->setAutoDefault(false);
    markerButton->setMaximumWidth(30);
    moreOptionsButton->setMaximumWidth(30);
    buttons->addWidget(CancelButton);
    buttons->addWidget(OkButton);
    buttons->addStretch(1);
    buttons->addWidget(markerButton);
    buttons->addWidget(moreOptionsButton);
    return buttons;
}

// The two stretches in the row split the buttons into three clusters: start and stop, marker and
// cut, and what to do with the take so far.
QFrame *AudioRecorder::buildTransport()
{
    frame11_2 = named(new QFrame(mainFrame), "frame11_2");
    auto *transport = new QHBoxLayout(frame11_2);
    // Despite its name this button starts the recording, as its pictures and its tooltip show. It
    // is the one button here with two different pictures.
    playButton = pictureButton(frame11_2, "playButton", "recOff.png", "recOn.png");
    stopButton = pictureButton(frame11_2, "stopButton", "stopOff.png", "stopOff.png");
    setMarkerButton = pictureButton(frame11_2, "setMarkerButton", "setMarker.png", "setMarker.png");
    cutButton = pictureButton(frame11_2, "cutButton", "editcut.png", "editcut.png");
    cutAndDropButton = pictureButton(frame11_2, "cutAndDropButton", "recToCB.png", "recToCB.png");
    cutAndPlaceButton = pictureButton(frame11_2, "cutAndPlaceButton", "recToArr.png", "recToArr.png");
    deleteButton = pictureButton(frame11_2, "deleteButton", "pageClear.png", "pageClear.png");
    transport->addWidget(playButton);
    transport->addWidget(stopButton);
    transport->addStretch(1);
    transport->addWidget(setMarkerButton);
    transport->addWidget(cutButton);
    transport->addStretch(1);
    transport->addWidget(cutAndDropButton);
    transport->addWidget(cutAndPlaceButton);
    transport->addWidget(deleteButton);
    return frame11_2;
}

QGroupBox *AudioRecorder::buildLevelControl()
{
    buttonGroup2_2 = named(new QGroupBox(mainFrame), "buttonGroup2_2");
    auto *level = new QHBoxLayout(buttonGroup2_2);
    PegelSteuerungCheckBox = named(new QCheckBox(buttonGroup2_2), "PegelSteuerungCheckBox");
    PegelStartLevelSpinBox = levelBox(buttonGroup2_2, "PegelStartLevelSpinBox");
    PegelStopLevelSpinBox = levelBox(buttonGroup2_2, "PegelStopLevelSpinBox");
    PegelStopTimeSpinBox = named(new QSpinBox(buttonGroup2_2), "PegelStopTimeSpinBox");
    PegelStopTimeSpinBox->setRange(0, 9999);
    PegelStopTimeSpinBox->setSuffix(QStringLiteral(" s"));
    // Shown in place of "0 s" at the minimum, which is also the starting value; from 1 on the box
    // shows the number with its suffix.
    PegelStopTimeSpinBox->setSpecialValueText(tr("nie"));
    PegelStopTimeSpinBox->setEnabled(false);
    level->addWidget(PegelSteuerungCheckBox);
    level->addWidget(named(new QLabel(buttonGroup2_2), "startLabel"));
    level->addWidget(PegelStartLevelSpinBox);
    level->addWidget(named(new QLabel(buttonGroup2_2), "stopLabel"));
    level->addWidget(PegelStopLevelSpinBox);
    level->addWidget(named(new QLabel(buttonGroup2_2), "afterLabel"));
    level->addWidget(PegelStopTimeSpinBox);
    return buttonGroup2_2;
}

// Right of the main frame, shown while the options button is down: the source and the file.
void AudioRecorder::buildOptionsFrame()
{
    optionsFrame = named(new QFrame(optionSplitter), "optionsFrame");
    // The cap of 400 by 470 makes the main frame take the extra width when the window grows.
    optionsFrame->setMaximumSize(400, 235 * 2);
    auto *optBox = new QVBoxLayout(optionsFrame);
    optBox->setContentsMargins(0, 0, 0, 0);
    optBox->addWidget(buildSourceGroup());
    optBox->addWidget(buildFileGroup());
    // Takes the spare height, so both groups stay at the top at their preferred height.
    optBox->addStretch(1);
}

QGroupBox *AudioRecorder::buildSourceGroup()
{
    sourceGroupBox = named(new QGroupBox(optionsFrame), "sourceGroupBox");
    auto *src = new QGridLayout(sourceGroupBox);
    src->addWidget(named(new QLabel(sourceGroupBox), "channelLabel"), 0, 0);
    // Left empty here; languageChange() adds one entry if the list has none by then.
    channelComboBox = named(new QComboBox(sourceGroupBox), "channelComboBox");
    src->addWidget(channelComboBox, 0, 1);
    deviceSetupButton = named(new QPushButton(sourceGroupBox), "deviceSetupButton");
    deviceSetupButton->setAutoDefault(false);
    src->addWidget(deviceSetupButton, 0, 2);
    monitorInput = named(new QCheckBox(sourceGroupBox), "monitorInput");
    src->addWidget(monitorInput, 1, 0, 1, 3);
    recordPlayback = named(new QCheckBox(sourceGroupBox), "recordPlayback");
    src->addWidget(recordPlayback, 2, 0, 1, 3);
    return sourceGroupBox;
}

// Where the takes go, in which format, and when a take is split into the next file.
QGroupBox *AudioRecorder::buildFileGroup()
{
    splitFileButtonGroup = named(new QGroupBox(optionsFrame), "splitFileButtonGroup");
    splitGroup = new QButtonGroup(splitFileButtonGroup);
    splitGroup->setObjectName(QStringLiteral("splitGroup"));
    auto *file = new QGridLayout(splitFileButtonGroup);
    file->addWidget(named(new QLabel(splitFileButtonGroup), "pathLabel"), 0, 0);
    RecordOutsideProjectCheckBox = named(new QCheckBox(splitFileButtonGroup), "RecordOutsideProjectCheckBox");
    PfadLineEdit = named(new WheelLineEdit(splitFileButtonGroup), "PfadLineEdit");
    PfadPushButton = named(new QPushButton(QStringLiteral("..."), splitFileButtonGroup), "PfadPushButton");
    // Starts disabled, in line with the unchecked box at the start of the same row.
    PfadPushButton->setEnabled(false);
    PfadPushButton->setAutoDefault(false);
    PfadPushButton->setMaximumWidth(30);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(RecordOutsideProjectCheckBox);
    pathRow->addWidget(PfadLineEdit, 1);
    pathRow->addWidget(PfadPushButton);
    file->addLayout(pathRow, 0, 1, 1, 2);
    file->addWidget(named(new QLabel(splitFileButtonGroup), "formatLabel"), 1, 0);
    FormatComboBox = named(new QComboBox(splitFileButtonGroup), "FormatComboBox");
    cbBitrate = named(new QComboBox(splitFileButtonGroup), "cbBitrate");
    // The entries carry text and no item data, so a reader has the index or the text to go by:
    // index 0 is 64 and index 4 is 128 kBit/s. Inserting a rate shifts the indexes after it.
    for (int k : {64, 80, 96, 112, 128, 160, 192})
        cbBitrate->addItem(QStringLiteral("%1 kBit/s").arg(k));
    file->addWidget(FormatComboBox, 1, 1);
    file->addWidget(cbBitrate, 1, 2);
    maxFileLenButton = named(new QRadioButton(splitFileButtonGroup), "maxFileLenButton");
    maxFileLenButton->setChecked(true);
    maxFileLenSpinBox = named(new QSpinBox(splitFileButtonGroup), "maxFileLenSpinBox");
    maxFileLenSpinBox->setRange(1, 240);
    maxFileLenSpinBox->setValue(1);
    maxFileLenSpinBox->setSuffix(QStringLiteral(" min"));
    fixedTimesButton = named(new QRadioButton(splitFileButtonGroup), "fixedTimesButton");
    fixedTimesComboBox = named(new QComboBox(splitFileButtonGroup), "fixedTimesComboBox");
    // The steps are uneven and the entries carry no data, so the index is no measure of time:
    // index 3 is 5 minutes and index 7 is 1 hour. Code that turns an index into a time depends on
    // this order.
    fixedTimesComboBox->addItems({QStringLiteral("1 min"), QStringLiteral("2 min"), QStringLiteral("3 min"),
                                  QStringLiteral("5 min"), QStringLiteral("10 min"), QStringLiteral("20 min"),
                                  QStringLiteral("30 min"), QStringLiteral("1 h"), QStringLiteral("2 h"),
                                  QStringLiteral("3 h"), QStringLiteral("4 h")});
    // The ids are what checkedId() of the group returns: 0 to split by length, 1 to split at fixed
    // times. The group is exclusive by default, so checking one button releases the other, and the
    // first is already checked above.
    splitGroup->addButton(maxFileLenButton, 0);
    splitGroup->addButton(fixedTimesButton, 1);
    file->addWidget(maxFileLenButton, 2, 0, 1, 2);
    file->addWidget(maxFileLenSpinBox, 2, 2);
    file->addWidget(fixedTimesButton, 3, 0, 1, 2);
    file->addWidget(fixedTimesComboBox, 3, 2);
    return splitFileButtonGroup;
}

// Below both, shown while the marker button is down: the marker list beside the log.
QFrame *AudioRecorder::buildAdditionalInfo(QWidget *central)
{
    AdditionalInfo = named(new QFrame(central), "AdditionalInfo");
    auto *info = new QVBoxLayout(AdditionalInfo);
    info->setContentsMargins(0, 0, 0, 0);
    logSplitter = named(new QSplitter(Qt::Horizontal, AdditionalInfo), "logSplitter");
    // Created before the log and therefore on the left of the splitter.
    markerListView = named(new QTreeWidget(logSplitter), "markerListView");
    // Must match the three header labels that languageChange() sets.
    markerListView->setColumnCount(3);
    markerListView->setRootIsDecorated(false);
    markerListView->setAllColumnsShowFocus(true);
    LogTextEdit = named(new QTextEdit(logSplitter), "LogTextEdit");
    LogTextEdit->setReadOnly(true);
    info->addWidget(logSplitter);
    return AdditionalInfo;
}

// Nothing to delete by hand: the widgets and button groups have Qt parents that lead up to this
// window, and go with it.
AudioRecorder::~AudioRecorder() = default;

// Measures the whole form at once, for use after a change such as new texts, without waiting for
// the next layout request.
void AudioRecorder::fitMinimumSize()
{
    // Applies style and fonts now; size hints taken before polishing could differ from those of
    // the shown window.
    ensurePolished();
    // The splitter's minimum first, then the layouts measure anew at once (they keep what
    // they last measured until their next round), so that a window resized right after
    // this gets the new minimum.
    fitSplitterMinimum();
    if (QLayout *inner = centralWidget()->layout())
        inner->invalidate();
    // Tells the window's layout that the hint of the central widget is out of date; the window's
    // own cache is dropped on the next line, so that applyMinimumSize() reads fresh values.
    centralWidget()->updateGeometry();
    layout()->invalidate();
    applyMinimumSize();
}

void AudioRecorder::fitSplitterMinimum()
{
    // The splitter's own minimum is the form's while it shows the options (without them it
    // would hold the window wider than the main part needs and push that out on the right),
    // and never less than its parts need: a fixed minimum stands in for theirs in the
    // window's layout, which then squeezes them.
    const QSize form(optionsFrame->isHidden() ? 0 : kOptionSplitterMinimumWidth, kOptionSplitterMinimumHeight);
    // Takes the larger value for each direction on its own. With the options shown, a hint of 720
    // x 210 gives 720 x 240; with them hidden, a hint of 420 x 300 gives 420 x 300.
    const QSize wanted = form.expandedTo(optionSplitter->minimumSizeHint());
    if (optionSplitter->minimumSize() != wanted)
        optionSplitter->setMinimumSize(wanted);
}

// Sets the window's minimum from what its layout needs. The width follows in both directions,
// while the height is only ever raised here.
void AudioRecorder::applyMinimumSize()
{
    // isHidden() rather than isVisible(): while the constructor runs, the window is not shown yet
    // and none of its children is visible, but the frame is not hidden either and must count.
    const bool options = !optionsFrame->isHidden();
    // The layout's answer includes the minimum of the splitter, which is why fitSplitterMinimum()
    // has to run before this method.
    const QSize needed = minimumSizeHint();
    // With the options shown and 780 needed, the minimum is 833; with them hidden and 520 needed,
    // it drops to 520, so the window can become narrower.
    const int width = std::max(options ? kFormMinimum.width() : 0, needed.width());
    if (minimumWidth() != width)
        setMinimumWidth(width);
    if (!AdditionalInfo->isHidden()) {
        // The present minimum is among the candidates, so the height does not shrink again: after
        // a need of 430 has raised it from 404, a later need of 410 leaves it at 430.
        const int height = std::max({kFormMinimum.height(), needed.height(), minimumHeight()});
        if (minimumHeight() != height)
            setMinimumHeight(height);
    } else if (minimumHeight() < needed.height()) {
        // Without the marker list and log the height is fixed, which sets the maximum as well as
        // the minimum. The branch above touches the minimum alone and does not lift that maximum.
        setFixedHeight(needed.height());
    }
}

// Keeps the minimum sizes current when something inside changes its needs, such as a frame being
// hidden or shown. The base class goes first because it lets the layout do its work, and its
// result is returned unchanged.
bool AudioRecorder::event(QEvent *event)
{
    const bool done = QMainWindow::event(event);
    // The layouts have just measured: only what changed is set, so that this asks for no
    // further round of layout.
    if (event->type() == QEvent::LayoutRequest) {
        fitSplitterMinimum();
        applyMinimumSize();
    }
    return done;
}

// Qt sends LanguageChange when a translator is installed or removed. The new texts can be longer
// or shorter, so the sizes are measured again right after them.
void AudioRecorder::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        languageChange();
        fitMinimumSize();
    }
    // Every kind of event is passed on, the language change included, since the base class reacts
    // to others such as font or style changes.
    QMainWindow::changeEvent(event);
}

// Runs once from the constructor and again on each language change, so whatever is added here must
// be repeatable: setting a text is, adding an item is not unless it is checked first.
void AudioRecorder::languageChange()
{
    setWindowTitle(tr("AudioRecorder"));
    timeDisplayRecordLength->setHeader(tr("Aufnahmelänge"));
    timeDisplayFree->setHeader(tr("Freier Speicher"));
    inputGroup_2->setTitle(tr("Input (dB dig)"));
    sliderInput->setToolTip(tr("Aufnahmepegel"));
    Plus6dBButton->setText(tr("+6dB"));
    destinationGroupBox->setTitle(tr("Aufnahme"));
    // findChild() returns null when no label has that name; the text is then skipped instead of
    // crashing.
    if (auto *l = findChild<QLabel *>(QStringLiteral("titleLabel")))
        l->setText(tr("Titel"));
    // The marks %d, %t and %i reach the user as they stand, as tr() replaces only %n. A
    // translation has to keep them.
    titleEdit->setToolTip(tr("Titel der Aufnahme:\n%d Datum\n%t Zeit\n%i Eindeutigkeitszähler\n"));
    CancelButton->setText(tr("Abbrechen"));
    CancelButton->setToolTip(tr("Aufnahme abbrechen und Aufnahmedialog schließen"));
    // The doubled ampersand shows as a single one; alone it would mark the next character as a
    // keyboard shortcut.
    OkButton->setText(tr("Beenden && Ablegen"));
    OkButton->setToolTip(tr("Aufnahmedialog schließen und Clip im Arranger ablegen."));
    markerButton->setText(QStringLiteral("v"));
    markerButton->setToolTip(tr("Markerliste anzeigen"));
    moreOptionsButton->setText(QStringLiteral(">"));
    moreOptionsButton->setToolTip(tr("weitere Optionen"));
    playButton->setToolTip(tr("Aufnahme starten"));
    stopButton->setToolTip(tr("Aufnahme anhalten"));
    setMarkerButton->setToolTip(tr("Marker setzen"));
    setMarkerButton->setWhatsThis(tr("Marker an Tonkopfposition setzen"));
    cutButton->setToolTip(tr("jetzt neue Aufnahmedatei beginnen"));
    cutAndDropButton->setToolTip(tr("bisherige Aufnahme ins Clipboard ablegen"));
    cutAndPlaceButton->setToolTip(tr("bisherige Aufnahme ins Arrangement ablegen"));
    deleteButton->setToolTip(tr("bisherige Aufnahme verwerfen"));
    buttonGroup2_2->setTitle(tr("Pegelsteuerung"));
    PegelSteuerungCheckBox->setText(tr("aktivieren"));
    PegelSteuerungCheckBox->setToolTip(tr("Pegelsteuerung aktivieren"));
    if (auto *l = findChild<QLabel *>(QStringLiteral("startLabel")))
        l->setText(tr("Start"));
    if (auto *l = findChild<QLabel *>(QStringLiteral("stopLabel")))
        l->setText(tr("Stop"));
    if (auto *l = findChild<QLabel *>(QStringLiteral("afterLabel")))
        l->setText(tr("nach"));
    PegelStartLevelSpinBox->setToolTip(tr("Pegel zum Beginn der Aufnahme"));
    PegelStopLevelSpinBox->setToolTip(tr("Pegel zum Beenden der Aufnahme"));
    PegelStopTimeSpinBox->setToolTip(tr("Mindestdauer des Unterschreitens des Stopp-Pegels"));
    sourceGroupBox->setTitle(tr("Quelle"));
    if (auto *l = findChild<QLabel *>(QStringLiteral("channelLabel")))
        l->setText(tr("Kanal"));
    channelComboBox->setToolTip(tr("Auswahl des Eingangssignal"));
    // The check keeps a later language change from adding a second entry, and leaves a list that
    // has been filled in the meantime alone.
    if (channelComboBox->count() == 0)
        channelComboBox->addItem(tr("Links+Rechts"));
    deviceSetupButton->setText(tr("Setup..."));
    deviceSetupButton->setToolTip(tr("Konfigurationsdialog der Audiohardware öffnen"));
    monitorInput->setText(tr("Eingang mithören"));
    monitorInput->setToolTip(tr("Eingangssignal mit in das Monitorsignal mischen"));
    recordPlayback->setText(tr("Wiedergabe mit aufnehmen"));
    splitFileButtonGroup->setTitle(tr("Aufnahmedatei"));
    if (auto *l = findChild<QLabel *>(QStringLiteral("pathLabel")))
        l->setText(tr("Pfad"));
    RecordOutsideProjectCheckBox->setToolTip(tr("Aufnahmedatei außerhalb des Projektesverzeichnisses anlegen"));
    PfadLineEdit->setToolTip(tr("Verzeichnis für die Aufnahmedateien (nur einstellbar, wenn \"Immer Audiodateien im "
                                "Projektverzeichnis\" in den Einstellungen deaktiviert)"));
    PfadPushButton->setToolTip(tr("Verzeichnis auf der Festplatte auswählen"));
    if (auto *l = findChild<QLabel *>(QStringLiteral("formatLabel")))
        l->setText(tr("Format"));
    FormatComboBox->setToolTip(tr("Aufnahmedateiformat"));
    cbBitrate->setToolTip(tr("Bitrate pro Kanal"));
    maxFileLenButton->setText(tr("maximale Dateilänge"));
    maxFileLenButton->setToolTip(tr("neue Audiodatei nach vorgegebener Aufnahmezeit anlegen"));
    maxFileLenSpinBox->setToolTip(tr("Länge der einzelnen Audiodateien"));
    fixedTimesButton->setText(tr("zu festen Zeitpunkten alle"));
    fixedTimesButton->setToolTip(tr("neue Audiodatei zu vorgegebenen Zeitpunkten anlegen"));
    fixedTimesComboBox->setToolTip(tr("Zeitpunkt zum Anlegen einer neuen Audiodatei"));
    // One label for each of the three columns, in the order in which the columns of an item are
    // filled.
    markerListView->setHeaderLabels({tr("Marker"), tr("Zeit"), tr("Beschreibung")});
}
