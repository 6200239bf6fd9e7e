/*
 * Builds the design of the customer invoices report for both editions and hands out the current
 * one. build() lists the sections in their order, with rows that hold the places and captions of
 * both editions; controlsOf() turns each list into one edition's controls, adding this report's
 * growing controls and line borders. Places are left, top, width and height in twips. The Arabic
 * footers put amounts at the left with captions to their right, the English ones the other way
 * round.
 */
#include "rptinvoice_edition.h"

#include <QSet>

namespace Brellin {

namespace {

using K = RptControlKind;
using R = RptTextRole;

// The controls that grow taller when their text does not fit on one line.
bool grows(EditionId edition, const QString &name)
{
    static const QSet<QString> names
        = { QStringLiteral("CustName"), QStringLiteral("CustCity"), QStringLiteral("CustPhone"),
              QStringLiteral("prdName"), QStringLiteral("Label1"), QStringLiteral("Label2") };
    // Names are matched exactly, including case, so a control renamed in the rows must be renamed
    // here too or it stops growing.
    return names.contains(name) || (edition == EditionId::Arabic && name == u"Label3");
}

std::vector<RptControlDesign> controlsOf(EditionId edition, const std::vector<RptControlRow> &rows)
{
    // The lambda carries the edition because rptControls() hands it only a control's name.
    return rptControls(edition, rows,
        [edition](const QString &name) { return grows(edition, name); },
        { { "Line3", RptBorder::DashDotDot }, { "Line4", RptBorder::Dotted } });
}

RptDesign build(EditionId ed)
{
    RptDesign design;
    design.caption = QStringLiteral("DataReport1");

    design.sections.push_back({ QStringLiteral("Section4"), RptSectionKind::ReportHeader, 2250,
        controlsOf(ed, rptReportHeaderRows(435)) });
    design.sections.push_back({ QStringLiteral("Section2"), RptSectionKind::PageHeader, 0, {} });
    // rptPick() returns a reference to one of its arguments, here a temporary, so the height has
    // to be copied within this statement and the reference not kept.
    design.sections.push_back(
        { QStringLiteral("Section8"), RptSectionKind::GroupHeader, rptPick(ed, 615, 600),
            controlsOf(ed,
                rptRows(
                    {
                        { "CustShape", K::Shape, { 0, 15, 8700, 540 }, { 0, 15, 8700, 540 },
                            nullptr, nullptr, R::None },
                    },
                    rptCustomerRows())) });
    // Only the first argument of rptRows() can be a bare braced list; the further ones are deduced
    // and need their type spelled out. The Arabic headings start 60 above the given top and are
    // 300 high: 450 - 60 + 300 = 690, just where ProductShape ends (420 + 270). Move the band and
    // that top together.
    design.sections.push_back({ QStringLiteral("Section6"), RptSectionKind::GroupHeader, 720,
        controlsOf(ed,
            rptRows(rptOrderRows(105, u"رقـم الطلب:"),
                std::vector<RptControlRow> {
                    { "ProductShape", K::Shape, { 0, 420, 8700, 270 }, { 0, 420, 8700, 270 },
                        nullptr, nullptr, R::None },
                },
                rptColumnHeadingRows(450))) });
    design.sections.push_back({ QStringLiteral("Section1"), RptSectionKind::Detail, 285,
        controlsOf(ed, rptDetailRows()) });
    // An Arabic caption stands 65 above its amount: 75 - 65 = 10 for Label14, 360 - 65 = 295 for
    // Label15. Move both by the same step.
    design.sections.push_back(
        { QStringLiteral("Section7"), RptSectionKind::GroupFooter, rptPick(ed, 675, 657),
            controlsOf(ed,
                {
                    { "Line2", K::Line, { 0, 15, 8700, 2 }, { 0, 15, 8700, 0 }, nullptr, nullptr,
                        R::None },
                    { "Label14", K::Label, { 1575, 10, 1575, 240 }, { 5865, 75, 1275, 240 },
                        u"ثمـن البضــاعة:", u"Total of price:", R::TotalCaption },
                    { "InvSubTotal", K::Function, { 60, 75, 1410, 240 }, { 7230, 75, 1410, 240 },
                        nullptr, nullptr, R::Value },
                    { "Label15", K::Label, { 1575, 295, 1575, 240 }, { 6390, 360, 750, 240 },
                        u"أجـرة الشـحن:", u"Freight:", R::TotalCaption },
                    { "txtFreight", K::TextBox, { 75, 360, 1410, 240 }, { 7230, 360, 1410, 240 },
                        nullptr, nullptr, R::Value },
                    { "Line3", K::Line, { 0, 630, 8700, 0 }, { 0, 630, 8700, 0 }, nullptr, nullptr,
                        R::None },
                }) });
    // Two group headers stand before the detail, so a second group footer follows it, here without
    // controls.
    design.sections.push_back(
        { QStringLiteral("Section9"), RptSectionKind::GroupFooter, rptPick(ed, 3, 0), {} });
    design.sections.push_back({ QStringLiteral("Section3"), RptSectionKind::PageFooter, 315,
        controlsOf(ed,
            {
                { "Line4", K::Line, { 0, 0, 8700, 0 }, { 0, 0, 8700, 0 }, nullptr, nullptr,
                    R::None },
                { "lblPageNum", K::Label, { 60, 30, 3765, 240 }, { 4890, 30, 3765, 240 }, nullptr,
                    nullptr, R::PageNumber },
            }) });
    // The record count takes the side the sums leave free: 4620 to 8655 in Arabic, 60 to 4095 in
    // English.
    design.sections.push_back({ QStringLiteral("Section5"), RptSectionKind::ReportFooter, 675,
        controlsOf(ed,
            {
                { "Label16", K::Label, { 1575, 25, 2220, 240 }, { 5040, 90, 2100, 240 },
                    u"جملة مجموعة الفواتير:", u"Total Value of Invoices:", R::TotalCaption },
                { "TotalPrice", K::Function, { 60, 90, 1410, 240 }, { 7215, 90, 1410, 240 },
                    nullptr, nullptr, R::Value },
                { "lblRecCount", K::Label, { 4620, 90, 4035, 240 }, { 60, 90, 4035, 240 }, nullptr,
                    nullptr, R::InvoiceCount },
                { "Label17", K::Label, { 1575, 310, 2190, 240 }, { 5220, 375, 1920, 240 },
                    u"جملة أجـرة الشـحن:", u"Total Value of Freight:", R::TotalCaption },
                { "TotalFreight", K::Function, { 60, 375, 1410, 240 }, { 7215, 375, 1410, 240 },
                    nullptr, nullptr, R::Value },
            }) });
    return design;
}

} // namespace

const RptDesign &rptInvoiceDesign()
{
    // Both designs are built on the first call and then kept, while the edition is looked up again
    // at each call.
    static const RptDesign arabic = build(EditionId::Arabic);
    static const RptDesign english = build(EditionId::English);
    return editionValue(arabic, english);
}

} // namespace Brellin
