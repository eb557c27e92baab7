/*
 * Turns the requests of IUserDialogs into modal Qt dialogs and reads the outcome back into plain
 * values once the dialog has closed. The message box, the pop-up menu, the item choice and the
 * save dialog are built on the stack, so their widgets can still be read after exec() and go away
 * when the method returns. The simpler choosers pass through to Qt's static functions, and a new
 * project is handed to a form supplied elsewhere. A cancel comes back as a value, such as -1, an
 * empty path, an invalid colour or the request's escape button.
 */
#include "basic/gui/QtUserDialogs.h"

#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/QtColor.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

namespace {

// Asked anew for each dialog, so a dialog opened from another dialog is parented to that one. It
// is null while no window of the application is active; the dialog then opens without a parent.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Question:
        return QMessageBox::Question;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Critical:
        return QMessageBox::Critical;
    case MessageKind::Information:
        // Shares the return below the switch. With no default label, a compiler that checks
        // switches can report a kind added later.
        break;
    }
    return QMessageBox::Information;
}

// Calls itself for submenus. The checks are ordered: a separator ignores its other fields, and an
// item with children becomes a submenu whose own id, icon and check state are not used, so only
// leaf entries can be chosen.
void fillMenu(QMenu &menu, const std::vector<MenuItem> &items)
{
    for (const MenuItem &item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (!item.children.empty()) {
            // The new submenu belongs to the parent menu, so nothing has to be deleted here.
            QMenu *sub = menu.addMenu(item.text);
            sub->setEnabled(item.enabled);
            fillMenu(*sub, item.children);
            continue;
        }
        QAction *action = menu.addAction(item.text);
        if (!item.icon.isEmpty()) {
            // A name the factory does not know leaves the entry without a picture.
            const QPixmap picture = MimeSourceFactory::defaultFactory()->pixmap(item.icon);
            if (!picture.isNull())
                action->setIcon(QIcon(picture));
            // A QIcon cannot tell which name it was made from, so the name is kept on the action,
            // even when no picture was found.
            action->setProperty("rmIconName", item.icon);
        }
        // The id travels in the action's data, where chooseMenu() reads it back after the menu
        // closes.
        action->setData(item.id);
        action->setEnabled(item.enabled);
        // Checkable is set before checked, because the check state only counts on a checkable
        // action.
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
    }
}

} // namespace

// The answer is a position in request.buttons, not a Qt button code: with "Yes", "No", "Cancel", a
// click on "No" gives 1.
MessageAnswer QtUserDialogs::message(const MessageRequest &request)
{
    QMessageBox box(iconOf(request.kind), request.title, request.text, QMessageBox::NoButton, dialogParent());
    // The names scripts and style sheets know the box and its check box by.
    box.setObjectName(QStringLiteral("qt_msgbox_information"));
    // A request without buttons still gets one, so the box can be closed by a click; that click
    // gives 0.
    const QStringList texts = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    // Kept in the order of the texts, since the index is the answer. All buttons have the same
    // role, and the result of exec() does not identify a custom button, so the clicked one is
    // found by comparing pointers.
    std::vector<QPushButton *> buttons;
    for (const QString &text : texts)
        buttons.push_back(box.addButton(text, QMessageBox::ActionRole));
    // An index outside the list, such as -1, means that no button is marked as default or escape.
    const auto valid = [&](int i) { return i >= 0 && i < int(buttons.size()); };
    if (valid(request.defaultButton))
        box.setDefaultButton(buttons[std::size_t(request.defaultButton)]);
    if (valid(request.escapeButton))
        box.setEscapeButton(buttons[std::size_t(request.escapeButton)]);
    // Stays null when the request has no text for it; otherwise the box owns the check box.
    QCheckBox *applyAll = nullptr;
    if (!request.applyAllText.isEmpty()) {
        applyAll = new QCheckBox(request.applyAllText, &box);
        applyAll->setObjectName(QStringLiteral("messageBoxCheckBox"));
        applyAll->setChecked(request.applyAllChecked);
        box.setCheckBox(applyAll);
    }
    box.exec();

    MessageAnswer answer;
    // Preset for a box that closes without one of these buttons being reported as clicked. The
    // request's number is returned unchanged, even if it is outside the list.
    answer.button = request.escapeButton;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            answer.button = int(i);
    }
    answer.applyAll = applyAll && applyAll->isChecked();
    return answer;
}

