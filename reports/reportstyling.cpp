/*
 * Applies the user's invoice settings to a report's header, page-number line, count line and title
 * font, and binds its product lines to data. The functions don't call one another; they meet in
 * the report they change and in the process-wide settings record, which they read when called. An
 * empty text or a cleared switch hides the control it belongs to, and a filled one sets its text
 * and colour. Because changes go straight into the report, a step that fails part way leaves its
 * earlier changes in place.
 */
#include "reportstyling.h"

#include "invoicereport.h"

#include "editions/rptcommon_edition.h"
#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/report/report.h"
#include "platform/report/reportlayout.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"

#include <QDate>

namespace Brellin {

namespace {

const QString kHeader = QStringLiteral("Section4");

} // namespace

void styleHeader(Report &report)
{
    const InvoiceSettingsRecord &settings = InvoiceSettings();

    // 1. Logo: the title runs up to the logo's side, or is centred without one.
    ReportControl &title = report.control(kHeader, QStringLiteral("lblTitle"));
    // The logo comes first because its presence decides the title's left edge and alignment; the
    // title's text and colour are set afterwards and don't depend on it.
    ReportControl &logo = report.control(kHeader, QStringLiteral("imgInvoice"));
    if (!settings.InvoiceImage.isEmpty()) {
        const RptTitlePlace place = rptTitleBesideLogo();
        title.Left = place.left;
        title.Alignment = alignmentOf(place.align);
        logo.loadPicture(settings.InvoiceImage);
        logo.PictureSizeMode = SizeMode::Zoom;
        logo.Visible = true;
    } else {
        logo.Visible = false;
        const RptTitlePlace place = rptTitleWithoutLogo();
        title.Left = place.left;
        title.Alignment = alignmentOf(place.align);
    }

    // 2. Title.
    if (!settings.InvoiceTitle.isEmpty()) {
        title.Visible = true;
        title.Caption = settings.InvoiceTitle;
        title.ForeColor = settings.TitleForeColor;
    } else {
        title.Visible = false;
    }

    // 3. Subtitles: an empty one is hidden, the others keep their own lines.
    for (int i = 0; i < 3; ++i) {
        // Control names count from 1 and the array from 0: SubTitles[0] goes to lblSubTitle1,
        // SubTitles[2] to lblSubTitle3.
        ReportControl &sub = report.control(kHeader, QStringLiteral("lblSubTitle%1").arg(i + 1));
        const QString &text = settings.SubTitles[size_t(i)];
        if (!text.isEmpty()) {
            sub.Visible = true;
            sub.Caption = text;
            sub.ForeColor = settings.SubTitleForeColor;
        } else {
            sub.Visible = false;
        }
    }

    // 4. Date line, the date taken now.
    ReportControl &date = report.control(kHeader, QStringLiteral("lblDate"));
    // This returns from the whole function, so a header part added below the date line would be
    // skipped whenever the date is switched off.
    if (!isTrue(settings.InvoiceDate)) {
        date.Visible = false;
        return;
    }
    date.Visible = true;
    date.ForeColor = settings.DateForeColor;
    // Without a caption from the edition the label keeps the text it already has, but is still
    // shown in the chosen colour.
    if (const std::optional<QString> caption = rptDateCaption(QDate::currentDate()))
        date.Caption = *caption;
}

void stylePageNumber(Report &report)
{
    const InvoiceSettingsRecord &settings = InvoiceSettings();
    ReportControl &line = report.control(QStringLiteral("Section3"), QStringLiteral("lblPageNum"));
    if (settings.InvoicePageNumber.isEmpty()) {
        line.Visible = false;
        return;
    }
    // The setting is only the word before the colon: "Page" gives "Page: " followed by the
    // edition's page-number tokens.
    line.Caption = settings.InvoicePageNumber + QStringLiteral(": ") + rptPageNumberTokens();
    line.Visible = true;
    line.ForeColor = settings.PageNumberColor;
}

void styleCountLine(Report &report)
{
    const InvoiceSettingsRecord &settings = InvoiceSettings();
    // The count is put into the caption here once, so ReportInvoiceCount must be set before this
    // step runs. A label "Invoices" and a count of 12 give "Invoices:  12".
    ReportControl &line = report.control(QStringLiteral("Section5"), QStringLiteral("lblRecCount"));
    if (settings.InvoicesNumber.isEmpty()) {
        line.Visible = false;
        return;
    }
    // The count keeps a blank for its sign: two blanks follow the colon.
    line.Caption = settings.InvoicesNumber + QStringLiteral(": ")
        + signedNumber(double(ProcessState().ReportInvoiceCount));
    line.Visible = true;
    line.ForeColor = settings.InvoicesNumberColor;
}

void applyTitleFont(Report &report)
{
    const InvoiceSettingsRecord &settings = InvoiceSettings();
    for (ReportControl &c : report.section(kHeader).controls()) {
        // The search doesn't stop at the first match: each label of that name gets the font,
        // whatever the case of its name.
        if (c.Kind != ControlKind::Label || c.Name.compare(u"lblTitle", Qt::CaseInsensitive) != 0)
            continue;
        // Starts from the label's own font, or the report's default if it has none, so that
        // properties not set below are kept.
        ReportFont font = c.Font.value_or(report.DefaultFont);
        // Each property in turn, as the font object takes them: a value it refuses stops here.
        if (settings.TitleFontName.trimmed().isEmpty())
            throw Failure(QStringLiteral("Invalid property value"));
        font.Name = settings.TitleFontName;
        // The name is stored before the size is checked: with a size of 0 the label keeps the new
        // name and its old size and style.
        c.Font = font;
        if (settings.TitleFontSize <= 0)
            throw Failure(QStringLiteral("Invalid property value"));
        font.Size = settings.TitleFontSize;
        font.Bold = isTrue(settings.TitleFontBold);
        font.Italic = isTrue(settings.TitleFontItalic);
        font.Strikethrough = isTrue(settings.TitleFontStrikethrough);
        font.Underline = isTrue(settings.TitleFontUnderline);
        c.Font = font;
    }
}

void bindProductLines(Report &report, const QString &dataMember)
{
    const std::pair<const char *, const char *> bindings[] = { { "prdID", "ProductID" },
        { "prdName", "ProductName" }, { "prdUnitPrice", "UnitPrice" },
        { "prdQuantity", "Quantity" }, { "prdDiscount", "Discount" }, { "prdAmount", "Amount" } };
    const QString detail = QStringLiteral("Section1");
    // The member is set on all six controls before the first field is, so no field is bound while
    // a control still lacks its member.
    for (const auto &[control, field] : bindings)
        report.control(detail, QString::fromLatin1(control)).DataMember = dataMember;
    for (const auto &[control, field] : bindings)
        report.control(detail, QString::fromLatin1(control)).DataField = QString::fromLatin1(field);
}

void styleBand(Report &report, const QString &section, const QString &band)
{
    report.control(section, band).Visible = isTrue(InvoiceSettings().HeadlinesBackground);
}

void colourControls(
    Report &report, const QString &section, const QStringList &controls, std::uint32_t color)
{
    // Names are taken in list order, so a failure at one leaves those before it coloured and those
    // after it unchanged.
    for (const QString &name : controls)
        report.control(section, name).ForeColor = color;
}

} // namespace Brellin
