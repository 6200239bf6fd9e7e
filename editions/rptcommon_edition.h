#pragma once

#include "editions/edition.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace Brellin {

// The designs of the two invoice reports as data: their sections and controls with places,
// captions and text attributes, one design per edition. The report builders turn a design
// into a report object of the report engine.

enum class RptSectionKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};
enum class RptControlKind { Label, TextBox, Function, Image, Line, Shape };
enum class RptAlign { Left, Right, Center };
enum class RptBorder { None, Solid, Dotted, DashDotDot };

// A designed font: face, size in points and weight.
struct RptFontDesign {
    QString name;
    double size = 8.25;
    bool bold = false;
};

// One designed control of a report section: its place, caption and text and box attributes.
struct RptControlDesign {
    QString name;
    RptControlKind kind = RptControlKind::Label;
    Twips place;
    QString caption;
    std::optional<RptFontDesign> font; // none: the report's default font
    RptAlign align = RptAlign::Left;
    bool rightToLeft = false;
    bool canGrow = false;
    RptBorder border = RptBorder::Solid;
    std::uint32_t foreColor = 0x80000008; // the default text colour
    std::uint32_t backColor = 0x00FFFFFF;
    bool opaque = false;
    QString dataFormat;
};

// One designed section of a report: its kind, height in twips and controls.
struct RptSectionDesign {
    QString name;
    RptSectionKind kind = RptSectionKind::Detail;
    int height = 0;
    std::vector<RptControlDesign> controls;
};

// A whole report design: its caption and sections in their order.
struct RptDesign {
    QString caption;
    std::vector<RptSectionDesign> sections;
};

// The report object's window and page settings, the same in both reports and editions.
struct RptReportSettings {
    int windowLeft = 0;
    int windowTop = 0;
    int windowWidth = 11600;
    int windowHeight = 9000;
    int reportWidth = 8520;
    int topMargin = 1440;
    int bottomMargin = 1440;
    int leftMargin = 1440;
    int rightMargin = 1440;
    RptFontDesign defaultFont { QStringLiteral("Arial"), 8.25, false };
};
const RptReportSettings &rptReportSettings();

// Where the title goes when a logo is shown, and when none is.
struct RptTitlePlace {
    int left;
    RptAlign align;
};
RptTitlePlace rptTitleBesideLogo();
RptTitlePlace rptTitleWithoutLogo();

// The date line: the caption set at set-up for the given day, or none when the layout's own
// caption (with the report engine's date token) stays.
std::optional<QString> rptDateCaption(const QDate &today);
// The separator of a locale's short date form ("/" in "d/M/yy", "." in "dd.MM.yy").
QString rptDateSeparator(const QLocale &locale);
// What follows the page-number text and ": " (the page tokens).
QString rptPageNumberTokens();
// The title of the report's error message box.
QString rptErrorTitle();

// The shaded bands behind the headline rows.
constexpr std::uint32_t kCustomerBandColor = 0x00E0E0E0;
constexpr std::uint32_t kHeadingBandColor = 0x00C0FFFF;

// The kinds of text of the two invoice reports, each with its font, alignment and reading
// direction per edition.
enum class RptTextRole {
    Title,
    SubTitle,
    Date,
    FieldCaption,
    ColumnHeading,
    Value,
    TotalCaption,
    PageNumber,
    InvoiceCount,
    None
};

// One control of a design as given in both editions.
struct RptControlRow {
    const char *name;
    RptControlKind kind;
    Twips arabic;
    Twips english;
    const char16_t *arabicCaption;
    const char16_t *englishCaption;
    RptTextRole role;
};

// Builds the given edition's control from its row (text attributes from its role).
RptControlDesign rptControl(const RptControlRow &row, bool canGrow, EditionId edition);

// A ruled line of a report with its own border.
struct RptLineBorder {
    const char *name;
    RptBorder border;
};

// Builds the given edition's controls of one section from their rows, with the look both
// reports share: the discount in percent, the shaded headline bands CustShape and
// ProductShape, and the given borders of the ruled lines. grows tells which controls grow
// taller when their text does not fit on one line.
std::vector<RptControlDesign> rptControls(EditionId edition, const std::vector<RptControlRow> &rows,
    const std::function<bool(const QString &name)> &grows,
    std::initializer_list<RptLineBorder> lines);

// The value of the given edition among the two (for designs built for both editions at once).
template <typename T> const T &rptPick(EditionId edition, const T &arabic, const T &english)
{
    return edition == EditionId::Arabic ? arabic : english;
}

// The rows shared by both reports: the report header (with the title's top), the customer's
// and the order's captions and values, the column headings (with their top) and the detail.
// In the Arabic edition a field or total caption stands 65 twips higher than its value (on
// the customer's first row the value 35 lower, the caption 30 higher): its Arabic letters
// come from the Naskh face, whose line sets the baseline that much lower than Tahoma's, so
// caption and value share one baseline. The Arabic column headings start 60 twips higher
// and are 300 high, ending where their band ends, so that the Naskh letters' descenders
// stay inside the band and clear of the first line.
std::vector<RptControlRow> rptReportHeaderRows(int titleTop);
std::vector<RptControlRow> rptCustomerRows();
// The order's captions and values at the given top; the reports spell the Arabic caption of
// the order number differently.
std::vector<RptControlRow> rptOrderRows(int top, const char16_t *arabicOrderIdCaption);
std::vector<RptControlRow> rptColumnHeadingRows(int top);
std::vector<RptControlRow> rptDetailRows();

// The given rows followed by the rows of each further list.
template <typename... More>
std::vector<RptControlRow> rptRows(std::vector<RptControlRow> rows, const More &...more)
{
    (rows.insert(rows.end(), more.begin(), more.end()), ...);
    return rows;
}

} // namespace Brellin
