#include "cutter/ClipPropertyDialog.h"
#include "app/shell/MT.h"

#include "app/shell/window/MTApplication.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "app/shell/window/ControllerSeams.h"
#include "arranger/MTArrangerControl.h"
#include "box/MTBoxBase.h"
#include "box/MTBox.h"
#include "arranger/TrackHead.h"
#include "gui/fxrack/FXRackControl.h"
#include "box/MTBoxControl.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "app/shell/window/SoundProblemWatch.h"
#include "app/shell/window/ToolbarIcons.h"
#include "app/midi/MidiConnection.h"
#include "app/midi/MidiControllerInput.h"
#include "app/project/WorkDir.h"
#include "dialogs/help/HelpWindow.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "dialogs/project/NewProjectDialog.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "dialogs/settings/SettingsDialog.h"
#include "app/shell/window/SettingsSeams.h"
#include "app/shell/window/MainWindowHosts.h"
#include "control/IArrangerHost.h"
#include "control/IClipBoardHost.h"
#include "control/IDigasServer.h"
#include "box/IBoxHost.h"
#include "dialogs/settings/SettingsAccess.h"
#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "basic/levels.h"
#include "basic/log.h"
#include "basic/pathutil.h"
#include "basic/resultcodes.h"
#include "basic/startup.h"
#include "basic/sysinfo.h"
#include "basic/vunoSettings.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "gui/ClickLabel.h"
#include "gui/CopyProgress.h"
#include "gui/TimeToolbar.h"
#include "box/ClipBoardPane.h"
#include "box/ClipBoardView.h"
#include "box/ClipBoardControl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cmath>

