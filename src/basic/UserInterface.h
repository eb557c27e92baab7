#pragma once
// The one seam through which the program asks the user anything: modal questions and
// message boxes, pop-up menus, file and folder choosers, short text input. The GUI answers
// with Qt dialogs (basic/gui/QtUserDialogs); tests and headless tools install scripted
// answers (basic/gui/ScriptedUserDialogs), so nothing ever waits on a modal loop that nobody
// can close. The seam itself needs no window system.
// Texts are passed through as given: the callers hand in the German texts.

#include "basic/ArgbColor.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

class QDialog;

enum class MessageKind { Information, Question, Warning, Critical };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    QStringList buttons;      // left to right; empty means one "OK" button
    int defaultButton = 0;    // index into buttons
    int escapeButton = -1;    // the answer when the box is closed or Escape pressed
    QString applyAllText;     // non-empty: an "apply to all" check box with this label
    bool applyAllChecked = false; // the check box's state when the box opens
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
    // The name of the entry's picture in the image factory ("snowman.png"); empty: none.
    QString icon;
};

// The new-project dialog: what it shows and what the user chose.
struct NewProjectRequest {
    QString dir;
    int tracks = 4;
    int sampleRate = 48000;
    bool useReference = false;
    bool referenceAvailable = false; // the reference choice is offered only then
    bool openExisting = false;       // answer: open dir as an existing project
    bool atStart = false;            // the cancel button ends the program
    // What the dialog offers besides: recent project folders for the name, the reference
    // project's path, the rates of 44100, 48000, 88200 and 96000 the device serves, and
    // whether the dialog is shown for new projects (the answer's "do not open again" box).
    QStringList recentProjects;
    QString referencePath;
    QList<int> supportedRates{44100, 48000, 88200, 96000};
    bool showDialog = true;
};

// A save dialog with filters and an optional check box below the file list.
struct SaveFileRequest {
    QString caption;
    QString dir;
    QString fileName;
    QStringList filters;
    int selectedFilter = -1;
    QString checkText;
    bool checkEnabled = false; // false: the box is shown disabled
    bool checked = false;
    // The take options below the file list. The channel choice is offered when channels
    // holds entries (channel: the one preselected); the effects box when effectsText is not
    // empty; the duration box with its field when timeText is not empty (the field starts
    // with it, enabled only while the box is ticked).
    QString channelLabel;
    QStringList channels;
    int channel = 0;
    QString effectsText;
    bool includeEffects = false;
    QString timeCheckText;
    QString timeText;
    bool timeChecked = false;
};

struct SaveFileAnswer {
    QString path;       // empty when cancelled
    int filter = -1;    // index of the filter in force
    bool checked = false;
    // The take options as left by the user, also on cancel (unchanged when not offered).
    int channel = 0;
    bool includeEffects = false;
    bool timeChecked = false;
    QString timeText;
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
    virtual QString existingDirectory(const QString &caption, const QString &dir) = 0;

    // A line of text; *ok is false when cancelled.
    virtual QString textInput(const QString &title, const QString &label, const QString &text, bool *ok) = 0;

    // One item of a list chosen in a dialog with a combo box (title as caption, current
    // preselected): its index, -1 when cancelled. Dialogs that offer none answer as cancelled.
    virtual int chooseItem(const QString &title, const QStringList &items, int current);

    // A colour from the colour dialog, with its alpha channel when alpha is set; no colour
    // when cancelled. Dialogs that offer none answer as cancelled.
    virtual ArgbColor chooseColor(ArgbColor initial, const QString &title, bool alpha);

    // The new-project dialog; false when cancelled. Without an own form: cancelled.
    virtual bool newProject(NewProjectRequest &request);
    // The save chooser with its filters and check box. The answer names the filter in force;
    // a dialog that cannot tell keeps the selected one (-1 when none was: the caller may
    // go by the chosen name, filterEntryForPath). Without an own form: the plain save
    // chooser, the box keeping its state.
    virtual SaveFileAnswer saveFile(const SaveFileRequest &request);
    // A form of a higher layer (a template name, the template manager) run modally: its
    // QDialog result. The caller has filled it; the answer is read from its widgets.
    // Dialogs that show none answer Rejected (0).
    virtual int execDialog(QDialog &dialog);

    // Shorthands over message().
    int question(const QString &title, const QString &text, const QStringList &buttons, int defaultButton = 0,
                 int escapeButton = -1);
    void information(const QString &title, const QString &text);
    void warning(const QString &title, const QString &text);
    void critical(const QString &title, const QString &text);
};

// The installed dialogs. Without any installed: the window layer's (the Qt ones, or, where
// no dialog could be shown: no QApplication, the offscreen platform, ones that answer every
// call as cancelled and warn on the console, so an unscripted question never hangs a test);
// in a program without the window layer, ones that answer as cancelled and warn likewise.
IUserDialogs &userDialogs();
// The window layer's dialogs (basic/gui installs them in every program that links it).
void setWindowDialogs(IUserDialogs &(*dialogs)());
// The entry of a ";;"-separated name filter whose "*.ext" patterns match path's name, else
// the first entry; empty for an empty filter.
QString filterEntryForPath(const QString &filter, const QString &path);
// Installs dialogs (not owned; null restores the default) and returns the previous ones.
IUserDialogs *setUserDialogs(IUserDialogs *dialogs);

// The form behind the Qt dialogs' newProject, installed by the layer that has one; without
// one the Qt dialogs answer it as cancelled.
using NewProjectForm = std::function<bool(QWidget *parent, NewProjectRequest &request)>;
void setNewProjectForm(NewProjectForm form);
const NewProjectForm &newProjectForm();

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
