#pragma once
// The user's guide in a window of its own: an HTML file beside the program shown in a text
// browser, so the help works without a web browser and its links (the contents, the key
// tables) stay inside the window.

#include <QWidget>

class QPushButton;
class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows file from its top, or from the anchor of that name; false (the window unchanged)
    // when it cannot be read.
    bool openGuide(const QString &file, const QString &anchor = QString());
    QTextBrowser *browser() const { return _browser; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QTextBrowser *_browser;
    QPushButton *_back;
    QPushButton *_forward;
    QPushButton *_home;
};

// The guide for a language: "reelMonarch-<code>.html" in dir, else the German one, else
// "reelMonarch.html"; empty when none of them exists.
QString helpFileFor(const QString &dir, const QString &languageCode);

// The anchor of the guides' key tables, the same in every language.
inline const char *const kGuideKeysAnchor = "keys";