MT::MT(QWidget *parent, const char *name, Qt::WindowFlags flags) : MTMainWindow(parent, name, flags)
{
    updateCaption();
    digasDBMAction->setIcon(QIcon(MimeSourceFactory::defaultFactory()->pixmap(QStringLiteral("switch2DB.png"))));
    digasDBMAction->setProperty("rmIconName", QStringLiteral("switch2DB.png"));

    // The frame's forms were built at the widget scale in force; the next scale applied is
    // measured from it.
    _lastScaleFactor = widgetScale();

    _doc = ref_ptr<MTDoc>(new MTDoc);
    _engine = createProjectEngine(this);

    // "Projekt > Neu" asks through the user dialogs; the Qt ones show this form.
    setNewProjectForm(runNewProjectDialog);

    _settings = new MTSettings;
    _settings->load(settingsFilePath());
    _settings->setWritesOnDestroy(true);

    _iconSize = iconSize();
    const int large = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    _largeIconSize = QSize(std::max(large, _iconSize.width()), std::max(large, _iconSize.height()));
    _iconFactor = scaleFactorOfMode(_settings->appScaleMode);
    applyIconSize();

    applyLanguageSettings();
    setGuiScale(1.0f);

    // The box form fills the middle of the window; its controllers find their widgets in it.
    if (!centralWidget()) {
        _box = new MTBox(this);
        _box->setSettings(_settings);
        _box->setLayoutActions(hideClipboardAction, twoCutterViewAction);
        connect(hideClipboardAction, &QAction::toggled, _box, &MTBox::clipboardCloseToggled);
        connect(twoCutterViewAction, &QAction::toggled, _box, &MTBox::twoCutterToggled);
        _boxForm = _box;
        setCentralWidget(_boxForm);
    }

    _copyProgress = new CopyProgress(this, QString(), 0);
    if (AudioFactory *fab = Globals::AudioFab())
        fab->setProgressCallBack(_copyProgress);

    createStatusLabels();
    updateApplicationText();

    _settings->audioDeviceConfig.sampleRate = _settings->sampleRate;
    applyAudioIOSettings();
    setInputGain(_settings->waveInputGain);
    setOutputGain(_settings->waveOutputGain);
    setMonitorGain(_settings->waveMonitorGain);

    _controllers = createControllers();
    // The program's own set gets the real box controller over the box; a factory's set
    // (tests) keeps its own.
    const MainWindowHosts &hosts = mainWindowHosts();
    if (_box && _controllers.arrangerInBox && hosts.arranger && hosts.box) {
        _arrangerHost = hosts.arranger(*this);
        _boxHost = hosts.box(*this);
        // The real cutter controllers unless a test or tool installed its own.
        CutterControlFactory cutters = setCutterControlFactory({});
        if (!cutters)
            cutters = [](QWidget *pane, int index, ICutterHost *host) {
                CutterParts parts;
                auto *form = qobject_cast<MTClipEditor *>(pane);
                if (!form)
                    return parts;
                auto *cutter = new MTClipEditControl(host, form, index);
                parts.object.reset(cutter);
                parts.edit = cutter;
                parts.common = cutter;
                parts.focusView = [cutter] { cutter->setFocusToView(); };
                return parts;
            };
        setCutterControlFactory(cutters);
        // The master rack in the arranger's controller bar, unless one was installed.
        MasterRackFactory racks = setMasterRackFactory({});
        if (!racks)
            racks = [](QWidget *frame, QHBoxLayout *layout) -> std::unique_ptr<IFXRackControl> {
                return makeMasterFXRack(frame, layout);
            };
        setMasterRackFactory(racks);
        auto control = std::make_unique<MTBoxControl>(_boxHost.get(), _box);
        control->createControls();
        _controllers.box = std::move(control);
        // The box registers and runs the key and MIDI tables itself.
        _controllers.boxActions.reset();
    }
    if (auto *pool = dynamic_cast<MTClipBoardControl *>(_controllers.pool.get())) {
        if (hosts.clipBoard)
            _clipBoardHost = hosts.clipBoard(*this);
        pool->setHost(_clipBoardHost.get());
        // The pool menu's "im Arrangement selektieren" selects in the arranger view.
        if (auto *arranger = dynamic_cast<MTArrangerControl *>(_controllers.box ? _controllers.box->arranger() : nullptr)) {
            connect(pool, &MTClipBoardControl::showClipInArrangement, arranger, &MTArrangerControl::showClip);
            connect(pool, &MTClipBoardControl::showClipsInArrangement, arranger, &MTArrangerControl::showClips);
        }
    }
    connectPoolView();

    connectToolbarActions();
    connectSettingsActions();
    if (!_settings->restoreLayoutFromProject) {
        applyWindowLayout();
        syncLargeIcons();
    } else if (!QFileInfo::exists(MTSettings::projectSettingsFile())) {
        writeDefaultProjectSettings(MTSettings::projectSettingsFile());
    }
    createSnapshotMenu();
    updateRecentProjectsMenu();

    updateFromSettings(false);
    enableOptionalParts();
    _settings->save(settingsFilePath());
    // The corrections may have dropped recent directories that vanished.
    updateRecentProjectsMenu();
    // Hot keys, the MIDI devices named by the settings and the watch over the sound card.
    createMidiAndSoundWatch();
    createCdDialogEntry();

    connect(&_uiTimer, &QTimer::timeout, this, [this] {
        if (_controllers.box)
            _controllers.box->timer();
        if (_controllers.pool) {
            _controllers.pool->timer();
            if (centralWidget() && centralWidget()->isVisible())
                _controllers.pool->processDelayedDeletes();
        }
        timer();
    });
    _uiTimer.start(_settings->timermsec);
    // Nothing can be heard (or recorded) yet: the user starts on the audio page.
    if (!hasUsableAudioDevice(_settings->audioDeviceConfig))
        openAudioSettingsWithoutDevice();
    createUndoRedoMenus();

    helpAboutAction->setIconText(tr("Über %1").arg(QStringLiteral("reelMonarch")));

    // The first empty project has no directory and no journals until a flow replaces it.
    const ProjectConfig config = ProjectConfig::fromSettings(*_settings);
    _doc->newDocument(&config, true);
    attachProject();
    _doc->setModified(false);
    _modifiedLabel->setText(tr(" unverändert "));
    sampleRateLabel()->setText(QString::asprintf(" %g kHz ", _doc->SampleRate() / 1000.0));
    _updateDiskspaceDisplay();

    if (AudioFactory *fab = Globals::AudioFab())
        if (const AudioFormat *format = fab->formatByName(_settings->defaultAudioFormat)) {
            AudioFormat copy(*format);
            copy.sampleFormat = 1;
            setDefaultAudioFormat(copy);
        }
}

