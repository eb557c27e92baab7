// What a user reads, in the language the program chose for the locale: the main window with
// the box, every window and dialog its menus open, every context menu and every message on
// the way, walked offscreen with the compiled texts loaded as the program loads them. Under
// the C locale no text may still be the German source; under German none may be English.

#include "ControllerFixture.h"
#include "support/TestWatchdog.h"

#include "app/shell/window/MTApplication.h"
#include "app/shell/start/StartupArgs.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "box/MTBoxControl.h"
#include "control/IArrangerHost.h"
#include "gui/view/TimeViewBase.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QXmlStreamReader>

#include <map>
#include <set>

namespace {

// What a user reads, by where it stands; the same walk gives the same places in any language.
using Texts = std::map<QString, QString>;

QString plain(const QString &text)
{
    QString t = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    t.remove(QRegularExpression(QStringLiteral("&(?=[^&\\s])")));
    return t.simplified();
}

class TextWalk {
public:
    explicit TextWalk(Texts &out) : _out(out) {}

    void add(const QString &where, const QString &text)
    {
        const QString t = plain(text);
        if (!t.isEmpty())
            _out[where] = t;
    }

    void menu(QMenu *menu, const QString &where)
    {
        if (!menu || _menus.count(menu))
            return;
        _menus.insert(menu);
        // Menus that fill themselves when they open.
        emit menu->aboutToShow();
        add(where + "#title", menu->title());
        actions(menu->actions(), where);
    }

    void actions(const QList<QAction *> &list, const QString &where)
    {
        for (int i = 0; i < list.size(); ++i) {
            QAction *a = list[i];
            if (a->isSeparator())
                continue;
            const QString at = where + "/" + (a->objectName().isEmpty() ? QString::number(i) : a->objectName());
            add(at + "#text", a->text());
            add(at + "#iconText", a->iconText());
            add(at + "#tip", a->toolTip());
            add(at + "#status", a->statusTip());
            add(at + "#whatsThis", a->whatsThis());
            menu(a->menu(), at);
        }
    }

    void widget(QWidget *w, const QString &where)
    {
        if (w->isWindow() || !w->parentWidget())
            add(where + "#windowTitle", w->windowTitle());
        add(where + "#tip", w->toolTip());
        add(where + "#whatsThis", w->whatsThis());
        add(where + "#status", w->statusTip());
        if (auto *l = qobject_cast<QLabel *>(w))
            add(where + "#text", l->text());
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            add(where + "#text", b->text());
        if (auto *g = qobject_cast<QGroupBox *>(w))
            add(where + "#title", g->title());
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            add(where + "#text", e->text());
            add(where + "#placeholder", e->placeholderText());
        }
        if (auto *e = qobject_cast<QPlainTextEdit *>(w))
            add(where + "#text", e->toPlainText());
        if (auto *e = qobject_cast<QTextEdit *>(w))
            add(where + "#text", e->toPlainText());
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            add(where + "#special", s->specialValueText());
        if (auto *s = qobject_cast<QSpinBox *>(w)) {
            add(where + "#prefix", s->prefix());
            add(where + "#suffix", s->suffix());
        }
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                add(where + "#item" + QString::number(i), c->itemText(i));
        if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i) {
                add(where + "#tab" + QString::number(i), t->tabText(i));
                add(where + "#tabTip" + QString::number(i), t->tabToolTip(i));
            }
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
            const QAbstractItemModel *m = v->model();
            for (int c = 0; c < m->columnCount(); ++c)
                add(where + "#header" + QString::number(c), m->headerData(c, Qt::Horizontal).toString());
            items(m, QModelIndex(), where);
        }
        if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (QAction *a : bar->actions())
                menu(a->menu(), where + "/" + a->text().remove('&'));
        actions(w->actions(), where + "@");
        QMap<QString, int> seen;
        for (QObject *child : w->children()) {
            auto *cw = qobject_cast<QWidget *>(child);
            if (auto *m = qobject_cast<QMenu *>(child)) {
                menu(m, where + "/" + name(m, seen));
                continue;
            }
            if (cw && (!cw->isWindow() || cw->isVisible()))
                widget(cw, where + "/" + name(cw, seen));
        }
    }

