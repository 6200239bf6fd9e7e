/*
 * Decides which object answers requests for dialogs and progress, and wraps the common requests in
 * short functions. Those ask interaction() anew on each call, so a newly installed object serves
 * the next call.
 */
#include "interaction.h"

#include "qtinteraction.h"

namespace Brellin {

Interaction::~Interaction() = default;
Progress::~Progress() = default;

namespace {

// Null means the Qt interaction. The object is not owned, so it has to be uninstalled before it is
// destroyed.
Interaction *g_installed = nullptr;

// The progress of an interaction that shows none: never cancelled.
class SilentProgress final : public Progress {
public:
    void setRange(int, int) override { }
    void setValue(int) override { }
    void setText(const QString &) override { }
    bool wasCanceled() const override { return false; }
};

} // namespace

// Returns a real object instead of null, so callers can report steps without a check.
std::unique_ptr<Progress> Interaction::progress(QWidget *, const ProgressRequest &)
{
    return std::make_unique<SilentProgress>();
}

Interaction &interaction()
{
    static QtInteraction qt;
    return g_installed ? *g_installed : qt;
}

void setInteraction(Interaction *installed)
{
    g_installed = installed;
}

std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &text, int maximum)
{
    ProgressRequest request;
    request.text = text;
    request.maximum = maximum;
    return interaction().progress(parent, request);
}

MessageAnswer showMessage(
    QWidget *parent, const QString &text, const QString &title, const QString &detail)
{
    MessageRequest request;
    request.text = text;
    request.detail = detail;
    request.title = title;
    return interaction().message(parent, request);
}

bool confirm(QWidget *parent, const QString &text, const QString &title)
{
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.buttons = MessageButtons::YesNo;
    request.icon = MessageIcon::Warning;
    // Counted from 0, this is No, so pressing Enter does not confirm.
    request.defaultButton = 1;
    // Any answer but Yes counts as a refusal.
    return interaction().message(parent, request) == MessageAnswer::Yes;
}

} // namespace Brellin
