#pragma once

#include <Qt>

class QPainter;
class QString;

namespace Brellin {

class LaidOutReport;
class PdfTextLayer;
class ReportControl;

// The one painting routine of the report engine: preview, printing and PDF export all paint a
// laid-out page through it. The painter's coordinates must be twips from the paper's top-left
// corner (callers scale by their device's dots per twip). A PDF export passes the page's text
// layer: texts of shaped letters are then painted as outlines and their letters as typed go
// to the layer.
void paintReportPage(
    QPainter &painter, const LaidOutReport &report, int page, PdfTextLayer *layer = nullptr);

// The direction a control's text reads in. A left-to-right control reads left to right. A
// right-to-left control reads its fixed caption right to left; a value from data (a text box
// or a function) reads as a run of its own, in the direction of its first letter and left to
// right when it has none, so that a date, a phone number or a negative amount keeps the order
// of its characters while the control keeps its alignment.
Qt::LayoutDirection readingDirection(const ReportControl &control, const QString &text);

// Scales a painter on a device of the given resolution (dots per inch) to twips.
void scalePainterToTwips(QPainter &painter, double dotsPerInchX, double dotsPerInchY);

} // namespace Brellin