// Gives the id of the chosen entry or -1 when the menu is dismissed, so an entry with the id -1
// could not be told from a dismissal.
int QtUserDialogs::chooseMenu(const std::vector<MenuItem> &items)
{
    QMenu menu(dialogParent());
    fillMenu(menu, items);
    // The action belongs to the menu, so its data must be read before the menu goes out of scope.
    QAction *chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : -1;
}

QString QtUserDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, dir, filter);
}

QStringList QtUserDialogs::openFileNames(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileNames(dialogParent(), caption, dir, filter);
}

// Qt's static function asks before an existing file is chosen, unlike saveFile() below, which
// turns that question off.
QString QtUserDialogs::saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, dir, filter);
}

QString QtUserDialogs::existingDirectory(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
}

// An accepted empty text and a cancel both return an empty string; only ok tells them apart.
QString QtUserDialogs::textInput(const QString &title, const QString &label, const QString &text, bool *ok)
{
    // A local flag, because the caller may pass null for ok while the return value still depends
    // on it.
    bool accepted = false;
    const QString result = QInputDialog::getText(dialogParent(), title, label, QLineEdit::Normal, text, &accepted);
    if (ok)
        *ok = accepted;
    return accepted ? result : QString();
}

// A cancelled dialog gives an invalid QColor, which toArgb() turns into an invalid ArgbColor, so
// callers check validity before using the result.
ArgbColor QtUserDialogs::chooseColor(ArgbColor initial, const QString &title, bool alpha)
{
    return toArgb(QColorDialog::getColor(toQColor(initial), dialogParent(), title,
                                         alpha ? QColorDialog::ShowAlphaChannel : QColorDialog::ColorDialogOptions()));
}

// Returns the index of the chosen item, or -1 on cancel.
int QtUserDialogs::chooseItem(const QString &title, const QStringList &items, int current)
{
    QDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("ItemChoiceDialog"));
    dialog.setWindowTitle(title);
    dialog.setSizeGripEnabled(true);
    auto *grid = new QGridLayout(&dialog);
    auto *combo = new QComboBox(&dialog);
    combo->addItems(items);
    // An index outside the list falls back to the first item: 5 with three items selects 0.
    combo->setCurrentIndex(current >= 0 && current < items.size() ? current : 0);
    grid->addWidget(combo, 0, 0, 1, 3);
    // The first column takes the spare width, which keeps the two buttons at the right below the
    // combo box.
    grid->setColumnStretch(0, 1);
    // The translation context is written out, so translations of both button texts have to be
    // filed under ItemChoiceDialog.
    auto *cancel = new QPushButton(QCoreApplication::translate("ItemChoiceDialog", "&Abbrechen"), &dialog);
    auto *ok = new QPushButton(QCoreApplication::translate("ItemChoiceDialog", "&OK"), &dialog);
    ok->setDefault(true);
    grid->addWidget(cancel, 1, 1);
    grid->addWidget(ok, 1, 2);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Each dimension takes the larger value: a hint of 180 x 120 gives 250 x 120.
    dialog.resize(dialog.minimumSizeHint().expandedTo(QSize(250, 111)));
    // With an empty list even OK counts as no choice.
    if (dialog.exec() != QDialog::Accepted || items.isEmpty())
        return -1;
    return combo->currentIndex();
}

// Without a form nothing is shown, the request stays as it was and the answer is the same as for a
// cancel.
bool QtUserDialogs::newProject(NewProjectRequest &request)
{
    const NewProjectForm &form = newProjectForm();
    return form ? form(dialogParent(), request) : false;
}

