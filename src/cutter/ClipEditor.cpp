#include "cutter/ClipEditor.h"

#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "cutter/ClipPositionBar.h"
#include "cutter/MTClipEdit.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/TextRoom.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QPixmap picture(const char *name)
{
    return MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(name));
}

// Arial where the system maps it (Debian: the metric-compatible Liberation Sans), else the
// application font in that size.
QFont arial(int points, bool bold)
{
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    return f;
}

QSpacerItem *hspace(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// The gaps of the control strip: their width where the pane has it, none where it has not.
// Two cutters side by side beside the pool on a 1024 pixel screen leave each pane no room
// for them; kept, they pushed the window's right part (clock, pool, version) off the screen.
QSpacerItem *yieldingSpace(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Maximum, QSizePolicy::Minimum);
}

void whiteOnBlue(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, QColor(0, 0, 255));
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void blueButton(Q2PixmapButton *b, const char *first, const char *second)
{
    b->setFixedSize(16, 16);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, QColor(0, 0, 255));
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    b->setPalette(pal);
    b->setPixmap(picture(first));
    b->setPixmap2(picture(second));
    b->setCheckable(false);
    b->setFlat(true);
}

QTimeDisplay *timeDisplay(QWidget *parent, const char *name)
{
    auto *d = new QTimeDisplay(parent, name);
    d->setFont(arial(10, true));
    d->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    d->setSplit(-40);
    d->setHeaderColor(Qt::black);
    d->setHeaderFont(arial(7, true));
    // As wide as the header and the time need (the display's own minimum), so that two
    // cutters side by side still fit a common screen.
    d->setMinimumHeight(27);
    return d;
}
} // namespace

ClipEditor::ClipEditor(QWidget *parent, const char *name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("ClipEditor"));
    ClipEditorLayout = new QGridLayout(this);
    ClipEditorLayout->setObjectName(QStringLiteral("ClipEditorLayout"));
    ClipEditorLayout->setContentsMargins(0, 0, 0, 0);
    ClipEditorLayout->setSpacing(0);
    ClipEditorLayout->addWidget(buildCaption(), 0, 0);
    ClipEditorLayout->addWidget(buildControlFrame(), 1, 0);
    ClipEditorLayout->addWidget(buildEditFrame(), 2, 0);

    scaleWidgetTree(this);
    scaleWidget(this);
    languageChange();
    // At least 390 pixels wide, and as wide as the rows need where that is more; kept from
    // here on, once the tree has its scale.
    keepWidthForContents(this, 390);
    // The control row is at most 35 pixels high and the rack's place 32, but the three slots
    // of an effect rack put there take more: both grow to show the third.
    keepHeightForContents(ControlFrame, 35);
    keepHeightForContents(fxRackFrame, 32);
    resize(QSize(555, 285).expandedTo(minimumSizeHint()));
    setAttribute(Qt::WA_WState_Polished, false);
}

