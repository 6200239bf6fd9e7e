#pragma once

#include "interaction.h"

#include "platform/core/progressstep.h"

#include <QString>

#include <memory>

class QWidget;

namespace Brellin {

// The progress of one long piece of work (laying out a report's pages, writing them, reading
// a large set of rows) for the lifetime of the object. The loops of the work call step(), or
// progressStep() in the layers without windows, which it receives meanwhile. The progress
// with its Cancel button opens on the first step and, through the interaction seam, shows
// only once the work has lasted a short delay. A scope opened while another is running lends
// its text to the running one for its lifetime instead of opening a second progress.
class ProgressScope {
public:
    ProgressScope(QWidget *parent, const QString &title, const QString &text);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // How far the running work got: done of total steps. Throws ProgressCancelled once the
    // user pressed Cancel. Without a running scope it does nothing.
    static void step(int done, int total);

private:
    void show(int done, int total);
    void setText(const QString &text);

    QWidget *m_parent;
    QString m_title;
    QString m_text; // the text shown now (an inner scope's while one runs)
    QString m_outerText; // the running scope's text before this one lent it its own
    ProgressScope *m_outer;
    std::unique_ptr<Progress> m_progress;
    int m_total = -1;
    int m_shown = -1; // thousandths of the work last shown
};

} // namespace Brellin