// An empty path marks a cancel. The check box and option values are read back in that case too,
// but the filter is taken from the dialog only when it was accepted.
SaveFileAnswer QtUserDialogs::saveFile(const SaveFileRequest &request)
{
    SaveFileAnswer answer;
    answer.filter = request.selectedFilter;
    answer.checked = request.checked;
    QFileDialog dialog(dialogParent(), request.caption, request.dir);
    // The own dialog, so that the check box can sit below the file list.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // An existing file can be returned without the user having been asked, so that question is
    // left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    // The filters must be set before one is selected. An index outside the list leaves the
    // dialog's own selection.
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Created even without a text and then hidden, so the code after exec() can read it without a
    // null check.
    auto *box = new QCheckBox(request.checkText, &dialog);
    box->setObjectName(QStringLiteral("extraCheckBox"));
    box->setChecked(request.checked);
    box->setEnabled(request.checkEnabled);
    box->setVisible(!request.checkText.isEmpty());
    // Relies on the widget-based dialog using a grid as its layout. If the cast fails, the options
    // below are left out and their answers keep the request's values.
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (grid)
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    answer.channel = request.channel;
    answer.includeEffects = request.includeEffects;
    answer.timeChecked = request.timeChecked;
    answer.timeText = request.timeText;
    // Each pointer stays null when its control is not offered; after exec() this decides whether
    // the answer is read or keeps the request's value.
    QComboBox *channels = nullptr;
    QCheckBox *effects = nullptr;
    QCheckBox *timeBox = nullptr;
    QLineEdit *timeField = nullptr;
    if (grid && (!request.channels.isEmpty() || !request.effectsText.isEmpty() || !request.timeText.isEmpty())) {
        auto *options = new QWidget(&dialog);
        auto *row = new QGridLayout(options);
        row->setContentsMargins(0, 0, 0, 0);
        if (!request.channels.isEmpty()) {
            row->addWidget(new QLabel(request.channelLabel, options), 0, 0);
            channels = new QComboBox(options);
            channels->setObjectName(QStringLiteral("channelCombo"));
            channels->addItems(request.channels);
            // Kept within the list: with three channels, 5 selects 2 and -1 selects 0.
            channels->setCurrentIndex(qBound(0, request.channel, int(request.channels.size()) - 1));
            row->addWidget(channels, 0, 1);
        }
        if (!request.effectsText.isEmpty()) {
            effects = new QCheckBox(request.effectsText, options);
            effects->setObjectName(QStringLiteral("effectsCheckBox"));
            effects->setChecked(request.includeEffects);
            row->addWidget(effects, 0, 2);
        }
        if (!request.timeText.isEmpty()) {
            timeBox = new QCheckBox(request.timeCheckText, options);
            timeBox->setObjectName(QStringLiteral("timeCheckBox"));
            timeBox->setChecked(request.timeChecked);
            timeField = new QLineEdit(request.timeText, options);
            timeField->setObjectName(QStringLiteral("timeField"));
            timeField->setAlignment(Qt::AlignCenter);
            timeField->setMaxLength(63);
            // The toggled signal comes only with a change, so the field's starting state has to be
            // set by hand.
            timeField->setEnabled(request.timeChecked);
            QObject::connect(timeBox, &QCheckBox::toggled, timeField, &QWidget::setEnabled);
            row->addWidget(timeBox, 1, 1);
            row->addWidget(timeField, 1, 2);
        }
        // The row count is read again here, because the check box has added a row; the options
        // land below it.
        grid->addWidget(options, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (request.checkEnabled)
        answer.checked = box->isChecked();
    if (channels)
        answer.channel = channels->currentIndex();
    if (effects)
        answer.includeEffects = effects->isChecked();
    if (timeBox) {
        answer.timeChecked = timeBox->isChecked();
        // An emptied field keeps the last text it had.
        if (answer.timeChecked && !timeField->text().trimmed().isEmpty())
            answer.timeText = timeField->text();
    }
    // The path has not been set yet, and the filter is still the one the request selected.
    if (!ok)
        return answer;
    answer.path = dialog.selectedFiles().constFirst();
    // Gives -1 when the dialog's filter is not one of the request's, for instance when the request
    // had none.
    answer.filter = request.filters.indexOf(dialog.selectedNameFilter());
    return answer;
}

int QtUserDialogs::execDialog(QDialog &dialog)
{
    return dialog.exec();
}