// Row 0: the caption.
QFrame *ClipEditor::buildCaption()
{
    Caption = new QFrame(this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setMaximumHeight(18);
    {
        QPalette pal = Caption->palette();
        pal.setColor(QPalette::Window, QColor(39, 0, 236));
        Caption->setPalette(pal);
        Caption->setAutoFillBackground(true);
    }
    Caption->setFrameShape(QFrame::StyledPanel);
    Caption->setFrameShadow(QFrame::Raised);
    CaptionLayout = new QHBoxLayout(Caption);
    CaptionLayout->setObjectName(QStringLiteral("CaptionLayout"));
    CaptionLayout->setContentsMargins(0, 0, 0, 0);
    CaptionLayout->setSpacing(0);
    CaptionLayout->addItem(hspace(16, 18));
    titleEdit = new WheelLineEdit(Caption, "titleEdit");
    titleEdit->setMaximumHeight(16);
    whiteOnBlue(titleEdit);
    titleEdit->setFont(arial(titleEdit->font().pointSize(), true));
    titleEdit->setFrame(false);
    CaptionLayout->addWidget(titleEdit);
    CaptionLayout->addItem(hspace(25, 20));
    gainSlider = new MTSlider(Qt::Horizontal, Caption, "gainSlider");
    gainSlider->setMinimumSize(100, 16);
    gainSlider->setMaximumSize(32767, 16);
    CaptionLayout->addWidget(gainSlider);
    gainEdit = new WheelLineEdit(Caption, "gainEdit");
    // The form's 30 and 35 pixels were made for a narrower font; the fields take what their
    // longest texts need where that is more, instead of cutting a sign or a digit off.
    gainEdit->setMaximumSize(std::max(30, fieldWidthFor(gainEdit, {QStringLiteral("-192.0")})), 16);
    // A narrow pane (two beside the pool on a small screen) shortens the title, not these.
    gainEdit->setMinimumWidth(gainEdit->maximumWidth());
    whiteOnBlue(gainEdit);
    gainEdit->setAlignment(Qt::AlignCenter);
    CaptionLayout->addWidget(gainEdit);
    CaptionLayout->addItem(hspace(16, 16));
    panSlider = new MTSlider(Qt::Horizontal, Caption, "panSlider");
    panSlider->setFixedSize(50, 16);
    CaptionLayout->addWidget(panSlider);
    panEdit = new WheelLineEdit(Caption, "panEdit");
    panEdit->setMaximumSize(std::max(35, fieldWidthFor(panEdit, {QStringLiteral("L 100"), QStringLiteral("R 100")})),
                            16);
    panEdit->setMinimumWidth(panEdit->maximumWidth());
    whiteOnBlue(panEdit);
    panEdit->setAlignment(Qt::AlignCenter);
    CaptionLayout->addWidget(panEdit);
    CaptionLayout->addItem(hspace(16, 16));
    maximizeButton = new Q2PixmapButton(Caption, "maximizeButton");
    blueButton(maximizeButton, "maximize.png", "minimize.png");
    CaptionLayout->addWidget(maximizeButton);
    closeButton = new Q2PixmapButton(Caption, "closeButton");
    blueButton(closeButton, "winclose.png", "minimize.png");
    CaptionLayout->addWidget(closeButton);
    return Caption;
}

// Row 1: transport, tool bar dock, effect rack and the time read-outs.
QFrame *ClipEditor::buildControlFrame()
{
    ControlFrame = new QFrame(this);
    ControlFrame->setObjectName(QStringLiteral("ControlFrame"));
    ControlFrame->setMaximumHeight(35);
    ControlFrame->setFrameShape(QFrame::NoFrame);
    ControlFrame->setContentsMargins(1, 1, 1, 1);
    ControlFrame->setMidLineWidth(1);
    // The pane paints no background of its own (the box's frame lies under it); its rows
    // fill theirs, so no gap between the widgets is left unpainted.
    ControlFrame->setAutoFillBackground(true);
    ControlFrameLayout = new QHBoxLayout(ControlFrame);
    ControlFrameLayout->setObjectName(QStringLiteral("ControlFrameLayout"));
    ControlFrameLayout->setContentsMargins(2, 2, 2, 2);
    ControlFrameLayout->setSpacing(0);
    ControlFrameLayout->addWidget(buildTransport());
    ControlFrameLayout->addItem(yieldingSpace(16, 20));
    DockFrame = new QFrame(ControlFrame);
    DockFrame->setObjectName(QStringLiteral("DockFrame"));
    DockFrame->setMinimumSize(30, 22);
    DockFrame->setMaximumSize(32767, 24);
    DockFrame->setFrameShape(QFrame::NoFrame);
    DockFrame->setFrameShadow(QFrame::Sunken);
    DockFrame->setLineWidth(1);
    DockFrame->setContentsMargins(0, 0, 0, 0);
    ControlFrameLayout->addWidget(DockFrame);
    ControlFrameLayout->addItem(yieldingSpace(16, 20));
    fxRackFrame = new QFrame(ControlFrame);
    fxRackFrame->setObjectName(QStringLiteral("fxRackFrame"));
    fxRackFrame->setFixedSize(30, 32);
    fxRackFrame->setFrameShape(QFrame::NoFrame);
    ControlFrameLayout->addWidget(fxRackFrame);
    ControlFrameLayout->addItem(yieldingSpace(16, 20));
    ControlFrameLayout->addWidget(buildTimeDisplays());
    return ControlFrame;
}

QWidget *ClipEditor::buildTransport()
{
    frame8 = new QWidget(ControlFrame);
    frame8->setObjectName(QStringLiteral("frame8"));
    frame8Layout = new QHBoxLayout(frame8);
    frame8Layout->setObjectName(QStringLiteral("frame8Layout"));
    frame8Layout->setContentsMargins(0, 0, 0, 0);
    frame8Layout->setSpacing(2);
    playButton = new Q4PixmapButton(frame8, "playButton");
    playButton->setFixedSize(30, 30);
    playButton->setFocusPolicy(Qt::NoFocus);
    playButton->setPixmap(picture("playOff.png"));
    playButton->setPixmap2(picture("playOn.png"));
    playButton->setPixmap3(picture("playOnX2.png"));
    playButton->setPixmap4(picture("playOnX3.png"));
    frame8Layout->addWidget(playButton);
    stopButton = new Q2PixmapButton(frame8, "stopButton");
    stopButton->setFixedSize(30, 30);
    stopButton->setFocusPolicy(Qt::NoFocus);
    stopButton->setPixmap(picture("stopOff.png"));
    stopButton->setPixmap2(picture("stopOff.png"));
    frame8Layout->addWidget(stopButton);
    loopButton = new Q3PixmapButton(frame8, "loopButton");
    loopButton->setMaximumSize(30, 30);
    loopButton->setFocusPolicy(Qt::NoFocus);
    loopButton->setPixmap(picture("playAllOn.png"));
    loopButton->setPixmap2(picture("playOuterOn.png"));
    loopButton->setPixmap3(picture("playInnerOn.png"));
    frame8Layout->addWidget(loopButton);
    return frame8;
}

QWidget *ClipEditor::buildTimeDisplays()
{
    frame9 = new QWidget(ControlFrame);
    frame9->setObjectName(QStringLiteral("frame9"));
    frame9Layout = new QHBoxLayout(frame9);
    frame9Layout->setObjectName(QStringLiteral("frame9Layout"));
    frame9Layout->setContentsMargins(0, 0, 0, 0);
    frame9Layout->setSpacing(1);
    locatorDisplay = timeDisplay(frame9, "locatorDisplay");
    frame9Layout->addWidget(locatorDisplay);
    totalTimeDisplay = timeDisplay(frame9, "totalTimeDisplay");
    frame9Layout->addWidget(totalTimeDisplay);
    realTimeDisplay = timeDisplay(frame9, "realTimeDisplay");
    frame9Layout->addWidget(realTimeDisplay);
    return frame9;
}

// Row 2: overview bar, time ruler, edit view and level ruler.
QFrame *ClipEditor::buildEditFrame()
{
    frame4 = new QFrame(this);
    frame4->setObjectName(QStringLiteral("frame4"));
    frame4->setFrameShape(QFrame::NoFrame);
    frame4->setAutoFillBackground(true);
    frame4Layout = new QGridLayout(frame4);
    frame4Layout->setObjectName(QStringLiteral("frame4Layout"));
    frame4Layout->setContentsMargins(0, 0, 0, 0);
    frame4Layout->setSpacing(0);
    frame4Layout->addWidget(buildRulerFrame(), 0, 0);
    clipEdit = new MTClipEdit(frame4, "clipEdit");
    clipEdit->setFocusPolicy(Qt::ClickFocus);
    frame4Layout->addWidget(clipEdit, 1, 0, 2, 1);
    frame4Layout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
    ampLine = new AxisLine(frame4, "ampLine");
    {
        QFont f = ampLine->font();
        f.setFamily(QStringLiteral("Arial"));
        ampLine->setFont(f);
    }
    ampLine->setFocusPolicy(Qt::NoFocus);
    ampLine->setAcceptDrops(false);
    ampLine->setMinVal(-1);
    ampLine->setMaxVal(1);
    ampLine->setMinView(-1);
    ampLine->setMaxView(1);
    ampLine->setLogVal(false);
    ampLine->setMinDist(10);
    ampLine->setHorizontal(false);
    ampLine->setTicksBelowText(false);
    ampLine->setChannelSpacing(5);
    ampLine->setMaximumWidth(40);
    frame4Layout->addWidget(ampLine, 2, 1);
    frame4Layout->setColumnStretch(0, 1);
    frame4Layout->setRowStretch(2, 1);
    return frame4;
}

// Above the edit view: the overview bar and the time ruler.
QFrame *ClipEditor::buildRulerFrame()
{
    frame14 = new QFrame(frame4);
    frame14->setObjectName(QStringLiteral("frame14"));
    frame14->setFrameShape(QFrame::StyledPanel);
    frame14->setFrameShadow(QFrame::Raised);
    frame14->setLineWidth(0);
    frame14->setMaximumHeight(40);
    frame14Layout = new QVBoxLayout(frame14);
    frame14Layout->setObjectName(QStringLiteral("frame14Layout"));
    frame14Layout->setContentsMargins(0, 0, 0, 0);
    frame14Layout->setSpacing(0);
    positionBar = new ClipPositionBar(frame14, "positionBar");
    positionBar->setMinimumHeight(12);
    positionBar->setMaximumHeight(16);
    positionBar->setFocusPolicy(Qt::NoFocus);
    frame14Layout->addWidget(positionBar);
    timeLine = new AxisLine(frame14, "timeLine");
    timeLine->setFixedHeight(20);
    timeLine->setFocusPolicy(Qt::NoFocus);
    timeLine->setMinDist(80);
    timeLine->setTicksBelowText(true);
    frame14Layout->addWidget(timeLine);
    return frame14;
}

ClipEditor::~ClipEditor() = default;

void ClipEditor::languageChange()
{
    setWindowTitle(tr("Form1"));
    titleEdit->setText(tr("ClipName"));
    gainEdit->setText(tr("0dB"));
    panEdit->setText(QString());
    maximizeButton->setText(QString());
    closeButton->setText(QString());
    playButton->setText(QString());
    stopButton->setText(QString());
    loopButton->setText(QString());
    locatorDisplay->setTime(tr("00:00:00"));
    totalTimeDisplay->setTime(tr("00:00:00"));
    realTimeDisplay->setHeader(tr("Remaining"));
    realTimeDisplay->setTime(tr("00:00:00"));
    retranslateNames();
}

void ClipEditor::retranslateNames()
{
    const QString rulerTip =
        tr("Rechte Maustaste für Kontextmenü und zum  Selektieren eines Bereichs. Linke Maustaste zum Rollen.");
    titleEdit->setToolTip(tr("Clip Titel"));
    gainSlider->setToolTip(tr("Clipverstärkung"));
    gainEdit->setToolTip(tr("Clipverstärkung"));
    panSlider->setToolTip(tr("Clippanorama"));
    panEdit->setToolTip(tr("Clippanorama"));
    maximizeButton->setToolTip(tr("Maximieren"));
    closeButton->setToolTip(tr("Cutter schliessen"));
    timeLine->setTickFormat(tr("%t"));
    timeLine->setToolTip(rulerTip);
    ampLine->setTickFormat(tr("%dB"));
    ampLine->setToolTip(rulerTip);
    locatorDisplay->setHeader(tr("Tonkopf"));
    totalTimeDisplay->setHeader(tr("Gesamtlänge"));
}

void ClipEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateNames();
    QWidget::changeEvent(event);
}
