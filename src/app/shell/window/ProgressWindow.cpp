/*
 * Builds and drives a modal window that shows a merge's progress and takes a request to cancel it.
 * start opens the window, setProgress and setText update its widgets, which they find by object
 * name, and stop destroys it. The cancel button only sets a flag, which the caller learns from the
 * result of setProgress and must act on itself.
 */
#include "app/shell/window/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// The form "TakeProgress": the bar over the whole width, the text and the cancel button
// below it.
QDialog *makeTakeProgress(QWidget *parent)
{
    auto *dialog = new QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool);
    dialog->setObjectName(QStringLiteral("tp"));
    dialog->setWindowTitle(QCoreApplication::translate("TakeProgress", "Take speichern..."));
    auto *grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("takeProgressLayout"));
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    auto *bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setRange(0, 100);
    bar->setValue(0);
    grid->addWidget(bar, 0, 0, 1, 2);
    auto *label = new QLabel(QStringLiteral("takeName"), dialog);
    label->setObjectName(QStringLiteral("takeLabel"));
    grid->addWidget(label, 1, 0);
    auto *cancel = new QPushButton(QCoreApplication::translate("TakeProgress", "Abbrechen"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(cancel, 1, 1);
    const QSize hint = dialog->minimumSizeHint();
    // At least 596 by 103 pixels, larger if long translations or big fonts need it: a hint of 640
    // by 90 gives 640 by 103.
    dialog->resize(std::max(596, hint.width()), std::max(103, hint.height()));
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

} // namespace

bool ProgressWindow::start(QWidget *fallbackParent, const QString &text, const QString &caption)
{
    if (_dialog)
        return false;
    QWidget *active = QApplication::activeWindow();
    QWidget *parent = active ? active : fallbackParent;
    _dialog = makeTakeProgress(parent);
    QObject::connect(_dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), &QPushButton::clicked,
                     _dialog, [this] { cancel(); });
    _cancelled = false;
    setText(text, caption);
    _dialog->show();
    // When only the fallback parent was at hand, no window of the program was active, and the new
    // one does not ask for the focus.
    if (parent == active)
        _dialog->activateWindow();
    return true;
}

void ProgressWindow::stop()
{
    // The cancel flag outlives the window, so after a cancel setProgress keeps returning false
    // until the next start. A second stop deletes null, which does nothing.
    delete _dialog.data();
    _dialog = nullptr;
}

bool ProgressWindow::setProgress(int percent)
{
    // A value outside 0 to 100 leaves the bar where it was.
    if (_dialog)
        _dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"))->setValue(percent);
    return !_cancelled;
}

void ProgressWindow::setText(const QString &text, const QString &caption)
{
    if (!_dialog)
        return;
    _dialog->findChild<QLabel *>(QStringLiteral("takeLabel"))->setText(text);
    if (!caption.isEmpty())
        _dialog->setWindowTitle(caption);
}
