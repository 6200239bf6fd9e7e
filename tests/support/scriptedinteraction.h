#pragma once

#include "platform/ui/interaction.h"

#include <QHash>
#include <QStringList>

#include <deque>
#include <functional>

namespace Brellin::Test {

// The test double of the interaction seam: records every message, prompt, modal window,
// dialog and pointer change, and answers from scripts the test sets up. Installs itself for
// its lifetime.
class ScriptedInteraction : public Interaction {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;

    // What was shown, in order.
    struct Message {
        MessageRequest request;
        MessageAnswer answer;
    };
    QList<Message> messages;
    QStringList prompts; // prompt texts
    QStringList modalWindows; // objectNames of windows shown modally, in order
    QStringList events; // everything in order: "message:<text>", "modal:<name>", "pointer:busy" ...
    QList<Pointer> pointerChanges;

    // Answers given in turn; when empty, a message is answered with its default button and a
    // prompt is cancelled.
    std::deque<MessageAnswer> messageAnswers;
    std::deque<std::optional<QString>> promptAnswers;
    std::deque<std::optional<FileAnswer>> fileAnswers;
    std::deque<bool> printAnswers;
    // The file a print dialog answered with OK prints to, as its PDF printer would; empty:
    // the printer as the caller set it up.
    QString printFile;

    // What to do with a window shown modally, by its objectName. Without a script the window
    // is closed at once. The script may press the window's buttons; the call returns after it.
    QHash<QString, std::function<void(QWidget *)>> modalScripts;
    // Called on each message box (after recording it), e.g. to check the state at that moment.
    std::function<void(const MessageRequest &)> onMessage;

    // One progress the work opened: its request, range, every value and text it was given,
    // whether it was cancelled and whether the work closed it again.
    struct ProgressRecord {
        ProgressRequest request;
        int minimum = 0;
        int maximum = 0;
        QList<int> values;
        QStringList texts;
        bool canceled = false;
        bool closed = false;
    };
    QList<ProgressRecord> progresses;
    // Asked on each value a progress is given (after recording it); true presses its Cancel,
    // e.g. [](const auto &p) { return p.values.last() >= 100; }.
    std::function<bool(const ProgressRecord &)> cancelProgress;

    // Recorded file and print requests.
    QList<FileRequest> fileRequests;
    int printRequests = 0;

    MessageAnswer message(QWidget *parent, const MessageRequest &request) override;
    std::optional<QString> prompt(QWidget *parent, const QString &text, const QString &title,
        const QString &defaultText) override;
    void showModal(QWidget *window) override;
    std::optional<FileAnswer> openFile(QWidget *parent, const FileRequest &request) override;
    std::optional<FileAnswer> saveFile(QWidget *parent, const FileRequest &request) override;
    bool printDialog(QWidget *parent, QPrinter *printer) override;
    void setPointer(Pointer pointer) override;
    Pointer pointer() const override { return m_pointer; }
    void processEvents() override;
    // The progress records itself in progresses; it must not outlive this interaction.
    std::unique_ptr<Progress> progress(QWidget *parent, const ProgressRequest &request) override;

    // Texts of the messages shown so far.
    QStringList messageTexts() const;

private:
    Pointer m_pointer = Pointer::Default;
};

} // namespace Brellin::Test
