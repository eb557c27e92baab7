/*
 * Builds the main window around the user settings and keeps its scale, language and version text
 * current. The constructor loads the settings before it uses their scale and language, then
 * creates the status labels and links the toolbars to their actions. finishStartup() later sets
 * the screen's scale, applies the stored step and shows the window. Scaling is relative:
 * applyScale() divides the new factor by the last one applied, while icon sizes start from the
 * unscaled size kept at construction.
 */
#include "app/MT.h"

#include "app/MTApplication.h"
#include "app/MTSettings.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "basic/log.h"
#include "basic/startup.h"
#include "basic/sysinfo.h"
#include "basic/vunoSettings.h"
#include "gui/ClickLabel.h"
#include "gui/TimeToolbar.h"

#include <QAction>
#include <QFrame>
#include <QApplication>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>

MT::MT(QWidget *parent, const char *name, Qt::WindowFlags flags) : MTMainWindow(parent, name, flags)
{
    updateCaption();
    digasDBMAction->setIcon(QIcon(MimeSourceFactory::defaultFactory()->pixmap(QStringLiteral("switch2DB.png"))));
    digasDBMAction->setProperty("rmIconName", QStringLiteral("switch2DB.png"));

    _settings = new MTSettings;
    _settings->load(settingsFilePath());
    _settings->setWritesOnDestroy(true);

    // Kept unscaled, so later scale changes do not pile up rounding: 24 pixels at factor 1.5 give
    // 36, and back at 1.0 exactly 24.
    _iconSize = iconSize();
    const float f = scaleFactorOfMode(_settings->appScaleMode);
    setIconSize(QSize(int(_iconSize.width() * f), int(_iconSize.height() * f)));

    applyLanguageSettings();
    // Neutral until finishStartup() sets the screen's real scale.
    setGuiScale(1.0f);

    _soundProblemLabel = new ClickLabel(statusBar(), "soundProblemLabel");
    _modifiedLabel = new QLabel(statusBar());
    _modifiedLabel->setObjectName(QStringLiteral("modifiedLabel"));
    _versionLabel = new QLabel(statusBar());
    _versionLabel->setObjectName(QStringLiteral("versionLabel"));
    _diskSpaceLabel = new ClickLabel(statusBar(), "diskSpaceLabel");
    // The casts give the braced list one element type; ClickLabel and QLabel pointers mixed would
    // not deduce.
    for (QLabel *label : {static_cast<QLabel *>(_diskSpaceLabel), static_cast<QLabel *>(_soundProblemLabel), _modifiedLabel,
                          _versionLabel})
        statusBar()->addPermanentWidget(label, 0);
    updateApplicationText();

    connectToolbarActions();
    _settings->validate();
    helpAboutAction->setIconText(tr("Über %1").arg(QStringLiteral("reelMonarch")));
    // Until the box fills the window, a plain panel keeps its middle from showing whatever
    // the screen held before; the window itself paints no background only once the box
    // covers it.
    if (!centralWidget()) {
        auto *placeholder = new QFrame(this);
        placeholder->setObjectName(QStringLiteral("emptyBox"));
        placeholder->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        placeholder->setAutoFillBackground(true);
        setCentralWidget(placeholder);
    }
}

MT::~MT()
{
    _uiTimer.stop();
    // The settings write their file as they go.
    delete _settings;
    // Base classes and members are destroyed after this body, so the pointer must not be left
    // dangling.
    _settings = nullptr;
}

void MT::connectToolbarActions()
{
    _timeToolbar = new TimeToolbar(this, "timeToolbar");
    addToolBar(Qt::TopToolBarArea, _timeToolbar);
    const std::pair<QAction *, QToolBar *> pairs[] = {
        {showToolbarAction, editToolbar},       {showProjectToolbarAction, projectToolbar},
        {showClockAction, _timeToolbar},        {showCutterToolbarAction, cutterToolbar},
        {showArrangerToolbarAction, arrangerToolbar}, {showMarkerToolbarAction, markerToolbar},
        {showSelectionToolbarAction, selectionToolbar}, {showViewToolbarAction, viewToolbar},
        {showDBToolbarAction, dbToolbar},       {showCDRToolbarAction, cdrToolbar},
    };
    for (const auto &[action, bar] : pairs)
        connect(action, &QAction::toggled, bar, &QWidget::setVisible);
    for (const auto &[action, bar] : pairs) {
        // isHidden() tells whether the bar itself is hidden; isVisible() would be false for every
        // bar while the window is not shown yet. The link back from bar to action is made only
        // after this first state is set.
        action->setChecked(!bar->isHidden());
        connect(bar, &QToolBar::visibilityChanged, action, &QAction::setChecked);
    }
}

