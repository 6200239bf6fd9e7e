// The customer invoices report of a customer with 2000 invoices, from a large generated
// database: pages per second of laying out and exporting to PDF (page by page, as the export
// does, the bytes counted, not stored), the peak resident memory of the export, PDF bytes per
// page, and the ratio against
// the floor of painting the same texts, rules and bands straight onto PDF pages with QPainter
// in the same run (the painting alone timed, the pages handed to it by the same layout).
// --invoices 56000 --orders 60000 makes a report of 10 189 pages, --invoices 80000 --orders
// 85000 one of 14 551 (English): their peak while exporting, against that of 250 invoices,
// shows whether the memory stays flat in pages.
//
//   bench_customerreport [--orders N] [--invoices N] [--database PATH] [--edition en|ar]
//                        [--pdf PATH]

#include "apps/demodb/demogenerator.h"
#include "editions/edition.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/report/report.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpainter.h"
#include "reports/invoicesources.h"
#include "reports/rptinvoice.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace Brellin;

namespace {

// The peak resident size of the process (VmHWM), in megabytes; resetPeak() starts it anew.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
        ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
        : 0.0;
}

// Takes the bytes of a PDF and keeps only their count: both sides are timed without the disk.
class ByteCounter : public QIODevice {
public:
    ByteCounter() { open(QIODevice::WriteOnly); }
    qint64 count = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        count += length;
        return length;
    }
};

// The floor: the laid-out texts, rules and bands of one page painted at their places, one
// call each, with no layout, wrapping or alignment of our own.
void paintBarePage(QPdfWriter &writer, QPainter &painter, const LaidOutReport &laid, int page)
{
    if (page > 0)
        writer.newPage();
    for (const PlacedControl &placed : laid.pages[0].controls) {
        const ReportControl &c = *placed.control;
        switch (c.Kind) {
        case ControlKind::Shape:
            painter.fillRect(placed.rect, QColor(0xE0, 0xE0, 0xE0));
            break;
        case ControlKind::Line:
            painter.setPen(QPen(Qt::black, 15));
            painter.drawLine(placed.rect.topLeft(),
                QPoint(placed.rect.left() + placed.rect.width(), placed.rect.top()));
            break;
        case ControlKind::Image:
            break;
        default:
            if (!placed.text.isEmpty()) {
                painter.setFont(laid.fontOf(&c));
                painter.setPen(Qt::black);
                painter.drawText(QPointF(placed.rect.left(), placed.rect.top() + 190), placed.text);
            }
        }
    }
}

// Paints the pages bare onto a PDF as the layout hands them over; returns the time spent
// painting, in milliseconds.
double paintBare(const Report &report, const ReportDataSet *data, QIODevice *device)
{
    QPdfWriter writer(device);
    writer.setResolution(1440);
    writer.setPageSize(report.pageSize());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QElapsedTimer timer;
    qint64 painting = 0;
    layoutReportPageByPage(report.sections(), report.DefaultFont, data, report.pageSize(),
        report.Geometry, [&](const LaidOutReport &laid, int page, int) {
            timer.start();
            paintBarePage(writer, painter, laid, page);
            painting += timer.nsecsElapsed();
        });
    timer.start();
    painter.end();
    painting += timer.nsecsElapsed();
    return painting / 1e6;
}

// What the command line asks for.
struct ReportBenchOptions {
    int orders = 0;
    int invoices = 0;
    std::optional<QString> database; // a database to copy instead of generating one
    QString edition;
    std::optional<QString> pdf; // where the exported PDF is also written
};

