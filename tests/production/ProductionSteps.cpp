#include "ProductionSteps.h"
#include "UserKit.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "Sound.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <unistd.h>

namespace production {

namespace {

// The project's folder, as the new-project dialog announced it.
QString g_projectDir;

void dumpTree(QWidget *w, int depth)
{
    if (!w->isVisible())
        return;
    const QRect g(w->mapToGlobal(QPoint(0, 0)), w->size());
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    std::fprintf(stderr, "%*s%s \"%s\" [%d,%d %dx%d] %s\n", depth * 2, "", w->metaObject()->className(),
                 w->objectName().toUtf8().constData(), g.x(), g.y(), g.width(), g.height(), text.toUtf8().constData());
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && c->isWindow() == false)
            dumpTree(c, depth + 1);
}

void explore()
{
    for (int i = 0; i < 15; ++i) {
        beginStep(QStringLiteral("look %1").arg(i));
        onGui([] {
            std::fprintf(stderr, "windows: %s\n", describeWindows().toUtf8().constData());
            if (QWidget *w = QApplication::activeModalWidget())
                dumpTree(w, 1);
            else if (QWidget *a = QApplication::activeWindow(); a && qEnvironmentVariableIsSet("PRODUCTION_TREE"))
                dumpTree(a, 1);
        });
        screenshot();
        QThread::msleep(2000);
    }
}

QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

// The pool's row of the clip titled title.
QWidget *poolRow(const QString &title)
{
    // Clips show as "TITLE [LENGTH]", their files as "NAME.wav [LENGTH]".
    for (QWidget *w : visibleChildren(mainWindow(), "ClipListItemLabel"))
        if (static_cast<QLabel *>(w)->text().startsWith(title + QStringLiteral(" [")))
            return w;
    return nullptr;
}

// The project's folder from the dialog's status line ("... Verzeichnis DIR/ ...").
bool noteProjectDir(const QString &status, const QString &opening)
{
    static const QRegularExpression folder(QStringLiteral("Verzeichnis (/.*/Beitrag 1/) "));
    const QRegularExpressionMatch m = folder.match(status);
    if (!status.startsWith(opening) || !m.hasMatch())
        return false;
    g_projectDir = m.captured(1);
    return true;
}

// The project-name field of the dialog the program starts with ("Neues Projekt"), once the
// dialog is active.
QPoint startDialogNameField(const QString &why)
{
    QPoint name;
    waitUntil(why, [&] {
        QWidget *dialog = visibleWindow(QStringLiteral("Neues Projekt"));
        QWidget *edit = dialog ? visibleChild(dialog, "QComboBox", QStringLiteral("newProjectLineEdit")) : nullptr;
        if (!edit || QApplication::activeWindow() != dialog)
            return false;
        name = centreOf(edit);
        return true;
    }, 60000);
    return name;
}

void firstStart()
{
    beginStep(QStringLiteral("erster Start: neues Projekt Beitrag 1"));
    const QPoint name = startDialogNameField(QStringLiteral("the first start asks for a new project (\"Neues Projekt\")"));
    QPoint create;
    waitUntil(QStringLiteral("the dialog offers \"Erzeugen\""), [&] {
        QWidget *dialog = visibleWindow(QStringLiteral("Neues Projekt"));
        QWidget *ok = dialog ? visibleButton(dialog, QStringLiteral("Erzeugen")) : nullptr;
        if (ok)
            create = centreOf(ok);
        return ok != nullptr;
    });
    screenshot();
    click(name);
    typeText(QStringLiteral("Beitrag 1"));
    waitUntil(QStringLiteral("the project name shows what was typed"), [&] {
        QWidget *dialog = visibleWindow(QStringLiteral("Neues Projekt"));
        auto *edit = dialog ? static_cast<QComboBox *>(visibleChild(dialog, "QComboBox", QStringLiteral("newProjectLineEdit"))) : nullptr;
        auto *status = dialog ? static_cast<QLabel *>(visibleChild(dialog, "QLabel", QStringLiteral("statusLine"))) : nullptr;
        if (!edit || edit->currentText() != QLatin1String("Beitrag 1") || !status)
            return false;
        return noteProjectDir(status->text(), QStringLiteral("Das neue Projekt wird im Verzeichnis"));
    });
    click(create);
    waitUntil(QStringLiteral("the new project \"Beitrag 1\" is open (the dialog closes, the caption names it)"), [] {
        QWidget *main = mainWindow();
        return !visibleWindow(QStringLiteral("Neues Projekt")) && main && main->windowTitle().contains(QStringLiteral("Beitrag 1"))
            && QApplication::activeWindow() == main;
    }, 30000);
    screenshot();

    beginStep(QStringLiteral("Fenster maximieren"));
    QPoint title;
    onGui([&] { title = mainWindow()->mapToGlobal(QPoint(mainWindow()->width() / 2, -10)); });
    doubleClick(title);
    waitUntil(QStringLiteral("the main window fills the screen"), [] {
        QWidget *main = mainWindow();
        return main->isMaximized() && main->width() > 1500;
    });
    screenshot();
}

// Keys go to the active window: a user clicks into the main window (its status bar, where
// a click changes nothing) when another window had the focus last.
void activateMain()
{
    bool active = false;
    QPoint bar;
    onGui([&] {
        QWidget *main = mainWindow();
        active = main && QApplication::activeWindow() == main && !QApplication::activeModalWidget();
        if (QWidget *status = main ? visibleChild(main, "QStatusBar") : nullptr)
            bar = status->mapToGlobal(QPoint(status->width() / 3, status->height() / 2));
    });
    if (active)
        return;
    if (bar.isNull())
        fail(QStringLiteral("the main window shows no status bar to click into"));
    click(bar);
    waitUntil(QStringLiteral("the main window is active"), [] {
        QWidget *main = mainWindow();
        return main && QApplication::activeWindow() == main && !QApplication::activeModalWidget();
    });
}

void importFile(const QString &file, const QString &title)
{
    beginStep(QStringLiteral("F8: %1 importieren").arg(title));
    activateMain();
    key(QStringLiteral("F8"));
    QPoint nameField;
    waitUntil(QStringLiteral("F8 opens a file chooser"), [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->inherits("QFileDialog") || QApplication::activeWindow() != dialog)
            return false;
        QWidget *edit = visibleChild(dialog, "QLineEdit", QStringLiteral("fileNameEdit"));
        if (!edit || !edit->hasFocus())
            return false;
        nameField = centreOf(edit);
        return true;
    });
    typeText(file);
    screenshot();
    key(QStringLiteral("Return"));
    waitUntil(QStringLiteral("the pool shows the imported clip \"%1\"").arg(title), [&] {
        return !QApplication::activeModalWidget() && poolRow(title);
    }, 60000);
    screenshot();
}

