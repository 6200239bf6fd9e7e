#pragma once

#include "platform/ui/interaction.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

namespace Brellin {

// The benchmarks' interaction: answers every message and prompt without a person (prompts
// with the queued answers, then none), closes every modal window at once and counts the
// messages, so a run that showed one can say so.
class SilentInteraction final : public Interaction {
public:
    QStringList answers;
    int messages = 0;
    MessageAnswer message(QWidget *, const MessageRequest &) override
    {
        ++messages;
        return MessageAnswer::Ok;
    }
    std::optional<QString> prompt(
        QWidget *, const QString &, const QString &, const QString &) override
    {
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    void showModal(QWidget *window) override
    {
        if (window)
            window->close();
    }
    std::optional<FileAnswer> openFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    std::optional<FileAnswer> saveFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    bool printDialog(QWidget *, QPrinter *) override { return false; }
    void setPointer(Pointer p) override { m_pointer = p; }
    Pointer pointer() const override { return m_pointer; }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    Pointer m_pointer = Pointer::Default;
};

} // namespace Brellin