MTBoxControl *MT::MTCtrl() const
{
    return dynamic_cast<MTBoxControl *>(_controllers.box.get());
}

IBoxActions *MT::boxActions() const
{
    if (MTBoxControl *box = MTCtrl())
        return box;
    return _controllers.boxActions.get();
}

IArrangerHost *MT::arrangerHost() const
{
    return _arrangerHost.get();
}

MT::~MT()
{
    deleteDatabaseServers();
    closeMidiAndSoundWatch();
    detachProject(true);
    // Both windows report their end to this object, which must still be whole then.
    delete _settingsDialog;
    delete _ioConfigDialog.data();
    // The property window keeps its place and "Clip folgen" in the settings as it goes.
    delete ClipPropertyDialog::existing();
    if (!_settings->restoreLayoutFromProject) {
        storeWindowLayout();
        storeToolbarState();
        storeToolWindowGeometry();
    }
    deleteToolWindows();
    _uiTimer.stop();
    stopProgress();
    _controllers.poolView.reset();
    _controllers.pool.reset();
    _controllers.box.reset();
    // The settings write their file as they go.
    delete _settings;
    _settings = nullptr;
    _engine.reset();
    if (AudioFactory *fab = Globals::AudioFab(); fab && fab->progressCallBack() == _copyProgress)
        fab->setProgressCallBack(nullptr);
    delete _copyProgress;
    _copyProgress = nullptr;
    _doc = nullptr;
}

void MT::createStatusLabels()
{
    _soundProblemLabel = new ClickLabel(statusBar(), "soundProblemLabel");
    _modifiedLabel = new QLabel(statusBar());
    _modifiedLabel->setObjectName(QStringLiteral("modifiedLabel"));
    _versionLabel = new QLabel(statusBar());
    _versionLabel->setObjectName(QStringLiteral("versionLabel"));
    _diskSpaceLabel = new ClickLabel(statusBar(), "diskSpaceLabel");
    connect(_diskSpaceLabel, &ClickLabel::clicked, this, &MT::diskspaceProblems);
    for (QLabel *label : {static_cast<QLabel *>(_diskSpaceLabel), static_cast<QLabel *>(_soundProblemLabel), _modifiedLabel,
                          _versionLabel})
        statusBar()->addPermanentWidget(label, 0);
}

QLabel *MT::diskSpaceLabel() const
{
    return _diskSpaceLabel;
}

QLabel *MT::sampleRateLabel() const
{
    return _soundProblemLabel;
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
        action->setChecked(!bar->isHidden());
        connect(bar, &QToolBar::visibilityChanged, action, &QAction::setChecked);
        // "Grosse Icons" and a larger scale enlarge the pictures, not only their buttons.
        keepToolbarIconsScalable(bar, _iconSize);
    }
    // The project's exports of the File menu are the arranger's mixdowns of all it holds.
    const auto arranger = [this] { return _controllers.box ? _controllers.box->arranger() : nullptr; };
    connect(mixdown2DBAction, &QAction::triggered, this, [arranger] {
        if (IArrangerControl *a = arranger())
            a->merge2DBProject();
    });
    connect(mixdown2FileAction, &QAction::triggered, this, [arranger] {
        if (IArrangerControl *a = arranger())
            a->merge2FileProject();
    });
}

void MT::finishStartup()
{
    setGuiScale(float(systemDpi()) / 96.0f);
    applyScale(_settings->appScaleMode, true);
    if (!_settings->restoreLayoutFromProject)
        applyWindowLayout();
    if (!isVisible()) {
        if (_settings->windowMaximized)
            QMainWindow::showMaximized();
        else
            show();
        waitForWindowFrame();
        keepMaximisedOnScreen();
    }
    showWaitingSettingsDialog();
}

bool MT::fitContentToScreen()
{
    const QScreen *where = screen();
    if (!where || !_box || !_box->areBothCuttersOpen())
        return false;
    settleLayout();
    const int frame = isVisible() ? frameGeometry().width() - width() : 0;
    if (minimumSizeHint().width() + frame <= where->availableGeometry().width())
        return false;
    _box->toggleCutter(1);
    settleLayout();
    return true;
}

