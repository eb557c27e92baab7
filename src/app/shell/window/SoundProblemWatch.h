#pragma once
// Watching the sound card: on every UI tick the engine front's status word is read; while
// the stream stands still (0x100) or an ASIO driver asked for a restart (0x200) the
// sample-rate label is marked, and 3000 ms into the trouble the user's "soundProblemMode"
// decides: 0 nothing, 1 ask, 2 reinitialise the audio configuration at once. Clicking the
// label runs the same reaction at once.
//
// The status, the reactions and the single-shot check are injected, so the main controller
// gives the real engine, label and timer, and tests and rmtool a fake status, spies and a
// virtual clock. The question goes through IUserDialogs.

#include <QObject>

#include <functional>

class QLabel;
class QTimer;

// What the watch does to the program.
class ISoundProblemReactions {
public:
    virtual ~ISoundProblemReactions() = default;
    // The sample-rate label: red background while trouble lasts, else the normal palette.
    virtual void markSoundProblem(bool trouble) = 0;
    // Gives the engine front the settings' audio device record again (restarts the stream).
    virtual void reinitialiseAudio() = 0;
    // Ends the event loop with 0, without the close question; the journals stay for the
    // next start.
    virtual void quitKeepingJournals() = 0;
};

// The reactions in the main window: its sample-rate label shows the trouble, the audio
// settings are applied anew, the event loop ends.
class LabelSoundReactions : public ISoundProblemReactions {
public:
    LabelSoundReactions(QLabel *label, std::function<int()> applyAudioSettings);
    void markSoundProblem(bool trouble) override;
    void reinitialiseAudio() override;
    void quitKeepingJournals() override;

private:
    QLabel *_label;
    std::function<int()> _applyAudioSettings;
};

// The single shot of the pending check. The watch asks for one at a time; when it is due
// the owner of the clock calls SoundProblemWatch::soundProblems.
class ISoundCheckClock {
public:
    virtual ~ISoundCheckClock() = default;
    virtual void startCheck(int milliseconds) = 0;
    virtual void cancelCheck() = 0;
};

class SoundProblemWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int STALLED = 0x100;
    static constexpr int RESTART_REQUESTED = 0x200;
    static constexpr int kCheckDelayMs = 3000;

    enum Answer { Reinitialise = 0, DoNothing = 1, QuitApplication = 2 };

    // status gives the engine front's status word; mode the setting "soundProblemMode".
    // Without a clock the check is a QTimer owned by the watch.
    SoundProblemWatch(std::function<int()> status, std::function<int()> mode, ISoundProblemReactions &reactions,
                      ISoundCheckClock *clock = nullptr, QObject *parent = nullptr);
    ~SoundProblemWatch() override;

    // The watch step of one UI tick.
    void tick();

    bool checkPending() const { return _checkPending; }
    bool ignored() const { return _ignored; }
    bool troubleShown() const { return _troubleShown; }

    static QString questionTitle();
    static QString questionText();

public slots:
    // The reaction: when the pending check fires and when the label is clicked.
    void soundProblems();

private:
    void cancelCheck();

    std::function<int()> _status;
    std::function<int()> _mode;
    ISoundProblemReactions &_reactions;
    ISoundCheckClock *_clock;
    QTimer *_timer = nullptr;
    bool _checkPending = false;
    bool _ignored = false;
    bool _troubleShown = false;
    bool _reacting = false;
};
