#pragma once

#include "platform/ui/interaction.h"

namespace Brellin {

// The interaction of a program without windows: messages go to the error stream, prompts and
// dialogs are answered as cancelled, modal windows are not shown. Progress of long work is
// written on the error stream when it is a terminal, one line redrawn in place.
class ConsoleInteraction final : public Interaction {
public:
    MessageAnswer message(QWidget *parent, const MessageRequest &request) override;
    std::optional<QString> prompt(
        QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void showModal(QWidget *) override { }
    std::optional<FileAnswer> openFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    std::optional<FileAnswer> saveFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    bool printDialog(QWidget *, QPrinter *) override { return false; }
    void setPointer(Pointer pointer) override { m_pointer = pointer; }
    Pointer pointer() const override { return m_pointer; }
    void processEvents() override { }
    std::unique_ptr<Progress> progress(QWidget *parent, const ProgressRequest &request) override;

private:
    Pointer m_pointer = Pointer::Default;
};

} // namespace Brellin