// The screen's scale must come first because applyScale() reads it: 144 dpi gives 1.5. A window
// that is already visible is scaled but not shown again.
void MT::finishStartup()
{
    setGuiScale(float(systemDpi()) / 96.0f);
    applyScale(_settings->appScaleMode, true);
    if (isVisible())
        return;
    if (_settings->windowMaximized)
        QMainWindow::showMaximized();
    else
        show();
}

// Returns false, with nothing changed, for an unusable factor. Going from 1.5 to 1.25 scales
// widgets by about 0.83, since they already carry the 1.5.
bool MT::applyScale(int mode, bool relayout)
{
    float f = scaleFactorOfMode(mode);
    // Snaps near misses such as 1.0005 to exactly 1.
    if (std::abs(f - 1.0f) < 0.001f)
        f = 1.0f;
    // The stored step is clamped by the settings; a factor that is no usable number leaves
    // everything as it is rather than dividing by it below.
    if (!(f > 0.0f) || !std::isfinite(f))
        return false;
    const float ratio = f / _lastScaleFactor;
    // A relayout on a scaled screen has to run even at ratio 1, because the fonts still carry the
    // screen's scale.
    if (std::abs(ratio - 1.0f) > 0.001f || (relayout && guiScale() != 1.0f)) {
        scaleWidgetTree(nullptr, ratio, relayout);
        QFont font = QApplication::font();
        qreal size = font.pointSizeF();
        // Qt reports -1 for a font set in pixels; such a font is left alone.
        if (size > 0) {
            // At screen scale 1.5 a 12 point font goes back to 8 before the ratio applies. This
            // division happens on each relayout that gets here, so relayout is not for repeated
            // use.
            if (relayout && guiScale() > 0)
                size /= guiScale();
            font.setPointSizeF(size * ratio);
            QApplication::setFont(font);
        }
    }
    setIconSize(QSize(int(_iconSize.width() * f), int(_iconSize.height() * f)));
    // Must match what the widgets now carry, as the next ratio is computed from it.
    _lastScaleFactor = f;
    return true;
}

QString MT::applicationText()
{
    // The version text is "reelMonarch v1.45.2223 (Jul 13 2019)": the label shows it
    // without the product name.
    QString v = versionString();
    // The cut keeps the blank before the "v"; a text without " v" is shown whole.
    const int at = v.indexOf(QStringLiteral(" v"));
    if (at >= 0)
        v = v.mid(at);
    return v + QLatin1Char(' ');
}

void MT::updateApplicationText()
{
    _versionLabel->setText(applicationText());
}

void MT::applyLanguageSettings()
{
    const QString code = languageCodeForName(_settings->language());
    LanguageTranslators *translators = LanguageTranslators::current();
    if (translators && translators->language() != code) {
        translators->setLanguage(code);
        // Pending events are handled right here, so other handlers can run before this returns,
        // even during construction.
        QCoreApplication::processEvents();
    }
}

void MT::activateFromOtherInstance()
{
    logMessage("single instance: activation request");
    // Only a minimised window is restored; showNormal() would also shrink a maximised one.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// Goes through closeEvent(), so the exit can still be refused there.
void MT::fileExit()
{
    close();
}

// The base class runs first, so the text and caption set here are the ones that remain.
void MT::languageChange()
{
    MTMainWindow::languageChange();
    if (helpAboutAction)
        helpAboutAction->setIconText(tr("Über %1").arg(QStringLiteral("reelMonarch")));
    updateCaption();
}

void MT::updateCaption()
{
    setWindowTitle(QStringLiteral("reelMonarch"));
}