// The arranger's lane of track number (from 1): its head's extent, in screen coordinates.
QRect laneOf(int number)
{
    QList<QWidget *> heads = visibleChildren(mainWindow(), "TrackHeadControl");
    std::sort(heads.begin(), heads.end(), [](QWidget *a, QWidget *b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    if (number > heads.size())
        return {};
    QWidget *head = heads[number - 1];
    return QRect(head->mapToGlobal(QPoint()), head->size());
}

QWidget *arrangerView()
{
    return visibleChild(mainWindow(), "ArrangerEdit", QStringLiteral("tracks"));
}

// What a time display of the main window shows ("0:08.000").
QString shownTime(const QString &display)
{
    QWidget *w = visibleChild(mainWindow(), "QTimeDisplay", display);
    return w ? w->property("time").toString() : QString();
}

QString projectDir()
{
    return g_projectDir;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void placeOnTrack(const QString &title, int track)
{
    beginStep(QStringLiteral("%1 aus dem Pool auf Spur %2 bei 0 s ziehen").arg(title).arg(track));
    QPoint from, to;
    waitUntil(QStringLiteral("the pool row of \"%1\" and lane %2 of the arranger are visible").arg(title).arg(track), [&] {
        QWidget *row = poolRow(title);
        QWidget *view = arrangerView();
        const QRect lane = laneOf(track);
        if (!row || !view || lane.isEmpty())
            return false;
        from = centreOf(row);
        to = QPoint(view->mapToGlobal(QPoint(0, 0)).x(), lane.center().y());
        return true;
    });
    drag(from, to);
    screenshot();
}

// Strg+S; the saved arrangement must show what the step did (what describes it).
void saveShowing(const QString &what, const std::function<bool(const QByteArray &)> &saved)
{
    activateMain();
    key(QStringLiteral("ctrl+s"));
    waitUntil(QStringLiteral("Strg+S saves the project, %1").arg(what), [&] {
        QWidget *main = mainWindow();
        if (QApplication::activeModalWidget() || QApplication::activeWindow() != main)
            return false;
        return saved(readFile(projectDir() + QStringLiteral("arranger.xml")));
    });
}

// Strg+S; the saved arrangement holds every text of holds.
void save(const QStringList &holds)
{
    saveShowing(QStringLiteral("with ") + holds.join(QStringLiteral(", ")), [&](const QByteArray &saved) {
        return std::all_of(holds.begin(), holds.end(), [&](const QString &h) { return saved.contains(h.toUtf8()); });
    });
}

// The clips of the saved arrangement's track (from 1), in the file's order.
int clipsOnTrack(const QByteArray &arrangement, int track)
{
    const QList<QByteArray> tracks = arrangement.split('\n');
    int t = 0, clips = 0;
    for (const QByteArray &line : tracks) {
        const QByteArray l = line.trimmed();
        if (l == "<Track>")
            ++t;
        else if (t == track && l == "<ClipData>")
            ++clips;
    }
    return clips;
}

// The screen x of a time in the arranger's view, as its time axis shows it: the view starts
// at 0 and spans the length the main window's "Gesamtlänge" shows.
int xOfTime(double seconds)
{
    QWidget *view = arrangerView();
    const QString total = shownTime(QStringLiteral("TotalTimeDisplay")); // "1:00.000"
    const QStringList ms = total.split(QLatin1Char(':'));
    const double length = ms.size() == 2 ? ms[0].toInt() * 60 + QLocale::c().toDouble(ms[1]) : 0.0;
    if (!view || length <= 0)
        return -1;
    return view->mapToGlobal(QPoint(int(std::lround(seconds / length * view->width())), 0)).x();
}

double shownSeconds(const QString &display)
{
    const QStringList ms = shownTime(display).split(QLatin1Char(':'));
    return ms.size() == 2 ? ms[0].toInt() * 60 + QLocale::c().toDouble(ms[1]) : -1.0;
}

// A click into an empty lane puts the locator there; the user looks at "Tonkopf" and
// clicks once more, corrected, when it is off by more than a pixel's time.
void putLocator(double seconds, int emptyTrack)
{
    int x = -1, y = 0;
    onGui([&] {
        x = xOfTime(seconds);
        y = laneOf(emptyTrack).center().y();
    });
    if (x < 0)
        fail(QStringLiteral("the arranger shows no time axis"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        click(QPoint(x, y));
        double shown = -1.0;
        waitUntil(QStringLiteral("the click puts the locator near %1 s").arg(seconds), [&] {
            shown = shownSeconds(QStringLiteral("LocatorTimeDisplay"));
            return shown > 0.0 && std::fabs(shown - seconds) < 2.0;
        });
        double perPixel = 0.0;
        onGui([&] { perPixel = seconds / std::max(1, xOfTime(seconds) - xOfTime(0)); });
        if (std::fabs(shown - seconds) <= perPixel)
            return;
        x += int(std::lround((seconds - shown) / perPixel));
    }
    fail(QStringLiteral("the locator does not come to %1 s").arg(seconds));
}

void splitSpeech()
{
    beginStep(QStringLiteral("Sprecher bei 8 s zerschneiden"));
    activateMain();
    QPoint clip;
    onGui([&] { clip = QPoint(xOfTime(4.0), laneOf(1).center().y()); });
    click(clip);
    putLocator(8.0, 3);
    key(QStringLiteral("ctrl+shift+k"));
    saveShowing(QStringLiteral("the speech in two clips on track 1"), [](const QByteArray &saved) {
        return clipsOnTrack(saved, 1) == 2 && clipsOnTrack(saved, 2) == 1;
    });
    screenshot();
}

// The editor's outputs on the JACK server, as jack_rec records them.
const QStringList kOutputs{QStringLiteral("PortAudio:out_0"), QStringLiteral("PortAudio:out_1")};

bool recorderListens()
{
    QProcess lsp;
    lsp.start(QStringLiteral("jack_lsp"), {QStringLiteral("-c")});
    if (!lsp.waitForFinished(10000))
        return false;
    // "PORT" lines, each followed by its connections indented.
    int connected = 0;
    QByteArray port;
    for (const QByteArray &line : lsp.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(' ') && !line.startsWith('\t'))
            port = line;
        else if (kOutputs.contains(QString::fromUtf8(port)) && line.trimmed().startsWith("jackrec:"))
            ++connected;
    }
    return connected >= 2;
}

// Plays from the start with the space bar while jack_rec records the outputs; the recording
// must carry expected (the clips as they lie on their tracks) from 0.5 s to 4.5 s.
void playAndListen(const QString &what, const Sound &expected, const QString &recording)
{
    beginStep(QStringLiteral("Abspielen: %1").arg(what));
    activateMain();
    key(QStringLiteral("0"));
    waitUntil(QStringLiteral("the key 0 puts the locator to the start"), [] {
        return shownTime(QStringLiteral("LocatorTimeDisplay")) == QLatin1String("0:00.000");
    });
    QProcess recorder;
    recorder.setProgram(QStringLiteral("jack_rec"));
    recorder.setArguments(QStringList{QStringLiteral("-f"), recording, QStringLiteral("-d"), QStringLiteral("9"),
                                      QStringLiteral("-b"), QStringLiteral("16")} + kOutputs);
    recorder.setStandardOutputFile(QProcess::nullDevice());
    recorder.setStandardErrorFile(QProcess::nullDevice());
    recorder.start();
    if (!recorder.waitForStarted(10000))
        fail(QStringLiteral("jack_rec does not start"));
    QElapsedTimer listening;
    listening.start();
    while (!recorderListens()) {
        if (listening.elapsed() > 10000)
            fail(QStringLiteral("jack_rec does not connect to the editor's outputs %1").arg(kOutputs.join(' ')));
        QThread::msleep(50);
    }
    key(QStringLiteral("space"));
    waitUntil(QStringLiteral("the space bar starts the play (the locator runs past 1 s)"), [] {
        const QString t = shownTime(QStringLiteral("LocatorTimeDisplay"));
        return !t.isEmpty() && t != QLatin1String("0:00.000") && !t.startsWith(QLatin1String("0:00."));
    });
    screenshot();
    if (!recorder.waitForFinished(30000)) {
        recorder.kill();
        recorder.waitForFinished(5000);
        fail(QStringLiteral("jack_rec did not end its recording of 9 s"));
    }
    key(QStringLiteral("space"));
    const Sound heard = readWav(recording);
    if (heard.frames() == 0)
        fail(QStringLiteral("jack_rec wrote no readable recording"));
    if (peak(heard) < 0.01f)
        fail(QStringLiteral("the outputs stayed silent while the locator ran (peak %1)").arg(double(peak(heard))));
    // 16 bits each way: two steps of difference at most, and a period of the dummy server
    // that a loaded machine drops spoils a window now and then.
    QString report;
    const double share = shareHeard(heard, expected, 24000, 216000, 2.5f / 32768.0f, &report);
    std::fprintf(stderr, "production: %.0f %% of the windows heard are the clips' samples\n", share * 100.0);
    QFile windows(recording + QStringLiteral(".windows"));
    if (windows.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        windows.write(report.toUtf8());
        windows.close();
    }
    if (share < 0.8)
        fail(QStringLiteral("the outputs do not carry the clips: %1 % of the windows match").arg(share * 100.0, 0, 'f', 0));
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Opens the menu title of the menu bar with a click and clicks its entry.
void chooseMenu(const QString &title, const QString &entry)
{
    activateMain();
    QPoint at;
    waitUntil(QStringLiteral("the menu bar shows \"%1\"").arg(title), [&] {
        auto *bar = static_cast<QMenuBar *>(visibleChild(mainWindow(), "QMenuBar"));
        if (!bar)
            return false;
        for (QAction *a : bar->actions())
            if (plain(a->text()) == title && a->isEnabled()) {
                at = bar->mapToGlobal(bar->actionGeometry(a).center());
                return true;
            }
        return false;
    });
    click(at);
    waitUntil(QStringLiteral("the menu \"%1\" offers \"%2\", enabled").arg(title, entry), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *a : menu->actions())
            if (plain(a->text()) == entry && a->isEnabled() && a->isVisible()) {
                at = menu->mapToGlobal(menu->actionGeometry(a).center());
                return true;
            }
        return false;
    });
    click(at);
}

// Answers the file chooser that is active now with path (typed into its name field).
void answerFileChooser(const QString &why, const QString &path)
{
    QString format;
    waitUntil(why, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->inherits("QFileDialog") || QApplication::activeWindow() != dialog)
            return false;
        QWidget *edit = visibleChild(dialog, "QLineEdit", QStringLiteral("fileNameEdit"));
        if (auto *type = qobject_cast<QComboBox *>(visibleChild(dialog, "QComboBox", QStringLiteral("fileTypeCombo"))))
            format = type->currentText();
        return edit && edit->hasFocus();
    });
    std::fprintf(stderr, "production: the file chooser offers \"%s\"\n", format.toUtf8().constData());
    key(QStringLiteral("ctrl+a"));
    typeText(path);
    screenshot();
    key(QStringLiteral("Return"));
}

