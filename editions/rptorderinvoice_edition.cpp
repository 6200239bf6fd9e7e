#include "rptorderinvoice_edition.h"

#include <QSet>

namespace Brellin {

namespace {

using K = RptControlKind;
using R = RptTextRole;

// The controls that grow taller when their text does not fit on one line.
const QSet<QString> &growing()
{
    static const QSet<QString> names = {QStringLiteral("Label1"), QStringLiteral("Label2"),
                                        QStringLiteral("CustName"), QStringLiteral("CustCity"),
                                        QStringLiteral("CustPhone"), QStringLiteral("EmpName"),
                                        QStringLiteral("prdName")};
    return names;
}

std::vector<RptControlDesign> controlsOf(EditionId edition, const std::vector<RptControlRow> &rows)
{
    return rptControls(edition, rows, [](const QString &name) { return growing().contains(name); },
                       {{"Line3", RptBorder::Dotted}, {"Line4", RptBorder::DashDotDot}});
}

RptDesign build(EditionId ed)
{
    RptDesign design;
    design.caption = QStringLiteral("DataReport1");

    design.sections.push_back({QStringLiteral("Section4"), RptSectionKind::ReportHeader, 2250,
                               controlsOf(ed, rptReportHeaderRows(420))});
    design.sections.push_back({QStringLiteral("Section2"), RptSectionKind::PageHeader, 0, {}});
    design.sections.push_back({QStringLiteral("Section6"), RptSectionKind::GroupHeader, 1245, controlsOf(ed, {
        {"CustShape", K::Shape, {0, 15, 8700, 540}, {0, 15, 8700, 540}, nullptr, nullptr, R::None},
        {"ProductShape", K::Shape, {0, 960, 8700, 270}, {0, 960, 8700, 270}, nullptr, nullptr, R::None},
        {"Label7", K::Label, {7635, 30, 1035, 240}, {90, 30, 1125, 240}, u"رقم العميل:", u"Customer ID:", R::FieldCaption},
        {"CustID", K::TextBox, {6330, 30, 1260, 240}, {1260, 30, 1200, 240}, nullptr, nullptr, R::Value},
        {"Label8", K::Label, {3555, 30, 1125, 240}, {4155, 30, 1455, 240}, u"إسم العميل:", u"Customer Name:", R::FieldCaption},
        {"CustName", K::TextBox, {165, 30, 3330, 240}, {5640, 30, 3000, 240}, nullptr, nullptr, R::Value},
        {"Label9", K::Label, {7635, 315, 1035, 240}, {780, 315, 435, 240}, u"المدينــة:", u"City:", R::FieldCaption},
        {"CustCity", K::TextBox, {4655, 315, 2925, 240}, {1260, 315, 3000, 240}, nullptr, nullptr, R::Value},
        {"Label10", K::Label, {3555, 315, 1065, 240}, {4980, 315, 630, 240}, u"التليفــون:", u"Phone:", R::FieldCaption},
        {"CustPhone", K::TextBox, {975, 315, 2520, 240}, {5640, 315, 2655, 240}, nullptr, nullptr, R::Value},
        {"Label11", K::Label, {7635, 645, 1050, 240}, {60, 645, 780, 240}, u"رقم الطلب:", u"Order ID:", R::FieldCaption},
        {"OrdID", K::TextBox, {6465, 645, 1125, 240}, {870, 645, 1020, 240}, nullptr, nullptr, R::Value},
        {"Label12", K::Label, {5295, 645, 1110, 240}, {2130, 645, 1005, 240}, u"تاريخ الطلب:", u"Order Date:", R::FieldCaption},
        {"OrdDate", K::TextBox, {3915, 645, 1335, 240}, {3165, 645, 1200, 240}, nullptr, nullptr, R::Value},
        {"Label13", K::Label, {2805, 645, 1035, 240}, {4605, 645, 1050, 240}, u"إسم البائع:", u"Sales Name:", R::FieldCaption},
        {"EmpName", K::TextBox, {60, 645, 2700, 240}, {5700, 645, 2910, 240}, nullptr, nullptr, R::Value},
        {"Label1", K::Label, {7710, 990, 930, 240}, {60, 990, 930, 240}, u"رقم الصـنف", u"Product ID", R::ColumnHeading},
        {"Label2", K::Label, {5205, 990, 2355, 240}, {1140, 990, 2355, 240}, u"بيـــان الصــنف", u"Product Name", R::ColumnHeading},
        {"Label3", K::Label, {3855, 990, 1200, 240}, {3645, 990, 1200, 240}, u"سعر الوحــدة", u"Unit Price", R::ColumnHeading},
        {"Label4", K::Label, {2610, 990, 1095, 240}, {4995, 990, 1095, 240}, u"الكميــــة", u"Quantity", R::ColumnHeading},
        {"Label5", K::Label, {1620, 990, 840, 240}, {6240, 990, 840, 240}, u"الخصــــم", u"Discount", R::ColumnHeading},
        {"Label6", K::Label, {60, 990, 1410, 240}, {7230, 990, 1410, 240}, u"صافى الثمـــن", u"Extended Price", R::ColumnHeading},
    })});
    design.sections.push_back({QStringLiteral("Section1"), RptSectionKind::Detail, 285, controlsOf(ed, rptDetailRows())});
    design.sections.push_back({QStringLiteral("Section7"), RptSectionKind::GroupFooter,
                               rptPick(ed, 975, 915), controlsOf(ed, {
        {"Line2", K::Line, {0, 15, 8700, 0}, {0, 15, 8700, 0}, nullptr, nullptr, R::None},
        {"Label14", K::Label, {1575, 75, 1575, 240}, {5880, 75, 1245, 240}, u"ثمن البضـاعة:", u"Total of price:", R::TotalCaption},
        {"InvSubTotal", K::Function, {60, 75, 1410, 240}, {7230, 75, 1410, 240}, nullptr, nullptr, R::Value},
        {"Label15", K::Label, {1575, 360, 1575, 240}, {6060, 360, 1065, 240}, u"أجـرة الشـحن:", u"Freight:", R::TotalCaption},
        {"txtFreight", K::TextBox, {60, 360, 1410, 240}, {7230, 360, 1410, 240}, nullptr, nullptr, R::Value},
        {"Label16", K::Label, {1575, 645, 1575, 240}, {5820, 645, 1305, 240}, u"جملة الفاتورة:", u"Invoice Total:", R::TotalCaption},
        {"InvoiceTotal", K::Label, {60, 645, 1410, 240}, {7230, 645, 1410, 240}, nullptr, nullptr, R::Value},
    })});
    design.sections.push_back({QStringLiteral("Section3"), RptSectionKind::PageFooter, 330, controlsOf(ed, {
        {"Line3", K::Line, {0, 0, 8700, 0}, {0, 0, 8700, 0}, nullptr, nullptr, R::None},
        {"lblPageNum", K::Label, {60, 30, 3765, 240}, {4890, 30, 3765, 240}, nullptr, nullptr, R::PageNumber},
    })});
    design.sections.push_back({QStringLiteral("Section5"), RptSectionKind::ReportFooter,
                               rptPick(ed, 450, 375), controlsOf(ed, {
        {"Line4", K::Line, {0, 0, 8700, 0}, {0, 0, 8700, 0}, nullptr, nullptr, R::None},
        {"lblRecCount", K::Label, {4650, 60, 4035, 240}, {60, 60, 4035, 240}, nullptr, nullptr, R::InvoiceCount},
    })});
    return design;
}

} // namespace

const RptDesign &rptOrderInvoiceDesign()
{
    static const RptDesign arabic = build(EditionId::Arabic);
    static const RptDesign english = build(EditionId::English);
    return editionValue(arabic, english);
}

} // namespace Brellin
