// The e-invoices of the demo database (830 orders), in one run:
//  - the Factur-X export of an invoice (the e-invoice made, the PDF/A-3 written with the CII
//    attached and the XMP properties) against the plain PDF export of the same invoice,
//    alternated side by side, the median of each and their ratio;
//  - the CII files of all 830 orders (each e-invoice made from the database and written to
//    its file), milliseconds per file.
//
//   bench_einvoice [--rounds N] [--order N] [--dir DIR]

#include "apps/demodb/demogenerator.h"
#include "einvoice/einvoiceexport.h"
#include "einvoice/einvoicemodel.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "reports/invoiceexport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Brellin;

namespace {

EInvoiceTerms demoTerms()
{
    EInvoiceTerms t;
    t.sellerName = QStringLiteral("Demo Trading Company");
    t.sellerStreet = QStringLiteral("12 Harbour Road");
    t.sellerPostcode = QStringLiteral("10115");
    t.sellerCity = QStringLiteral("Berlin");
    t.sellerCountry = QStringLiteral("DE");
    t.sellerVatId = QStringLiteral("DE123456789");
    t.currency = QStringLiteral("EUR");
    t.paymentDays = QStringLiteral("30");
    t.vatCategory = QStringLiteral("S");
    t.vatRate = QStringLiteral("19");
    return t;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"),
        QStringLiteral("Exports of each kind (default 15)."), QStringLiteral("N"),
        QStringLiteral("15"));
    const QCommandLineOption order(QStringLiteral("order"),
        QStringLiteral("The invoice exported (default 10248)."), QStringLiteral("N"),
        QStringLiteral("10248"));
    const QCommandLineOption dir(QStringLiteral("dir"),
        QStringLiteral("Keep the database and the files in this folder."), QStringLiteral("DIR"));
    parser.addOptions({ rounds, order, dir });
    parser.process(app);

    QTemporaryDir temporary;
    const QString folder = parser.isSet(dir) ? parser.value(dir) : temporary.path();
    QDir().mkpath(folder);
    const QString database = QDir(folder).filePath(QStringLiteral("demo.db"));
    if (!QFile::exists(database))
        Demo::generateDemoDatabase(database, Demo::GeneratorOptions {});
    const EInvoiceTerms terms = demoTerms();
    const OrderNumber orderId = parser.value(order).toInt();
    const QString plain = QDir(folder).filePath(QStringLiteral("plain.pdf"));
    const QString facturX = QDir(folder).filePath(QStringLiteral("facturx.pdf"));

    // Warm-up of both paths (fonts, the report object), then alternated rounds.
    exportOrderInvoice(database, orderId, ExportFormat::Pdf, plain);
    exportEInvoiceReport(database, orderId, terms, true, false, ExportFormat::Pdf, facturX);
    std::vector<double> plainMs;
    std::vector<double> facturXMs;
    for (int i = 0; i < parser.value(rounds).toInt(); ++i) {
        QElapsedTimer timer;
        timer.start();
        exportOrderInvoice(database, orderId, ExportFormat::Pdf, plain);
        plainMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        exportEInvoiceReport(database, orderId, terms, true, false, ExportFormat::Pdf, facturX);
        facturXMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double plainMedian = median(plainMs);
    const double facturXMedian = median(facturXMs);
    std::printf("invoice %d: plain PDF %.2f ms, Factur-X %.2f ms (median of %zu), ratio %.3f\n",
        orderId, plainMedian, facturXMedian, plainMs.size(), facturXMedian / plainMedian);

    // The CII files of every order.
    const QString ciiFolder = QDir(folder).filePath(QStringLiteral("cii"));
    QDir().mkpath(ciiFolder);
    Connection connection;
    connection.open(database);
    std::vector<OrderNumber> orders;
    QSqlQuery query(connection.database());
    query.exec(QStringLiteral("SELECT OrderID FROM Orders ORDER BY OrderID"));
    while (query.next())
        orders.push_back(OrderNumber(query.value(0).toInt()));
    QElapsedTimer timer;
    timer.start();
    int written = 0;
    int refused = 0;
    for (const OrderNumber id : orders) {
        try {
            writeWholeFile(QDir(ciiFolder).filePath(QString::number(id) + QStringLiteral(".xml")),
                eInvoiceXml(orderEInvoice(connection, id, terms), EInvoiceSyntax::Cii));
            ++written;
        } catch (const Failure &) {
            ++refused; // the demo's order without lines
        }
    }
    const double totalMs = timer.nsecsElapsed() / 1e6;
    std::printf("CII of %zu orders: %d files, %d refused, %.1f ms, %.3f ms per file\n",
        orders.size(), written, refused, totalMs, totalMs / std::max(1, written));
    return 0;
}
