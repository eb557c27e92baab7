// The main controller's UI timer with its periodic upkeep, the disk-space display, the
// snapshots, the recent projects and the Undo and Redo commands.

#include "cutter/ClipPropertyDialog.h"
#include "VST/vnVSTHost.h"
#include "app/shell/MT.h"

#include "app/shell/window/MainWindowHosts.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "app/shell/window/SoundProblemWatch.h"
#include "dde/SpooldbServer.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/gui/guiscale.h"
#include "basic/log.h"
#include "basic/vunoSettings.h"
#include "doc/command/CommandManager.h"
#include "doc/clip/XFadeDoc.h"
#include "file/AudioFactory.h"
#include "gui/ClickLabel.h"
#include "gui/templates/Templates.h"
#include "gui/templates/XFadeTemplates.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPalette>
#include <algorithm>

namespace {

void setBackground(QLabel *label, const QColor &color)
{
    if (!color.isValid()) {
        label->setAutoFillBackground(false);
        label->setPalette(QPalette());
        return;
    }
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

} // namespace

bool MT::tickDue(qint64 periodMs) const
{
    // 64-bit, and never a divisor of 0, whatever the settings hold.
    const qint64 divisor = std::max<qint64>(1, periodMs / std::max(1, _settings->timermsec));
    return _tickCount % divisor == 0;
}

void MT::timer()
{
    if (_tickCount > 0x3fffffff)
        _tickCount = 0;
    else
        ++_tickCount;
    _modifiedLabel->setText(_doc->isModified() ? tr(" verändert ") : tr(" unverändert "));

    updateUndoRedoActions();
    if (tickDue(1000))
        updateUndoRedoList(true);
    if (tickDue(2000)) {
        if (AudioFactory *fab = Globals::AudioFab())
            fab->checkMemory();
    }

    if (_soundWatch)
        _soundWatch->tick();
    if (_cdDialog)
        _cdDialog->timer();
    if (ClipPropertyDialog *properties = ClipPropertyDialog::existing())
        properties->timer();
    // Knobs that plug-ins moved from their process calls.
    if (vnVSTHost *host = vstHostIfCreated())
        host->deliverAutomation();

    const int playState = _controllers.box->playState();
    const bool playing = playState == 1 || playState == 3;
    if (_doc && (tickDue(5000) || _logUpkeepPending)) {
        if (playing) {
            _logUpkeepPending = true;
        } else if (_doc->isLogging()) {
            if (!_doc->ProjectDir().isEmpty() && storeEditorSetups()) {
                _doc->saveProjectLog();
                _storeSettingsToFile(_doc->ProjectDir() + QStringLiteral("settings.xml"), true);
            }
            _doc->checkFXModification();
            _logUpkeepPending = false;
        }
        // A journal that stopped writing leaves the project without crash recovery.
        if (_doc->isLogging() &&
            (_doc->ArrangerCmdMgr()->journalBroken() || _doc->ClipBoardCmdMgr()->journalBroken()))
            warnUnloggedOnce();
    }
    if (_settings->autoSaveMinutes > 0 && (_snapshotPending || tickDue(qint64(_settings->autoSaveMinutes) * 60000))) {
        if (playing) {
            _snapshotPending = true;
        } else {
            saveSnapshot(false);
            _snapshotPending = false;
        }
    }
    pollMIDIInput();
    // One queued request of the database per tick, never under another program window's
    // modal question: only the database's own wait window lets its answer through.
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == DBWaitDialog::instance()) {
        if (_digasserver)
            _digasserver->processQueue();
        if (_spooldbserver)
            _spooldbserver->processQueue();
    }
    if (tickDue(1000) && exportDBAction->isEnabled() != dbAvailable())
        updateDatabaseActions(dbAvailable());
    if (tickDue(5000))
        _updateDiskspaceDisplay();
    // One queued drop of the arranger view and one of the pool list per tick.
    processDrops();
}

void MT::_updateDiskspaceDisplay()
{
    // The empty project without a directory will be saved into the working directory.
    const QString where = _doc->ProjectDir().isEmpty() ? newProjectDir() : _doc->ProjectDir();
    const qint64 free = std::max<qint64>(0, freeSpace(where));
    QString text;
    if (free > 1073741824)
        text = tr(" %1 GB frei ").arg(double(free) / 1073741824.0, 0, 'f', 2);
    else if (free > 1048576)
        text = tr(" %1 MB frei ").arg(double(free) / 1048576.0, 0, 'f', 2);
    else
        text = tr(" %1 kB frei ").arg(double(free) / 1024.0, 0, 'f', 2);
    if (free >= 1048576)
        setBackground(_diskSpaceLabel, QColor());
    else if (free >= 524288)
        setBackground(_diskSpaceLabel, Qt::yellow);
    else
        setBackground(_diskSpaceLabel, Qt::red);
    _diskSpaceLabel->setText(text);
}