// Waits until path exists, stays the same size for a moment and no dialog is open.
void waitForFile(const QString &what, const QString &path, int timeoutMs)
{
    qint64 lastSize = -1;
    int same = 0;
    waitUntil(what, [&] {
        const QFileInfo info(path);
        const qint64 size = info.exists() ? info.size() : -1;
        same = size > 44 && size == lastSize ? same + 1 : 0;
        lastSize = size;
        return same >= 4 && !QApplication::activeModalWidget();
    }, timeoutMs);
}

void exportProject(const QString &path)
{
    beginStep(QStringLiteral("Projekt als Audiodatei exportieren"));
    chooseMenu(QStringLiteral("Projekt"), QStringLiteral("Projekt als Audiodatei exportieren"));
    answerFileChooser(QStringLiteral("\"Projekt als Audiodatei exportieren\" asks for the file's name"), path);
    waitForFile(QStringLiteral("the export writes %1").arg(path), path, 60000);
    screenshot();
}

// Keeps the saved arrangement and names the project's folder for the checks after the run.
void keepForChecks(const QString &name)
{
    const QString files = qEnvironmentVariable("PRODUCTION_FILES");
    QFile::remove(files + QLatin1Char('/') + name);
    if (!QFile::copy(projectDir() + QStringLiteral("arranger.xml"), files + QLatin1Char('/') + name))
        fail(QStringLiteral("the saved arrangement %1arranger.xml cannot be read").arg(projectDir()));
    QFile dir(files + QStringLiteral("/project-dir"));
    if (!dir.open(QIODevice::WriteOnly | QIODevice::Truncate) || dir.write(projectDir().toUtf8()) < 0)
        fail(QStringLiteral("cannot note the project folder for the checks"));
}

