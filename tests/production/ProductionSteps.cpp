#include "ProductionSteps.h"
#include "UserKit.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "Sound.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QTreeWidget>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
// at 0 and spans the whole document, the content rounded up to the next minute (the ruler
// ends there), not the content's length that "Gesamtlänge" shows.
int xOfTime(double seconds)
{
    QWidget *view = arrangerView();
    const double length = view ? view->property("docLength").toDouble() / 48000.0 : 0.0;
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

// The clips of the saved arrangement's track (from 1), in the file's order: for each, the
// first value of every element inside its "ClipData" ("Length" is the clip's own, "Locator"
// its place, "Firstsample" its first region's start in the file).
QList<QHash<QByteArray, QByteArray>> clipValues(const QByteArray &arrangement, int track)
{
    static const QRegularExpression element(QStringLiteral("^<([A-Za-z_]+)>([^<]*)</\\1>$"));
    QList<QHash<QByteArray, QByteArray>> clips;
    int t = 0;
    for (const QByteArray &line : arrangement.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l == "<Track>") {
            ++t;
        } else if (t == track && l == "<ClipData>") {
            clips.append(QHash<QByteArray, QByteArray>());
        } else if (t == track && !clips.isEmpty()) {
            const QRegularExpressionMatch m = element.match(QString::fromUtf8(l));
            if (m.hasMatch() && !clips.last().contains(m.captured(1).toUtf8()))
                clips.last().insert(m.captured(1).toUtf8(), m.captured(2).toUtf8());
        }
    }
    return clips;
}

qint64 value(const QHash<QByteArray, QByteArray> &clip, const QByteArray &name)
{
    return clip.value(name, QByteArrayLiteral("-1")).toLongLong();
}

// Whether the arranger shows the pointer in shape at p (the horizontal arrow of a fade's
// handle unless told): the user moves there and watches the pointer's shape for a moment.
bool pointerShowsHandle(QPoint p, Qt::CursorShape shape = Qt::SizeHorCursor)
{
    moveTo(p);
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < 400) {
        bool handle = false;
        onGui([&] {
            QWidget *view = arrangerView();
            handle = view && QCursor::pos() == p && view->cursor().shape() == shape;
        });
        if (handle)
            return true;
        QThread::msleep(40);
    }
    return false;
}

// The music ends at 20 s; its fade-out handle sits at the clip's top edge a few pixels
// before the end. The user selects the music alone, finds the handle by the pointer's shape
// (a little inside the end, where no trim edge answers), drags it to 17 s, and the saved
// arrangement shows a fade-out of 3 s on the music, within the time of two pixels.
void fadeOutMusic()
{
    beginStep(QStringLiteral("Musik über 3 s ausblenden"));
    activateMain();
    QPoint inside;
    QRect lane;
    int end = -1, target = -1;
    double perPixel = 0.0;
    onGui([&] {
        lane = laneOf(2);
        inside = QPoint(xOfTime(10.0), lane.center().y());
        end = xOfTime(20.0);
        target = xOfTime(17.0);
        perPixel = 20.0 / std::max(1, end - xOfTime(0));
    });
    if (end < 0 || lane.isEmpty())
        fail(QStringLiteral("the arranger shows no time axis or no track 2"));
    click(inside);
    // Away from the edge first, so the shape seen next belongs to the new place.
    moveTo(inside);
    QPoint handle;
    for (int y = lane.top() - 2; y <= lane.top() + 12 && handle.isNull(); ++y)
        if (pointerShowsHandle(QPoint(end - 6, y)))
            handle = QPoint(end - 6, y + 2);
    if (handle.isNull())
        fail(QStringLiteral("the music's top edge before its end shows no fade handle (no horizontal arrow)"));
    drag(handle, QPoint(target, handle.y()));
    const qint64 wanted = 3 * 48000, slack = qint64(std::ceil(2 * perPixel * 48000));
    saveShowing(QStringLiteral("the music fading out over 3 s"), [&](const QByteArray &saved) {
        const auto music = clipValues(saved, 2);
        return music.size() == 1 && std::llabs(value(music[0], "FadeoutLength") - wanted) <= slack;
    });
    screenshot();
}

// The pixels of one second on the arranger's time axis.
double pixelsPerSecond()
{
    double pps = 0.0;
    onGui([&] { pps = (xOfTime(10.0) - xOfTime(0.0)) / 10.0; });
    if (pps <= 0.0)
        fail(QStringLiteral("the arranger shows no time axis"));
    return pps;
}

