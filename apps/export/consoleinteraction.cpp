#include "consoleinteraction.h"

#include <cstdio>

namespace Brellin {

MessageAnswer ConsoleInteraction::message(QWidget *, const MessageRequest &request)
{
    const QString text = request.title.isEmpty()
        ? request.text
        : request.title + QStringLiteral(": ") + request.text;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    switch (request.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::RetryCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

} // namespace Brellin