bool MT::keepMaximisedOnScreen()
{
    return keepOnScreen(isMaximized());
}

bool MT::keepOnScreen(bool maximised)
{
    if (!maximised || !fitContentToScreen())
        return false;
    statusBar()->showMessage(tr("Bildschirm zu schmal für zwei Cutter neben dem Pool"),
                             10000);
    // The window could not shrink to the screen with both cutters; now it can: it takes the
    // screen anew.
    // (A window manager takes the maximised state from a window that grew past its screen.)
    QTimer::singleShot(0, this, [this] {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setWindowState(windowState() | Qt::WindowMaximized);
    });
    return true;
}

void MT::changeEvent(QEvent *event)
{
    MTMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepMaximisedOnScreen();
}

bool MT::event(QEvent *event)
{
    // Every change of a part's size reaches the window as a layout request; one look after
    // them all is enough. The window may grow past its screen with it and no longer be
    // maximised when the look comes: it was.
    const bool maximised = isMaximized();
    const bool handled = MTMainWindow::event(event);
    if (event->type() == QEvent::LayoutRequest && maximised && !_fitPending) {
        _fitPending = true;
        QTimer::singleShot(0, this, [this] {
            _fitPending = false;
            keepOnScreen(true);
        });
    }
    return handled;
}

void MT::waitForWindowFrame()
{
    // A window manager frames the window some moments after it is shown. Until it has, Qt
    // takes the window for its frame: the project opened next would place the window where
    // its frame belongs, a title bar's height too high, and store it from there, so that it
    // crept up at every start. The frame is known once the window is on the screen.
    QWindow *window = windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (window && !window->isExposed() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

void MT::showMaximized()
{
    if (!isMaximized()) {
        _settings->windowLeft = x();
        _settings->windowTop = y();
        _settings->windowWidth = width();
        _settings->windowHeight = height();
    }
    QMainWindow::showMaximized();
}

bool MT::applyScale(int mode, bool relayout)
{
    float f = scaleFactorOfMode(mode);
    if (std::abs(f - 1.0f) < 0.001f)
        f = 1.0f;
    // The stored step is clamped by the settings; a factor that is no usable number leaves
    // everything as it is rather than dividing by it below.
    if (!(f > 0.0f) || !std::isfinite(f))
        return false;
    const float ratio = f / _lastScaleFactor;
    if (std::abs(ratio - 1.0f) > 0.001f || (relayout && guiScale() != 1.0f)) {
        // The window's smallest size is what its parts need at the new scale, as its layout
        // finds it. Scaled with the widgets it became the window's own, fixed at that
        // product: the window grew past the screen by the factor and kept that width
        // whatever closed afterwards.
        setMinimumSize(0, 0);
        scaleWidgetTree(nullptr, ratio, relayout);
        // The head column holds the heads just scaled.
        if (_box)
            _box->scaleHeadColumn(ratio);
        QFont font = QApplication::font();
        qreal size = font.pointSizeF();
        if (size > 0) {
            if (relayout && guiScale() > 0)
                size /= guiScale();
            font.setPointSizeF(size * ratio);
            QApplication::setFont(font);
        }
    }
    _iconFactor = f;
    applyIconSize();
    // The pool's rows hold texts of the scaled font: at 20 pixels they would be cut.
    if (ClipBoardView *pool = clipBoardView())
        pool->setLineHeight(int(20.0f * f));
    // What is built from now on (a project's track heads, the pool's rows as they scroll in,
    // dialogs) comes at this scale, as what was rescaled above: at 1.0 they stayed small
    // beside their scaled neighbours, at a start with the scale as after changing it.
    setWidgetScale(f);
    // The heads fill their rows by the scale of their widgets: laid out anew at the width
    // the column took above, rows filled at the former scale reached past it.
    if (f != _lastScaleFactor)
        TrackHead::relayoutAll();
    _lastScaleFactor = f;
    return true;
}

QString MT::applicationText()
{
    // The version text is "reelMonarch v1.45.2223 (Jul 13 2019)": the label shows it
    // without the product name.
    QString v = versionString();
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
        QCoreApplication::processEvents();
    }
}

void MT::activateFromOtherInstance()
{
    logMessage("single instance: activation request");
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void MT::fileExit()
{
    close();
}

void MT::languageChange()
{
    MTMainWindow::languageChange();
    if (helpAboutAction)
        helpAboutAction->setIconText(tr("Über %1").arg(QStringLiteral("reelMonarch")));
    if (_recentMenu)
        _recentMenu->menuAction()->setText(tr("&Zuletzt benutztes Projekt öffnen"));
    if (_snapshotMenu)
        _snapshotMenu->menuAction()->setText(tr("&Alte Version laden"));
    updateCaption();
}

// ---- audio configuration and gains ----

int MT::applyAudioIOSettings()
{
    AudioConfiguration &audio = Globals::AudioConfig();
    AudioDeviceConfig &config = _settings->audioDeviceConfig;
    const DeviceStreamConfig *in = _settings->deviceStreamConfig(true, true);
    const DeviceStreamConfig *out = _settings->deviceStreamConfig(false, true);
    audio.setStreamConfig(true, in);
    audio.setStreamConfig(false, out);
    config.inputChannels = in ? std::max(2, in->maxChannel() + 1) : 0;
    config.outputChannels = out ? std::max(2, out->maxChannel() + 1) : 2;
    config.mixChannels = config.outputChannels;
    if (_box)
        _box->setVUMeterChannels(config.outputChannels);
    audio.setSampleRate(config.sampleRate);
    return _engine ? _engine->setDeviceConfig(config) : -990;
}

void MT::setInputGain(int position)
{
    Globals::AudioConfig().setInputGain(std::clamp(faderPosToGain(position), 0.0, 16.0));
    emit inputGainChanged(position);
}

void MT::setOutputGain(int position)
{
    Globals::AudioConfig().setOutputGain(std::clamp(faderPosToGain(position), 0.0, 16.0));
    emit outputGainChanged(position);
}

void MT::setMonitorGain(int position)
{
    Globals::AudioConfig().setMonitorGain(std::clamp(faderPosToGain(position), 0.0, 16.0));
    emit monitorGainChanged(position);
}

// ---- attaching and detaching ----

void MT::attachProject()
{
    IClipBoardControl *pool = _controllers.pool.get();
    IBoxControl *box = _controllers.box.get();
    pool->setCmdMgr(_doc->ClipBoardCmdMgr());
    pool->setDoc(_doc->ClipBoard());
    box->setCmdMgr(_doc->ArrangerCmdMgr());
    box->setDoc(_doc->Arranger());
    box->cutter(0)->setClip(_doc->cutterClip(0));
    box->cutter(1)->setClip(_doc->cutterClip(1));
    attachFXRacks();
    _engine->setDocument(_doc);
    _controllers.poolView->setClipBoard(_doc->ClipBoard());
    _controllers.poolView->setArrangement(_doc->Arranger());
    box->cutter(0)->applySetup(_doc->Setup(1));
    box->cutter(1)->applySetup(_doc->Setup(2));
    box->arranger()->applySetup(_doc->Setup(0));
}

void MT::attachFXRacks()
{
    IBoxControl *box = _controllers.box.get();
    const std::pair<IFXRackControl *, ref_ptr<FXStackDoc>> racks[] = {
        {box->masterRack(), _doc->MasterFXStack()},
        {box->cutter(0)->fxRack(), _doc->Cutter1FXStack()},
        {box->cutter(1)->fxRack(), _doc->Cutter2FXStack()},
    };
    for (const auto &[rack, stack] : racks) {
        if (!rack)
            continue;
        rack->setCmdMgr(_doc->ThirdCmdMgr());
        rack->setFXStack(stack);
    }
}

void MT::detachFXRacks()
{
    IBoxControl *box = _controllers.box.get();
    for (IFXRackControl *rack : {box->masterRack(), box->cutter(0)->fxRack(), box->cutter(1)->fxRack()}) {
        if (!rack)
            continue;
        rack->setCmdMgr(nullptr);
        rack->setFXStack({});
    }
}

void MT::detachProject(bool clearCutterClips)
{
    if (!_controllers.box)
        return;
    if (_markerDialog)
        _markerDialog->setMarker({}, {}, -1);
    if (_cdDialog)
        _cdDialog->setArrangement({});
    // The property window lets go of the old project's clip and arrangement.
    if (ClipPropertyDialog *properties = ClipPropertyDialog::existing())
        properties->setClip(ref_ptr<ClipDoc>(), nullptr);
    _controllers.pool->setDoc({});
    _controllers.poolView->setClipBoard({});
    _controllers.poolView->setArrangement({});
    detachFXRacks();
    _controllers.box->setDoc({});
    _engine->setDocument({});
    if (UIRealtimeEngineInterface *player = _engine->UIEngine(0))
        player->setClip({}, 0);
    if (clearCutterClips && _doc) {
        _doc->setCutterClip(0, {});
        _doc->setCutterClip(1, {});
    }
}

void MT::uneditClip(ref_ptr<ClipDoc> clip)
{
    if (!clip)
        return;
    IBoxControl *box = _controllers.box.get();
    for (int i = 0; box && i < 2; ++i)
        if (IClipEditControl *cutter = box->cutter(i); cutter && cutter->Clip() == clip)
            cutter->setClip({});
    for (int i = 0; _doc && i < 2; ++i)
        if (_doc->cutterClip(i) == clip)
            _doc->setCutterClip(i, {});
    if (IArrangerControl *arranger = box ? box->arranger() : nullptr)
        arranger->uneditClip(clip);
    if (_controllers.pool)
        _controllers.pool->uneditClip(clip);
    if (_markerDialog && _markerDialog->Owner().get() == static_cast<MarkerListParent *>(clip.get()))
        _markerDialog->setMarker({}, {}, -1);
    if (ClipPropertyDialog *properties = ClipPropertyDialog::existing(); properties && properties->Clip() == clip)
        properties->setClip(ref_ptr<ClipDoc>(), nullptr);
}

int MT::ClipProperties(ref_ptr<ClipDoc> clip)
{
    auto *pool = dynamic_cast<MTClipBoardControl *>(_controllers.pool.get());
    return pool ? pool->clipProperties(clip) : rc::NO_OBJECT;
}

void MT::projectLoaded(bool startJournals)
{
    bool hadJournals = true;
    bool logging = false;
    if (startJournals && !_doc->ProjectDir().isEmpty()) {
        hadJournals = MTDoc::hasLogFiles(_doc->ProjectDir());
        logging = _doc->startLogging(true, true, true) == 0;
    }
    if (_doc->SampleRate() != Globals::AudioConfig().sampleRate()) {
        _settings->audioDeviceConfig.sampleRate = _doc->SampleRate();
        applyAudioIOSettings();
    }
    attachProject();
    // A snapshot load starts journals in a folder without them, yet differs from the saved
    // project: only a plain load stays unmodified.
    if (startJournals && !hadJournals && !_loadedSnapshot)
        _doc->setModified(false);
    updateCaption();
    sampleRateLabel()->setText(QString::asprintf(" %g kHz ", _doc->SampleRate() / 1000.0));
    _updateDiskspaceDisplay();
    loadDefaultXFade();
    if (startJournals && !_doc->ProjectDir().isEmpty() && !logging)
        warnUnloggedOnce();
}

void MT::warnUnloggedOnce()
{
    if (_unloggedWarnedFor == _doc->ProjectDir())
        return;
    _unloggedWarnedFor = _doc->ProjectDir();
    userDialogs().warning(tr("Projekt"),
                          tr("Die Änderungen am Projekt \"%1\" können nicht protokolliert werden.\nNach einem Absturz "
                             "wären sie verloren. Bitte speichern Sie das Projekt an einem beschreibbaren Ort.")
                              .arg(_doc->ProjectName()));
}

bool MT::storeEditorSetups()
{
    IBoxControl *box = _controllers.box.get();
    bool changed = box->arranger()->storeSetup(_doc->Setup(0));
    changed = box->cutter(0)->storeSetup(_doc->Setup(1)) || changed;
    changed = box->cutter(1)->storeSetup(_doc->Setup(2)) || changed;
    return changed;
}

void MT::updateCaption()
{
    QString caption = QStringLiteral("reelMonarch");
    if (_doc && _settings && !_doc->ProjectDir().isEmpty()) {
        // The folder part of a path: everything before its last "/". The working folder, the
        // documents folder and the project folder all end in "/", so each is its own folder
        // part, and a project directly in one of the first two shows its own name only.
        auto folderOf = [](const QString &path) {
            if (path.isEmpty())
                return QString();
            QString p = path;
            p.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (QDir::isRelativePath(p))
                p = QDir::currentPath() + QLatin1Char('/') + p;
            const int at = p.lastIndexOf(QLatin1Char('/'));
            return normalizeDirPath(at >= 0 ? p.left(at) : p);
        };
        const QString a = folderOf(_settings->newProjectDir);
        const QString b = folderOf(userDocumentsDir());
        const QString q = folderOf(_doc->ProjectDir());
        QString t = _doc->ProjectDir();
        if (!a.isEmpty() && q.startsWith(a))
            t = t.mid(a.size());
        else if (!b.isEmpty() && q.startsWith(b))
            t = t.mid(b.size());
        while (t.endsWith(QLatin1Char('/')))
            t.chop(1);
        if (!t.isEmpty())
            caption += QStringLiteral(" - ") + t;
    }
    setWindowTitle(caption);
}

// ---- closing ----

int MT::_testOpenRecord(const QString &caption)
{
    if (!_recordDialog || !_recordDialog->hasRecording())
        return 0;
    MessageRequest warning;
    warning.kind = MessageKind::Warning;
    warning.title = caption;
    warning.text = tr("Es gibt noch eine Aufnahme, die nicht abgelegt wurde.\nBitte entscheiden Sie zuerst im "
                      "Aufnahmedialog, was mit\ndieser Aufnahme geschehen soll.");
    warning.buttons = {tr("Abbruch")};
    warning.escapeButton = 0;
    userDialogs().message(warning);
    return -938;
}

int MT::_testSave(const QString &caption, const QString &question)
{
    if (_doc->isModified()) {
        const int answer = userDialogs().question(caption, question, {tr("&Ja"), tr("&Nein"), tr("&Abbruch")}, 0, 2);
        if (answer == 2 || answer < 0)
            return -938;
        if (answer == 0) {
            const int rc = fileSave();
            if (rc != 0)
                return logFailure("_testSave", "fileSave()", rc);
        }
    }
    _doc->discardLogs();
    QFile::remove(MTSettings::projectSettingsFile() + QStringLiteral(".log"));
    if (_undoRedoList)
        _undoRedoList->setCommandManager(_doc->ArrangerCmdMgr());
    return 0;
}

void MT::closeEvent(QCloseEvent *event)
{
    const int rc = _testSave(tr("Programm beenden"),
                             tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\nAchtung: alle Änderungen gehen "
                                "verloren!")
                                 .arg(_doc->ProjectName()));
    if (rc != 0) {
        event->ignore();
        return;
    }
    detachProject(true);
    event->accept();
}

int MT::logFailure(const char *function, const char *expression, int rc)
{
    logMessage("MT(%d):MT::%s(): %s fails with rc=%d", __LINE__, function, expression, rc);
    return rc;
}

// ---- help and the database manager ----

HelpWindow *MT::helpWindow() const
{
    return _helpWindow;
}

void MT::helpContents()
{
    openGuide(QString());
}

void MT::helpIndex()
{
    // The guide's key tables list every command the program has.
    openGuide(QString::fromLatin1(kGuideKeysAnchor));
}

void MT::openGuide(const QString &anchor)
{
    const QString file = helpFileFor(applicationDir(), languageCodeForName(_settings->language()));
    if (!_helpWindow) {
        _helpWindow = new HelpWindow(this);
        _helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!_helpWindow->openGuide(file, anchor)) {
        delete _helpWindow;
        userDialogs().warning(QStringLiteral("reelMonarch"), tr("Die Hilfe konnte nicht geöffnet werden!"));
        return;
    }
    _helpWindow->show();
    _helpWindow->raise();
    _helpWindow->activateWindow();
}

