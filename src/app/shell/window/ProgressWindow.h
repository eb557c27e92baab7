#pragma once
// The progress window of an offline merge, the form "TakeProgress": the bar over the whole
// width, the text and the cancel button below it, modal for the whole application. One at a
// time; the cancel button is noted until the next start.

#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

class ProgressWindow {
public:
    // Shows the window over the active window, else over fallbackParent; false while one is
    // shown already.
    bool start(QWidget *fallbackParent, const QString &text, const QString &caption);
    void stop();
    // The bar at percent; false once the user cancelled.
    bool setProgress(int percent);
    // The text, and the caption unless it is empty.
    void setText(const QString &text, const QString &caption);
    void cancel() { _cancelled = true; }
    // The shown window, or null.
    QDialog *dialog() const { return _dialog; }

private:
    QPointer<QDialog> _dialog;
    bool _cancelled = false;
};