void MT::diskspaceProblems()
{
    if (freeSpace(_doc->ProjectDir().isEmpty() ? newProjectDir() : _doc->ProjectDir()) >= 1048576)
        return;
    userDialogs().warning(tr("Wenig Speicherplatz"),
                          tr("Der Speicherplatz im Projektverzeichnis ist knapp.\nEventuell kann das Projekt daher "
                             "nicht korrekt gespeichert werden.\nBitte schaffen Sie entweder Platz oder speichern Sie "
                             "das Projekt auf eine andere Partition."));
}

// ---- snapshots ----

QString MT::snapshotPostfix(const QDateTime &when)
{
    return QLatin1Char('-') + when.toString(Qt::ISODate).left(19).replace(QLatin1Char(':'), QLatin1Char('_'));
}

int MT::saveSnapshot(bool force)
{
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    return _doc->saveSnapShot(snapshotPostfix(now), force);
}

int MT::loadSnapshot(const QString &postFix)
{
    const int rc = _testSave(tr("Alte Version laden"),
                             tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\n").arg(_doc->ProjectName()));
    if (rc != 0)
        return logFailure("loadSnapshot", "_testSave( tr( \"Alte Version laden\" ), ... )", rc);
    return load(_doc->ProjectDir(), postFix, true);
}

void MT::createSnapshotMenu()
{
    if (!_menuHost && mainWindowHosts().projectMenus)
        _menuHost = mainWindowHosts().projectMenus(*this);
    _snapshotMenu = new SnapshotMenu(_menuHost.get(), this);
    // The colour schemes of the settings folder, next to the settings themselves.
    _colorTemplateMenu = new ColorTemplateMenu(_menuHost.get(), this);
    settingsMenu->insertMenu(storeDefaultLayoutAction, _colorTemplateMenu);
    const QList<QAction *> actions = fileMenu->actions();
    QAction *before = nullptr;
    for (QAction *a : actions)
        if (a->isSeparator()) {
            before = a;
            break;
        }
    if (!before && actions.size() > 6)
        before = actions.at(6);
    fileMenu->insertMenu(before, _snapshotMenu);
}

// ---- recent projects ----

void MT::addRecentProject(const QString &dir)
{
    _settings->addRecentProject(dir);
    updateRecentProjectsMenu();
}

void MT::updateRecentProjectsMenu()
{
    if (!_recentMenu) {
        _recentMenu = new QMenu(tr("&Zuletzt benutztes Projekt öffnen"), this);
        _recentMenu->setObjectName(QStringLiteral("recentMenu"));
        const QList<QAction *> actions = fileMenu->actions();
        QAction *before = actions.size() >= 2 ? actions.at(actions.size() - 2) : nullptr;
        fileMenu->insertMenu(before, _recentMenu);
    }
    _recentMenu->clear();
    // Each entry carries its directory, so a list that changes under the menu can never
    // make an entry open another project.
    const QStringList dirs = _settings->recentProjects();
    const int n = int(dirs.size());
    for (int i = n - 1; i >= 0; --i) {
        const QString dir = dirs.at(i);
        QAction *a = _recentMenu->addAction(QStringLiteral("&%1 %2").arg(n - i).arg(dir));
        a->setData(dir);
        connect(a, &QAction::triggered, this, [this, dir] { fileOpenRecent(dir); });
    }
}

// ---- undo and redo ----

void MT::editUndo()
{
    CommandManager *mgr = _controllers.box->CmdMgr();
    if (!mgr)
        return;
    if (mgr->undoText(0).isEmpty()) {
        userDialogs().question(tr("Undo"), tr("Keine weitere Undo-Information vorhanden."), {tr("Ok")}, 0, 0);
        return;
    }
    if (mgr->undo() != 0)
        userDialogs().question(tr("Undo"), tr("Fehler beim Ausführen des Undo."), {tr("Abbruch")}, 0, 0);
}

void MT::editRedo()
{
    CommandManager *mgr = _controllers.box->CmdMgr();
    if (!mgr)
        return;
    if (mgr->redoText(0).isEmpty()) {
        userDialogs().question(tr("Redo"), tr("Keine weitere Redo-Information vorhanden."), {tr("Ok")}, 0, 0);
        return;
    }
    if (mgr->redoUser() != 0)
        userDialogs().question(tr("Redo"), tr("Fehler beim Ausführen des Redo."), {tr("Abbruch")}, 0, 0);
}

void MT::loadDefaultXFade()
{
    // The project's "Standard" crossfade before the global one; without either the plain
    // one. A template that cannot be read leaves the default as it was.
    const QString path = templateDefaultPath(QStringLiteral(".xfade"));
    if (path.isEmpty()) {
        Globals::CmdCfg().setDefaultRegionXFade(XFadeSettings{128, 128, 0.0, 0.0, 0.0});
        return;
    }
    XFadeDoc xfade;
    xfade.clear();
    const int rc = loadXMLfromFile(xfade, "XFade", path);
    if (rc != 0) {
        logFailure("loadDefaultXFade", "loadXMLfromFile( xf, \"XFade\", path )", rc);
        return;
    }
    Globals::CmdCfg().setDefaultRegionXFade(xfade.toSettings());
}