private:
    static QString name(QObject *o, QMap<QString, int> &seen)
    {
        const QString base = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
        return base + ":" + QString::number(seen[base]++);
    }

    void items(const QAbstractItemModel *m, const QModelIndex &parent, const QString &where)
    {
        // A list of a thousand rows says nothing more than its first hundred.
        for (int r = 0; r < std::min(m->rowCount(parent), 100); ++r)
            for (int c = 0; c < m->columnCount(parent); ++c) {
                const QModelIndex i = m->index(r, c, parent);
                const QString at = where + "#" + QString::number(r) + "," + QString::number(c);
                add(at, i.data(Qt::DisplayRole).toString());
                add(at + "tip", i.data(Qt::ToolTipRole).toString());
                if (c == 0)
                    items(m, i, at);
            }
    }

    Texts &_out;
    std::set<QMenu *> _menus;
};

// The messages, menus and file choosers the user would have seen, in the order asked.
void addCalls(TextWalk &walk, const ScriptedUserDialogs &dialogs, const QString &prefix)
{
    const auto &calls = dialogs.calls();
    std::function<void(const std::vector<MenuItem> &, const QString &)> menu = [&](const std::vector<MenuItem> &items,
                                                                                    const QString &at) {
        for (size_t i = 0; i < items.size(); ++i) {
            walk.add(at + "/" + QString::number(i), items[i].text);
            menu(items[i].children, at + "/" + QString::number(i));
        }
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto &c = calls[i];
        const QString at = prefix + QString::number(i);
        walk.add(at + "#title", c.message.title);
        walk.add(at + "#text", c.message.text);
        walk.add(at + "#check", c.message.applyAllText);
        for (int b = 0; b < c.message.buttons.size(); ++b)
            walk.add(at + "#button" + QString::number(b), c.message.buttons[b]);
        walk.add(at + "#caption", c.caption);
        walk.add(at + "#filter", c.filter);
        walk.add(at + "#label", c.label);
        for (int k = 0; k < c.items.size(); ++k)
            walk.add(at + "#choice" + QString::number(k), c.items[k]);
        menu(c.menu, at + "#menu");
    }
}

// The texts of the translation sources: what the program's German reads and its English.
struct Catalogue {
    std::set<QString> german;
    std::set<QString> english;
    // Texts whose English is their German: names, and the German source's own English.
    std::set<QString> same;
};

Catalogue readCatalogue()
{
    Catalogue c;
    for (const char *name : {"language_en.ts", "vunolib_en.ts"}) {
        QFile f(rmtest::dataDir() + "/../../translations/" + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        QXmlStreamReader xml(&f);
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source"))
                source = plain(xml.readElementText());
            else if (xml.name() == QLatin1String("translation")) {
                const QString english = plain(xml.readElementText());
                c.german.insert(source);
                if (english != source)
                    c.english.insert(english);
                else
                    c.same.insert(source);
            }
        }
    }
    return c;
}

// Texts that read the same in both languages: those the translations keep, and what the
// walk's project, the machine or the libraries named.
bool sameInBoth(const QString &text, const QString &home, const Catalogue &catalogue)
{
    static const std::set<QString> names = {"reelMonarch", "English",  "Deutsch",    "Testkarte",     "Linear Wave",
                                            "PCM 16-bit",  "Sendung",  "%p_%d_%t",   "Cutter1",       "Cutter2",
                                            "PortAudio",   "PortMIDI", "sndfile",    "expat",         "libsoxr",
                                            "VSTHost",     "SoundTouch"};
    if (names.count(text) || catalogue.same.count(text) || text.size() <= 1)
        return true;
    // A file chooser's filter of audio formats: the formats' names and their extensions.
    static const QRegularExpression formatFilter(QStringLiteral("^(.+) \\( (\\*\\.\\w+ ?)+\\)$"));
    const QStringList filters = text.split(QStringLiteral(";;"));
    if (std::all_of(filters.begin(), filters.end(), [&](const QString &f) {
            const QRegularExpressionMatch m = formatFilter.match(f);
            return m.hasMatch() && names.count(m.captured(1));
        }))
        return true;
    for (const QString &data : {home, versionString().section(' ', 1), QStringLiteral("Beitrag"), QStringLiteral("Einsatz"),
                                QStringLiteral("libburn")})
        if (text.contains(data))
            return true;
    // Numbers, times, levels, rates, lengths and symbols.
    static const QRegularExpression figures(QStringLiteral(
        "^[-+0-9\\s:.,/%()\\[\\]#|*>»<]*(-?inf|dBfs|dB|kHz|Hz|ms|sec|s|min|h|kBit/s|kbit/s|x|GB|MB)?[\\s0-9]*$"));
    if (figures.match(text).hasMatch())
        return true;
    // File names, paths and their patterns.
    return (text.contains('/') || text.startsWith(QLatin1String("*."))) && !text.contains(' ');
}

