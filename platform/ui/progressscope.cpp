/*
 * Routes the step reports of running work to a single progress dialog, found through g_running.
 * The outermost scope registers itself and the step receiver; a scope opened inside it only swaps
 * the label and puts the old one back when destroyed, so scopes must end in the reverse order of
 * their opening.
 */
#include "progressscope.h"

namespace Brellin {

namespace {
ProgressScope *g_running = nullptr;
}

ProgressScope::ProgressScope(QWidget *parent, const QString &title, const QString &text)
    : m_parent(parent), m_title(title), m_text(text), m_outer(g_running)
{
    if (m_outer) {
        m_outerText = m_outer->m_text;
        m_outer->setText(text);
        return;
    }
    g_running = this;
    setProgressStepReceiver(&ProgressScope::step);
}

ProgressScope::~ProgressScope()
{
    if (m_outer) {
        m_outer->setText(m_outerText);
        return;
    }
    g_running = nullptr;
    setProgressStepReceiver(nullptr);
}

void ProgressScope::setText(const QString &text)
{
    m_text = text;
    if (m_progress)
        m_progress->setText(text);
}

void ProgressScope::step(int done, int total)
{
    if (g_running)
        g_running->show(done, total);
}

void ProgressScope::show(int done, int total)
{
    // A step of less than a thousandth of the work moves nothing the user could see.
    const int shown = total > 0 ? int(qint64(done) * 1000 / total) : done;
    // With total 5000, done 7 and done 9 both come to 1 thousandth, so the second call leaves the
    // dialog alone.
    if (m_progress && total == m_total && shown == m_shown)
        return;
    m_shown = shown;
    if (!m_progress) {
        ProgressRequest request;
        request.text = m_text;
        request.title = m_title;
        request.maximum = total;
        m_progress = interaction().progress(m_parent, request);
        m_total = total;
    } else if (total != m_total) {
        m_progress->setRange(0, total);
        m_total = total;
    }
    m_progress->setValue(done);
    if (m_progress->wasCanceled())
        throw ProgressCancelled {};
}

} // namespace Brellin
