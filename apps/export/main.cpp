// brellin-export: the batch path of the invoice reports. Renders, without any window, the
// invoice of an order or all invoices of a company name from a database file into a PDF,
// HTML or text file, in either edition, styled by a saved form file's property bag and by
// options.

#include "consoleinteraction.h"
#include "platform/core/coredumps.h"

#include "control/invoicecontrol.h"
#include "editions/edition.h"
#include "einvoice/einvoiceexport.h"
#include "einvoice/einvoicemodel.h"
#include "einvoice/einvoicereport.h"
#include "platform/core/displaytext.h"
#include "platform/core/failure.h"
#include "platform/core/hostfile.h"
#include "platform/data/connection.h"
#include "platform/data/databaseaddress.h"
#include "platform/hosting/formfile.h"
#include "platform/report/report.h"
#include "reports/invoiceexport.h"
#include "state/invoicesettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <cstdio>
#include <optional>

using namespace Brellin;

namespace {

// The control's own reading of a property bag puts the settings where the reports read them.
class SettingsControl final : public InvoiceControl {
public:
    // No parent: main holds the object as a local variable and uses it for its load and its
    // setters, without showing it.
    SettingsControl() : InvoiceControl(nullptr) { }
};

// A name or a message as the terminal gets it: control characters escaped, so nothing read
// from a database, a file or the command line can drive the terminal.
QByteArray printable(const QString &text)
{
    // The bytes are returned by value, so constData() on the result is valid only within the
    // statement that calls this, as in the printf calls below.
    return DisplayText::forTerminal(text, true).toLocal8Bit();
}

// Only reports. The caller still has to return the exit status, and standard output stays free for
// the lines that name the written files.
void fail(const QString &text)
{
    std::fprintf(stderr, "brellin-export: %s\n", printable(text).constData());
}

// Case does not matter, but spaces are not trimmed and an empty value is neither on nor off. A
// false result means "off" only when *ok is true, so callers must test *ok first.
bool truthOption(const QString &value, bool *ok)
{
    const QString v = value.toLower();
    *ok = true;
    if (v == u"on" || v == u"true" || v == u"yes" || v == u"1")
        return true;
    if (v == u"off" || v == u"false" || v == u"no" || v == u"0")
        return false;
    *ok = false;
    return false;
}

// The prefix only chooses the base: "0xFF", "#FF" and "255" all give 255. A leading # does not
// reorder the digits, so "#FF0000" is 0x00FF0000, which is full blue in the 0x00BBGGRR order of
// --title-color. On failure *colour is left as it was.
bool colourOption(const QString &value, uint *colour)
{
    bool ok = false;
    const QString v = value.trimmed();
    const uint c = v.startsWith(u"0x", Qt::CaseInsensitive) ? v.mid(2).toUInt(&ok, 16)
        : v.startsWith(u'#')                                ? v.mid(1).toUInt(&ok, 16)
                                                            : v.toUInt(&ok, 10);
    if (ok)
        *colour = c;
    return ok;
}

// The e-invoice forms the tool writes.
enum class EInvoiceFormat { FacturX, Cii, Ubl };

// A command line the tool refuses: what to tell, and the exit status (2 for a wrong option,
// 1 for an input that cannot be read).
struct Refusal {
    QString message;
    // The default serves the refusals of wrong options; savedSettings passes 1 for a form file it
    // cot read or that holds no matching control. The type does not derive from Failure, so the
    // catch blocks of the writing functions let it pass on to main.
    int status = 2;
};

// The tool's options, in the order --help lists them.
struct Options {
    const QCommandLineOption database { QStringLiteral("database"),
        QStringLiteral("The order database file, or a postgresql:// URI."),
        QStringLiteral("PATH") };
    // The default value makes parser.value() give "en" when the option is absent, so
    // selectEditionOption needs no isSet test.
    const QCommandLineOption edition { QStringLiteral("edition"),
        QStringLiteral("en (English, default) or ar (Arabic)."), QStringLiteral("EDITION"),
        QStringLiteral("en") };
    const QCommandLineOption order { QStringLiteral("order"),
        QStringLiteral("The invoice of this order number."), QStringLiteral("N") };
    const QCommandLineOption customer { QStringLiteral("customer"),
        QStringLiteral("All invoices of the customers of this company name."),
        QStringLiteral("NAME") };
    const QCommandLineOption format { QStringLiteral("format"),
        QStringLiteral("pdf, html or txt (default: from the output file's extension, else pdf); "
                       "or an e-invoice: facturx (a PDF with its CII XML), cii or ubl (XML). An "
                       "e-invoice of --customer writes one file per invoice into the --output "
                       "folder."),
        QStringLiteral("FORMAT") };
    const QCommandLineOption output { QStringLiteral("output"),
        QStringLiteral("The file to write (an existing one is replaced)."),
        QStringLiteral("FILE") };
    const QCommandLineOption settings { QStringLiteral("settings"),
        QStringLiteral(
            "A saved form file; the report settings come from its invoice control's property bag."),
        QStringLiteral("FILE") };
    const QCommandLineOption control { QStringLiteral("control"),
        QStringLiteral("The control of the form file to take (default: the first)."),
        QStringLiteral("NAME") };
    const QCommandLineOption title { QStringLiteral("title"), QStringLiteral("Report title."),
        QStringLiteral("T") };
    const QCommandLineOption sub1 { QStringLiteral("subtitle1"), QStringLiteral("First subtitle."),
        QStringLiteral("T") };
    const QCommandLineOption sub2 { QStringLiteral("subtitle2"), QStringLiteral("Second subtitle."),
        QStringLiteral("T") };
    const QCommandLineOption sub3 { QStringLiteral("subtitle3"), QStringLiteral("Third subtitle."),
        QStringLiteral("T") };
    const QCommandLineOption logo { QStringLiteral("logo"), QStringLiteral("Logo picture file."),
        QStringLiteral("FILE") };
    // An empty caption is a meaningful value here, which is why applyReportOptions asks whether
    // the option was given and not whether its text is empty.
    const QCommandLineOption pageCaption { QStringLiteral("page-number"),
        QStringLiteral("Caption before the page number (empty hides it)."), QStringLiteral("T") };
    const QCommandLineOption countCaption { QStringLiteral("invoices-number"),
        QStringLiteral("Caption before the invoice count (empty hides it)."), QStringLiteral("T") };
    const QCommandLineOption date { QStringLiteral("date"), QStringLiteral("Date line on or off."),
        QStringLiteral("on|off") };
    const QCommandLineOption bands { QStringLiteral("bands"),
        QStringLiteral("Headline background bands on or off."), QStringLiteral("on|off") };
    const QCommandLineOption titleFont { QStringLiteral("title-font"),
        QStringLiteral("Title font face."), QStringLiteral("NAME") };
    const QCommandLineOption titleSize { QStringLiteral("title-size"),
        QStringLiteral("Title font size in points."), QStringLiteral("POINTS") };
    const QCommandLineOption titleStyle { QStringLiteral("title-style"),
        QStringLiteral("Title font style: a comma-separated list of bold, italic, underline, "
                       "strikethrough, or regular."),
        QStringLiteral("STYLES") };
    const QCommandLineOption titleColor { QStringLiteral("title-color"),
        QStringLiteral("Title colour, 0x00BBGGRR."), QStringLiteral("COLOUR") };
    const QCommandLineOption pageSize { QStringLiteral("page-size"),
        QStringLiteral("Paper: A4 or Letter (default: the system's)."), QStringLiteral("SIZE") };
    // The e-invoice's seller, currency, payment and VAT treatment, as the control's
    // properties of the same names.
    const QCommandLineOption sellerName { QStringLiteral("seller-name"),
        QStringLiteral("E-invoice: the seller's name (SellerName)."), QStringLiteral("T") };
    const QCommandLineOption sellerStreet { QStringLiteral("seller-street"),
        QStringLiteral("E-invoice: the seller's street (SellerStreet)."), QStringLiteral("T") };
    const QCommandLineOption sellerPostcode { QStringLiteral("seller-postcode"),
        QStringLiteral("E-invoice: the seller's postcode (SellerPostcode)."), QStringLiteral("T") };
    const QCommandLineOption sellerCity { QStringLiteral("seller-city"),
        QStringLiteral("E-invoice: the seller's city (SellerCity)."), QStringLiteral("T") };
    const QCommandLineOption sellerCountry { QStringLiteral("seller-country"),
        QStringLiteral("E-invoice: the seller's country, an ISO 3166-1 code (SellerCountry)."),
        QStringLiteral("CODE") };
    const QCommandLineOption sellerVatId { QStringLiteral("seller-vat-id"),
        QStringLiteral("E-invoice: the seller's VAT identifier, DE123456789, or a Saudi number "
                       "of 15 digits (SellerVatId)."),
        QStringLiteral("ID") };
    const QCommandLineOption sellerEmail { QStringLiteral("seller-email"),
        QStringLiteral("E-invoice: the seller's electronic address (SellerEmail)."),
        QStringLiteral("ADDRESS") };
    const QCommandLineOption currency { QStringLiteral("currency"),
        QStringLiteral("E-invoice: the currency, an ISO 4217 code (InvoiceCurrency)."),
        QStringLiteral("CODE") };
    const QCommandLineOption paymentTerms { QStringLiteral("payment-terms"),
        QStringLiteral("E-invoice: the payment terms (PaymentTerms)."), QStringLiteral("T") };
    const QCommandLineOption paymentDays { QStringLiteral("payment-days"),
        QStringLiteral("E-invoice: days from the issue date to the due date (PaymentDays)."),
        QStringLiteral("DAYS") };
    const QCommandLineOption vatCategory { QStringLiteral("vat-category"),
        QStringLiteral("E-invoice: the VAT category, S, Z, E, AE, K, G or O (VatCategory)."),
        QStringLiteral("CODE") };
    const QCommandLineOption vatRate { QStringLiteral("vat-rate"),
        QStringLiteral("E-invoice: the VAT rate in percent (VatRate)."),
        QStringLiteral("PERCENT") };
    const QCommandLineOption vatExemptionReason { QStringLiteral("vat-exemption-reason"),
        QStringLiteral("E-invoice: the reason of a VAT exemption (VatExemptionReason)."),
        QStringLiteral("T") };
    const QCommandLineOption qrCode { QStringLiteral("qr-code"),
        QStringLiteral("The Saudi QR code on the invoice on or off (InvoiceQrCode)."),
        QStringLiteral("on|off") };

