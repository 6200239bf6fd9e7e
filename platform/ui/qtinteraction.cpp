/*
 * Turns each request into a Qt dialog on the stack, runs it in a nested event loop and translates
 * the outcome back into the seam's plain types. Windows given to showModal run through their own
 * exec when they are dialogs, otherwise through a local loop that CloseWatcher ends. Progress is
 * the one result that outlives its call: it deletes its heap dialog itself, yet holds it through a
 * QPointer because the parent window may delete it first. The pointer last set is kept in
 * m_pointer, which a message box uses to lift the busy cursor while it waits for an answer.
 */
#include "qtinteraction.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace Brellin {

namespace {

// The order within each list matters, since MessageRequest::defaultButton indexes into it: for
// YesNo, 0 is Yes and 1 is No.
QList<QMessageBox::StandardButton> buttonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return { QMessageBox::Ok };
    case MessageButtons::OkCancel:
        return { QMessageBox::Ok, QMessageBox::Cancel };
    case MessageButtons::YesNo:
        return { QMessageBox::Yes, QMessageBox::No };
    case MessageButtons::YesNoCancel:
        return { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel };
    case MessageButtons::RetryCancel:
        return { QMessageBox::Retry, QMessageBox::Cancel };
    }
    return { QMessageBox::Ok };
}

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Escape or the close box counts in Qt as a click on the box's escape button. For the sets in
// buttonsOf that is Cancel where there is one, No for YesNo and Ok for a lone Ok, so a dismissed
// box needs no answer of its own.
MessageAnswer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Retry:
        return MessageAnswer::Retry;
    default:
        return MessageAnswer::Ok;
    }
}

// Ends a local event loop when the watched window is hidden or closed.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QEventLoop *loop) : m_loop(loop) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The quit is posted, not called: the window finishes handling its event first, and a
        // window that hides during show() still ends the loop, which has not started yet and would
        // forget an earlier direct quit.
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    // Not owned. In showModal the loop is declared before the watcher and so outlives it.
    QEventLoop *m_loop;
};

// A QProgressDialog, window-modal so that its value changes let Cancel be pressed; it neither
// resets nor closes itself at the end, so wasCanceled() keeps its answer until the work is done.
// A dialog gone with its window counts as cancelled.
class DialogProgress final : public Progress {
public:
    DialogProgress(QWidget *parent, const ProgressRequest &request)
        : m_dialog(new QProgressDialog(parent))
    {
        m_dialog->setObjectName(QStringLiteral("progressDialog"));
        // The text names files and databases: shown as it is, never as markup.
        auto *label = new QLabel(m_dialog);
        label->setTextFormat(Qt::PlainText);
        // The dialog takes ownership of the label. It must be in place before setLabelText, which
        // writes into the label the dialog holds at that moment.
        m_dialog->setLabel(label);
        m_dialog->setWindowTitle(
            request.title.isEmpty() ? QApplication::applicationDisplayName() : request.title);
        m_dialog->setLabelText(request.text);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setRange(0, request.maximum);
        m_dialog->setMinimumDuration(QtInteraction::progressDelayMs);
        // The first value starts the dialog's own timing, so the minimum duration has to be set
        // before it.
        m_dialog->setValue(0);
        // A second clock beside the dialog's own, read by setValue to decide when a dialog stuck
        // on one value is due.
        m_started.start();
    }
    // The pointer is null when the parent has already deleted the dialog, and deleting null does
    // nothing.
    ~DialogProgress() override { delete m_dialog.data(); }

    void setRange(int minimum, int maximum) override
    {
        if (m_dialog)
            m_dialog->setRange(minimum, maximum);
    }
    void setValue(int value) override
    {
        if (!m_dialog)
            return;
        // Either branch may run window events, during which the parent and this dialog with it can
        // be deleted, so nothing may touch m_dialog after them.
        if (value != m_dialog->value()) {
            m_dialog->setValue(value);
            return;
        }
        // QProgressDialog shows itself and lets events run only when the value changes; work
        // that waits on one value gets its dialog after the same delay, and a working Cancel.
        if (!m_dialog->isVisible() && m_started.elapsed() >= m_dialog->minimumDuration())
            m_dialog->show();
        if (m_dialog->isVisible())
            QCoreApplication::processEvents();
    }
    void setText(const QString &text) override
    {
        if (m_dialog)
            m_dialog->setLabelText(text);
    }
    bool wasCanceled() const override { return !m_dialog || m_dialog->wasCanceled(); }

private:
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
};

} // namespace

