#pragma once
// The project folder chooser: the toolkit's own directory dialog with a status line under
// the view that says whether the folder under the cursor holds a project, and an accept
// button whose text says what accepting does. Mode 0 takes any folder; mode 1 marks
// project folders ("project.xml" or "project.xml.log" in it); mode 2 marks folders of the
// older editor's arrangements (exactly one "*.arr" in it) and takes only those. A double
// click confirms in mode 0 always, in modes 1 and 2 only on a marked folder.

#include <QFileDialog>

class QLabel;

class ProjectFolderDialog : public QFileDialog {
    Q_OBJECT

public:
    // Empty caption, open text or create text mean "Verzeichnis wählen", "Öffnen", "Anlegen".
    ProjectFolderDialog(QWidget *parent, const QString &start, const QString &caption, int mode,
                        const QString &openText = {}, const QString &createText = {});

    // Whether the folder counts in that mode (always in mode 0 for an existing folder).
    static bool folderCounts(const QString &path, int mode);

    QLabel *statusLabel() const { return _status; }
    QString acceptText() const { return _acceptText; }
    bool acceptEnabled() const;
    // What the status line and the accept button show for the folder (also when the view
    // moves the cursor there).
    void showFolder(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int _mode;
    QString _caption;
    QString _openText;
    QString _createText;
    QString _acceptText;
    QString _current;
    QLabel *_status;
};

// Runs the chooser: the chosen folder with "/" separators, a null string when cancelled.
QString chooseProjectFolder(const QString &start, QWidget *parent, const QString &caption, int mode,
                            const QString &openText = {}, const QString &createText = {});
