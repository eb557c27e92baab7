/*
 * Prints each message box and picks its button from a queue of prepared answers. Warnings and
 * critical messages get the escape button and use up no answer. A question takes the front answer
 * even if it fits no button, so a wrong answer is not tried on the next question; the text is then
 * noted for the caller.
 */
#include "ConsoleAnswers.h"

#include <cstdio>

namespace rmtool {

QString ConsoleAnswers::oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

void ConsoleAnswers::print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Keeps the first text only; later ones are dropped.
void ConsoleAnswers::noteUnanswered(const QString &text)
{
    if (_unanswered.isEmpty())
        _unanswered = text;
}

MessageAnswer ConsoleAnswers::answer(const MessageRequest &request)
{
    // The escape button is set first, so every path without a match returns it.
    MessageAnswer answer;
    answer.button = request.escapeButton;
    if (request.kind == MessageKind::Warning || request.kind == MessageKind::Critical) {
        print("warning: " + oneLine(request.text));
        return answer;
    }
    print("question: " + oneLine(request.title) + " | " + oneLine(request.text));
    if (!_answers.empty()) {
        const QString given = _answers.front();
        _answers.pop_front();
        // Texts are compared as given and with every "&" removed; the first match wins.
        for (int i = 0; i < request.buttons.size(); ++i)
            if (request.buttons.at(i) == given || QString(request.buttons.at(i)).remove(QLatin1Char('&')) == given) {
                answer.button = i;
                return answer;
            }
    }
    noteUnanswered(request.text);
    return answer;
}

} // namespace rmtool