class UiLanguage : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        setControllerSetFactory({});
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        workDir = home.file("Sendung") + "/";
    }
    void TearDown() override
    {
        // The clip gives its file back to the factory, which goes with the fixture.
        _clip = nullptr;
        if (mt)
            closeWindows();
        ControllerFixture::TearDown();
    }

    // The language the program takes for a system locale of this name, and its translators,
    // on a first start: a settings file would name the language it was written in.
    void startIn(const QString &localeName)
    {
        _clip = nullptr;
        mt.reset();
        dialogs.clear();
        const StartupArgs args = parseStartupArgs({}, localeCodeOf(localeName));
        setCurrentLanguageCode(args.localeCode);
        translators.setLanguage(args.localeCode);
        QDir(QFileInfo(settingsFilePath()).absolutePath()).removeRecursively();
        QDir(workDir).removeRecursively();
        settings([this](MTSettings &s) { s.newProjectDir = workDir; });
    }

    // A project with a clip in the arrangement, the pool and a cutter, and a marker.
    ref_ptr<ClipDoc> fill()
    {
        const QString wav = home.file("Beitrag.wav");
        {
            AudioFormat format = *fab.formatByName("Linear Wave");
            format.channels = 2;
            format.sampleRate = 48000;
            AudioFileHandle out(fab.create(wav, format), false, &fab);
            if (!out) {
                ADD_FAILURE() << "cannot write " << wav.toStdString();
                return nullptr;
            }
            std::vector<float> left(48000), right(48000);
            for (size_t i = 0; i < left.size(); ++i)
                left[i] = right[i] = float(i % 100) / 200.0f;
            float *channels[] = {left.data(), right.data()};
            EXPECT_EQ(out->write(0, 48000, channels, 0), 48000);
        }
        ref_ptr<ClipDoc> clip(new ClipDoc);
        EXPECT_EQ(clip->_insertRegion(0, wav, 0, 48000), 0);
        clip->setTitle(QStringLiteral("Beitrag"));
        EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->_addClip(clip, 0), 0);
        EXPECT_EQ(mt->Doc()->ClipBoard()->insertClip(0, clip), 0);
        EXPECT_EQ(mt->Doc()->Arranger()->TextMarkers()->_insertMarker(kMarkerAt, QStringLiteral("Einsatz")), 0);
        mt->arrangerHost()->editClip(clip);
        settle();
        return clip;
    }

    // Every window, dialog and context menu, each opened as a user opens it; modal ones are
    // read and closed by a watch that runs while they wait.
    Texts walk()
    {
        // A walk through every window is a step of its own for the watchdog.
        rmtest::testMadeProgress();
        Texts texts;
        TextWalk walk(texts);
        make();
        mt->resize(1400, 900);
        mt->show();
        settle();
        const ref_ptr<ClipDoc> clip = fill();
        _clip = clip;

        int modal = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activePopupWidget()) {
                walk.widget(w, "popup" + QString::number(modal++));
                w->close();
            } else if (QWidget *d = QApplication::activeModalWidget()) {
                walk.widget(d, "modal" + QString::number(modal++));
                if (auto *dialog = qobject_cast<QDialog *>(d))
                    dialog->reject();
                else
                    d->close();
            }
        });
        watch.start(20);

        walk.widget(mt.get(), "main");
        contextMenus(mt.get());
        chooseMenuEntries();
        closeWindows();

        // The windows behind the menus and buttons.
        mt->options(-1);
        mt->openRecordDialog();
        mt->openUndoRedoList();
        mt->IOConfigAction->trigger();
        mt->helpContentsAction->trigger();
        mt->helpAboutAction->trigger();
        mt->openMarkerDialog({}, mt->Doc()->Arranger()->TextMarkers(), 0);
        (void)mt->arrangerHost()->clipProperties(clip);
        if (MTArrangerControl *arranger = mt->MTCtrl()->arrangerControl()) {
            arranger->displayFocus(true);
            ClipDocList selected;
            selected.append(clip);
            arranger->tracks()->setSelectedClips(selected, true);
        }
        for (QAction *a : mt->MTCtrl()->hotKeyActions())
            if (a->objectName() == "CD erstellen" || a->objectName() == "Clip-Mixer öffnen")
                a->trigger();
        settle();
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != mt.get() && w->isVisible() && !qobject_cast<QMenu *>(w)) {
                walk.widget(w, "window:" + w->objectName());
                contextMenus(w);
                ++n;
            }
        EXPECT_GE(n, 8) << "windows opened";
        addCalls(walk, dialogs, "call");
        watch.stop();
        return texts;
    }

    // The context menu of every widget shown, asked for with the menu key and with a right
    // click in its middle; time views also where the clip and the marker lie.
    void contextMenus(QWidget *window)
    {
        std::vector<QPointer<QWidget>> all;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible())
                all.emplace_back(w);
        all.emplace_back(window);
        for (const QPointer<QWidget> &w : all) {
            if (!w || !w->isVisible())
                continue;
            const QPoint at = w->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
            QApplication::sendEvent(w, &event);
            settle();
            if (w)
                rightClick(w, at);
            if (auto *view = qobject_cast<TimeViewBase *>(w.data())) {
                const int x = view->xOfLocator(kMarkerAt);
                for (int y : {view->height() / 4, view->height() * 3 / 4})
                    if (w)
                        rightClick(w, QPoint(x, y));
            }
            if (auto *arranger = qobject_cast<ArrangerEdit *>(w.data()))
                rightClick(arranger, arranger->clipRectOf(_clip).center());
        }
    }

    void rightClick(QWidget *w, const QPoint &p)
    {
        QWidget *target = w->childAt(p) ? w->childAt(p) : w;
        const QPoint at = target->mapFrom(w, p);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::RightButton, Qt::NoButton, {});
        QApplication::sendEvent(target, &release);
        settle();
    }

    void closeWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != mt.get())
                w->close();
        settle();
    }

    // Every entry of the main window's menus but "Beenden", as a user picks it; the questions
    // and file choosers on the way are answered as cancelled.
    void chooseMenuEntries()
    {
        for (QAction *top : mt->menuBar()->actions())
            if (QMenu *menu = top->menu()) {
                emit menu->aboutToShow();
                for (QAction *a : menu->actions())
                    if (!a->isSeparator() && !a->menu() && a->isEnabled() && a != mt->fileExitAction) {
                        a->trigger();
                        settle();
                    }
            }
    }

    static constexpr LocatorPos kMarkerAt = 24000;
    LanguageTranslators translators;
    ref_ptr<ClipDoc> _clip;
};

