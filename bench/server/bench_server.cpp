// bench_server: how the orders window's data performs on a PostgreSQL server database.
//
//   bench_server --database postgresql://... [--small postgresql://...] [--orders N]
//                [--rounds R] [--dir DIR]
//
// When the database holds no order tables yet, it first writes N demo orders into it
// (default 100000, about a million lines); --small names a second server database that gets
// the 830-order demo. It then measures, in one run:
//   - the browse-set load (statements, fetch and shaping into client memory) against a plain
//     fetch of the same rows through libpq, reading every value (aim: ratio <= 1.3);
//   - the time from ViewInvoice to the painted orders window (connect, the order numbers in
//     browse order, the first window of orders, the lists, the about box answered at once,
//     the paint) on the server database, against the same rows in a SQLite file written for
//     the run (kept in DIR with --dir) and, with --small, against the 830-order server
//     database; rounds interleaved, medians and their ratios printed.

#include "apps/demodb/demogenerator.h"
#include "bench/silentinteraction.h"
#include "control/sorvel.h"
#include "editions/edition.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/databaseaddress.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "platform/ui/interaction.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Brellin;

namespace {

// The plain fetch: the statement run through libpq, every value of every row read.
std::size_t plainFetch(PGconn *conn, const QString &statement)
{
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        throw Failure(message);
    }
    std::size_t checksum = 0;
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                continue;
            checksum += std::size_t(PQgetlength(result, r, c))
                + std::size_t(PQgetvalue(result, r, c)[0]);
        }
    }
    PQclear(result);
    return checksum;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ViewInvoice on the control over the database until the orders window is painted; returns
