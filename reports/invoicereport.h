#pragma once

#include "editions/rptcommon_edition.h"
#include "platform/report/report.h"

#include <functional>
#include <vector>

namespace Brellin {

// What the two invoice reports share: the report object built from its edition's design, its
// error event (a warning box titled "Invoice Report") and the set-up sequence that styles it
// from InvoiceSettings and binds its fields. A failing step of the set-up abandons only itself
// and shows nothing; the next step still runs.
class InvoiceReport {
public:
    virtual ~InvoiceReport();
    InvoiceReport(const InvoiceReport &) = delete;
    InvoiceReport &operator=(const InvoiceReport &) = delete;

    Report &report() { return m_report; }
    const Report &report() const { return m_report; }

    // The set-up: busy pointer, window and page settings, the report's own steps in their
    // order (the title font last), normal pointer.
    void setUp();

    // Binds the report to a record set (copied at once) and lays it out again.
    void setDataSource(const ReportRows *source);

protected:
    InvoiceReport(const QString &name, const RptDesign &design);
    // The report's binding and styling steps, in their order.
    virtual std::vector<std::function<void()>> steps() = 0;

private:
    Report m_report;
};

// Builds an engine report from a design of the editions' data.
void buildReportFromDesign(Report &report, const RptDesign &design);
// The engine's alignment for a design's.
TextAlignment alignmentOf(RptAlign align);

} // namespace Brellin
