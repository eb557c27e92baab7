/*
 * Shows two template folders side by side and works directly on their files. The lists are only a
 * view: after a copy, a rename or a deletion the list concerned is read again from disk, so it
 * shows what is really there. Each item keeps its name on disk under Qt::UserRole, apart from the
 * editable text, and all file paths are built from that stored name. setTemplateExtension() has to
 * be called before use, since the constructor leaves the lists empty. Folder and name are joined
 * without a separator, so the folder paths have to end with one.
 */
#include "gui/templates/ManageTemplatesDialog.h"

#include "basic/fileutil.h"
#include "gui/templates/Templates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looks the text up at run time only; the QT_TRANSLATE_NOOP around each literal is what lets the
// translation tools find it, as they cannot see through the variable here.
QString trManage(const char *text) { return QCoreApplication::translate("ManageTemplatesDialog", text); }

// A template name that stays inside its folder.
bool plainTemplateName(const QString &name)
{
    // "Intro" passes; "a/b", "a\b", ".." and an empty name do not. The backslash is refused too
    // because it separates folders on Windows.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

ManageTemplatesDialog::ManageTemplatesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ManageTemplatesDialog"));
    setModal(true);
    auto *grid = new QGridLayout(this);
    auto *globalLabel = new QLabel(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "Global")), this);
    auto *projectLabel = new QLabel(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "Projekt")), this);
    _globalList = new QListWidget(this);
    _globalList->setObjectName(QStringLiteral("globalTemplateList"));
    _projectList = new QListWidget(this);
    _projectList->setObjectName(QStringLiteral("projectTemplateList"));
    // Renaming starts only from the buttons, so a double click stays the choice.
    _globalList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _projectList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name becomes the object name only; the visible texts come from languageChange().
    auto make = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    _copyGlobal2Project = make("copyGlobal2ProjectButton");
    _copyProject2Global = make("copyProject2GlobalButton");
    _renameGlobal = make("renameGlobalButton");
    _renameProject = make("renameProjectButton");
    _deleteGlobal = make("deleteGlobalButton");
    _deleteProject = make("deleteProjectButton");
    _buttonCancel = make("buttonCancel");
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(_copyGlobal2Project);
    middle->addWidget(_copyProject2Global);
    middle->addStretch(1);
    grid->addWidget(globalLabel, 0, 0);
    grid->addWidget(projectLabel, 0, 2);
    grid->addWidget(_globalList, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(_projectList, 1, 2);
    grid->addWidget(_renameGlobal, 2, 0);
    grid->addWidget(_renameProject, 2, 2);
    grid->addWidget(_deleteGlobal, 3, 0);
    grid->addWidget(_deleteProject, 3, 2);
    grid->addWidget(_buttonCancel, 4, 2);
    connect(_copyGlobal2Project, &QPushButton::clicked, this, &ManageTemplatesDialog::copyGlobal2Project);
    connect(_copyProject2Global, &QPushButton::clicked, this, &ManageTemplatesDialog::copyProject2Global);
    connect(_renameGlobal, &QPushButton::clicked, this, &ManageTemplatesDialog::renameGlobal);
    connect(_renameProject, &QPushButton::clicked, this, &ManageTemplatesDialog::renameProject);
    connect(_deleteGlobal, &QPushButton::clicked, this, &ManageTemplatesDialog::deleteGlobal);
    connect(_deleteProject, &QPushButton::clicked, this, &ManageTemplatesDialog::deleteProject);
    // Closing takes nothing back: each action has already changed the files. It only leaves
    // chosenPath() empty.
    connect(_buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_globalList, &QListWidget::itemDoubleClicked, this, &ManageTemplatesDialog::globalTemplateDoubleClicked);
    connect(_projectList, &QListWidget::itemDoubleClicked, this, &ManageTemplatesDialog::projectTemplateDoubleClicked);
    // itemChanged fires for every change to an item, also for the data and flags set by fill(),
    // not just for a finished edit. rename() therefore tests _filling and compares the names.
    connect(_globalList, &QListWidget::itemChanged, this, &ManageTemplatesDialog::globalItemRenamed);
    connect(_projectList, &QListWidget::itemChanged, this, &ManageTemplatesDialog::projectItemRenamed);
    languageChange();
}

void ManageTemplatesDialog::languageChange()
{
    setWindowTitle(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "Vorlagen verwalten")));
    _copyGlobal2Project->setText(QStringLiteral(">>"));
    _copyProject2Global->setText(QStringLiteral("<<"));
    _renameGlobal->setText(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "Umbenennen")));
    _renameProject->setText(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "Umbenennen")));
    _deleteGlobal->setText(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "Löschen")));
    _deleteProject->setText(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "Löschen")));
    _buttonCancel->setText(trManage(QT_TRANSLATE_NOOP("ManageTemplatesDialog", "&Schliessen")));
    // Has to follow setText(), which replaces a button's shortcut with the mnemonic of its new
    // text. This way Alt+S holds whichever letter a translation marks.
    _buttonCancel->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
}

