/*
 * Watches the sound card's status, has trouble marked and, after a delay, tries to repair it. tick
 * reads the status and schedules at most one check; soundProblems, run when the check is due,
 * reads status and mode afresh and asks the user, restarts the audio or does nothing. The
 * reactions object carries out the marking, the restart and the end of the program. Flags remember
 * a pending check, a running reaction and the user's wish to be left alone until the status is
 * clean.
 */
#include "app/shell/window/SoundProblemWatch.h"

#include "basic/UserInterface.h"
#include "basic/log.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPalette>
#include <QTimer>

SoundProblemWatch::SoundProblemWatch(std::function<int()> status, std::function<int()> mode,
                                     ISoundProblemReactions &reactions, ISoundCheckClock *clock, QObject *parent)
    : QObject(parent), _status(std::move(status)), _mode(std::move(mode)), _reactions(reactions), _clock(clock)
{
    // A clock given by the caller replaces the timer. Nothing is connected for it here, so its
    // owner has to see to it that soundProblems is called.
    if (!_clock) {
        _timer = new QTimer(this);
        _timer->setSingleShot(true);
        connect(_timer, &QTimer::timeout, this, &SoundProblemWatch::soundProblems);
    }
}

SoundProblemWatch::~SoundProblemWatch()
{
    // A clock from outside could otherwise still hold a check for a destroyed object.
    cancelCheck();
}

QString SoundProblemWatch::questionTitle()
{
    return QCoreApplication::translate("MT", "Soundkartenprobleme");
}

QString SoundProblemWatch::questionText()
{
    return QCoreApplication::translate(
        "MT", "Die Soundkarte hat die Kommunikation eingestellt. Wie soll versucht werden, dieses Problem zu beheben?");
}

void SoundProblemWatch::tick()
{
    const int status = _status ? _status() : 0;
    if (status & (STALLED | RESTART_REQUESTED)) {
        _reactions.markSoundProblem(true);
        _troubleShown = true;
        // With mode 0 trouble is only marked. While a check is pending, later ticks do not restart
        // the delay, or frequent ticks would put it off forever.
        if (!_ignored && _mode && _mode() != 0 && !_checkPending) {
            _checkPending = true;
            if (_clock)
                _clock->startCheck(kCheckDelayMs);
            else
                _timer->start(kCheckDelayMs);
        }
    } else {
        // A pending check stays: it finds the clean status when it fires.
        _reactions.markSoundProblem(false);
        _troubleShown = false;
        // Only a clean status lifts the user's "Nichts tun"; the next trouble can then schedule a
        // check again.
        _ignored = false;
    }
}

void SoundProblemWatch::cancelCheck()
{
    if (!_checkPending)
        return;
    _checkPending = false;
    if (_clock)
        _clock->cancelCheck();
    else if (_timer)
        _timer->stop();
}

void SoundProblemWatch::soundProblems()
{
    // The question runs a modal loop in which the label can be clicked again: one
    // question at a time.
    if (_reacting)
        return;
    _reacting = true;
    const int status = _status ? _status() : 0;
    const int mode = _mode ? _mode() : 0;
    if (status & STALLED) {
        if (mode == 1) {
            MessageRequest request;
            request.kind = MessageKind::Question;
            request.title = questionTitle();
            request.text = questionText();
            request.buttons = {QCoreApplication::translate("MT", "Reinitialisieren"),
                               QCoreApplication::translate("MT", "Nichts tun"),
                               QCoreApplication::translate("MT", "Applikation beenden")};
            request.defaultButton = Reinitialise;
            request.escapeButton = DoNothing;
            const MessageAnswer answer = userDialogs().message(request);
            switch (answer.button) {
            case Reinitialise:
                _reactions.reinitialiseAudio();
                break;
            case QuitApplication:
                _reactions.quitKeepingJournals();
                break;
            default:
                // A box closed without an answer counts as "Nichts tun", like Escape.
                _ignored = true;
                break;
            }
        } else if (mode == 2) {
            _reactions.reinitialiseAudio();
        }
    } else if (status & RESTART_REQUESTED) {
        // A requested restart needs no question, so mode 1 acts like mode 2 here. With both bits
        // set the stalled branch above is taken instead.
        if (mode == 1 || mode == 2)
            _reactions.reinitialiseAudio();
    }
    // Clears the pending mark even when the timer has already fired; without this, tick would
    // never schedule another check. It also drops a check scheduled while the question was open.
    cancelCheck();
    _reacting = false;
}

LabelSoundReactions::LabelSoundReactions(QLabel *label, std::function<int()> applyAudioSettings)
    : _label(label), _applyAudioSettings(std::move(applyAudioSettings))
{
}

void LabelSoundReactions::markSoundProblem(bool trouble)
{
    if (trouble) {
        QPalette p = _label->palette();
        p.setColor(QPalette::Window, Qt::red);
        _label->setPalette(p);
        // A label does not paint the palette's Window colour by itself; the red shows only with
        // this switched on.
        _label->setAutoFillBackground(true);
    } else {
        _label->setAutoFillBackground(false);
        _label->setPalette(QPalette());
    }
}

void LabelSoundReactions::reinitialiseAudio()
{
    // A failure leaves the status bits set: the next tick schedules the next check.
    const int rc = _applyAudioSettings ? _applyAudioSettings() : 0;
    if (rc != 0)
        logMessage("MT(%d):MT::soundProblems(): applyAudioIOSettings() fails with rc=%d", __LINE__, rc);
}

void LabelSoundReactions::quitKeepingJournals()
{
    // No close question: the project stays unsaved and its journals stay for the next
    // start, which offers to recover them.
    logMessage("MT: sound card trouble: the user ends the program");
    // exit only tells the event loop to end and then returns, so soundProblems still clears its
    // flags.
    QCoreApplication::exit(0);
}