// the milliseconds it took. The window is unloaded again.
double viewInvoiceToPaint(InvoiceControl &control, const QString &database)
{
    control.setInvoiceDatabaseFile(database);
    QElapsedTimer t;
    t.start();
    control.ViewInvoice();
    QWidget *window = ordersWindow();
    if (!window || !window->isVisible() || isTrue(ProcessState().LoadFailed))
        throw Failure(QStringLiteral("the orders window did not open over ")
            + ServerAddress::shown(database));
    window->repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    unloadOrdersWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

// The SQLite file with the same demo rows as the server database: the same options give the
// same rows.
QString sqliteDatabase(const QString &dir, const Demo::GeneratorOptions &options)
{
    const QString path = QDir(dir).filePath(QStringLiteral("orders-%1.db").arg(options.orders));
    if (QFileInfo::exists(path))
        return path;
    QElapsedTimer t;
    t.start();
    const auto counts = Demo::generateDemoDatabase(path, options);
    std::printf("generated %d orders, %lld lines into %s in %.1f s\n", counts.orders, counts.lines,
        qPrintable(path), t.elapsed() / 1000.0);
    return path;
}

bool holdsOrders(Connection &connection)
{
    QSqlQuery probe(connection.database());
    return probe.exec(QStringLiteral(R"(SELECT to_regclass('"Orders"') IS NOT NULL)"))
        && probe.next() && probe.value(0).toBool();
}

// What the command line asks for.
struct ServerBenchOptions {
    QString address; // the server database
    QString small; // the 830-order server database; empty: none
    int orders = 0;
    int rounds = 1;
    std::optional<QString> dir; // where the SQLite file is kept; none: a temporary folder
};

ServerBenchOptions readOptions(const QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption databaseOption(QStringLiteral("database"),
        QStringLiteral("The server database (postgresql://...)."), QStringLiteral("uri"));
    const QCommandLineOption smallOption(QStringLiteral("small"),
        QStringLiteral("A second server database for the 830-order reference (filled if empty)."),
        QStringLiteral("uri"));
    const QCommandLineOption ordersOption(QStringLiteral("orders"),
        QStringLiteral("Orders to generate into an empty database."), QStringLiteral("n"),
        QStringLiteral("100000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
        QStringLiteral("Rounds of each load."), QStringLiteral("r"), QStringLiteral("5"));
    const QCommandLineOption dirOption(QStringLiteral("dir"),
        QStringLiteral("Folder of the SQLite file with the same rows (kept)."),
        QStringLiteral("path"));
    parser.addOptions({ databaseOption, smallOption, ordersOption, roundsOption, dirOption });
    parser.addHelpOption();
    parser.process(app);

    ServerBenchOptions options;
    options.address = parser.value(databaseOption);
    options.small = parser.value(smallOption);
    options.orders = parser.value(ordersOption).toInt();
    options.rounds = std::max(1, parser.value(roundsOption).toInt());
    if (parser.isSet(dirOption))
        options.dir = parser.value(dirOption);
    return options;
}

// Writes the demo orders into the server database when it holds no order tables yet.
void fillIfEmpty(
    Connection &connection, const QString &address, const Demo::GeneratorOptions &options)
{
    if (holdsOrders(connection))
        return;
    QElapsedTimer t;
    t.start();
    const auto counts = Demo::generateServerDatabase(address, options, false);
    std::printf("generated %d orders, %lld lines in %.1f s\n", counts.orders, counts.lines,
        t.elapsed() / 1000.0);
}

// The browse set's load against a plain libpq fetch of the same rows. The server's cache is
// warmed once, then the two alternate so neither profits from the order.
void measureBrowseLoad(Connection &connection, int rounds)
{
    const ShapeCommand browse = connection.dialect().browseCommand();
    auto *raw = static_cast<PGconn *>(connection.serverHandle());
    if (!raw)
        throw Failure(QStringLiteral("no libpq connection to measure against"));

    plainFetch(raw, browse.statement);
    plainFetch(raw, browse.children.front().child.statement);
    std::vector<double> plainTimes, loadTimes;
    int orders = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        plainFetch(raw, browse.statement);
        plainFetch(raw, browse.children.front().child.statement);
        plainTimes.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        Recordset rs;
        rs.open(connection, browse);
        loadTimes.push_back(t.nsecsElapsed() / 1e6);
        orders = rs.recordCount();
    }
    const double plain = median(plainTimes);
    const double load = median(loadTimes);
    std::printf("browse set: %d orders\n", orders);
    std::printf("  plain libpq fetch    %8.1f ms (median of %d)\n", plain, rounds);
    std::printf("  browse-set load      %8.1f ms\n", load);
    std::printf("  ratio                %8.3f   (aim <= 1.3)\n", load / plain);
}

int orderCountOf(const QString &address)
{
    Connection counting;
    counting.open(address);
    Recordset count;
    count.open(counting, QStringLiteral(R"(SELECT count(*) AS n FROM "Orders")"));
    return count.value(QStringLiteral("n")).toInt();
}

// The 830-order reference gets the demo when it holds no order tables yet.
void fillSmallIfEmpty(const QString &small)
{
    Connection smallConnection;
    smallConnection.open(small);
    if (!holdsOrders(smallConnection))
        Demo::generateServerDatabase(small, {}, false);
}

// ViewInvoice to the painted window on the server database, against the same rows in the
// SQLite file and, when given, against the 830-order server database; rounds interleaved,
// after one unmeasured opening: the first window pays for what Qt sets up once per process.
void measureViewInvoice(const ServerBenchOptions &options, const QString &file, int orders)
{
    SilentInteraction silent;
    setInteraction(&silent);
    selectEdition(EditionId::English);
    QWidget form;
    Sorvel control(&form);
    viewInvoiceToPaint(control, file);
    const QString &small = options.small;
    std::vector<double> serverTimes, fileTimes, smallTimes;
    for (int r = 0; r < options.rounds; ++r) {
        serverTimes.push_back(viewInvoiceToPaint(control, options.address));
        fileTimes.push_back(viewInvoiceToPaint(control, file));
        if (!small.isEmpty())
            smallTimes.push_back(viewInvoiceToPaint(control, small));
    }
    const double server = median(serverTimes);
    const double local = median(fileTimes);
    std::printf("ViewInvoice to the painted orders window, median of %d rounds\n", options.rounds);
    std::printf("  server, %d orders   %8.1f ms\n", orders, server);
    std::printf("  SQLite, same rows    %8.1f ms\n", local);
    std::printf("  ratio server / file  %8.2f\n", server / local);
    if (!small.isEmpty()) {
        const double reference = median(smallTimes);
        std::printf("  server, 830 orders   %8.1f ms\n", reference);
        std::printf("  ratio %d / 830   %8.2f\n", orders, server / reference);
    }
    std::printf("messages shown: %d\n", silent.messages);
    setInteraction(nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ServerBenchOptions options = readOptions(app);
    try {
        if (!ServerAddress::isServerAddress(options.address))
            throw Failure(QStringLiteral("--database needs a postgresql:// URI."));
        Connection connection;
        connection.open(options.address);
        Demo::GeneratorOptions generator;
        generator.orders = options.orders;
        fillIfEmpty(connection, options.address, generator);
        measureBrowseLoad(connection, options.rounds);
        connection.close();

        // The same rows in a SQLite file: the server's figure against the file's.
        generator.orders = orderCountOf(options.address);
        QTemporaryDir temporary;
        const QString dir = options.dir ? *options.dir : temporary.path();
        QDir().mkpath(dir);
        const QString file = sqliteDatabase(dir, generator);
        if (!options.small.isEmpty())
            fillSmallIfEmpty(options.small);
        measureViewInvoice(options, file, generator.orders);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_server: %s\n", qPrintable(failure.description()));
        return 1;
    }
    return 0;
}
