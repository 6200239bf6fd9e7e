/*
 * Builds the design of the single-invoice report for both editions and hands out the current one,
 * and supplies two captions for e-invoice rows. build() gathers each section's rows, its own and
 * those shared with the other report, and controlsOf() turns them into one edition's controls with
 * this report's growing names and line borders. Unlike the customer invoices report, it has a
 * single group header, which holds the customer, the order and the column headings together.
 */
#include "rptorderinvoice_edition.h"

#include <QSet>

namespace Brellin {

namespace {

using K = RptControlKind;
using R = RptTextRole;

// The controls that grow taller when their text does not fit on one line.
const QSet<QString> &growing()
{
    // The same names grow in both editions, so the lookup needs no edition. Names must match those
    // in the rows exactly, including case.
    static const QSet<QString> names = { QStringLiteral("Label1"), QStringLiteral("Label2"),
        QStringLiteral("CustName"), QStringLiteral("CustCity"), QStringLiteral("CustPhone"),
        QStringLiteral("EmpName"), QStringLiteral("prdName") };
    return names;
}

std::vector<RptControlDesign> controlsOf(EditionId edition, const std::vector<RptControlRow> &rows)
{
    // Borders are assigned by control name: Line3 rules the top of the page footer here and Line4
    // the top of the report footer.
    return rptControls(edition, rows, [](const QString &name) { return growing().contains(name); },
        { { "Line3", RptBorder::Dotted }, { "Line4", RptBorder::DashDotDot } });
}

RptDesign build(EditionId ed)
{
    RptDesign design;
    design.caption = QStringLiteral("DataReport1");

    design.sections.push_back({ QStringLiteral("Section4"), RptSectionKind::ReportHeader, 2250,
        controlsOf(ed, rptReportHeaderRows(420)) });
    design.sections.push_back({ QStringLiteral("Section2"), RptSectionKind::PageHeader, 0, {} });
    // The tops passed in are measured from this one section. The Arabic headings run from 990 - 60
    // = 930 to 1230, where ProductShape also ends (960 + 270), which leaves 15 of the 1245 below.
    // If the band moves, the headings' top has to move with it.
    design.sections.push_back({ QStringLiteral("Section6"), RptSectionKind::GroupHeader, 1245,
        controlsOf(ed,
            rptRows(
                {
                    { "CustShape", K::Shape, { 0, 15, 8700, 540 }, { 0, 15, 8700, 540 }, nullptr,
                        nullptr, R::None },
                    { "ProductShape", K::Shape, { 0, 960, 8700, 270 }, { 0, 960, 8700, 270 },
                        nullptr, nullptr, R::None },
                },
                rptCustomerRows(), rptOrderRows(645, u"رقم الطلب:"), rptColumnHeadingRows(990))) });
    design.sections.push_back({ QStringLiteral("Section1"), RptSectionKind::Detail, 285,
        controlsOf(ed, rptDetailRows()) });
    // InvoiceTotal is a plain label without a caption, unlike the Function control InvSubTotal, so
    // its row supplies neither text nor a calculation. Its Arabic caption follows the 65 twip
    // offset: 645 - 65 = 580. The last row ends at 645 + 240 = 885, inside both heights.
    design.sections.push_back(
        { QStringLiteral("Section7"), RptSectionKind::GroupFooter, rptPick(ed, 975, 915),
            controlsOf(ed,
                {
                    { "Line2", K::Line, { 0, 15, 8700, 0 }, { 0, 15, 8700, 0 }, nullptr, nullptr,
                        R::None },
                    { "Label14", K::Label, { 1575, 10, 1575, 240 }, { 5880, 75, 1245, 240 },
                        u"ثمن البضـاعة:", u"Total of price:", R::TotalCaption },
                    { "InvSubTotal", K::Function, { 60, 75, 1410, 240 }, { 7230, 75, 1410, 240 },
                        nullptr, nullptr, R::Value },
                    { "Label15", K::Label, { 1575, 295, 1575, 240 }, { 6060, 360, 1065, 240 },
                        u"أجـرة الشـحن:", u"Freight:", R::TotalCaption },
                    { "txtFreight", K::TextBox, { 60, 360, 1410, 240 }, { 7230, 360, 1410, 240 },
                        nullptr, nullptr, R::Value },
                    { "Label16", K::Label, { 1575, 580, 1575, 240 }, { 5820, 645, 1305, 240 },
                        u"جملة الفاتورة:", u"Invoice Total:", R::TotalCaption },
                    { "InvoiceTotal", K::Label, { 60, 645, 1410, 240 }, { 7230, 645, 1410, 240 },
                        nullptr, nullptr, R::Value },
                }) });
    design.sections.push_back({ QStringLiteral("Section3"), RptSectionKind::PageFooter, 330,
        controlsOf(ed,
            {
                { "Line3", K::Line, { 0, 0, 8700, 0 }, { 0, 0, 8700, 0 }, nullptr, nullptr,
                    R::None },
                { "lblPageNum", K::Label, { 60, 30, 3765, 240 }, { 4890, 30, 3765, 240 }, nullptr,
                    nullptr, R::PageNumber },
            }) });
    // The count ends at 60 + 240 = 300, so it fits the lower English height of 375 as well.
    design.sections.push_back(
        { QStringLiteral("Section5"), RptSectionKind::ReportFooter, rptPick(ed, 450, 375),
            controlsOf(ed,
                {
                    { "Line4", K::Line, { 0, 0, 8700, 0 }, { 0, 0, 8700, 0 }, nullptr, nullptr,
                        R::None },
                    { "lblRecCount", K::Label, { 4650, 60, 4035, 240 }, { 60, 60, 4035, 240 },
                        nullptr, nullptr, R::InvoiceCount },
                }) });
    return design;
}

} // namespace

const RptDesign &rptOrderInvoiceDesign()
{
    // Built once for both editions, so a later call only chooses between two finished designs.
    static const RptDesign arabic = build(EditionId::Arabic);
    static const RptDesign english = build(EditionId::English);
    return editionValue(arabic, english);
}

} // namespace Brellin

namespace Brellin {

QString eInvoiceVatCaption()
{
    // The %1 is still in the returned text and the caller fills it in; the second percent sign is
    // literal, so a rate of 19 gives "VAT 19%:".
    static const EditionText caption = { u"ضريبة القيمة المضافة %1%:", u"VAT %1%:" };
    return caption.value();
}

QString eInvoiceGrossCaption()
{
    static const EditionText caption = { u"الإجمالي شامل الضريبة:", u"Total incl. VAT:" };
    return caption.value();
}

} // namespace Brellin
