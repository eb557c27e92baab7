// rmtool settings-dialog SETTINGS OUT [--devices FILE] [--midi-devices FILE] [--page N]
//   [--set OBJECT=VALUE]... [--click OBJECT]... [--answer BUTTON]... [--dump] [--shot PNG]
//   [--ok|--apply|--cancel]
// Runs the real settings dialog offscreen on the settings file SETTINGS (the defaults when
// it is missing), fills it as the main window does, changes its controls by object name in
// the order given and stores as OK or Apply would (without restarting devices) into OUT;
// --cancel writes the settings unchanged. --devices: one sound card a line,
// "NAME<TAB>IN<TAB>OUT<TAB>RATES" (rates comma-separated); --midi-devices: "in|out<TAB>NAME".
// Questions take the --answer buttons in order (else they are closed).

#include "Subcommand.h"

#include "control/settings/MTSettings.h"
#include "app/shell/start/AppEntry.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "basic/AudioDevices.h"
#include "ListedCards.h"
#include "basic/UserInterface.h"
#include "dialogs/settings/SettingsDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cstdio>
#include <deque>
#include <vector>

namespace {

// Turns the command line into one ordered list of set and click actions plus a few options, then
// drives a dialog that is built, filled, changed, reported on and perhaps stored inside a single
// scope. Questions raised on the way go to scripted answers instead of a user and are collected
// for printing near the end. Card and MIDI lists from text files stand in for the machine's
// devices, both in the dialog's host and in the installed device info. Bad arguments and unknown
// controls leave by throwing rmtool::Failure; a failed validation returns 3 and stores nothing.
const char *kUsage = "settings-dialog SETTINGS OUT [--devices FILE] [--midi-devices FILE] [--page N] [--set OBJECT=VALUE]... "
                     "[--click OBJECT]... [--answer BUTTON]... [--dump] [--shot PNG] [--ok|--apply|--cancel]";

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

// Works on its own copy, since replace() changes the string in place. Keeps each reported item on
// one output line even when a title or value has several.
QString joinedLines(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

using rmtool::ListedCard;
using rmtool::ListedCards;

class ToolHost : public ISettingsDialogHost {
public:
    explicit ToolHost(const ListedCards *cards) : _cards(cards) {}
    // With no card list every format passes. Otherwise the output card must list the sample rate,
    // and so must the input card unless input is disabled. With a card listing 44100 and 48000, a
    // config at 48000 gives 0 and one at 96000 gives -971. The index is used only after ok() has
    // accepted it.
    int isFormatSupported(const AudioDeviceConfig &config) override
    {
        if (!_cards)
            return 0;
        const auto serves = [&](int device) { return _cards->ok(device) && _cards->cards[size_t(device)].rates.contains(config.sampleRate); };
        const bool in = config.disableInput || serves(config.inputDevice);
        return in && serves(config.outputDevice) ? 0 : -971;
    }
    QStringList midiInputNames() const override { return midiIn; }
    QStringList midiOutputNames() const override { return midiOut; }
    int midiDeviceCount() const override { return int(midiIn.size() + midiOut.size()); }
    // The leading :: is needed: without it the call would find this member and recurse without
    // end.
    QString colorName(int index) const override { return ::colorName(index); }
    ColorScheme defaultColors() const override { return toColorScheme(defaultColorSettings()); }
    QStringList midiIn, midiOut;

private:
    // Not owned; null when --devices was not given. The list must outlive the host.
    const ListedCards *_cards;
};

// Answers questions with the buttons named in order, records every box.
struct ToolDialogs : IUserDialogs {
    // Used up from the front, one entry per message box.
    std::deque<QString> answers;
    QStringList messages;
    MessageAnswer message(const MessageRequest &request) override
    {
        messages.append(QStringLiteral("message: %1 | %2").arg(joinedLines(request.title), joinedLines(request.text)));
        MessageAnswer a;
        // Starts from the escape button, which stays the answer when the queue is empty or the box
        // has no button of that text. The entry is taken from the queue even when it does not
        // match: for --answer Ja and a box offering only OK, the box is closed and Ja is gone for
        // the next one.
        a.button = request.escapeButton;
        if (!answers.empty()) {
            const int chosen = request.buttons.indexOf(answers.front());
            answers.pop_front();
            if (chosen >= 0)
                a.button = chosen;
        }
        return a;
    }
    int chooseMenu(const std::vector<MenuItem> &) override { return -1; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QString textInput(const QString &, const QString &, const QString &, bool *ok) override
    {
        // Reports a cancelled input, so that the caller can tell it from an empty text that was
        // confirmed.
        if (ok)
            *ok = false;
        return {};
    }
};

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw rmtool::Failure{QStringLiteral("cannot read %1").arg(path)};
    QStringList lines;
    // Blank lines are dropped but the others are kept untrimmed, so empty fields at the end of a
    // tab-separated line survive.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

// The control's kind and value as the dump shows them; empty kind: not a control.
std::pair<QString, QString> describe(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return {QStringLiteral("edit"), e->text()};
    if (auto *c = qobject_cast<QComboBox *>(w))
        return {QStringLiteral("combo"), c->currentText()};
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return {QStringLiteral("spin"), QString::number(s->value())};
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        // Check boxes, radio buttons and push buttons all arrive here; only the checkable ones
        // have a state to show, the others show their caption.
        if (b->isCheckable())
            return {QStringLiteral("check"), b->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
        return {QStringLiteral("button"), b->text()};
    }
    return {};
}

void setControl(SettingsDialog &dialog, const QString &name, const QString &value)
{
    auto *w = dialog.findChild<QWidget *>(name);
    if (!w)
        throw rmtool::Failure{QStringLiteral("--set: no control %1").arg(name)};
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(value);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // findText() matches the whole item text with its case by default, so a partial or
        // differently written name is refused.
        const int item = c->findText(value);
        if (item < 0)
            throw rmtool::Failure{QStringLiteral("--set: %1 has no item %2").arg(name, value)};
        c->setCurrentIndex(item);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user;
        // handlers tied to it would not run without this.
        emit c->activated(item);
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        // QSpinBox limits the number to its own range without an error: 500 in a box ending at 100
        // becomes 100. Use --dump to see what was taken.
        s->setValue(rmtool::wholeArg(value, name));
    } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
        // Any value but "1" unchecks. This emits toggled() but not clicked(); a handler on
        // clicked() needs --click instead.
        b->setChecked(value == QLatin1String("1"));
    } else {
        throw rmtool::Failure{QStringLiteral("--set: %1 cannot be set").arg(name)};
    }
}

int settingsDialog(const QStringList &argsIn)
{
    QStringList positional;
    QString devicesFile, midiFile, shot, finish;
    int page = -1;
    bool dump = false;
    std::vector<std::pair<QString, QString>> actions; // ("set", "OBJ=VAL") / ("click", "OBJ")
    ToolDialogs dialogs;
    for (int i = 0; i < argsIn.size(); ++i) {
        const QString &a = argsIn[i];
        // Takes the next argument and moves the loop's index past it, whatever it looks like, so a
        // value may itself begin with "--". The reference a still names the option afterwards.
        const auto value = [&]() -> QString {
            if (i + 1 >= argsIn.size())
                throw rmtool::Failure{QStringLiteral("usage: rmtool %1").arg(QLatin1String(kUsage))};
            return argsIn[++i];
        };
        if (a == QLatin1String("--devices"))
            devicesFile = value();
        else if (a == QLatin1String("--midi-devices"))
            midiFile = value();
        else if (a == QLatin1String("--page"))
            page = rmtool::wholeArg(value(), a);
        else if (a == QLatin1String("--set") || a == QLatin1String("--click"))
            actions.emplace_back(a.mid(2), value());
        else if (a == QLatin1String("--answer"))
            dialogs.answers.push_back(value());
        else if (a == QLatin1String("--dump"))
            dump = true;
        else if (a == QLatin1String("--shot"))
            shot = value();
        else if (a == QLatin1String("--ok") || a == QLatin1String("--apply") || a == QLatin1String("--cancel"))
            finish = a.mid(2);
        else if (a.startsWith(QLatin1String("--")))
            throw rmtool::Failure{QStringLiteral("unknown option %1").arg(a)};
        else
            positional << a;
    }
    rmtool::expectArgs(positional, 2, QLatin1String(kUsage));
    // Installed before the settings are loaded and the dialog is built, so that questions from
    // either reach the script.
    ScopedUserDialogs scripted(&dialogs);
    registerLanguages(); // as the editor does at its start, or the language box stays empty

    MTSettings settings;
    // A load error is only reported; the run goes on with what the settings object then holds.
    if (QFileInfo::exists(positional[0]))
        if (const int rc = settings.load(positional[0]); rc != 0)
            printLine(QStringLiteral("load: %1").arg(rc));

    ListedCards cards;
    if (!devicesFile.isEmpty())
        for (const QString &line : readLines(devicesFile)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            // RATES may be left out: f.value(3) is then empty and the card gets no rates, so the
            // host's check finds none that fits.
            if (f.size() < 3)
                throw rmtool::Failure{QStringLiteral("--devices: NAME<TAB>IN<TAB>OUT<TAB>RATES, not %1").arg(line)};
            ListedCard card{f[0], rmtool::wholeArg(f[1], QStringLiteral("IN")), rmtool::wholeArg(f[2], QStringLiteral("OUT")), {}};
            for (const QString &r : f.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
                card.rates << rmtool::wholeArg(r.trimmed(), QStringLiteral("RATES"));
            cards.cards.push_back(card);
        }
    if (!devicesFile.isEmpty())
        setAudioDeviceInfo(&cards);
    // Decided by the option and not by the number of cards: an empty list file still switches the
    // format check on.
    ToolHost host(devicesFile.isEmpty() ? nullptr : &cards);
    if (!midiFile.isEmpty())
        for (const QString &line : readLines(midiFile)) {
            const QString kind = line.section(QLatin1Char('\t'), 0, 0);
            // Takes all after the first tab, so a name may contain tabs. Every kind other than
            // exactly "in" counts as an output.
            const QString name = line.section(QLatin1Char('\t'), 1);
            (kind == QLatin1String("in") ? host.midiIn : host.midiOut) << name;
        }

    int result = 0;
    {
        SettingsDialog dialog(nullptr, "settings", false, Qt::WindowFlags(), &host);
        // No window may wait for a user here: the picture chooser asks the scripted dialogs.
        dialog.choosePictureFiles = [](QWidget *) {
            return userDialogs().openFileNames(QStringLiteral("Hintergrundmuster auswählen"), QString(), QString());
        };
        MTSettingsValues values(settings);
        // Filling comes before the actions, or it would overwrite what they set.
        dialog.readSettings(values);
        dialog.readAudioSettings(values);
        if (page >= 0)
            dialog.tabWidget->setCurrentIndex(page);
        for (const auto &[kind, arg] : actions) {
            if (kind == QLatin1String("set")) {
                const int eq = arg.indexOf(QLatin1Char('='));
                // Refuses a missing "=" (-1) and an empty object name (0). The first "=" splits,
                // so "edit=a=b" sets edit to "a=b", and "edit=" clears it.
                if (eq <= 0)
                    throw rmtool::Failure{QStringLiteral("--set OBJECT=VALUE, not %1").arg(arg)};
                setControl(dialog, arg.left(eq), arg.mid(eq + 1));
            } else {
                auto *b = dialog.findChild<QAbstractButton *>(arg);
                if (!b)
                    throw rmtool::Failure{QStringLiteral("--click: no button %1").arg(arg)};
                // Acts like a user's click: a disabled button ignores it and a checkable one
                // toggles. A question it raises takes the next --answer.
                b->click();
            }
        }
        for (int i = 0; i < dialog.tabWidget->count(); ++i)
            printLine(QStringLiteral("page: %1 %2").arg(i).arg(dialog.tabWidget->tabText(i)));
        if (dump)
            for (int i = 0; i < dialog.tabWidget->count(); ++i)
                for (QWidget *w : dialog.tabWidget->widget(i)->findChildren<QWidget *>()) {
                    // The search goes through all depths of a page, so it also meets Qt's inner
                    // widgets, such as the line edit within a spin box; the test on unnamed and
                    // "qt_" names keeps them out.
                    const auto [kind, value] = describe(w);
                    if (!kind.isEmpty() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                        printLine(QStringLiteral("control: %1 %2 %3 %4 %5")
                                .arg(i)
                                .arg(w->objectName(), kind, w->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"), joinedLines(value)));
                }
        dialog.checkProjectPaths();
        for (QLineEdit *e : dialog.findChildren<QLineEdit *>())
            if (e->palette().color(QPalette::Base) == QColor(Qt::red))
                printLine(QStringLiteral("red: %1").arg(e->objectName()));
        printLine(QStringLiteral("ok-enabled: %1").arg(dialog.buttonOk->isEnabled() ? 1 : 0));
        if (!shot.isEmpty()) {
            // The picture is taken after the actions and path check but before validation, so it
            // does not show what validate() may change.
            dialog.show();
            if (!dialog.grab().save(shot))
                throw rmtool::Failure{QStringLiteral("cannot write %1").arg(shot), 2};
        }
        // Cancel stores without either write call below. With no finishing option at all, store
        // stays false and OUT is not touched.
        bool store = finish == QLatin1String("cancel");
        bool audioChanged = false;
        if (finish == QLatin1String("ok") || finish == QLatin1String("apply")) {
            const bool ok = dialog.validate();
            printLine(QStringLiteral("validate: %1").arg(ok ? QStringLiteral("ok") : QStringLiteral("failed")));
            if (ok) {
                dialog.writeSettings(values);
                settings.validate(false);
                audioChanged = dialog.writeAudioSettings(values);
                store = true;
            } else {
                result = 3;
            }
        }
        // Printed only now so that questions asked during validation and writing are listed too.
        for (const QString &m : dialogs.messages)
            printLine(m);
        if (!finish.isEmpty())
            printLine(QStringLiteral("audio-changed: %1").arg(audioChanged ? QStringLiteral("yes") : QStringLiteral("no")));
        if (store)
            printLine(QStringLiteral("save: %1").arg(settings.save(positional[1])));
    }
    // The device info points to a local list. It is withdrawn after the inner scope has ended, so
    // the dialog has the listed cards until it is destroyed.
    if (!devicesFile.isEmpty())
        setAudioDeviceInfo(nullptr);
    return result;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND(QStringLiteral("settings-dialog"), QLatin1String(kUsage), settingsDialog);
