#include "aboutwindows.h"

#include "frmabout.h"
#include "frmmoving.h"
#include "frmmyabout.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QPointer>

namespace Brellin {

namespace {

// Shows the window modally, creating it on first use, and discards it once the modal call
// returns, so that each window exists at most once and the next showing starts afresh. It
// belongs to the window the user is working in (the host's form), so that it stays in front
// of it and out of the task bar.
template <typename Window> void showOnce(QPointer<Window> &instance)
{
    if (!instance)
        instance = new Window(QApplication::activeWindow());
    const QPointer<Window> shown = instance;
    interaction().showModal(shown.data());
    delete shown.data();
}

QPointer<FrmAbout> g_about;
QPointer<FrmMyAbout> g_notice;
QPointer<FrmMoving> g_credits;

} // namespace

void showAboutWindow()
{
    showOnce(g_about);
}

void showNoticeWindow()
{
    showOnce(g_notice);
}

void showCreditsWindow()
{
    showOnce(g_credits);
}

} // namespace Brellin