// Projekt > Beenden: the program ends by itself (the part's runner waits for it).
void quitEditor()
{
    beginStep(QStringLiteral("Beenden"));
    chooseMenu(QStringLiteral("Projekt"), QStringLiteral("Beenden"));
}

void produce()
{
    const QString media = qEnvironmentVariable("PRODUCTION_MEDIA");
    firstStart();
    importFile(media + QStringLiteral("/Sprecher.wav"), QStringLiteral("Sprecher"));
    importFile(media + QStringLiteral("/Musik.wav"), QStringLiteral("Musik"));
    placeOnTrack(QStringLiteral("Sprecher"), 1);
    placeOnTrack(QStringLiteral("Musik"), 2);
    save({QStringLiteral("<Title>Sprecher (1)</Title>"), QStringLiteral("<Title>Musik (1)</Title>")});
    const QString files = qEnvironmentVariable("PRODUCTION_FILES");
    const Sound speech = readWav(media + QStringLiteral("/Sprecher.wav"));
    const Sound music = readWav(media + QStringLiteral("/Musik.wav"));
    playAndListen(QStringLiteral("die Ausgänge tragen Sprecher und Musik"), mix({speech, music}),
                  files + QStringLiteral("/gehört-1.wav"));
    splitSpeech();
    exportProject(files + QStringLiteral("/Beitrag 1.wav"));
    save({QStringLiteral("<Title>Musik (1)</Title>")});
    keepForChecks(QStringLiteral("arranger-saved.xml"));
}

