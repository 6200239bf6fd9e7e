#pragma once

#include "reportdata.h"
#include "reportmodel.h"
#include "shapedlines.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QPageSize>
#include <QPaintDevice>
#include <QRect>
#include <QSize>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Brellin {

// How a text that is not wider than its box stands against the box: its line fits the box
// (the painter would not cut it, though a mark may reach past the box), its marks all lie
// inside it (no cut is needed), or its marks lie within its width only, reaching above or
// below where a line taller than the box is cut (a cut across the whole page at the box's
// top and bottom takes away the same); Unknown leaves the cut to the painter's own rule.
enum class InkFit : unsigned char { Unknown, LineInsideBox, InsideBox, WithinWidth };

// One control as it prints on a page: where (twips from the paper's top-left corner) and
// with which text. The control points into the laid-out report's own copy of the design.
struct PlacedControl {
    const ReportControl *control = nullptr;
    const ReportSection *section = nullptr;
    QRect rect;
    QString text;
    bool clipped = false; // a text wider than its box that may not grow: cut at the box
    InkFit ink = InkFit::Unknown;
};

// One band as it prints on a page.
struct PlacedSection {
    const ReportSection *section = nullptr;
    int top = 0;
    int height = 0;
};

struct LaidOutPage {
    std::vector<PlacedSection> sections;
    std::vector<PlacedControl> controls;
};

// The pages of a report, laid out once in twips and painted, printed or exported from then
// on. Holds a copy of the design it was laid out from, so later changes to the report do not
// reach pages already laid out.
class LaidOutReport {
public:
    QPageSize pageSize;
    QSize paperTwips;
    std::vector<LaidOutPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The placements of a control on a page (0-based), in printing order.
    std::vector<const PlacedControl *> find(
        int page, const QString &section, const QString &control) const;
    // The placements of a control on every page, with their pages.
    std::vector<std::pair<int, const PlacedControl *>> findAll(
        const QString &section, const QString &control) const;
    // The placements of a section on a page.
    std::vector<const PlacedSection *> findSections(int page, const QString &section) const;
    // The Qt font a text control prints with.
    const QFont &fontOf(const ReportControl *control) const;
    // The same font resolved for a device of the given resolution (dots per inch), made once
    // for each control and resolution: a painter given a font of its device's resolution
    // keeps the font's loaded faces and metrics instead of looking them up again.
    const QFont &deviceFontOf(const ReportControl *control, const QPaintDevice *device) const;

    // Internal: the frozen design and the fonts of its text controls.
    std::deque<ReportSection> design;
    QHash<const ReportControl *, QFont> fonts;
    QFont defaultFont;
    mutable QHash<std::pair<const ReportControl *, int>, QFont> deviceFonts;
    // The one-line texts set so far, shared by the layout and the painting.
    mutable ShapedLines shapedLines;
};

struct ReportGeometry {
    int reportWidth = 8520;
    int topMargin = 1440;
    int bottomMargin = 1440;
    int leftMargin = 1440;
    int rightMargin = 1440;
};

// Lays the design out on pages of the given size: report header once, page header and
// footer on every page, a group header and footer for each row of their record level, the
// detail for each row of the innermost level, the report footer once; growing controls wrap
// and make their band taller, a band that does not fit starts a new page; the page tokens
// are filled in once the page count is known.
std::unique_ptr<LaidOutReport> layoutReport(const std::deque<ReportSection> &sections,
    const ReportFont &defaultFont, const ReportDataSet *data, const QPageSize &pageSize,
    const ReportGeometry &geometry);

// Receives one laid-out page: the report holds it alone, as pages[0]; pageIndex is its place
// in the whole report (0-based), of pageCount pages.
using PageHandler = std::function<void(const LaidOutReport &report, int pageIndex, int pageCount)>;

// Lays the design out as layoutReport does, holding one page at a time: first the pages are
// laid out and counted, then laid out again, each handed to onPage as soon as it is complete
// (its page tokens filled with the count) and forgotten before the next. So the memory does
// not grow with the pages. Returns the page count.
int layoutReportPageByPage(const std::deque<ReportSection> &sections, const ReportFont &defaultFont,
    const ReportDataSet *data, const QPageSize &pageSize, const ReportGeometry &geometry,
    const PageHandler &onPage);

// The text of a value in the given data format: "0%" writes a fraction as a whole percentage,
// no format writes the value's ordinary text form.
QString formatReportValue(const QVariant &value, const QString &format);

// A date in the system's short form, its year always written in full (so that 1996 and 2096
// stay apart): what %d prints and how date values print.
QString reportShortDate(const QDate &date);

// The tokens of a label caption: %p the page number, %P the page count, %d today's date
// (short form); every other character prints as it is.
QString expandCaptionTokens(const QString &caption, int page, int pageCount, const QString &date);

} // namespace Brellin
