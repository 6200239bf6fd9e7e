#pragma once

class QPainter;

namespace Brellin {

class LaidOutReport;

// The one painting routine of the report engine: preview, printing and PDF export all paint a
// laid-out page through it. The painter's coordinates must be twips from the paper's top-left
// corner (callers scale by their device's dots per twip).
void paintReportPage(QPainter &painter, const LaidOutReport &report, int page);

// Scales a painter on a device of the given resolution (dots per inch) to twips.
void scalePainterToTwips(QPainter &painter, double dotsPerInchX, double dotsPerInchY);

} // namespace Brellin
