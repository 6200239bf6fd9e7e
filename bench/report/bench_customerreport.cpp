// The customer invoices report of a customer with 2000 invoices, from a large generated
// database: pages per second of laying out and exporting to PDF, memory growth and PDF bytes
// per page, and the ratio against the floor of painting the same texts, rules and bands
// straight onto PDF pages with QPainter in the same run.
//
//   bench_customerreport [--orders N] [--invoices N] [--database PATH] [--edition en|ar]
//                        [--pdf PATH]

#include "apps/demodb/demogenerator.h"
#include "editions/edition.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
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
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace Brellin;

namespace {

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

// The floor: the laid-out texts, rules and bands painted at their places, one call each,
// with no layout, wrapping or alignment of our own.
QByteArray paintBare(const LaidOutReport &laid)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1440);
    writer.setPageSize(laid.pageSize);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int p = 0; p < laid.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const PlacedControl &placed : laid.pages[size_t(p)].controls) {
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
                    painter.drawText(
                        QPointF(placed.rect.left(), placed.rect.top() + 190), placed.text);
                }
            }
        }
    }
    painter.end();
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    selectEdition(parser.value(editionOption) == u"ar" ? EditionId::Arabic : EditionId::English);
    const int invoices = parser.value(invoicesOption).toInt();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.db"));
    try {
        if (parser.isSet(databaseOption)) {
            QFile::copy(parser.value(databaseOption), path);
        } else {
            Demo::GeneratorOptions options;
            options.orders = parser.value(ordersOption).toInt();
            options.linesPerOrder = 3.0;
            const Demo::GeneratedCounts counts = Demo::generateDemoDatabase(path, options);
            std::printf("database: %d customers, %d orders, %lld lines\n", counts.customers,
                counts.orders, counts.lines);
        }
        // One customer of the large database takes the first N orders as its own.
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

        QElapsedTimer timer;
        timer.start();
        Connection connection;
        connection.open(path);
        Recordset source
            = openCustomerInvoicesSource(connection, QStringLiteral("Benchmark Wholesale Company"));
        ProcessState().ReportInvoiceCount = std::int16_t(invoices);
        RptInvoice &report = fetchCustomerInvoicesReport();
        report.report().setPageSize(QPageSize(QPageSize::A4));
        {
            RecordsetRows rows(source, QString());
            report.setDataSource(&rows);
        }
        source.close();
        const double queryMs = timer.nsecsElapsed() / 1e6;

        // Warm the fonts once so that neither side pays for loading them.
        paintBare(*layoutReport(report.report().sections(), report.report().DefaultFont, nullptr,
            QPageSize(QPageSize::A4), report.report().Geometry));

        const double rssBefore = residentMegabytes();
        timer.restart();
        report.report().refresh();
        const LaidOutReport &laid = report.report().pages();
        const double layoutMs = timer.nsecsElapsed() / 1e6;
        QByteArray pdf;
        {
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            exportReport(laid, ExportFormat::Pdf, &buffer);
        }
        const double totalMs = timer.nsecsElapsed() / 1e6;
        const double rssAfter = residentMegabytes();
        const int pages = laid.pageCount();

        timer.restart();
        const QByteArray bare = paintBare(laid);
        const double bareMs = timer.nsecsElapsed() / 1e6;

        const double pagesPerSecond = pages / (totalMs / 1000.0);
        const double barePerSecond = pages / (bareMs / 1000.0);
        if (parser.isSet(pdfOption)) {
            QFile out(parser.value(pdfOption));
            if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
                std::fprintf(stderr, "bench_customerreport: cannot write %s\n",
                    qPrintable(parser.value(pdfOption)));
        }
        std::printf("customer report: %d invoices, %d pages (A4)\n", invoices, pages);
        std::printf("query and copy:        %8.1f ms\n", queryMs);
        std::printf("layout:                %8.1f ms\n", layoutMs);
        std::printf("layout + PDF export:   %8.1f ms  -> %6.1f pages/s\n", totalMs, pagesPerSecond);
        std::printf("bare QPainter PDF:     %8.1f ms  -> %6.1f pages/s\n", bareMs, barePerSecond);
        std::printf("ratio against bare:    %8.2f\n", pagesPerSecond / barePerSecond);
        std::printf("memory growth:         %8.4f MB/page (%.1f MB)\n",
            (rssAfter - rssBefore) / pages, rssAfter - rssBefore);
        std::printf("PDF size:              %8.2f KB/page (%.0f KB; bare %.2f KB/page)\n",
            pdf.size() / 1024.0 / pages, pdf.size() / 1024.0, bare.size() / 1024.0 / pages);
    } catch (const Failure &failure) {
        std::fprintf(
            stderr, "bench_customerreport: %s\n", failure.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