    // Only options listed here are known to the parser. A new member that is left out would be
    // refused as unknown on the command line, so each new option needs an entry both above and
    // here.
    QList<QCommandLineOption> all() const
    {
        return { database, edition, order, customer, format, output, settings, control, title, sub1,
            sub2, sub3, logo, pageCaption, countCaption, date, bands, titleFont, titleSize,
            titleStyle, titleColor, pageSize, sellerName, sellerStreet, sellerPostcode, sellerCity,
            sellerCountry, sellerVatId, sellerEmail, currency, paymentTerms, paymentDays,
            vatCategory, vatRate, vatExemptionReason, qrCode };
    }
};

// The edition of --edition chosen for the whole run, its reading direction with it.
void selectEditionOption(const QCommandLineParser &parser, const Options &options)
{
    // Compared in lower case, so "AR" works too; the refusal quotes the value as it was typed.
    const QString editionName = parser.value(options.edition).toLower();
    if (editionName != u"en" && editionName != u"ar")
        throw Refusal {
            QStringLiteral("--edition is en or ar, not '%1'.").arg(parser.value(options.edition))
        };
    selectEdition(editionName == u"ar" ? EditionId::Arabic : EditionId::English);
    if (editionName == u"ar")
        QApplication::setLayoutDirection(Qt::RightToLeft);
}

// The e-invoice --format names, or empty for a report format.
std::optional<EInvoiceFormat> eInvoiceFormatOption(
    const QCommandLineParser &parser, const Options &options)
{
    // An absent --format gives an empty string and so no e-invoice. A misspelt name gives the same
    // result here and is left for formatOption to refuse.
    const QString name = parser.value(options.format).toLower();
    if (name == u"facturx")
        return EInvoiceFormat::FacturX;
    if (name == u"cii")
        return EInvoiceFormat::Cii;
    if (name == u"ubl")
        return EInvoiceFormat::Ubl;
    return std::nullopt;
}

ExportFormat formatOption(const QCommandLineParser &parser, const Options &options)
{
    // The output file's extension sets the starting value, with PDF as the fallback, and an
    // explicit --format then overrides it. With --format html and an output named a.pdf, the file
    // is written as HTML.
    ExportFormat exportFormat = exportFormatOfFile(parser.value(options.output), ExportFormat::Pdf);
    if (parser.isSet(options.format)
        && !exportFormatOfName(parser.value(options.format), &exportFormat))
        throw Refusal { QStringLiteral("--format is pdf, html, txt, facturx, cii or ubl, not '%1'.")
                            .arg(parser.value(options.format)) };
    return exportFormat;
}

std::optional<QPageSize> paperOption(const QCommandLineParser &parser, const Options &options)
{
    // An empty result means that no paper was asked for, and it is passed on as such to the export
    // functions. It is not the same as A4.
    if (!parser.isSet(options.pageSize))
        return std::nullopt;
    const QString p = parser.value(options.pageSize).toLower();
    if (p == u"a4")
        return QPageSize(QPageSize::A4);
    if (p == u"letter")
        return QPageSize(QPageSize::Letter);
    throw Refusal {
        QStringLiteral("--page-size is A4 or Letter, not '%1'.").arg(parser.value(options.pageSize))
    };
}

// The property bag of the control --control names (or the first) in the --settings form file;
// an empty bag, and so the control's defaults, without --settings.
MemoryPropertyBag savedSettings(const QCommandLineParser &parser, const Options &options)
{
    // --control is read only in this function, so it has no effect without --settings.
    if (!parser.isSet(options.settings))
        return {};
    const QString settingsFile = parser.value(options.settings);
    QString error;
    const auto form = loadFormFile(settingsFile, &error);
    if (!form)
        throw Refusal {
            // The two-argument arg fills both places in one pass. With two chained calls, a "%2"
            // inside the file name would be taken for a place to fill.
            QStringLiteral("cannot read the settings file '%1': %2").arg(settingsFile, error), 1
        };
    // The first match wins, and names are compared with their case. Without --control the first
    // control of the file is taken, whatever its name.
    for (const FormControl &c : *form)
        if (!parser.isSet(options.control) || c.name == parser.value(options.control))
            return c.bag;
    // Reached for a form without controls as well as for a name that is not in it; the second
    // place in the message is filled only when a name was asked for.
    throw Refusal { QStringLiteral("the settings file '%1' holds no control%2.")
                        .arg(settingsFile,
                            parser.isSet(options.control)
                                ? QStringLiteral(" named ") + parser.value(options.control)
                                : QString()),
        1 };
}

// An on/off option: its value, or the refusal naming it.
bool switchOption(
    const QCommandLineParser &parser, const QCommandLineOption &option, const QString &name)
{
    // The name is passed in with its dashes because it is used only to begin the refusal, as in
    // "--bands is on or off."
    bool ok = true;
    const bool on = truthOption(parser.value(option), &ok);
    if (!ok)
        throw Refusal { name + QStringLiteral(" is on or off.") };
    return on;
}

// The report's texts, logo, date line, bands and title colour as the options give them.
void applyReportOptions(
    SettingsControl &control, const QCommandLineParser &parser, const Options &options)
{
    // Each setter is called only for an option that was given, so the others keep the value from
    // the saved property bag or the control's default. The bag must therefore be loaded before
    // this runs, or it would overwrite the options.
    if (parser.isSet(options.title))
        control.setInvoiceTitle(parser.value(options.title));
    if (parser.isSet(options.sub1))
        control.setInvoiceSubTitle1(parser.value(options.sub1));
    if (parser.isSet(options.sub2))
        control.setInvoiceSubTitle2(parser.value(options.sub2));
    if (parser.isSet(options.sub3))
        control.setInvoiceSubTitle3(parser.value(options.sub3));
    // A relative logo path is taken from the current folder of the run and stored as a full path.
    if (parser.isSet(options.logo))
        control.setInvoiceImage(QFileInfo(parser.value(options.logo)).absoluteFilePath());
    if (parser.isSet(options.pageCaption))
        control.setInvoicePageNumber(parser.value(options.pageCaption));
    if (parser.isSet(options.countCaption))
        control.setInvoicesNumber(parser.value(options.countCaption));
    if (parser.isSet(options.date))
        control.setInvoiceDate(switchOption(parser, options.date, QStringLiteral("--date")));
    if (parser.isSet(options.bands))
        control.setHeadlinesBackground(
            switchOption(parser, options.bands, QStringLiteral("--bands")));
    if (parser.isSet(options.titleColor)) {
        // The setter is reached only after a successful parse, so this 0 never becomes the colour
        // by accident.
        uint colour = 0;
        if (!colourOption(parser.value(options.titleColor), &colour))
            throw Refusal { QStringLiteral("--title-color is a number such as 0x000000FF.") };
        control.setTitleForeColor(colour);
    }
}

// A --title-style list on the font: its styles on, the others off.
void applyTitleStyle(QFont &font, const QString &styles)
{
    // The list replaces the saved style instead of adding to it. With a saved bold font, "italic"
    // gives italic without bold, and "regular" alone leaves all four styles off.
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // An empty entry is refused, since it matches no style: "bold," splits into "bold" and an
    // empty text, and an empty list is a single empty text. "regular,bold" is accepted and gives
    // bold, because "regular" changes nothing after the reset above.
    for (const QString &style : styles.toLower().split(u',')) {
        const QString s = style.trimmed();
        if (s == u"bold")
            font.setBold(true);
        else if (s == u"italic")
            font.setItalic(true);
        else if (s == u"underline")
            font.setUnderline(true);
        else if (s == u"strikethrough" || s == u"strikeout")
            font.setStrikeOut(true);
        else if (s != u"regular")
            throw Refusal { QStringLiteral("--title-style takes bold, italic, underline, "
                                           "strikethrough or regular, not '%1'.")
                                .arg(style) };
    }
}

void applyTitleFontOptions(
    SettingsControl &control, const QCommandLineParser &parser, const Options &options)
{
    // --title-color counts as a font option here although it does not change the font: setting the
    // same font again is what carries the new colour along. For the same reason
    // applyReportOptions, which sets the colour, must run before this function.
    if (!parser.isSet(options.titleFont) && !parser.isSet(options.titleSize)
        && !parser.isSet(options.titleStyle) && !parser.isSet(options.titleColor))
        return;
    // The title colour reaches the settings together with the font.
    QFont font = control.TitleFont();
    if (parser.isSet(options.titleFont))
        font.setFamily(parser.value(options.titleFont));
    if (parser.isSet(options.titleSize)) {
        bool ok = false;
        const double size = parser.value(options.titleSize).toDouble(&ok);
        if (!ok || size <= 0 || size > 1000)
            throw Refusal { QStringLiteral("--title-size is a size in points.") };
        font.setPointSizeF(size);
    }
    // A refused style throws out of here while only the local font has been changed, so the
    // control keeps its font.
    if (parser.isSet(options.titleStyle))
        applyTitleStyle(font, parser.value(options.titleStyle));
    // Set once at the end, so face, size and style arrive together and whatever no option named
    // stays as it was.
    control.setTitleFont(font);
}

// The output never replaces a file the invoices are made from, whatever path or link names it.
void refuseOutputOverInputs(const QCommandLineParser &parser, const Options &options)
{
    // Must run after the property bag and the options are applied and before anything is written.
    // The logo is read from the settings, so one named only in the saved form file is compared as
    // well as one from --logo.
    const QString outputFile = parser.value(options.output);
    const std::pair<QString, QString> inputs[] = {
        { QStringLiteral("--database"), parser.value(options.database) },
        { QStringLiteral("--settings"),
            parser.isSet(options.settings) ? parser.value(options.settings) : QString() },
        { parser.isSet(options.logo) ? QStringLiteral("--logo")
                                     : QStringLiteral("the logo of --settings"),
            InvoiceSettings().InvoiceImage },
    };
    // The first member of each pair is only the label for the message. For the logo it tells
    // whether the path came from the command line or from the saved form file, so the user knows
    // which one to change.
    for (const auto &[option, input] : inputs) {
        if (isSameFile(outputFile, input))
            throw Refusal { QStringLiteral("--output '") + outputFile
                + QStringLiteral("' is the same file as ") + option + QStringLiteral(" '") + input
                + QStringLiteral("'; the output would destroy it. Give another output file.") };
    }
}

// The order of --order, refused when it is no number or beyond the order numbers' range.
OrderNumber orderOption(const QCommandLineParser &parser, const Options &options)
{
    bool ok = false;
    // toLongLong refuses fractions and text, so "12.5" and "abc" both end in the refusal below.
    const qint64 number = parser.value(options.order).toLongLong(&ok);
    if (!ok)
        throw Refusal {
            QStringLiteral("--order is an order number, not '%1'.").arg(parser.value(options.order))
        };
    // The range check takes a double, which cannot hold every 64-bit number exactly:
    // 9007199254740993 would become 9007199254740992. Comparing the result with the number as
    // parsed makes sure that the order used is the one that was typed.
    const std::optional<OrderNumber> orderId = toOrderNumber(double(number));
    if (!orderId || *orderId != number)
        throw Refusal { orderNumberRangeMessage(double(number)) };
    return *orderId;
}

// The e-invoice's properties as the options of their names give them.
void applyEInvoiceOptions(
    SettingsControl &control, const QCommandLineParser &parser, const Options &options)
{
    using Setter = void (InvoiceControl::*)(const QString &);
    // Pairs each text option with its setter, so the loop below can treat them all alike. A new
    // text property needs a member in Options, an entry in all() and a row here. Payment days and
    // the VAT rate are handed over as text too; nothing here checks their form.
    const std::pair<const QCommandLineOption *, Setter> texts[] = {
        { &options.sellerName, &InvoiceControl::setSellerName },
        { &options.sellerStreet, &InvoiceControl::setSellerStreet },
        { &options.sellerPostcode, &InvoiceControl::setSellerPostcode },
        { &options.sellerCity, &InvoiceControl::setSellerCity },
        { &options.sellerCountry, &InvoiceControl::setSellerCountry },
        { &options.sellerVatId, &InvoiceControl::setSellerVatId },
        { &options.sellerEmail, &InvoiceControl::setSellerEmail },
        { &options.currency, &InvoiceControl::setInvoiceCurrency },
        { &options.paymentTerms, &InvoiceControl::setPaymentTerms },
        { &options.paymentDays, &InvoiceControl::setPaymentDays },
        { &options.vatCategory, &InvoiceControl::setVatCategory },
        { &options.vatRate, &InvoiceControl::setVatRate },
        { &options.vatExemptionReason, &InvoiceControl::setVatExemptionReason },
    };
    for (const auto &[option, setter] : texts)
        if (parser.isSet(*option))
            (control.*setter)(parser.value(*option));
    // Kept out of the table because its setter takes a bool and a wrong value has to be refused.
    if (parser.isSet(options.qrCode))
        control.setInvoiceQrCode(switchOption(parser, options.qrCode, QStringLiteral("--qr-code")));
}

// Writes the e-invoices the options ask for: of --order into the --output file, of --customer
// one file per invoice into the --output folder (made when missing). Nothing is written when
// an invoice cannot be made.
int writeEInvoices(const QCommandLineParser &parser, const Options &options, EInvoiceFormat format,
    const std::optional<QPageSize> &paper)
{
    const QString output = parser.value(options.output);
    // Used by the two XML paths only. The Factur-X calls do not take it, so the CII value it gets
    // for that format has no effect.
    const EInvoiceSyntax syntax
        = format == EInvoiceFormat::Ubl ? EInvoiceSyntax::Ubl : EInvoiceSyntax::Cii;
    try {
        // Read from the settings in force, not from the parser, so the seller, VAT and payment
        // options must have been applied before this function is called.
        const EInvoiceTerms terms = termsFromSettings();
        const QString database = InvoiceSettings().InvoiceDatabaseFile;
        if (parser.isSet(options.order)) {
            // Its Refusal is not caught by the handler below, which takes only Failure. It reaches
            // main and ends the run with status 2, whereas a Failure ends it with 1.
            const OrderNumber orderId = orderOption(parser, options);
            if (format == EInvoiceFormat::FacturX) {
                // The same call serves the plain report with a QR code in writeInvoices. The flag
                // after the terms is true here and false there, and the QR code, which is certain
                // there, depends on the settings here.
                const InvoiceBatchResult result = exportEInvoiceReport(database, orderId, terms,
                    true, settingsAskForQrCode(), ExportFormat::Pdf, output, paper);
                std::printf("%s: Factur-X invoice of order %d, %d page(s)\n",
                    QFileInfo(output).absoluteFilePath().toLocal8Bit().constData(), orderId,
                    result.pages);
                return 0;
            }
            Connection connection;
            openInvoiceDatabase(connection, database);
            // The XML is complete before writeWholeFile is entered, because arguments are
            // evaluated first. An order that fails on the way therefore leaves the output file as
            // it was.
            writeWholeFile(output, eInvoiceXml(orderEInvoice(connection, orderId, terms), syntax));
            std::printf("%s: e-invoice of order %d\n",
                printable(QFileInfo(output).absoluteFilePath()).constData(), orderId);
            return 0;
        }
        // For --customer the output names a folder. mkpath also succeeds when the folder exists,
        // so a second run into it works, and missing parent folders are made too. The isDir test
        // confirms the result before any invoice is written.
        if (!QDir().mkpath(output) || !QFileInfo(output).isDir())
            throw Failure(QStringLiteral("Cannot make the folder '%1'.").arg(output));
        EInvoiceFiles files;
        if (format == EInvoiceFormat::FacturX) {
            // Takes the database's path and not an open connection, unlike the XML path below.
            files = writeCustomerFacturX(database, parser.value(options.customer), terms,
                settingsAskForQrCode(), output, paper);
        } else {
            Connection connection;
            openInvoiceDatabase(connection, database);
            files = writeCustomerEInvoices(
                connection, parser.value(options.customer), terms, syntax, output);
        }
        // One path per line, then the count as the last line.
        for (const QString &file : files.files)
            std::printf("%s\n", printable(QFileInfo(file).absoluteFilePath()).constData());
        std::printf("%zu e-invoice(s)\n", files.files.size());
    } catch (const Failure &failure) {
        // The detail goes on a line of its own below the description, and only when there is one.
        fail(failure.detail().isEmpty() ? failure.description()
                                        : failure.description() + u'\n' + failure.detail());
        return 1;
    }
    return 0;
}

// Writes the invoices the options ask for with the settings in force, and tells what was
// written.
int writeInvoices(const QCommandLineParser &parser, const Options &options, ExportFormat format,
    const std::optional<QPageSize> &paper)
{
    // Unlike in writeEInvoices, the output is a single file for --customer too; all invoices of
    // the company name go into it.
    const QString outputFile = parser.value(options.output);
    try {
        InvoiceBatchResult result;
        if (parser.isSet(options.order)) {
            // As in writeEInvoices, a wrong number leaves as a Refusal past the handler below, so
            // it ends with status 2 and not 1.
            const OrderNumber orderId = orderOption(parser, options);
            // The Saudi QR code needs the invoice's e-invoice figures.
            result = settingsAskForQrCode()
                ? exportEInvoiceReport(InvoiceSettings().InvoiceDatabaseFile, orderId,
                    termsFromSettings(), false, true, format, outputFile, paper)
                : exportOrderInvoice(
                    InvoiceSettings().InvoiceDatabaseFile, orderId, format, outputFile, paper);
        } else {
            result = exportCustomerInvoices(InvoiceSettings().InvoiceDatabaseFile,
                parser.value(options.customer), format, outputFile, paper);
        }
        // Printed only after the export has returned, so a run that fails names no file on
        // standard output.
        std::printf("%s: %d page(s), %d invoice(s)\n",
            printable(QFileInfo(outputFile).absoluteFilePath()).constData(), result.pages,
            result.invoices);
    } catch (const Failure &failure) {
        fail(failure.detail().isEmpty() ? failure.description()
                                        : failure.description() + u'\n' + failure.detail());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can hold a password.
    Brellin::keepMemoryOutOfCoreFiles();
    // Never a window: the offscreen platform whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brellin-export"));
    // From here on, prompts and file dialogs count as cancelled and modal windows are skipped, so
    // a batch run cannot stop to wait for an answer. It is installed before the options are read
    // and so before any database is opened.
    ConsoleInteraction console;
    setInteraction(&console);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the invoice of an order, or all invoices of a customer, from an "
                       "order database to a file."));
    parser.addHelpOption();
    const Options options;
    parser.addOptions(options.all());
    // Ends the program itself for --help, with status 0, and for an unknown option or a missing
    // value, with status 1. The code below sees only options that are listed in all().
    parser.process(app);