MessageAnswer QtInteraction::message(QWidget *parent, const MessageRequest &request)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("messageBox"));
    // Messages quote database text, paths and addresses: shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Texts join their lines with CR LF; Qt draws a lone CR as a blank.
    box.setText(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setWindowTitle(
        request.title.isEmpty() ? QApplication::applicationDisplayName() : request.title);
    box.setIcon(iconOf(request.icon));
    if (!request.detail.isEmpty())
        box.setDetailedText(request.detail);
    const auto buttons = buttonsOf(request.buttons);
    for (auto b : buttons)
        box.addButton(b);
    // An index outside the list leaves the choice of default button to Qt: with OkCancel, 1 picks
    // Cancel and 2 sets nothing.
    if (request.defaultButton >= 0 && request.defaultButton < buttons.size())
        box.setDefaultButton(buttons.at(request.defaultButton));
    // Work under a BusyPointer may ask a question: the normal cursor is shown while the box is
    // open, and the earlier state comes back afterwards. When the pointer was not busy, both calls
    // do nothing.
    const Pointer previous = m_pointer;
    setPointer(Pointer::Default);
    box.exec();
    setPointer(previous);
    return answerOf(box.standardButton(box.clickedButton()));
}

std::optional<QString> QtInteraction::prompt(
    QWidget *parent, const QString &text, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    dialog.setInputMode(QInputDialog::TextInput);
    // Comes before the label search below, which reaches only labels the dialog has already made.
    dialog.setLabelText(text);
    dialog.setTextValue(defaultText);
    // The prompt may quote what was typed or stored: shown as it is, never as markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty field returns an empty string, which differs from the nullopt of a
    // cancelled prompt.
    return dialog.textValue();
}

void QtInteraction::showModal(QWidget *window)
{
    if (!window)
        return;
    // A dialog brings its own modal loop. One that deletes itself on closing may be gone when exec
    // returns, so the pointer is not used again.
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    CloseWatcher watcher(&loop);
    window->installEventFilter(&watcher);
    // Covers a window deleted while the loop runs, which need not send a hide or close event
    // first.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    // The window may have been destroyed meanwhile; if it still lives, the filter is taken off
    // before the watcher leaves the stack.
    if (guard)
        guard->removeEventFilter(&watcher);
}

static std::optional<FileAnswer> runFileDialog(
    QWidget *parent, const FileRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.filterIndex));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter is found again by its whole entry text, so choosing the second of two different
    // filters gives 1, equal entries give the first one's index, and a filter not in the request
    // gives -1.
    return FileAnswer { dialog.selectedFiles().constFirst(),
        int(request.filters.indexOf(dialog.selectedNameFilter())) };
}

std::optional<FileAnswer> QtInteraction::openFile(QWidget *parent, const FileRequest &request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

std::optional<FileAnswer> QtInteraction::saveFile(QWidget *parent, const FileRequest &request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

bool QtInteraction::printDialog(QWidget *parent, QPrinter *printer)
{
    // The dialog works on the caller's printer, so accepted settings are found there and only the
    // acceptance is returned.
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtInteraction::setPointer(Pointer pointer)
{
    // Qt stacks override cursors. Skipping a repeated state keeps this class from pushing more
    // than one, and no nesting is counted: the first Default ends the busy state however many Busy
    // calls came before.
    if (pointer == m_pointer)
        return;
    // Recorded before the application check, so pointer() answers correctly even without a
    // QApplication.
    m_pointer = pointer;
    if (!qApp)
        return;
    // Going back to Default empties the whole stack, including override cursors that other code
    // pushed.
    if (pointer == Pointer::Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

Pointer QtInteraction::pointer() const
{
    return m_pointer;
}

void QtInteraction::processEvents()
{
    QCoreApplication::processEvents();
}

std::unique_ptr<Progress> QtInteraction::progress(QWidget *parent, const ProgressRequest &request)
{
    return std::make_unique<DialogProgress>(parent, request);
}

} // namespace Brellin
