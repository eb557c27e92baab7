/*
 * Lets the user pick a folder in Qt's own file dialog and tells, for the folder under the cursor,
 * whether it counts as a project in the given mode. The constructor adds a status label to that
 * dialog and connects its navigation signals to showFolder, which refreshes the label and the
 * accept button. The same test, folderCounts, also decides whether a double click confirms at
 * once. chooseProjectFolder wraps the whole run and returns the path.
 */
#include "dialogs/project/ProjectFolderChooser.h"

#include "basic/UserInterface.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

ProjectFolderDialog::ProjectFolderDialog(QWidget *parent, const QString &start, const QString &caption, int mode,
                                         const QString &openText, const QString &createText)
    : QFileDialog(parent), _mode(mode)
{
    setObjectName(QStringLiteral("projectFolderDialog"));
    _caption = caption.isEmpty() ? tr("Verzeichnis wählen") : caption;
    _openText = openText.isEmpty() ? tr("Öffnen") : openText;
    _createText = createText.isEmpty() ? tr("Anlegen") : createText;
    setWindowTitle(_caption);
    // Must come before layout(), findChildren() and the button box lookup below: only Qt's widget
    // dialog has these parts, a native one offers nothing to extend.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (!start.isEmpty())
        setDirectory(start);
    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    // rowCount() is the first row after the existing ones, so the label lands below the whole
    // dialog and spans its full width.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(_status, grid->rowCount(), 0, 1, grid->columnCount());
    connect(this, &QFileDialog::currentChanged, this, &ProjectFolderDialog::showFolder);
    connect(this, &QFileDialog::directoryEntered, this, &ProjectFolderDialog::showFolder);
    // A double click in the views goes through the filter, so that modes 1 and 2 confirm
    // only on a marked folder.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        view->viewport()->installEventFilter(this);
    // The directory was set before the signals were connected, so the first state has to be shown
    // by hand.
    showFolder(start.isEmpty() ? directory().absolutePath() : start);
}

bool ProjectFolderDialog::folderCounts(const QString &path, int mode)
{
    const QDir dir(path);
    // The empty path needs its own test because QDir takes it for the current directory, which
    // exists.
    if (path.isEmpty() || !dir.exists())
        return false;
    switch (mode) {
    case 1:
        return dir.exists(QStringLiteral("project.xml")) || dir.exists(QStringLiteral("project.xml.log"));
    case 2:
        // Exactly one match is needed: a folder with "a.arr" and "b.arr" gives 2 and doesn't
        // count, nor does one with none.
        return dir.entryList({QStringLiteral("*.arr")}, QDir::Files).size() == 1;
    default:
        return true;
    }
}

void ProjectFolderDialog::showFolder(const QString &path)
{
    _current = path;
    const bool ok = folderCounts(path, _mode);
    if (_mode == 1 || _mode == 2) {
        const QString native = QDir::toNativeSeparators(path);
        _status->setText(ok ? tr("Projekt %1").arg(native) : tr("In %1 existiert kein Projekt").arg(native));
    }
    _acceptText = ok ? _openText : _createText;
    setLabelText(QFileDialog::Accept, _acceptText);
    if (auto *box = findChild<QDialogButtonBox *>()) {
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *b : buttons) {
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                b->setText(_acceptText);
                // Only mode 2 blocks accepting. In mode 1 a folder without a project stays
                // acceptable and the button merely switches to the create text.
                if (_mode == 2)
                    b->setEnabled(ok);
            }
        }
    }
}

bool ProjectFolderDialog::acceptEnabled() const
{
    if (auto *box = findChild<QDialogButtonBox *>()) {
        for (QAbstractButton *b : box->buttons()) {
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                return b->isEnabled();
        }
    }
    return false;
}

bool ProjectFolderDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && _mode != 0) {
        // The filter sits on the viewports, so the view is the parent of the watched object, and
        // the event position already is in the coordinates indexAt() expects.
        auto *viewport = qobject_cast<QWidget *>(watched);
        auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (view) {
            const QModelIndex index = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // A click beside the entries yields an empty path, which folderCounts rejects.
            const QString path = index.isValid() ? index.data(QFileSystemModel::FilePathRole).toString() : QString();
            if (folderCounts(path, _mode)) {
                // Selecting first makes accept() work on the clicked folder. Returning true then
                // keeps the view from handling the same click.
                selectFile(path);
                QFileDialog::accept();
                return true;
            }
            // Not a marked folder: the view enters it as usual.
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

QString chooseProjectFolder(const QString &start, QWidget *parent, const QString &caption, int mode,
                            const QString &openText, const QString &createText)
{
    ProjectFolderDialog dialog(parent, start, caption, mode, openText, createText);
    if (userDialogs().execDialog(dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return QString();
    return QDir::fromNativeSeparators(files.first());
}
