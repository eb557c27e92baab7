/*
 * Shows an HTML guide in a text browser with contents, back and forward buttons. helpFileFor
 * chooses the file for a language, and openGuide checks it before anything on screen changes, then
 * loads it at the wanted anchor. The browser keeps the page history itself, and its signals switch
 * the back and forward buttons on and off. Texts are set in retranslate, which runs once at
 * construction and again on each language change.
 */
#include "dialogs/help/HelpWindow.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    _browser = new QTextBrowser(this);
    _browser->setObjectName(QStringLiteral("helpBrowser"));
    // Links to other sites open in the desktop's browser; the guide's own stay here.
    _browser->setOpenExternalLinks(true);
    _back = new QPushButton(this);
    _back->setObjectName(QStringLiteral("helpBackButton"));
    _forward = new QPushButton(this);
    _forward->setObjectName(QStringLiteral("helpForwardButton"));
    _home = new QPushButton(this);
    _home->setObjectName(QStringLiteral("helpHomeButton"));
    // Both start disabled; from here on the browser's availability signals alone decide their
    // state.
    _back->setEnabled(false);
    _forward->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_home);
    buttons->addWidget(_back);
    buttons->addWidget(_forward);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(_browser, 1);

    connect(_back, &QPushButton::clicked, _browser, &QTextBrowser::backward);
    connect(_forward, &QPushButton::clicked, _browser, &QTextBrowser::forward);
    connect(_home, &QPushButton::clicked, _browser, &QTextBrowser::home);
    connect(_browser, &QTextBrowser::backwardAvailable, _back, &QWidget::setEnabled);
    connect(_browser, &QTextBrowser::forwardAvailable, _forward, &QWidget::setEnabled);
    // Must come after the buttons are made, since it writes to all three.
    retranslate();
    resize(820, 640);
}

bool HelpWindow::openGuide(const QString &file, const QString &anchor)
{
    QFile f(file);
    // This open is only a test: an unreadable or empty file is refused here, while the page shown
    // before is still in place.
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() == 0)
        return false;
    f.close();
    // An absolute path keeps the URL independent of the program's working directory.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    _browser->clearHistory();
    _browser->setSource(url);
    // The same file again keeps its place unless an anchor names another.
    if (anchor.isEmpty())
        _browser->verticalScrollBar()->setValue(0);
    return !_browser->document()->isEmpty();
}

void HelpWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void HelpWindow::retranslate()
{
    setWindowTitle(tr("reelMonarch - Hilfe"));
    _home->setText(tr("Inhalt"));
    _home->setToolTip(tr("Zum Anfang der Anleitung"));
    _back->setText(tr("Zurück"));
    _forward->setText(tr("Vorwärts"));
}

QString helpFileFor(const QString &dir, const QString &languageCode)
{
    const QDir folder(dir);
    QStringList names;
    // With an empty code the first name would be "reelMonarch-.html", so it is left out. The code
    // "de" lists the German name twice, which only costs a second look.
    if (!languageCode.isEmpty())
        names << QStringLiteral("reelMonarch-%1.html").arg(languageCode);
    names << QStringLiteral("reelMonarch-de.html") << QStringLiteral("reelMonarch.html");
    for (const QString &name : names)
        if (QFileInfo::exists(folder.filePath(name)))
            return folder.filePath(name);
    return QString();
}
