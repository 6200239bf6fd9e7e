/*
 * Stands in for the user: each request of the program is written to a record and answered at once
 * from queues and callbacks the test filled beforehand. The object makes itself the current
 * interaction when constructed and clears that place when destroyed. Each kind of answer is taken
 * from the front of its queue, with a fixed fallback once the queue is empty. The shared events
 * list ties the separate records into one sequence. A progress handed out keeps writing into this
 * object's records through its index.
 */
#include "scriptedinteraction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

namespace Brellin::Test {

namespace {

// Lists the buttons in their order and picks by index: YesNo with default button 1 gives No. An
// index outside the list falls back to the first button.
MessageAnswer defaultAnswer(const MessageRequest &request)
{
    QList<MessageAnswer> buttons;
    switch (request.buttons) {
    case MessageButtons::Ok:
        buttons = { MessageAnswer::Ok };
        break;
    case MessageButtons::OkCancel:
        buttons = { MessageAnswer::Ok, MessageAnswer::Cancel };
        break;
    case MessageButtons::YesNo:
        buttons = { MessageAnswer::Yes, MessageAnswer::No };
        break;
    case MessageButtons::YesNoCancel:
        buttons = { MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel };
        break;
    case MessageButtons::RetryCancel:
        buttons = { MessageAnswer::Retry, MessageAnswer::Cancel };
        break;
    }
    return buttons.value(request.defaultButton, buttons.first());
}

// A progress that writes what it is told into its record of the scripted interaction and
// asks the script whether to cancel.
class ScriptedProgress final : public Progress {
public:
    // The record is held by index, not by address, because a progress opened later can make the
    // list move its elements.
    ScriptedProgress(ScriptedInteraction *owner, qsizetype index) : m_owner(owner), m_index(index)
    {
    }
    // Destroying the progress is what marks its record closed, so the owner's list must still
    // exist then.
    ~ScriptedProgress() override { record().closed = true; }

    void setRange(int minimum, int maximum) override
    {
        record().minimum = minimum;
        record().maximum = maximum;
    }
    void setValue(int value) override
    {
        // The value is recorded first so that the callback sees it as the last one. Once canceled,
        // the callback is not asked again, and the record stays canceled.
        record().values.append(value);
        if (!record().canceled && m_owner->cancelProgress && m_owner->cancelProgress(record()))
            record().canceled = true;
        QCoreApplication::processEvents();
    }
    void setText(const QString &text) override { record().texts.append(text); }
    bool wasCanceled() const override { return m_owner->progresses.at(m_index).canceled; }

private:
    ScriptedInteraction::ProgressRecord &record() { return m_owner->progresses[m_index]; }

    ScriptedInteraction *m_owner;
    qsizetype m_index;
};

} // namespace

ScriptedInteraction::ScriptedInteraction()
{
    setInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    // The current interaction becomes null, not the one that was set before this object.
    setInteraction(nullptr);
}

MessageAnswer ScriptedInteraction::message(QWidget *, const MessageRequest &request)
{
    MessageAnswer answer = defaultAnswer(request);
    if (!messageAnswers.empty()) {
        // A scripted answer is given as it is, without a check that the message offers such a
        // button.
        answer = messageAnswers.front();
        messageAnswers.pop_front();
    }
    // The record already holds the answer when onMessage runs, so an answer queued from there
    // serves the next message.
    messages.append({ request, answer });
    events.append(QStringLiteral("message:") + request.text);
    if (onMessage)
        onMessage(request);
    return answer;
}

std::optional<QString> ScriptedInteraction::prompt(
    QWidget *, const QString &text, const QString &, const QString &)
{
    prompts.append(text);
    events.append(QStringLiteral("prompt:") + text);
    if (promptAnswers.empty())
        return std::nullopt;
    // A queued nullopt cancels this one prompt and leaves later answers in place.
    auto answer = promptAnswers.front();
    promptAnswers.pop_front();
    return answer;
}

void ScriptedInteraction::showModal(QWidget *window)
{
    if (!window)
        return;
    const QString name = window->objectName();
    modalWindows.append(name);
    events.append(QStringLiteral("modal:") + name);
    // Showing the window can run code that deletes it, so it is closed only if it still exists.
    // With a script, closing is left to the script.
    QPointer<QWidget> guard(window);
    window->show();
    if (const auto script = modalScripts.value(name))
        script(window);
    else if (guard)
        window->close();
}

std::optional<FileAnswer> ScriptedInteraction::openFile(QWidget *, const FileRequest &request)
{
    fileRequests.append(request);
    events.append(QStringLiteral("open:") + request.title);
    if (fileAnswers.empty())
        return std::nullopt;
    // Open and save requests draw on the same queue, so answers must be queued in the order both
    // kinds occur.
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<FileAnswer> ScriptedInteraction::saveFile(QWidget *, const FileRequest &request)
{
    fileRequests.append(request);
    events.append(QStringLiteral("save:") + request.title);
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool ScriptedInteraction::printDialog(QWidget *, QPrinter *printer)
{
    ++printRequests;
    events.append(QStringLiteral("print"));
    if (printAnswers.empty())
        return false;
    const bool answer = printAnswers.front();
    printAnswers.pop_front();
    // The printer is redirected only when the dialog is accepted; a refusal leaves it untouched.
    if (answer && !printFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printFile);
    }
    return answer;
}

void ScriptedInteraction::setPointer(Pointer pointer)
{
    // The pointer is only remembered and recorded; no cursor is changed on the screen.
    m_pointer = pointer;
    pointerChanges.append(pointer);
    events.append(pointer == Pointer::Busy ? QStringLiteral("pointer:busy")
                                           : QStringLiteral("pointer:default"));
}

void ScriptedInteraction::processEvents()
{
    QCoreApplication::processEvents();
}

std::unique_ptr<Progress> ScriptedInteraction::progress(QWidget *, const ProgressRequest &request)
{
    ProgressRecord record;
    record.request = request;
    record.maximum = request.maximum;
    progresses.append(record);
    events.append(QStringLiteral("progress:") + request.text);
    // The record was just appended, so its index is the size less one: the first progress gets 0.
    return std::make_unique<ScriptedProgress>(this, progresses.size() - 1);
}

QStringList ScriptedInteraction::messageTexts() const
{
    QStringList texts;
    for (const auto &m : messages)
        texts.append(m.request.text);
    return texts;
}

} // namespace Brellin::Test