// The speech's clips as the last save left them; a step starts from two.
QList<QHash<QByteArray, QByteArray>> savedSpeech()
{
    const auto clips = clipValues(readFile(projectDir() + QStringLiteral("arranger.xml")), 1);
    if (clips.size() != 2)
        fail(QStringLiteral("the saved arrangement holds %1 speech clips, not the two of the split").arg(clips.size()));
    return clips;
}

// A point in the middle of track 1's clip at the frames [from, to).
QPoint speechAt(qint64 from, qint64 to)
{
    QPoint p;
    onGui([&] { p = QPoint(xOfTime((from + to) / 2.0 / 48000.0), laneOf(1).center().y()); });
    return p;
}

// The start edge of the speech after the cut, dragged a second to the right, takes that
// second off (what stays keeps its place); a drag of the clip with the right button to the
// left until it meets the first part (it snaps there) closes the gap; a further second to
// the left lays the two over each other, and the overlap becomes a cross-fade. The saved arrangement shows
// each: 1 s taken off within two pixels' time, the clips meeting to the sample, and an
// overlap of 1 s whose cross-fade the placements' shares give.
void cutSecondAndCrossfade()
{
    beginStep(QStringLiteral("1 s nach dem Schnitt entfernen"));
    activateMain();
    const double pps = pixelsPerSecond();
    const qint64 slack = qint64(std::ceil(2 * 48000 / pps));
    auto before = savedSpeech();
    const qint64 end1 = value(before[0], "Locator") + value(before[0], "Length");
    const qint64 fileEnd1 = value(before[0], "Firstsample") + value(before[0], "Length");
    QPoint edge;
    onGui([&] { edge = QPoint(xOfTime(value(before[1], "Locator") / 48000.0) + 2, laneOf(1).center().y()); });
    drag(edge, edge + QPoint(int(std::lround(pps)), 0));
    qint64 removed = 0;
    saveShowing(QStringLiteral("a second taken off the start of the speech's second part"), [&](const QByteArray &saved) {
        const auto c = clipValues(saved, 1);
        if (c.size() != 2 || c[0] != before[0])
            return false;
        removed = value(c[1], "Firstsample") - fileEnd1;
        return std::llabs(removed - 48000) <= slack && value(c[1], "Locator") == end1 + removed;
    });
    screenshot();

    beginStep(QStringLiteral("die Lücke schließen"));
    auto cut = savedSpeech();
    QPoint middle = speechAt(value(cut[1], "Locator"), value(cut[1], "Locator") + value(cut[1], "Length"));
    drag(middle, middle - QPoint(int(std::lround(removed / 48000.0 * pps)), 0), 3);
    saveShowing(QStringLiteral("the second part of the speech right after the first"), [&](const QByteArray &saved) {
        const auto c = clipValues(saved, 1);
        return c.size() == 2 && c[0] == before[0] && value(c[1], "Locator") == end1
            && value(c[1], "Firstsample") == fileEnd1 + removed;
    });
    screenshot();

    beginStep(QStringLiteral("für eine Kreuzblende überlappen"));
    middle = speechAt(end1, end1 + value(cut[1], "Length"));
    drag(middle, middle - QPoint(int(std::lround(pps)), 0), 3);
    saveShowing(QStringLiteral("the speech's parts overlapping by 1 s, cross-fading over the overlap"),
                [&](const QByteArray &saved) {
        const auto c = clipValues(saved, 1);
        if (c.size() != 2)
            return false;
        const qint64 overlap = end1 - value(c[1], "Locator");
        // The placements' shares of the overlap make the cross-fade as the clips are read.
        return std::llabs(overlap - 48000) <= slack && c[0].value("fadeoutLen").toDouble() > 0.0
            && c[1].value("fadeinLen").toDouble() > 0.0 && value(c[1], "Firstsample") == fileEnd1 + removed;
    });
    screenshot();
}

