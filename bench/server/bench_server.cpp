// bench_server: how the orders window's data performs on a PostgreSQL server database.
//
//   bench_server --database postgresql://... [--orders N] [--rounds R]
//
// When the database holds no order tables yet, it first writes N demo orders into it
// (default 100000, about a million lines). It then measures, in one run:
//   - the browse-set load (statements, fetch and shaping into client memory) against a plain
//     fetch of the same rows through libpq, reading every value (aim: ratio <= 1.3);
//   - the time from loading the orders window to its first paint (connect, browse set,
//     lists, paint), as ViewInvoice loads it; with --small, against the same on an 830-order
//     server database in the same run.

#include "apps/demodb/demogenerator.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/databaseaddress.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Brellin;

namespace {

// Answers every message without a person and closes every modal window at once.
class SilentInteraction final : public Interaction {
public:
    int messages = 0;
    MessageAnswer message(QWidget *, const MessageRequest &) override
    {
        ++messages;
        return MessageAnswer::Ok;
    }
    std::optional<QString> prompt(
        QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void showModal(QWidget *window) override
    {
        if (window)
            window->close();
    }
    std::optional<FileAnswer> openFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    std::optional<FileAnswer> saveFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    bool printDialog(QWidget *, QPrinter *) override { return false; }
    void setPointer(Pointer p) override { m_pointer = p; }
    Pointer pointer() const override { return m_pointer; }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    Pointer m_pointer = Pointer::Default;
};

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

// Loads and shows the orders window on the address as ViewInvoice does and waits for its
// first paint; returns the milliseconds from the load to the painted window.
double paintedWindow(const QString &address)
{
    InvoiceSettings().InvoiceDatabaseFile = address;
    class PaintWatch final : public QObject {
    public:
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } watch;
    QElapsedTimer t;
    t.start();
    QWidget *window = loadOrdersWindow();
    if (!window || isTrue(ProcessState().LoadFailed))
        throw Failure(
            QStringLiteral("the orders window did not load on ") + ServerAddress::shown(address));
    window->installEventFilter(&watch);
    window->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const double ms = t.nsecsElapsed() / 1e6;
    window->removeEventFilter(&watch);
    unloadOrdersWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

bool holdsOrders(Connection &connection)
{
    QSqlQuery probe(connection.database());
    return probe.exec(QStringLiteral(R"(SELECT to_regclass('"Orders"') IS NOT NULL)"))
        && probe.next() && probe.value(0).toBool();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    parser.addOptions({ databaseOption, smallOption, ordersOption, roundsOption });
    parser.addHelpOption();
    parser.process(app);

    try {
        const QString address = parser.value(databaseOption);
        if (!ServerAddress::isServerAddress(address))
            throw Failure(QStringLiteral("--database needs a postgresql:// URI."));
        const int rounds = std::max(1, parser.value(roundsOption).toInt());

        Connection connection;
        connection.open(address);
        if (!holdsOrders(connection)) {
            Demo::GeneratorOptions options;
            options.orders = parser.value(ordersOption).toInt();
            QElapsedTimer t;
            t.start();
            const auto counts = Demo::generateServerDatabase(address, options, false);
            std::printf("generated %d orders, %lld lines in %.1f s\n", counts.orders, counts.lines,
                t.elapsed() / 1000.0);
        }
        const ShapeCommand browse = connection.dialect().browseCommand();
        auto *raw = static_cast<PGconn *>(connection.serverHandle());
        if (!raw)
            throw Failure(QStringLiteral("no libpq connection to measure against"));

        // Warm the server's cache once, then alternate the two so neither profits from order.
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
        connection.close();

        SilentInteraction silent;
        setInteraction(&silent);
        std::vector<double> bigTimes, smallTimes;
        const QString small = parser.value(smallOption);
        if (!small.isEmpty()) {
            Connection smallConnection;
            smallConnection.open(small);
            if (!holdsOrders(smallConnection))
                Demo::generateServerDatabase(small, {}, false);
        }
        for (int r = 0; r < 3; ++r) {
            bigTimes.push_back(paintedWindow(address));
            if (!small.isEmpty())
                smallTimes.push_back(paintedWindow(small));
        }
        std::printf(
            "load to painted window %8.1f ms (%d orders, median of 3)\n", median(bigTimes), orders);
        if (!small.isEmpty())
            std::printf("  830 orders            %8.1f ms: ratio %.2f\n", median(smallTimes),
                median(bigTimes) / median(smallTimes));
        std::printf("messages shown: %d\n", silent.messages);
        setInteraction(nullptr);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_server: %s\n", qPrintable(failure.description()));
        return 1;
    }
    return 0;
}