ReportBenchOptions readOptions(const QApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption ordersOption(QStringLiteral("orders"),
        QStringLiteral("Orders in the generated database."), QStringLiteral("N"),
        QStringLiteral("30000"));
    const QCommandLineOption invoicesOption(QStringLiteral("invoices"),
        QStringLiteral("Invoices of the measured customer."), QStringLiteral("N"),
        QStringLiteral("2000"));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
        QStringLiteral("Use this database (a copy is changed)."), QStringLiteral("PATH"));
    const QCommandLineOption editionOption(QStringLiteral("edition"), QStringLiteral("en or ar."),
        QStringLiteral("E"), QStringLiteral("en"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"),
        QStringLiteral("Also write the exported PDF to this file, to look inside it."),
        QStringLiteral("PATH"));
    parser.addOptions({ ordersOption, invoicesOption, databaseOption, editionOption, pdfOption });
    parser.process(app);

    ReportBenchOptions options;
    options.orders = parser.value(ordersOption).toInt();
    options.invoices = parser.value(invoicesOption).toInt();
    if (parser.isSet(databaseOption))
        options.database = parser.value(databaseOption);
    options.edition = parser.value(editionOption);
    if (parser.isSet(pdfOption))
        options.pdf = parser.value(pdfOption);
    return options;
}

// The large database at path: a copy of the given one, or a newly generated one.
void prepareDatabase(const QString &path, const ReportBenchOptions &options)
{
    if (options.database) {
        QFile::copy(*options.database, path);
        return;
    }
    Demo::GeneratorOptions generator;
    generator.orders = options.orders;
    generator.linesPerOrder = 3.0;
    const Demo::GeneratedCounts counts = Demo::generateDemoDatabase(path, generator);
    std::printf("database: %d customers, %d orders, %lld lines\n", counts.customers, counts.orders,
        counts.lines);
}

// One customer of the large database takes the first N orders as its own.
void giveOrdersToBenchCustomer(const QString &path, int invoices)
{
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "INSERT INTO Customers (CustomerID, CompanyName, City, Phone) "
            "VALUES ('BENCH', 'Benchmark Wholesale Company', 'Leeds', '0113 496 0000')"));
        q.prepare(QStringLiteral("UPDATE Orders SET CustomerID = 'BENCH' WHERE OrderID IN "
                                 "(SELECT OrderID FROM Orders ORDER BY OrderID LIMIT ?)"));
        q.addBindValue(invoices);
        q.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

// The report settings a host would give: title, subtitles, date, page numbers, bands.
void applyReportSettings()
{
    InvoiceSettingsRecord &s = InvoiceSettings();
    s.InvoiceTitle = QStringLiteral("Benchmark Trading");
    s.SubTitles = { QStringLiteral("1 Harbour Road"), QStringLiteral("Leeds"),
        QStringLiteral("Tel 0113 496 0001") };
    s.InvoiceDate = True;
    s.InvoicePageNumber = QStringLiteral("Page");
    s.InvoicesNumber = QStringLiteral("Invoices");
    s.HeadlinesBackground = True;
    s.TitleFontName = QStringLiteral("Arial");
    s.TitleFontSize = 14;
}

// The customer invoices report of the bench customer, its rows queried and copied in.
// The resident sizes around the query: the record set alone, and the report's copy of it.
struct DataFigures {
    double before = 0;
    double withSource = 0;
    double withCopy = 0;
    double copyOnly = 0;
};

RptInvoice &customerInvoicesReport(
    Connection &connection, const QString &path, int invoices, DataFigures &data)
{
    connection.open(path);
    data.before = residentMegabytes();
    Recordset source
        = openCustomerInvoicesSource(connection, QStringLiteral("Benchmark Wholesale Company"));
    data.withSource = residentMegabytes();
    ProcessState().ReportInvoiceCount = std::int16_t(invoices);
    RptInvoice &report = fetchCustomerInvoicesReport();
    report.report().setPageSize(QPageSize(QPageSize::A4));
    {
        RecordsetRows rows(source, QString());
        report.setDataSource(&rows);
    }
    data.withCopy = residentMegabytes();
    source.close();
    data.copyOnly = residentMegabytes();
    return report;
}

// The figures of one run: the report laid out and exported, and the bare painting.
struct ReportFigures {
    int invoices = 0;
    int pages = 0;
    double queryMs = 0;
    double layoutMs = 0;
    double totalMs = 0; // layout and PDF export
    double bareMs = 0;
    double rssBefore = 0;
    double rssAfter = 0;
    double peakBefore = 0; // the process's peak before the export (database, data copy)
    double peakExport = 0; // the peak while exporting
    qint64 pdfBytes = 0;
    qint64 bareBytes = 0;
    DataFigures data;
};

