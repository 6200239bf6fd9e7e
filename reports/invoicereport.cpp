/*
 * Builds an engine report from a design's data and then gives it its settings, bindings and rows.
 * The constructor creates the sections and controls once; setUp applies the window, page and font
 * settings and runs the derived report's own steps; setDataSource hands over the rows. Since setUp
 * calls the virtual steps, it must be called on a fully constructed report, not from the base
 * constructor.
 */
#include "invoicereport.h"

#include "platform/ui/interaction.h"
#include "state/invoicesettings.h"

#include <exception>

namespace Brellin {

namespace {

// Maps by name instead of casting, so the design's enum and the engine's may be ordered
// differently. A new design kind needs its own case here.
SectionKind kindOf(RptSectionKind kind)
{
    switch (kind) {
    case RptSectionKind::ReportHeader:
        return SectionKind::ReportHeader;
    case RptSectionKind::PageHeader:
        return SectionKind::PageHeader;
    case RptSectionKind::GroupHeader:
        return SectionKind::GroupHeader;
    case RptSectionKind::Detail:
        return SectionKind::Detail;
    case RptSectionKind::GroupFooter:
        return SectionKind::GroupFooter;
    case RptSectionKind::PageFooter:
        return SectionKind::PageFooter;
    case RptSectionKind::ReportFooter:
        return SectionKind::ReportFooter;
    }
    // Reached only by a value outside the listed kinds, which is then treated as a detail section.
    return SectionKind::Detail;
}

ControlKind kindOf(RptControlKind kind)
{
    switch (kind) {
    case RptControlKind::Label:
        return ControlKind::Label;
    case RptControlKind::TextBox:
        return ControlKind::TextBox;
    case RptControlKind::Function:
        return ControlKind::Function;
    case RptControlKind::Image:
        return ControlKind::Image;
    case RptControlKind::Line:
        return ControlKind::Line;
    case RptControlKind::Shape:
        return ControlKind::Shape;
    }
    return ControlKind::Label;
}

// A design border of None becomes the engine's Transparent style; the other styles keep their
// names.
BorderStyle borderOf(RptBorder border)
{
    switch (border) {
    case RptBorder::None:
        return BorderStyle::Transparent;
    case RptBorder::Solid:
        return BorderStyle::Solid;
    case RptBorder::Dotted:
        return BorderStyle::Dotted;
    case RptBorder::DashDotDot:
        return BorderStyle::DashDotDot;
    }
    return BorderStyle::Solid;
}

// Carries over name, size and bold only; whatever else a ReportFont holds keeps its default.
ReportFont fontOf(const RptFontDesign &f)
{
    ReportFont font;
    font.Name = f.name;
    font.Size = f.size;
    font.Bold = f.bold;
    return font;
}

} // namespace

TextAlignment alignmentOf(RptAlign align)
{
    switch (align) {
    case RptAlign::Left:
        return TextAlignment::Left;
    case RptAlign::Right:
        return TextAlignment::Right;
    case RptAlign::Center:
        return TextAlignment::Center;
    }
    return TextAlignment::Left;
}

// Adds to the report without clearing it first, so it expects a fresh one. Sections and their
// controls are added in the order the design lists them.
void buildReportFromDesign(Report &report, const RptDesign &design)
{
    report.Caption = design.caption;
    for (const RptSectionDesign &s : design.sections) {
        ReportSection &section = report.addSection(s.name, kindOf(s.kind), s.height);
        // An invoice continued on the next page names its customer and order there again.
        section.RepeatOnEachPage = s.kind == RptSectionKind::GroupHeader;
        for (const RptControlDesign &c : s.controls) {
            ReportControl &control = section.addControl(c.name, kindOf(c.kind));
            control.Left = c.place.left;
            control.Top = c.place.top;
            control.Width = c.place.width;
            control.Height = c.place.height;
            control.Caption = c.caption;
            // A control without a font in its design gets no assignment, so the font it was
            // created with stays.
            if (c.font)
                control.Font = fontOf(*c.font);
            control.Alignment = alignmentOf(c.align);
            control.RightToLeft = c.rightToLeft;
            control.CanGrow = c.canGrow;
            control.Border = borderOf(c.border);
            control.ForeColor = c.foreColor;
            control.BackColor = c.backColor;
            control.Back = c.opaque ? BackStyle::Opaque : BackStyle::Transparent;
            control.DataFormat = c.dataFormat;
        }
    }
}

InvoiceReport::InvoiceReport(const QString &name, const RptDesign &design)
{
    m_report.Name = name;
    buildReportFromDesign(m_report, design);
    // The handler captures nothing, so it does not depend on this object. The box has no parent
    // window, because the report knows none.
    m_report.onError = [](const QString &description) {
        MessageRequest request;
        request.text = description;
        request.title = rptErrorTitle();
        request.icon = MessageIcon::Warning;
        request.buttons = MessageButtons::Ok;
        interaction().message(nullptr, request);
    };
}

InvoiceReport::~InvoiceReport() = default;

void InvoiceReport::setUp()
{
    // Each item runs whatever happened to the ones before it.
    const auto attempt = [](const std::function<void()> &step) {
        // Assignments made before a throw stay in place; nothing is rolled back and the caller is
        // not told. If the third of five settings failed, the first two would hold and the last
        // two would be missing.
        try {
            step();
        } catch (...) {
        }
    };
    // Within an output the output's own busy pointer stays when the set-up ends.
    const Pointer before = interaction().pointer();
    attempt([] { interaction().setPointer(Pointer::Busy); });
    // One single item: a failure here skips the rest of these settings, but not the input files or
    // the report's own steps.
    attempt([this] {
        const RptReportSettings &s = rptReportSettings();
        m_report.WindowLeft = s.windowLeft;
        m_report.WindowTop = s.windowTop;
        m_report.WindowWidth = s.windowWidth;
        m_report.WindowHeight = s.windowHeight;
        m_report.Geometry.reportWidth = s.reportWidth;
        m_report.Geometry.topMargin = s.topMargin;
        m_report.Geometry.bottomMargin = s.bottomMargin;
        m_report.Geometry.leftMargin = s.leftMargin;
        m_report.Geometry.rightMargin = s.rightMargin;
        m_report.DefaultFont = fontOf(s.defaultFont);
    });
    attempt([this] {
        m_report.InputFiles
            = QStringList { InvoiceSettings().InvoiceDatabaseFile, InvoiceSettings().InvoiceImage };
    });
    // The list is built outside attempt, so work that can fail belongs inside the returned
    // functions and not in steps itself. They run after the common settings and can therefore
    // override them.
    for (const std::function<void()> &step : steps())
        attempt(step);
    // Puts back the pointer found at the start: Busy within an output, the normal one otherwise.
    attempt([before] { interaction().setPointer(before); });
    // Comes after every step has had its turn, so that the next layout uses the finished settings.
    m_report.invalidate();
}

// Callers pass the address of a local row object that ends soon after the call, so the report must
// not keep this pointer.
void InvoiceReport::setDataSource(const ReportRows *source)
{
    m_report.setDataSource(source);
}

} // namespace Brellin
