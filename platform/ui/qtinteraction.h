#pragma once

#include "interaction.h"

namespace Brellin {

// The production interaction: real Qt message boxes, dialogs and the application's pointer.
class QtInteraction final : public Interaction {
public:
    MessageAnswer message(QWidget *parent, const MessageRequest &request) override;
    std::optional<QString> prompt(QWidget *parent, const QString &text, const QString &title,
        const QString &defaultText) override;
    void showModal(QWidget *window) override;
    std::optional<FileAnswer> openFile(QWidget *parent, const FileRequest &request) override;
    std::optional<FileAnswer> saveFile(QWidget *parent, const FileRequest &request) override;
    bool printDialog(QWidget *parent, QPrinter *printer) override;
    void setPointer(Pointer pointer) override;
    Pointer pointer() const override;
    void processEvents() override;
    std::unique_ptr<Progress> progress(QWidget *parent, const ProgressRequest &request) override;

    // How long work runs before its progress dialog appears.
    static constexpr int progressDelayMs = 500;

private:
    Pointer m_pointer = Pointer::Default;
};

} // namespace Brellin
