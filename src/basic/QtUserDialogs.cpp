/*
 * Puts questions to the user as modal Qt dialogs, parented to whichever window is active at the
 * moment of the call. Each public method blocks until the user has answered, then reduces the
 * outcome to plain values such as a button index, a menu id, a path or a text. A dismissed dialog
 * shows up as the escape button, -1 or an empty result. No state is kept from one call to the
 * next.
 */
#include "basic/QtUserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Null when no window of the application is active; the dialog then opens without a parent.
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
        break;
    }
    return QMessageBox::Information;
}

void fillMenu(QMenu &menu, const std::vector<MenuItem> &items)
{
    for (const MenuItem &item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        // An entry with children only opens its sub-menu: its own id is not stored, so an id can
        // come back only from the leaves, at whatever depth the recursion adds them.
        if (!item.children.empty()) {
            QMenu *sub = menu.addMenu(item.text);
            sub->setEnabled(item.enabled);
            fillMenu(*sub, item.children);
            continue;
        }
        QAction *action = menu.addAction(item.text);
        // The id travels in the action's data, where chooseMenu reads it back.
        action->setData(item.id);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
    }
}

} // namespace

MessageAnswer QtUserDialogs::message(const MessageRequest &request)
{
    QMessageBox box(iconOf(request.kind), request.title, request.text, QMessageBox::NoButton, dialogParent());
    const QStringList texts = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    // Kept in the order of texts, so a position here is the button index the caller knows. All get
    // the same role, which leaves the default and escape choice to the request's indexes.
    std::vector<QPushButton *> buttons;
    for (const QString &text : texts)
        buttons.push_back(box.addButton(text, QMessageBox::ActionRole));
    // With two buttons 0 and 1 pass; -1, meaning none, and anything past the end are ignored.
    const auto valid = [&](int i) { return i >= 0 && i < int(buttons.size()); };
    if (valid(request.defaultButton))
        box.setDefaultButton(buttons[std::size_t(request.defaultButton)]);
    if (valid(request.escapeButton))
        box.setEscapeButton(buttons[std::size_t(request.escapeButton)]);
    QCheckBox *applyAll = nullptr;
    if (!request.applyAllText.isEmpty()) {
        applyAll = new QCheckBox(request.applyAllText, &box);
        box.setCheckBox(applyAll);
    }
    box.exec();

    MessageAnswer answer;
    // Stands when no button of ours was clicked. With "Yes" and "No" and escapeButton 1, a click
    // on "Yes" replaces the 1 by 0.
    answer.button = request.escapeButton;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            answer.button = int(i);
    }
    answer.applyAll = applyAll && applyAll->isChecked();
    return answer;
}

int QtUserDialogs::chooseMenu(const std::vector<MenuItem> &items)
{
    QMenu menu(dialogParent());
    fillMenu(menu, items);
    QAction *chosen = menu.exec(QCursor::pos());
    // A dismissed menu yields a null action. An entry left at the default id of -1 would look the
    // same to the caller.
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

QString QtUserDialogs::saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, dir, filter);
}

QString QtUserDialogs::saveFileNameAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                             QString *selectedFilter)
{
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(dialogParent(), caption, dir, filter, &chosen);
    // The filter is reported only along with a path; after a cancel the caller's string is
    // emptied.
    if (selectedFilter)
        *selectedFilter = path.isEmpty() ? QString() : chosen;
    return path;
}

QString QtUserDialogs::existingDirectory(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
}

QString QtUserDialogs::textInput(const QString &title, const QString &label, const QString &text, bool *ok)
{
    bool accepted = false;
    const QString result = QInputDialog::getText(dialogParent(), title, label, QLineEdit::Normal, text, &accepted);
    // The caller may pass null for ok, but then cannot tell a cancelled dialog from an accepted
    // empty text.
    if (ok)
        *ok = accepted;
    return accepted ? result : QString();
}
