// brellin-export: the batch path of the invoice reports. Renders, without any window, the
// invoice of an order or all invoices of a company name from a database file into a PDF,
// HTML or text file, in either edition, styled by a saved form file's property bag and by
// options.

#include "consoleinteraction.h"

#include "control/invoicecontrol.h"
#include "state/invoicesettings.h"
#include "editions/edition.h"
#include "platform/core/failure.h"
#include "platform/core/hostfile.h"
#include "platform/hosting/formfile.h"
#include "platform/report/report.h"
#include "reports/invoiceexport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>

#include <cstdio>
#include <optional>

using namespace Brellin;

namespace {

// The control's own reading of a property bag puts the settings where the reports read them.
class SettingsControl final : public InvoiceControl {
public:
    SettingsControl() : InvoiceControl(nullptr) { }
};

void fail(const QString &text)
{
    std::fprintf(stderr, "brellin-export: %s\n", text.toLocal8Bit().constData());
}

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

} // namespace

int main(int argc, char *argv[])
{
    // Never a window: the offscreen platform whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brellin-export"));
    ConsoleInteraction console;
    setInteraction(&console);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the invoice of an order, or all invoices of a customer, from an "
                       "order database to a file."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("The order database file."), QStringLiteral("PATH"));
    const QCommandLineOption edition(QStringLiteral("edition"),
        QStringLiteral("en (English, default) or ar (Arabic)."), QStringLiteral("EDITION"),
        QStringLiteral("en"));
    const QCommandLineOption order(QStringLiteral("order"),
        QStringLiteral("The invoice of this order number."), QStringLiteral("N"));
    const QCommandLineOption customer(QStringLiteral("customer"),
        QStringLiteral("All invoices of the customers of this company name."),
        QStringLiteral("NAME"));
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("pdf, html or txt (default: from the output file's extension, else pdf)."),
        QStringLiteral("FORMAT"));
    const QCommandLineOption output(QStringLiteral("output"),
        QStringLiteral("The file to write (an existing one is replaced)."), QStringLiteral("FILE"));
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral(
            "A saved form file; the report settings come from its invoice control's property bag."),
        QStringLiteral("FILE"));
    const QCommandLineOption control(QStringLiteral("control"),
        QStringLiteral("The control of the form file to take (default: the first)."),
        QStringLiteral("NAME"));
    const QCommandLineOption title(
        QStringLiteral("title"), QStringLiteral("Report title."), QStringLiteral("T"));
    const QCommandLineOption sub1(
        QStringLiteral("subtitle1"), QStringLiteral("First subtitle."), QStringLiteral("T"));
    const QCommandLineOption sub2(
        QStringLiteral("subtitle2"), QStringLiteral("Second subtitle."), QStringLiteral("T"));
    const QCommandLineOption sub3(
        QStringLiteral("subtitle3"), QStringLiteral("Third subtitle."), QStringLiteral("T"));
    const QCommandLineOption logo(
        QStringLiteral("logo"), QStringLiteral("Logo picture file."), QStringLiteral("FILE"));
    const QCommandLineOption pageCaption(QStringLiteral("page-number"),
        QStringLiteral("Caption before the page number (empty hides it)."), QStringLiteral("T"));
    const QCommandLineOption countCaption(QStringLiteral("invoices-number"),
        QStringLiteral("Caption before the invoice count (empty hides it)."), QStringLiteral("T"));
    const QCommandLineOption date(
        QStringLiteral("date"), QStringLiteral("Date line on or off."), QStringLiteral("on|off"));
    const QCommandLineOption bands(QStringLiteral("bands"),
        QStringLiteral("Headline background bands on or off."), QStringLiteral("on|off"));
    const QCommandLineOption titleFont(
        QStringLiteral("title-font"), QStringLiteral("Title font face."), QStringLiteral("NAME"));
    const QCommandLineOption titleSize(QStringLiteral("title-size"),
        QStringLiteral("Title font size in points."), QStringLiteral("POINTS"));
    const QCommandLineOption titleStyle(QStringLiteral("title-style"),
        QStringLiteral("Title font style: a comma-separated list of bold, italic, underline, "
                       "strikethrough, or regular."),
        QStringLiteral("STYLES"));
    const QCommandLineOption titleColor(QStringLiteral("title-color"),
        QStringLiteral("Title colour, 0x00BBGGRR."), QStringLiteral("COLOUR"));
    const QCommandLineOption pageSize(QStringLiteral("page-size"),
        QStringLiteral("Paper: A4 or Letter (default: the system's)."), QStringLiteral("SIZE"));
    parser.addOptions({ database, edition, order, customer, format, output, settings, control,
        title, sub1, sub2, sub3, logo, pageCaption, countCaption, date, bands, titleFont, titleSize,
        titleStyle, titleColor, pageSize });
    parser.process(app);

    if (!parser.isSet(database) || !parser.isSet(output)
        || parser.isSet(order) == parser.isSet(customer)) {
        fail(QStringLiteral(
            "give --database, --output and one of --order or --customer (see --help)."));
        return 2;
    }
    const QString editionName = parser.value(edition).toLower();
    if (editionName != u"en" && editionName != u"ar") {
        fail(QStringLiteral("--edition is en or ar, not '%1'.").arg(parser.value(edition)));
        return 2;
    }
    selectEdition(editionName == u"ar" ? EditionId::Arabic : EditionId::English);
    if (editionName == u"ar")
        QApplication::setLayoutDirection(Qt::RightToLeft);

    const QString outputFile = parser.value(output);
    ExportFormat exportFormat = exportFormatOfFile(outputFile, ExportFormat::Pdf);
    if (parser.isSet(format) && !exportFormatOfName(parser.value(format), &exportFormat)) {
        fail(QStringLiteral("--format is pdf, html or txt, not '%1'.").arg(parser.value(format)));
        return 2;
    }
    std::optional<QPageSize> paper;
    if (parser.isSet(pageSize)) {
        const QString p = parser.value(pageSize).toLower();
        if (p == u"a4")
            paper = QPageSize(QPageSize::A4);
        else if (p == u"letter")
            paper = QPageSize(QPageSize::Letter);
        else {
            fail(QStringLiteral("--page-size is A4 or Letter, not '%1'.")
                     .arg(parser.value(pageSize)));
            return 2;
        }
    }

    // Settings: the saved property bag (or the control's defaults), then the options.
    SettingsControl settingsControl;
    MemoryPropertyBag bag;
    if (parser.isSet(settings)) {
        QString error;
        const auto form = loadFormFile(parser.value(settings), &error);
        if (!form) {
            fail(QStringLiteral("cannot read the settings file '%1': %2")
                     .arg(parser.value(settings), error));
            return 1;
        }
        const FormControl *chosen = nullptr;
        for (const FormControl &c : *form)
            if (!parser.isSet(control) || c.name == parser.value(control)) {
                chosen = &c;
                break;
            }
        if (!chosen) {
            fail(QStringLiteral("the settings file '%1' holds no control%2.")
                     .arg(parser.value(settings),
                         parser.isSet(control) ? QStringLiteral(" named ") + parser.value(control)
                                               : QString()));
            return 1;
        }
        bag = chosen->bag;
    }
    settingsControl.load(bag);
    bool ok = true;
    if (parser.isSet(title))
        settingsControl.setInvoiceTitle(parser.value(title));
    if (parser.isSet(sub1))
        settingsControl.setInvoiceSubTitle1(parser.value(sub1));
    if (parser.isSet(sub2))
        settingsControl.setInvoiceSubTitle2(parser.value(sub2));
    if (parser.isSet(sub3))
        settingsControl.setInvoiceSubTitle3(parser.value(sub3));
    if (parser.isSet(logo))
        settingsControl.setInvoiceImage(QFileInfo(parser.value(logo)).absoluteFilePath());
    if (parser.isSet(pageCaption))
        settingsControl.setInvoicePageNumber(parser.value(pageCaption));
    if (parser.isSet(countCaption))
        settingsControl.setInvoicesNumber(parser.value(countCaption));
    if (parser.isSet(date)) {
        const bool on = truthOption(parser.value(date), &ok);
        if (!ok) {
            fail(QStringLiteral("--date is on or off."));
            return 2;
        }
        settingsControl.setInvoiceDate(on);
    }
    if (parser.isSet(bands)) {
        const bool on = truthOption(parser.value(bands), &ok);
        if (!ok) {
            fail(QStringLiteral("--bands is on or off."));
            return 2;
        }
        settingsControl.setHeadlinesBackground(on);
    }
    if (parser.isSet(titleColor)) {
        uint colour = 0;
        if (!colourOption(parser.value(titleColor), &colour)) {
            fail(QStringLiteral("--title-color is a number such as 0x000000FF."));
            return 2;
        }
        settingsControl.setTitleForeColor(colour);
    }
    if (parser.isSet(titleFont) || parser.isSet(titleSize) || parser.isSet(titleStyle)
        || parser.isSet(titleColor)) {
        // The title colour reaches the settings together with the font.
        QFont font = settingsControl.TitleFont();
        if (parser.isSet(titleFont))
            font.setFamily(parser.value(titleFont));
        if (parser.isSet(titleSize)) {
            const double size = parser.value(titleSize).toDouble(&ok);
            if (!ok || size <= 0 || size > 1000) {
                fail(QStringLiteral("--title-size is a size in points."));
                return 2;
            }
            font.setPointSizeF(size);
        }
        if (parser.isSet(titleStyle)) {
            font.setBold(false);
            font.setItalic(false);
            font.setUnderline(false);
            font.setStrikeOut(false);
            for (const QString &style : parser.value(titleStyle).toLower().split(u',')) {
                const QString s = style.trimmed();
                if (s == u"bold")
                    font.setBold(true);
                else if (s == u"italic")
                    font.setItalic(true);
                else if (s == u"underline")
                    font.setUnderline(true);
                else if (s == u"strikethrough" || s == u"strikeout")
                    font.setStrikeOut(true);
                else if (s != u"regular") {
                    fail(QStringLiteral("--title-style takes bold, italic, underline, "
                                        "strikethrough or regular, not '%1'.")
                             .arg(style));
                    return 2;
                }
            }
        }
        settingsControl.setTitleFont(font);
    }
    // The database named on the command line, not the one the settings were saved with.
    settingsControl.setInvoiceDatabaseFile(QFileInfo(parser.value(database)).absoluteFilePath());

    // The output never replaces a file the invoices are made from, whatever path or link
    // names it.
    const std::pair<QString, QString> inputs[] = {
        { QStringLiteral("--database"), parser.value(database) },
        { QStringLiteral("--settings"),
            parser.isSet(settings) ? parser.value(settings) : QString() },
        { parser.isSet(logo) ? QStringLiteral("--logo") : QStringLiteral("the logo of --settings"),
            InvoiceSettings().InvoiceImage },
    };
    for (const auto &[option, input] : inputs) {
        if (isSameFile(outputFile, input)) {
            fail(QStringLiteral("--output '") + outputFile
                + QStringLiteral("' is the same file as ") + option + QStringLiteral(" '") + input
                + QStringLiteral("'; the output would destroy it. Give another output file."));
            return 2;
        }
    }

    try {
        InvoiceBatchResult result;
        if (parser.isSet(order)) {
            const qint64 number = parser.value(order).toLongLong(&ok);
            if (!ok) {
                fail(QStringLiteral("--order is an order number, not '%1'.")
                         .arg(parser.value(order)));
                return 2;
            }
            const std::optional<OrderNumber> orderId = toOrderNumber(double(number));
            if (!orderId || *orderId != number) {
                fail(orderNumberRangeMessage(double(number)));
                return 2;
            }
            result = exportOrderInvoice(
                InvoiceSettings().InvoiceDatabaseFile, *orderId, exportFormat, outputFile, paper);
        } else {
            result = exportCustomerInvoices(InvoiceSettings().InvoiceDatabaseFile,
                parser.value(customer), exportFormat, outputFile, paper);
        }
        std::printf("%s: %d page(s), %d invoice(s)\n",
            QFileInfo(outputFile).absoluteFilePath().toLocal8Bit().constData(), result.pages,
            result.invoices);
    } catch (const Failure &failure) {
        fail(failure.detail().isEmpty() ? failure.description()
                                        : failure.description() + u'\n' + failure.detail());
        return 1;
    }
    return 0;
}