// The second start: the project made before is opened from the new-project dialog (its
// name names an existing project, so "Öffnen" is offered) and plays as before.
void reopen()
{
    const QString media = qEnvironmentVariable("PRODUCTION_MEDIA");
    const QString files = qEnvironmentVariable("PRODUCTION_FILES");
    beginStep(QStringLiteral("neu starten: Beitrag 1 öffnen"));
    const QPoint name = startDialogNameField(QStringLiteral("the start asks for a project (\"Neues Projekt\")"));
    QPoint open;
    click(name);
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("Beitrag 1"));
    waitUntil(QStringLiteral("the dialog offers to open the existing project (\"Öffnen\")"), [&] {
        QWidget *dialog = visibleWindow(QStringLiteral("Neues Projekt"));
        QWidget *button = dialog ? visibleButton(dialog, QStringLiteral("Öffnen")) : nullptr;
        auto *status = dialog ? static_cast<QLabel *>(visibleChild(dialog, "QLabel", QStringLiteral("statusLine"))) : nullptr;
        if (!button || !status || !noteProjectDir(status->text(), QStringLiteral("Das Verzeichnis")))
            return false;
        open = centreOf(button);
        return true;
    });
    screenshot();
    click(open);
    waitUntil(QStringLiteral("the project \"Beitrag 1\" is open"), [] {
        QWidget *main = mainWindow();
        return !visibleWindow(QStringLiteral("Neues Projekt")) && main && main->windowTitle().contains(QStringLiteral("Beitrag 1"))
            && QApplication::activeWindow() == main && visibleChildren(main, "ClipListItemLabel").size() >= 2;
    }, 30000);
    screenshot();
    const Sound speech = readWav(media + QStringLiteral("/Sprecher.wav"));
    const Sound music = readWav(media + QStringLiteral("/Musik.wav"));
    playAndListen(QStringLiteral("das geöffnete Projekt klingt wie gespeichert"), mix({speech, music}),
                  files + QStringLiteral("/gehört-2.wav"));
    save({QStringLiteral("<Title>Musik (1)</Title>")});
    keepForChecks(QStringLiteral("arranger-reopened.xml"));
}

} // namespace

void runPart(const QString &part)
{
    if (part == QLatin1String("explore")) {
        explore();
        std::fprintf(stderr, "production: done explore\n");
        std::fflush(nullptr);
        ::_exit(0);
    }
    if (part == QLatin1String("produce"))
        produce();
    else if (part == QLatin1String("reopen"))
        reopen();
    else
        fail(QStringLiteral("no part named ") + part);
    std::fprintf(stderr, "production: done %s\n", part.toUtf8().constData());
    std::fflush(nullptr);
    quitEditor();
}

} // namespace production