    try {
        // The two isSet results are equal both when neither --order nor --customer is given and
        // when both are, so this one comparison refuses either case.
        if (!parser.isSet(options.database) || !parser.isSet(options.output)
            || parser.isSet(options.order) == parser.isSet(options.customer))
            throw Refusal { QStringLiteral(
                "give --database, --output and one of --order or --customer (see --help).") };
        // Chosen before the settings control is created and before any report is made, so both
        // find the edition already selected.
        selectEditionOption(parser, options);
        const std::optional<EInvoiceFormat> eInvoice = eInvoiceFormatOption(parser, options);
        // The PDF value for an e-invoice is only a filler: that run goes to writeEInvoices, which
        // gets *eInvoice instead. Skipping formatOption also keeps the e-invoice names away from
        // the lookup of report formats.
        const ExportFormat format = eInvoice ? ExportFormat::Pdf : formatOption(parser, options);
        const std::optional<QPageSize> paper = paperOption(parser, options);

        // Settings: the saved property bag (or the control's defaults), then the options.
        SettingsControl settingsControl;
        // Loading comes first so that the options after it override single values of the saved
        // bag. Without --settings the bag is empty and the control's defaults remain.
        settingsControl.load(savedSettings(parser, options));
        applyReportOptions(settingsControl, parser, options);
        applyTitleFontOptions(settingsControl, parser, options);
        applyEInvoiceOptions(settingsControl, parser, options);
        // The database named on the command line, not the one the settings were saved with: a
        // server database by its address as given, a file by its full path.
        const QString database = parser.value(options.database);
        // Set after the load, which would otherwise bring back the saved database. A server
        // address must not go through QFileInfo: it would be taken for a relative file name and
        // get the current folder put in front of it.
        settingsControl.setInvoiceDatabaseFile(ServerAddress::isServerAddress(database)
                ? database
                : QFileInfo(database).absoluteFilePath());

        // The last check before writing, placed here because it reads the logo from the finished
        // settings.
        refuseOutputOverInputs(parser, options);
        // Both calls stay inside the try block, since a wrong --order is found only there and has
        // to reach the handler below.
        if (eInvoice)
            return writeEInvoices(parser, options, *eInvoice, paper);
        return writeInvoices(parser, options, format, paper);
    } catch (const Refusal &refusal) {
        fail(refusal.message);
        // 2 for a wrong option, 1 for a settings file that could not be used. Failures while the
        // invoices are written return 1 from the writing functions and do not pass through here.
        return refusal.status;
    }
}