TEST_F(UiLanguage, UnderTheCLocaleNothingIsLeftInGerman)
{
    // Given the program's own choice for a German system, then for the C locale
    startIn(QStringLiteral("de_DE"));
    const Texts german = walk();
    startIn(QLocale::c().name());
    ASSERT_EQ(translators.language(), "en");
    // When every window, dialog, context menu and message is read
    const Texts english = walk();

    // Then no text is the German one, and none has German letters
    ASSERT_GT(english.size(), 500u);
    const Catalogue catalogue = readCatalogue();
    static const QRegularExpression umlauts(QStringLiteral("[äöüÄÖÜß]"));
    QStringList left;
    for (const auto &[where, text] : english) {
        // The libraries' licences are quoted as their makers wrote them.
        if (sameInBoth(text, home.path(), catalogue) || where.contains("/textLicense"))
            continue;
        const auto de = german.find(where);
        if ((de != german.end() && de->second == text) || umlauts.match(text).hasMatch())
            left << where + " = " + text;
    }
    EXPECT_TRUE(left.isEmpty()) << left.size() << " German texts:\n" << left.join('\n').toStdString();
}

TEST_F(UiLanguage, UnderGermanNothingIsEnglish)
{
    // Given the program's choice for a German system
    startIn(QStringLiteral("de_DE"));
    ASSERT_EQ(translators.language(), "de");
    const Catalogue catalogue = readCatalogue();
    // When every window, dialog, context menu and message is read
    const Texts german = walk();

    // Then no text is one of the program's English texts or one of Qt's own untranslated
    ASSERT_GT(german.size(), 500u);
    static const char *const qtContexts[] = {"QPlatformTheme", "QDialogButtonBox", "QFileDialog", "QColorDialog",
                                             "QLineEdit",      "QShortcut",        "QMessageBox", "QWidgetTextControl",
                                             "QAbstractSpinBox", "QToolButton"};
    QStringList english;
    for (const auto &[where, text] : german) {
        bool qtEnglish = false;
        for (const char *context : qtContexts)
            qtEnglish = qtEnglish || QCoreApplication::translate(context, text.toUtf8().constData()) != text;
        // The German source's own English texts ("Undo", MIDI terms) stay as they are.
        if ((catalogue.english.count(text) || qtEnglish) && !catalogue.german.count(text))
            english << where + " = " + text;
    }
    EXPECT_TRUE(english.isEmpty()) << english.size() << " English texts:\n" << english.join('\n').toStdString();
}

} // namespace
