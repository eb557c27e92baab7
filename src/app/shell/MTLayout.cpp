// The main window's layout in the settings and in the layout files of the projects.

#include "app/shell/MT.h"
#include "control/settings/MTSettings.h"
#include "arranger/TrackHead.h"
#include "app/shell/window/WindowLayout.h"
#include "box/ClipBoardPane.h"
#include "box/MTBox.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/fileutil.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void MT::storeWindowLayout()
{
    _settings->windowMaximized = isMaximized();
    if (!isMaximized()) {
        _settings->windowTop = y();
        _settings->windowLeft = x();
        _settings->windowWidth = width();
        _settings->windowHeight = height();
    }
    _settings->windowSetup = QString::fromLatin1(saveState().toBase64());
    _settings->showTrackPlaybackControls = int(TrackHead::playbackColumns());
    _settings->showTrackRecordControls = int(TrackHead::recordColumns());
    // The panes' splitters, the clipboard's place and the maximised pane.
    if (_box)
        _box->storeLayout(*_settings);
    // The pool view's switches and order.
    storePoolViewState(centralWidget(), _settings->mtBoxClipboardShowClips, _settings->mtBoxClipboardShowTakes,
                       _settings->mtBoxClipboardShowArrangerClips, _settings->mtBoxClipboardSort);
}

void MT::storeToolbarState()
{
    _settings->largeIcons = largeIconsAction->isChecked();
    _settings->showToolbar = showToolbarAction->isChecked();
    _settings->showProjectBar = showProjectToolbarAction->isChecked();
    _settings->showClock = showClockAction->isChecked();
    const std::pair<const char *, QAction *> bars[] = {
        {"showCutterToolbar", showCutterToolbarAction},   {"showArrangerToolbar", showArrangerToolbarAction},
        {"showMarkerToolbar", showMarkerToolbarAction},   {"showSelectionToolbar", showSelectionToolbarAction},
        {"showViewToolbar", showViewToolbarAction},       {"showDBToolbar", showDBToolbarAction},
        {"showCDRToolbar", showCDRToolbarAction},
    };
    for (const auto &[key, action] : bars)
        if (action)
            _settings->setString(QLatin1String(key), action->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void MT::applyWindowLayout()
{
    // A maximised window on the screen keeps it: resized, the window manager would leave it
    // maximised while its content is laid out at the stored size in a corner. The stored
    // size is its normal one.
    const bool keepsScreen = isVisible() && isMaximized();
    if (!_settings->windowSetup.isEmpty())
        restoreState(QByteArray::fromBase64(_settings->windowSetup.toLatin1()));
    if (_box)
        _box->applyLayout(*_settings);
    applyPoolViewState(centralWidget(), _settings->mtBoxClipboardShowClips, _settings->mtBoxClipboardShowTakes,
                       _settings->mtBoxClipboardShowArrangerClips, _settings->mtBoxClipboardSort);
    // The track heads' column choice is shared by all heads; -1 (all bits) shows everything.
    TrackHead::setPlaybackColumns(uint32_t(_settings->showTrackPlaybackControls));
    TrackHead::setRecordColumns(uint32_t(_settings->showTrackRecordControls));
    TrackHead::relayoutAll();
    // The size last: the window's smallest size is that of the layout just applied (one
    // cutter or two, the pool open or closed), not of the one before.
    if ((!_settings->restoreLayoutFromProject || _settings->restoreWindowSizeFromProject) && !keepsScreen) {
        settleLayout();
        applyWindowGeometry();
    }
}

void MT::settleLayout()
{
    // A changed splitter asks its parent to lay out again, which asks its own: one round
    // of posted requests per level of the window.
    for (int round = 0; round < 8; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

int MT::_storeSettingsToFile(const QString &file, bool journal)
{
    storeWindowLayout();
    storeToolbarState();
    const QString target = journal ? file + QStringLiteral(".log") : file;
    const int rc = WindowLayout(*_settings).save(target);
    if (rc != 0)
        return logFailure("_storeSettingsToFile", "saveXMLtoFile( pt, \"ProjectSettings\", fname )", rc);
    if (!journal)
        QFile::remove(file + QStringLiteral(".log"));
    return 0;
}

void MT::applyWindowGeometry()
{
    move(_settings->windowLeft, _settings->windowTop);
    if (_settings->windowWidth > 0 && _settings->windowHeight > 0)
        resize(_settings->windowWidth, _settings->windowHeight);
}

int MT::_loadSettingsFromFile(const QString &file)
{
    const QString copy = file + QStringLiteral(".log");
    const QString name = QFileInfo::exists(copy) ? copy : file;
    if (WindowLayout(*_settings).load(name) != 0)
        return 0;
    // A window the user maximised stays so: another project (or a new one with the default
    // layout) does not shrink it to a stored size. The layout's size is the one it returns
    // to when the user restores it.
    if (isVisible() && isMaximized())
        _settings->windowMaximized = true;
    // A window that leaves the maximised state does so before it takes its stored size.
    if (!_settings->windowMaximized) {
        if (isVisible())
            showNormal();
        else
            setWindowState(windowState() & ~Qt::WindowMaximized);
    }
    applyWindowLayout();
    if (_settings->windowMaximized) {
        if (!isMaximized()) {
            QCoreApplication::sendPostedEvents();
            if (isVisible()) {
                hide();
                QMainWindow::showMaximized();
            } else {
                setWindowState(windowState() | Qt::WindowMaximized);
            }
        }
    }
    syncLargeIcons();
    // A layout of two cutters may not fit the screen the window is maximised on.
    keepMaximisedOnScreen();
    return 0;
}

int MT::writeDefaultProjectSettings(const QString &file)
{
    // At the first start the settings directory is made only when the settings are saved.
    if (!makePath(QFileInfo(file).absolutePath())) {
        ::logFailure(__FILE__, __LINE__, __PRETTY_FUNCTION__, "makePath( settings directory )", rc::FILE_WRITE);
        return rc::FILE_WRITE;
    }
    MTSettings defaults;
    return WindowLayout(defaults).save(file);
}

void MT::syncLargeIcons()
{
    if (largeIconsAction->isChecked() != _settings->largeIcons)
        largeIconsAction->setChecked(_settings->largeIcons);
}

void MT::setUsesBigPixmaps(bool on)
{
    _largeIcons = on;
    applyIconSize();
}

void MT::applyIconSize()
{
    const QSize base = _largeIcons ? _largeIconSize : _iconSize;
    setIconSize(QSize(int(base.width() * _iconFactor), int(base.height() * _iconFactor)));
}

void MT::storeLayoutAsDefault()
{
    _storeSettingsToFile(MTSettings::projectSettingsFile(), false);
}