// Lays the report out and exports it to a PDF file page by page, as the export dialog does,
// then paints the same pages bare, timing both.
void measureReport(RptInvoice &rpt, ReportFigures &figures)
{
    Report &report = rpt.report();
    // Warm the fonts once so that neither side pays for loading them.
    {
        ByteCounter warm;
        paintBare(report, nullptr, &warm);
    }
    QElapsedTimer timer;
    timer.start();
    figures.pages = layoutReportPageByPage(report.sections(), report.DefaultFont, report.data(),
        report.pageSize(), report.Geometry, [](const LaidOutReport &, int, int) {});
    figures.layoutMs = timer.nsecsElapsed() / 1e6;

    figures.rssBefore = residentMegabytes();
    figures.peakBefore = peakMegabytes();
    resetPeak();
    {
        ByteCounter pdf;
        const ReportLayoutInput input { report.sections(), report.DefaultFont, report.data(),
            report.pageSize(), report.Geometry };
        timer.restart();
        exportPageByPage(input, ExportFormat::Pdf, &pdf);
        figures.totalMs = timer.nsecsElapsed() / 1e6;
        figures.pdfBytes = pdf.count;
    }
    figures.peakExport = peakMegabytes();
    figures.rssAfter = residentMegabytes();

    ByteCounter bare;
    figures.bareMs = paintBare(report, report.data(), &bare);
    figures.bareBytes = bare.count;
}

void printFigures(const ReportFigures &f)
{
    const int pages = f.pages;
    const double pagesPerSecond = pages / (f.totalMs / 1000.0);
    const double barePerSecond = pages / (f.bareMs / 1000.0);
    std::printf("customer report: %d invoices, %d pages (A4)\n", f.invoices, pages);
    std::printf("query and copy:        %8.1f ms\n", f.queryMs);
    std::printf("layout (count, again): %8.1f ms\n", f.layoutMs);
    std::printf("layout + PDF export:   %8.1f ms  -> %6.1f pages/s\n", f.totalMs, pagesPerSecond);
    std::printf("bare QPainter PDF:     %8.1f ms  -> %6.1f pages/s\n", f.bareMs, barePerSecond);
    std::printf("ratio against bare:    %8.2f  (time %.2fx the bare painting)\n",
        pagesPerSecond / barePerSecond, f.totalMs / f.bareMs);
    std::printf("memory growth:         %8.4f MB/page (%.1f MB)\n",
        (f.rssAfter - f.rssBefore) / pages, f.rssAfter - f.rssBefore);
    std::printf("peak resident:         %8.1f MB exporting (%.1f MB before: database, data)\n",
        f.peakExport, f.peakBefore);
    std::printf("data:                  %8.1f MB record set, %.1f MB the report's copy (%.1f MB "
                "after the record set closed)\n",
        f.data.withSource - f.data.before, f.data.withCopy - f.data.withSource,
        f.data.copyOnly - f.data.before);
    std::printf("PDF size:              %8.2f KB/page (%.0f KB; bare %.2f KB/page)\n",
        f.pdfBytes / 1024.0 / pages, f.pdfBytes / 1024.0, f.bareBytes / 1024.0 / pages);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ReportBenchOptions options = readOptions(app);
    selectEdition(options.edition == u"ar" ? EditionId::Arabic : EditionId::English);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.db"));
    try {
        prepareDatabase(path, options);
        giveOrdersToBenchCustomer(path, options.invoices);
        applyReportSettings();

        ReportFigures figures;
        figures.invoices = options.invoices;
        QElapsedTimer timer;
        timer.start();
        Connection connection;
        RptInvoice &report
            = customerInvoicesReport(connection, path, options.invoices, figures.data);
        figures.queryMs = timer.nsecsElapsed() / 1e6;
        measureReport(report, figures);
        if (options.pdf)
            report.report().exportToFile(*options.pdf, ExportFormat::Pdf);
        printFigures(figures);
    } catch (const Failure &failure) {
        std::fprintf(
            stderr, "bench_customerreport: %s\n", failure.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
