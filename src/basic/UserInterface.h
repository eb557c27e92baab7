#pragma once
// The one seam through which the program asks the user anything: modal questions and
// message boxes, pop-up menus, file and folder choosers, short text input. The GUI answers
// with Qt dialogs (QtUserDialogs); tests and headless tools install scripted answers
// (ScriptedUserDialogs), so nothing ever waits on a modal loop that nobody can close.
// Texts are passed through as given: the callers hand in the German texts.

#include <QString>
#include <QStringList>
#include <vector>

enum class MessageKind { Information, Question, Warning, Critical };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    QStringList buttons;      // left to right; empty means one "OK" button
    int defaultButton = 0;    // index into buttons
    int escapeButton = -1;    // the answer when the box is closed or Escape pressed
    QString applyAllText;     // non-empty: an "apply to all" check box with this label
};

struct MessageAnswer {
    int button = -1;       // index of the chosen button, or escapeButton
    bool applyAll = false; // the check box, when there is one
};

struct MenuItem {
    QString text;
    int id = -1;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    bool separator = false;   // a separator line; the other fields are ignored
    std::vector<MenuItem> children; // non-empty: a sub-menu
};

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;

    virtual MessageAnswer message(const MessageRequest &request) = 0;

    // The id of the chosen item, -1 when the menu was dismissed.
    virtual int chooseMenu(const std::vector<MenuItem> &items) = 0;

    // Paths chosen, empty when cancelled. filter is a Qt name filter ("Audio (*.wav *.mp3)").
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    // As saveFileName; *selectedFilter (may be null) receives the entry of filter the user
    // chose (one ";;"-separated part, as given), empty when cancelled. Dialogs that cannot
    // tell take the entry whose patterns match the chosen name, else the first.
    virtual QString saveFileNameAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                          QString *selectedFilter);
    virtual QString existingDirectory(const QString &caption, const QString &dir) = 0;

    // A line of text; *ok is false when cancelled.
    virtual QString textInput(const QString &title, const QString &label, const QString &text, bool *ok) = 0;

    // Shorthands over message().
    int question(const QString &title, const QString &text, const QStringList &buttons, int defaultButton = 0,
                 int escapeButton = -1);
    void information(const QString &title, const QString &text);
    void warning(const QString &title, const QString &text);
    void critical(const QString &title, const QString &text);
};

// The installed dialogs. Without any installed: the Qt ones, or, where no dialog could be
// shown (no QApplication, the offscreen platform), ones that answer every call as
// cancelled and warn on the console, so an unscripted question never hangs a test.
IUserDialogs &userDialogs();
// The entry of a ";;"-separated name filter whose "*.ext" patterns match path's name, else
// the first entry; empty for an empty filter.
QString filterEntryForPath(const QString &filter, const QString &path);
// Installs dialogs (not owned; null restores the default) and returns the previous ones.
IUserDialogs *setUserDialogs(IUserDialogs *dialogs);

// Installs dialogs for one scope and puts the previous ones back at its end.
class ScopedUserDialogs {
public:
    explicit ScopedUserDialogs(IUserDialogs *dialogs) : _previous(setUserDialogs(dialogs)) {}
    ~ScopedUserDialogs() { setUserDialogs(_previous); }
    ScopedUserDialogs(const ScopedUserDialogs &) = delete;
    ScopedUserDialogs &operator=(const ScopedUserDialogs &) = delete;

private:
    IUserDialogs *_previous;
};