void ManageTemplatesDialog::setTemplateExtension(const QString &extension)
{
    // Stored first, because fill() uses it both as the filter and to cut the names.
    _extension = extension;
    fill(_globalList, templates::settingsDir());
    fill(_projectList, templates::projectDir());
}

// Rebuilds one list from its folder; an empty folder path leaves the list empty. The old items are
// deleted, so no item pointer or selection survives a call.
void ManageTemplatesDialog::fill(QListWidget *list, const QString &dir)
{
    // Stays set until the last item is complete, or the item changes below would run into
    // rename().
    _filling = true;
    list->clear();
    if (!dir.isEmpty()) {
        const QStringList entries = QDir(dir).entryList({QLatin1String("*") + _extension}, QDir::Files,
                                                        QDir::Name | QDir::IgnoreCase);
        for (const QString &entry : entries) {
            // Cuts by length, not at a dot, so a name may hold dots itself: with ".fade",
            // "a.b.fade" becomes "a.b".
            const QString name = entry.left(entry.size() - _extension.size());
            auto *item = new QListWidgetItem(name, list);
            // The name on disk, which rename() still needs once the edit has overwritten the
            // item's text.
            item->setData(Qt::UserRole, name);
            // List items are not editable by default, and editItem() would then open no editor.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    _filling = false;
}

// The current item can be unselected, and then it does not count: copying or deleting should hit
// only what is highlighted. The empty result means "nothing chosen", and the callers stop on it.
QString ManageTemplatesDialog::selectedName(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return item->data(Qt::UserRole).toString();
}

// Only the target list is filled again; the source keeps its selection, so the same template can
// be followed by the next one.
void ManageTemplatesDialog::copy(QListWidget *from, const QString &fromDir, QListWidget *to, const QString &toDir)
{
    const QString name = selectedName(from);
    if (name.isEmpty() || fromDir.isEmpty() || toDir.isEmpty())
        return;
    copyFile(fromDir + name + _extension, toDir + name + _extension);
    fill(to, toDir);
}

void ManageTemplatesDialog::copyGlobal2Project()
{
    copy(_globalList, templates::settingsDir(), _projectList, templates::projectDir());
}

void ManageTemplatesDialog::copyProject2Global()
{
    copy(_projectList, templates::projectDir(), _globalList, templates::settingsDir());
}

// Only opens the editor. The file is renamed when the edit ends and itemChanged leads to
// projectItemRenamed().
void ManageTemplatesDialog::renameProject()
{
    if (QListWidgetItem *item = _projectList->currentItem())
        _projectList->editItem(item);
}

void ManageTemplatesDialog::renameGlobal()
{
    if (QListWidgetItem *item = _globalList->currentItem())
        _globalList->editItem(item);
}

// Runs after the edit: the item's text is already the new name, the stored one still the old.
// Going from "Intro" to "Outro" renames Intro.fade to Outro.fade when the extension is ".fade".
// QFile::rename() does not overwrite, so a name already taken leaves both files alone. The refill
// follows in each case, and after a refused or failed rename it puts the old name back into the
// list.
void ManageTemplatesDialog::rename(QListWidget *list, const QString &dir, QListWidgetItem *item)
{
    // Changes made by fill() itself end here.
    if (_filling || !item || dir.isEmpty())
        return;
    const QString oldName = item->data(Qt::UserRole).toString();
    const QString newName = item->text();
    // Also ends the call for changes that leave the text as it was.
    if (newName == oldName)
        return;
    // A name with a folder part would move the file out of the template folder.
    if (plainTemplateName(newName))
        QFile::rename(dir + oldName + _extension, dir + newName + _extension);
    // Refilling later from the list's own signal would delete the item under its editor.
    QMetaObject::invokeMethod(
        this, [this, list, dir] { fill(list, dir); }, Qt::QueuedConnection);
}

void ManageTemplatesDialog::projectItemRenamed(QListWidgetItem *item) { rename(_projectList, templates::projectDir(), item); }

void ManageTemplatesDialog::globalItemRenamed(QListWidgetItem *item) { rename(_globalList, templates::settingsDir(), item); }

// Deletes the file at once and for good, not into a trash folder; the refill then shows whether it
// is gone.
void ManageTemplatesDialog::remove(QListWidget *list, const QString &dir)
{
    const QString name = selectedName(list);
    if (name.isEmpty() || dir.isEmpty())
        return;
    QFile::remove(dir + name + _extension);
    fill(list, dir);
}

void ManageTemplatesDialog::deleteProject() { remove(_projectList, templates::projectDir()); }

void ManageTemplatesDialog::deleteGlobal() { remove(_globalList, templates::settingsDir()); }

void ManageTemplatesDialog::projectTemplateDoubleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    // Uses the stored name, not the shown text, and is set before accept(), so the path is ready
    // when the caller gets control back.
    _chosenPath = templates::projectDir() + item->data(Qt::UserRole).toString() + _extension;
    accept();
}

void ManageTemplatesDialog::globalTemplateDoubleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    _chosenPath = templates::settingsDir() + item->data(Qt::UserRole).toString() + _extension;
    accept();
}
