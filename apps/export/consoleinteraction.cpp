/*
 * Answers messages and shows progress for a program run from a terminal, writing to the error
 * stream so that standard output stays free. A message is printed and answered at once, without
 * waiting for input. Progress is drawn on one line that is rewritten in place, with m_percent
 * holding the last share shown, or -1 while nothing has been drawn for the current text.
 */
#include "consoleinteraction.h"

#include <cstdio>

#include <unistd.h>

namespace Brellin {

namespace {

// Progress as a line on the terminal: the text and the share done, redrawn when the share
// changes, ended with a new line when the work is done.
class TerminalProgress final : public Progress {
public:
    explicit TerminalProgress(const ProgressRequest &request)
        : m_text(request.text), m_maximum(request.maximum)
    {
    }
    // Ends the line only if one was begun, so work that never reported a value prints nothing.
    ~TerminalProgress() override
    {
        if (m_percent >= 0)
            std::fprintf(stderr, "\r%s 100%%\n", m_text.toLocal8Bit().constData());
    }

    void setRange(int minimum, int maximum) override
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void setValue(int value) override
    {
        const int span = m_maximum - m_minimum;
        // With a range of 0 to 200, a value of 50 gives 25. The product is taken in 64 bits
        // because a large count times 100 can overflow an int, and an empty range counts as 0
        // percent.
        const int percent = span > 0 ? int(qint64(value - m_minimum) * 100 / span) : 0;
        if (percent == m_percent)
            return;
        m_percent = percent;
        // The carriage return goes back to the line's start, and the fixed width of three digits
        // keeps the line's length steady.
        std::fprintf(stderr, "\r%s %3d%%", m_text.toLocal8Bit().constData(), percent);
        std::fflush(stderr);
    }
    void setText(const QString &text) override
    {
        // A new text closes the old line at 100 percent. Resetting the share then makes the next
        // setValue draw, even at the same percentage.
        if (m_percent >= 0 && text != m_text)
            std::fprintf(stderr, "\r%s 100%%\n", m_text.toLocal8Bit().constData());
        m_text = text;
        m_percent = -1;
    }
    bool wasCanceled() const override { return false; }

private:
    QString m_text;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_percent = -1;
};

} // namespace

std::unique_ptr<Progress> ConsoleInteraction::progress(
    QWidget *parent, const ProgressRequest &request)
{
    if (!isatty(fileno(stderr)))
        return Interaction::progress(parent, request);
    return std::make_unique<TerminalProgress>(request);
}

MessageAnswer ConsoleInteraction::message(QWidget *, const MessageRequest &request)
{
    QString text = request.title.isEmpty() ? request.text
                                           : request.title + QStringLiteral(": ") + request.text;
    if (!request.detail.isEmpty())
        text += u'\n' + request.detail;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Nobody is there to choose, so a question gets its declining answer: No where that is
    // offered, otherwise Cancel. A plain notice returns Ok.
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
