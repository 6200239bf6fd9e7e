#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;
class QPrinter;

namespace Brellin {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Critical, Question, Warning, Information };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };
enum class Pointer { Default, Busy };

// One message box: its text, title (empty: the application's own), buttons, icon and which of
// its buttons (0 = the first) is the default one that Enter presses. The detail, when set, is
// shown on demand below the text (the database's own reason behind a failure).
struct MessageRequest {
    QString text;
    QString title;
    QString detail;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 0;
};

// An open or save file dialog: filters are "Description (*.a *.b)" entries, filterIndex the
// one selected first (0-based).
struct FileRequest {
    QString title;
    QString directory;
    QString fileName;
    QStringList filters;
    int filterIndex = 0;
};

// What a file dialog answered: the chosen file and the filter used (none when cancelled).
struct FileAnswer {
    QString fileName;
    int filterIndex = 0;
};

// A long piece of work to show progress for: its text (what is being done), the window title
// (empty: the application's own) and its amount of steps (0: not known yet).
struct ProgressRequest {
    QString text;
    QString title;
    int maximum = 0;
};

// The progress of one long piece of work, with a Cancel button, for the lifetime of the
// object. Production shows it only once the work has lasted a short delay, so quick work shows
// none. The work calls setValue as it goes and stops when wasCanceled() turns true, removing
// what it had made so far.
class Progress {
public:
    virtual ~Progress();

    virtual void setRange(int minimum, int maximum) = 0;
    // How far the work got. Lets pending window events run, so Cancel can be pressed.
    virtual void setValue(int value) = 0;
    virtual void setText(const QString &text) = 0;
    // True once the user pressed Cancel; it stays true.
    virtual bool wasCanceled() const = 0;
};

// The one narrow seam through which the component talks to the person in front of it:
// message boxes, input prompts, modal windows, file and print dialogs, the mouse pointer
// and the event pump. Production uses real Qt dialogs; tests install a scripted double.
class Interaction {
public:
    virtual ~Interaction();

    virtual MessageAnswer message(QWidget *parent, const MessageRequest &request) = 0;
    // The typed text, or empty when the prompt was cancelled.
    virtual std::optional<QString> prompt(
        QWidget *parent, const QString &text, const QString &title, const QString &defaultText)
        = 0;
    // Shows the window modally and returns once it is closed (or destroyed).
    virtual void showModal(QWidget *window) = 0;
    virtual std::optional<FileAnswer> openFile(QWidget *parent, const FileRequest &request) = 0;
    virtual std::optional<FileAnswer> saveFile(QWidget *parent, const FileRequest &request) = 0;
    // The print dialog for the printer; false when the user cancelled it.
    virtual bool printDialog(QWidget *parent, QPrinter *printer) = 0;
    virtual void setPointer(Pointer pointer) = 0;
    virtual Pointer pointer() const = 0;
    // Lets pending window events run.
    virtual void processEvents() = 0;
    // Progress with Cancel for a long piece of work, shown after a short delay and closed when
    // the returned object goes. The default shows nothing and is never cancelled.
    virtual std::unique_ptr<Progress> progress(QWidget *parent, const ProgressRequest &request);
};

// The interaction in force: the Qt one unless a test installed another.
Interaction &interaction();
// Installs an interaction (not owned); nullptr brings back the Qt one.
void setInteraction(Interaction *interaction);

// Convenience for the common message forms.
MessageAnswer showMessage(
    QWidget *parent, const QString &text, const QString &title = {}, const QString &detail = {});
// A confirmation: Yes and No, warning icon, No as the default button.
bool confirm(QWidget *parent, const QString &text, const QString &title = {});

// Convenience: progress of a piece of work of the given amount of steps.
std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &text, int maximum);

// Sets the busy pointer for its lifetime and the default pointer on every way out.
class BusyPointer {
public:
    BusyPointer() { interaction().setPointer(Pointer::Busy); }
    ~BusyPointer() { interaction().setPointer(Pointer::Default); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace Brellin
