#pragma once
// Message boxes answered from the command line: each --answer answers the next question by
// its button text, with or without the accelerator ("&Abbruch" or "Abbruch"). Questions and
// warnings are printed as "question: TITLE | TEXT" and "warning: TEXT" (line breaks as
// "\n"); a question left without a fitting answer gets its escape button and is remembered,
// so that the run can fail quoting it instead of going on as if the user had chosen.

#include "basic/UserInterface.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace rmtool {

class ConsoleAnswers {
public:
    explicit ConsoleAnswers(const QStringList &answers) : _answers(answers.begin(), answers.end()) {}

    MessageAnswer answer(const MessageRequest &request);
    // A dialog the command line cannot answer (a file chooser where none was scripted).
    void noteUnanswered(const QString &text);
    // The first question left without a fitting answer; empty when there was none.
    const QString &unanswered() const { return _unanswered; }
    int pending() const { return int(_answers.size()); }

    static QString oneLine(QString text);
    static void print(const QString &line);

private:
    std::deque<QString> _answers;
    QString _unanswered;
};

} // namespace rmtool