// Both speech clips selected (a click, and one with Strg), Strg+Umschalt+N raises them by
// one gain that brings their loudest sample to the editor's level of -3 dB.
void normaliseSpeech()
{
    beginStep(QStringLiteral("Sprecher normalisieren"));
    activateMain();
    const auto clips = savedSpeech();
    const qint64 l1 = value(clips[0], "Locator"), l2 = value(clips[1], "Locator");
    click(speechAt(l1, std::min(l2, l1 + value(clips[0], "Length"))));
    xdo({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    click(speechAt(l1 + value(clips[0], "Length"), l2 + value(clips[1], "Length")));
    xdo({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    key(QStringLiteral("ctrl+shift+n"));
    // The loudest sample the two clips play, through their linear fades of the cross-fade.
    const Sound speech = readWav(qEnvironmentVariable("PRODUCTION_MEDIA") + QStringLiteral("/Sprecher.wav"));
    double loudest = 0.0;
    for (const auto &clip : clips) {
        const qint64 first = value(clip, "Firstsample"), length = value(clip, "Length");
        const qint64 in = value(clip, "FadeinLength"), out = value(clip, "FadeoutLength");
        for (const auto &channel : speech.channels)
            for (qint64 i = 0; i < length && first + i < qint64(channel.size()); ++i) {
                double g = 1.0;
                if (i < in)
                    g = double(i) / double(in);
                if (i >= length - out)
                    g *= 1.0 - double(i - (length - out)) / double(out);
                loudest = std::max(loudest, g * std::fabs(channel[std::size_t(first + i)]));
            }
    }
    const double wanted = std::pow(10.0, -3.0 / 20.0) / loudest;
    double gain = 0.0;
    saveShowing(QStringLiteral("both speech clips raised to -3 dB"), [&](const QByteArray &saved) {
        const auto c = clipValues(saved, 1);
        if (c.size() != 2 || c[0].value("Gain") != c[1].value("Gain"))
            return false;
        gain = c[0].value("Gain").toDouble();
        return std::fabs(gain / wanted - 1.0) < 0.01;
    });
    std::fprintf(stderr, "production: the speech is raised by %s (%s dB; its loudest sample %s)\n",
                 qPrintable(QString::number(gain, 'f', 4)), qPrintable(QString::number(20.0 * std::log10(gain), 'f', 2)),
                 qPrintable(QString::number(loudest, 'f', 5)));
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

// The clients' cycles the JACK server reported late so far: the lines of its log that say a
// client "was not finished" (run.sh names the log in PRODUCTION_JACK_LOG).
int lateCycles()
{
    QFile log(qEnvironmentVariable("PRODUCTION_JACK_LOG"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count("was not finished"));
}

// Plays from the start with the space bar while jack_rec records the outputs; the recording
// must carry expected (the clips as they lie on their tracks) from 0.5 s to 4.5 s. A machine
// under load holds the server's clients up now and then, and what a late client played never
// reaches the others: a recording spoilt while the server reported late cycles is made again,
// up to three times. Without late cycles the first one counts.
void playAndListen(const QString &what, const Sound &expected, const QString &recording)
{
    beginStep(QStringLiteral("Abspielen: %1").arg(what));
    for (int attempt = 1;; ++attempt) {
        activateMain();
        key(QStringLiteral("0"));
        waitUntil(QStringLiteral("the key 0 puts the locator to the start"), [] {
            return shownTime(QStringLiteral("LocatorTimeDisplay")) == QLatin1String("0:00.000");
        });
        QFile::remove(recording);
        QProcess recorder;
        recorder.setProgram(QStringLiteral("jack_rec"));
        // Its ring holds the whole recording (2^19 frames, 10.9 s): jack_rec's disk thread
        // writes frame by frame without real-time priority, and a ring of its default size,
        // full on a busy machine, drops samples one by one, each drop swapping the channels
        // of all after it.
        recorder.setArguments(QStringList{QStringLiteral("-f"), recording, QStringLiteral("-d"), QStringLiteral("9"),
                                          QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-B"),
                                          QStringLiteral("524288")} +
                              kOutputs);
        recorder.setStandardOutputFile(QProcess::nullDevice());
        // It says there when it lost samples.
        recorder.setStandardErrorFile(recording + QStringLiteral(".err"));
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
        const int lateBefore = lateCycles();
        key(QStringLiteral("space"));
        waitUntil(QStringLiteral("the space bar starts the play (the locator runs past 1 s)"), [] {
            const QString t = shownTime(QStringLiteral("LocatorTimeDisplay"));
            return !t.isEmpty() && t != QLatin1String("0:00.000") && !t.startsWith(QLatin1String("0:00."));
        });
        if (attempt == 1)
            screenshot();
        if (!recorder.waitForFinished(30000)) {
            recorder.kill();
            recorder.waitForFinished(5000);
            fail(QStringLiteral("jack_rec did not end its recording of 9 s"));
        }
        const int late = lateCycles() - lateBefore;
        key(QStringLiteral("space"));
        const Sound heard = readWav(recording);
        if (heard.frames() == 0)
            fail(QStringLiteral("jack_rec wrote no readable recording"));
        if (peak(heard) < 0.01f)
            fail(QStringLiteral("the outputs stayed silent while the locator ran (peak %1)").arg(double(peak(heard))));
        // 16 bits each way: two steps of difference at most, and a period of the dummy
        // server that a loaded machine drops spoils a window now and then.
        QString report;
        const double share = shareHeard(heard, expected, 24000, 216000, 2.5f / 32768.0f, &report);
        std::fprintf(stderr, "production: %.0f %% of the windows heard are the clips' samples (%d late cycles)\n",
                     share * 100.0, late);
        QFile windows(recording + QStringLiteral(".windows"));
        if (windows.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            windows.write(report.toUtf8());
            windows.close();
        }
        if (share >= 0.8)
            return;
        if (late > 0 && attempt < 3) {
            std::fprintf(stderr, "production: the server reported %d late cycles while it played: once more\n", late);
            continue;
        }
        QFile said(recording + QStringLiteral(".err"));
        const QString recorderSaid =
            said.open(QIODevice::ReadOnly) ? QString::fromUtf8(said.readAll()).simplified() : QString();
        fail(QStringLiteral("the outputs do not carry the clips: %1 % of the windows match, %2 late cycles of the "
                            "server's clients (jack_rec said: %3)")
                 .arg(share * 100.0, 0, 'f', 0)
                 .arg(late)
                 .arg(recorderSaid));
    }
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Opens the menu title of the menu bar with a click and clicks its entry.
void chooseMenu(const QString &title, const QString &entry)
{
    activateMain();
    QPoint titleAt, at;
    waitUntil(QStringLiteral("the menu bar shows \"%1\"").arg(title), [&] {
        auto *bar = static_cast<QMenuBar *>(visibleChild(mainWindow(), "QMenuBar"));
        if (!bar)
            return false;
        for (QAction *a : bar->actions())
            if (plain(a->text()) == title && a->isEnabled()) {
                titleAt = bar->mapToGlobal(bar->actionGeometry(a).center());
                return true;
            }
        return false;
    });
    const auto offered = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *a : menu->actions())
            if (plain(a->text()) == entry && a->isEnabled() && a->isVisible()) {
                at = menu->mapToGlobal(menu->actionGeometry(a).center());
                return true;
            }
        return false;
    };
    // A menu that opens while the window manager still hands the focus back from a dialog
    // just closed is closed again by that hand-over: the user sees it flash and clicks the
    // title once more. A menu that is open stays so while its entry is awaited.
    const auto menuOpen = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; };
    click(titleAt);
    for (int again = 0; again < 2 && !holdsWithin(menuOpen, 3000); ++again) {
        std::fprintf(stderr, "production: the menu \"%s\" did not stay open: once more\n", title.toUtf8().constData());
        click(titleAt);
    }
    waitUntil(QStringLiteral("the menu \"%1\" offers \"%2\", enabled").arg(title, entry), offered);
    click(at);
}

// Right-clicks at p and picks entry (its text up to the key shown beside it) from the menu.
void chooseFromContextMenu(QPoint p, const QString &entry)
{
    click(p, 3);
    QPoint at;
    waitUntil(QStringLiteral("a right click opens a menu offering \"%1\", enabled").arg(entry), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *a : menu->actions())
            if (plain(a->text()).section(QLatin1Char('\t'), 0, 0) == entry && a->isEnabled() && a->isVisible()) {
                at = menu->mapToGlobal(menu->actionGeometry(a).center());
                return true;
            }
        return false;
    });
    click(at);
    waitUntil(QStringLiteral("the menu closes after \"%1\"").arg(entry), [] { return !QApplication::activePopupWidget(); });
}

// Where the user looks for a handle of the duck envelope: near the place the red line
// shows it (from), a few pixels up and down, by the pointer's shape there.
QPoint findDuckHandle(QPoint from, Qt::CursorShape shape, const QString &what)
{
    for (int dy : {0, 2, -2, 4, -4, 6, -6})
        if (pointerShowsHandle(from + QPoint(0, dy), shape))
            return from + QPoint(0, dy);
    fail(QStringLiteral("the duck envelope in the music's row shows no %1 near (%2, %3)").arg(what).arg(from.x()).arg(from.y()));
}

// Both speech clips selected, "Clips als Duck-Info verwenden" from their menu makes them
// duck masters: the music on the track below sinks under the speech, to half its level at
// first. Then the second part's "Duckinfo editieren" shows its envelope in the music's row;
// the user drags its depth line down to about a quarter and its duck-out end, where the
// line comes back to full level, a second to the right, so the music returns later and
// more slowly. The saved arrangement shows each, the end within the time of two pixels.
void duckMusic()
{
    beginStep(QStringLiteral("Musik unter dem Sprecher absenken"));
    activateMain();
    const auto clips = savedSpeech();
    const qint64 l1 = value(clips[0], "Locator"), l2 = value(clips[1], "Locator");
    const qint64 e1 = l1 + value(clips[0], "Length"), e2 = l2 + value(clips[1], "Length");
    const QPoint first = speechAt(l1, std::min(l2, e1)), second = speechAt(e1, e2);
    click(first);
    xdo({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    click(second);
    xdo({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    chooseFromContextMenu(second, QStringLiteral("Clips als Duck-Info verwenden"));
    saveShowing(QStringLiteral("both speech clips ducking the music"), [](const QByteArray &saved) {
        const auto c = clipValues(saved, 1);
        return c.size() == 2 && c[0].value("DuckMaster") == "true" && c[1].value("DuckMaster") == "true"
            && clipValues(saved, 2).value(0).value("DuckMaster") == "false";
    });
    screenshot();

    beginStep(QStringLiteral("Ducking des zweiten Sprecherteils einstellen"));
    activateMain();
    click(second);
    chooseFromContextMenu(second, QStringLiteral("Duckinfo editieren"));
    const double pps = pixelsPerSecond();
    const qint64 slack = qint64(std::ceil(2 * 48000 / pps));
    // The envelope's lines, as it draws them: full level 2 pixels below the row's top, the
    // depth lower by the share 1 - sqrt(depth) of the row's height less 4.
    QRect row;
    int middle = -1, end = -1;
    onGui([&] {
        row = laneOf(2);
        middle = xOfTime((l2 + e2) / 2.0 / 48000.0);
        end = xOfTime(e2 / 48000.0);
    });
    if (row.isEmpty() || middle < 0)
        fail(QStringLiteral("the arranger shows no track 2 or no time axis"));
    const int span = row.height() - 4, full = row.top() + 2;
    const double depth = clips[1].value("duckDepth").toDouble();
    moveTo(QPoint(middle, row.center().y() + span / 4));
    const QPoint line = findDuckHandle(QPoint(middle, full + int((1.0 - std::sqrt(depth)) * span)), Qt::SizeVerCursor,
                                       QStringLiteral("depth line (no vertical arrow)"));
    drag(line, QPoint(line.x(), full + span / 2));
    float dragged = 0.0f;
    saveShowing(QStringLiteral("the second part ducking the music deeper"), [&](const QByteArray &saved) {
        const auto c = clipValues(saved, 1);
        if (c.size() != 2)
            return false;
        dragged = c[1].value("duckDepth").toFloat();
        return dragged > 0.15f && dragged < 0.35f && c[0].value("duckDepth") == clips[0].value("duckDepth");
    });
    moveTo(QPoint(middle, row.center().y()));
    const QPoint out = findDuckHandle(QPoint(end + 2, full), Qt::SizeHorCursor, QStringLiteral("duck-out end (no horizontal arrow)"));
    drag(out, out + QPoint(int(std::lround(pps)), 0));
    const qint64 length = value(clips[1], "duckoutLength");
    saveShowing(QStringLiteral("the music coming back a second after the speech"), [&](const QByteArray &saved) {
        const auto c = clipValues(saved, 1);
        if (c.size() != 2)
            return false;
        const qint64 later = value(c[1], "duckoutEnd");
        return std::llabs(later - 48000) <= slack && value(c[1], "duckoutLength") == length + later
            && c[1].value("duckDepth").toFloat() == dragged;
    });
    std::fprintf(stderr, "production: the second part ducks the music to %s\n", qPrintable(QString::number(dragged, 'f', 3)));
    screenshot();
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

// The CD dialog, once it is the active window.
QWidget *cdDialog()
{
    QWidget *d = visibleWindow(QStringLiteral("Audio CD erstellen"));
    return d && QApplication::activeWindow() == d ? d : nullptr;
}

// Strg+A selects every clip; "CDR" > "CD erstellen" opens the CD dialog, and its "Alle
// setzen" lays CD tracks around the selected clips (overlapping clips share one). With
// "Festplatte", a folder typed into its field and "Exportieren" it writes one file a track
// there. The track list's rows stay for the checks after the run, which compare each file
// with the project's export.
void cdExport(const QString &folder)
{
    beginStep(QStringLiteral("CD: Spuren um alle Clips setzen"));
    activateMain();
    key(QStringLiteral("ctrl+a"));
    chooseMenu(QStringLiteral("CDR"), QStringLiteral("CD erstellen"));
    QPoint at;
    waitUntil(QStringLiteral("the CD dialog (\"Audio CD erstellen\") opens, offering \"Alle setzen\""), [&] {
        QWidget *d = cdDialog();
        QWidget *b = d ? visibleButton(d, QStringLiteral("Alle setzen")) : nullptr;
        if (b)
            at = centreOf(b);
        return b != nullptr;
    });
    click(at);
    QStringList rows;
    waitUntil(QStringLiteral("\"Alle setzen\" lists CD tracks"), [&] {
        QWidget *d = cdDialog();
        auto *list = d ? qobject_cast<QTreeWidget *>(visibleChild(d, "QTreeWidget")) : nullptr;
        if (!list || list->topLevelItemCount() == 0)
            return false;
        rows.clear();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            rows << cells.join(QLatin1Char('\t'));
        }
        return true;
    });
    for (const QString &row : rows)
        std::fprintf(stderr, "production: CD track %s\n", qPrintable(row));
    screenshot();

    beginStep(QStringLiteral("CD: Spuren in ein Verzeichnis exportieren"));
    waitUntil(QStringLiteral("the CD dialog offers the output \"Festplatte\""), [&] {
        QWidget *d = cdDialog();
        QWidget *b = d ? visibleButton(d, QStringLiteral("Festplatte")) : nullptr;
        if (b)
            at = centreOf(b);
        return b != nullptr;
    });
    click(at);
    waitUntil(QStringLiteral("\"Festplatte\" shows the folder field"), [&] {
        QWidget *d = cdDialog();
        QWidget *edit = d ? visibleChild(d, "QLineEdit", QStringLiteral("folderEdit")) : nullptr;
        if (edit)
            at = centreOf(edit);
        return edit != nullptr;
    });
    click(at);
    key(QStringLiteral("ctrl+a"));
    typeText(folder);
    waitUntil(QStringLiteral("the folder field shows the folder, and \"Exportieren\" is offered"), [&] {
        QWidget *d = cdDialog();
        auto *edit = d ? qobject_cast<QLineEdit *>(visibleChild(d, "QLineEdit", QStringLiteral("folderEdit"))) : nullptr;
        QWidget *b = d ? visibleButton(d, QStringLiteral("Exportieren")) : nullptr;
        if (b)
            at = centreOf(b);
        return edit && edit->text() == folder && b;
    });
    screenshot();
    click(at);
    QMap<QString, qint64> last;
    int same = 0;
    waitUntil(QStringLiteral("\"Exportieren\" writes %1 files into %2 and ends").arg(rows.size()).arg(folder), [&] {
        QMap<QString, qint64> now;
        for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.wav")}, QDir::Files))
            now.insert(f.fileName(), f.size());
        QWidget *d = cdDialog();
        const bool done = d && visibleButton(d, QStringLiteral("Exportieren")) && now.size() == rows.size();
        same = done && now == last ? same + 1 : 0;
        last = now;
        return same >= 4;
    }, 60000);
    QFile list(qEnvironmentVariable("PRODUCTION_FILES") + QStringLiteral("/cd-tracks.txt"));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate) || list.write((rows.join('\n') + '\n').toUtf8()) < 0)
        fail(QStringLiteral("cannot note the CD tracks for the checks"));
    screenshot();
    key(QStringLiteral("Escape"));
    waitUntil(QStringLiteral("Esc closes the CD dialog"), [] { return !visibleWindow(QStringLiteral("Audio CD erstellen")); });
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
    cutSecondAndCrossfade();
    fadeOutMusic();
    duckMusic();
    normaliseSpeech();
    exportProject(files + QStringLiteral("/Beitrag 1.wav"));
    cdExport(files + QStringLiteral("/CD"));
    save({QStringLiteral("<Title>Musik (1)</Title>")});
    keepForChecks(QStringLiteral("arranger-saved.xml"));
}

// The second start: the project made before is opened from the new-project dialog (its
// name names an existing project, so "Öffnen" is offered) and plays as before.
void reopen()
{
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
    // The export, checked against the saved arrangement before this start, is what the
    // production sounds like.
    playAndListen(QStringLiteral("das geöffnete Projekt klingt wie gespeichert"),
                  readWav(files + QStringLiteral("/Beitrag 1.wav")), files + QStringLiteral("/gehört-2.wav"));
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
