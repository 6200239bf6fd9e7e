// bench_browse: how the orders window's data performs on a large database.
//
//   bench_browse [--database PATH] [--orders N] [--rounds R]
//
// Without --database it writes a demo database of N orders (default 100000, about a million
// lines) into a temporary folder first. It then measures, in one run:
//   - the browse-set load (statements, fetch and shaping into client memory) against a plain
//     fetch of the same rows through the SQLite C API, reading every value (aim: ratio <= 1.2);
//   - the memory of the loaded set against the raw bytes of its values (aim: <= 2x);
//   - one move of the orders window (order-total query and relabelling; aim: <= 1 ms);
//   - a find by customer name over all orders (aim: <= 10 ms).

#include "apps/demodb/demogenerator.h"
#include "control/invoicesettings.h"
#include "control/processstate.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Brellin;

namespace {

// Answers every message and prompt without a person: prompts with the queued answers.
class SilentInteraction final : public Interaction
{
public:
    QStringList answers;
    int messages = 0;
    MessageAnswer message(QWidget *, const MessageRequest &) override { ++messages; return MessageAnswer::Ok; }
    std::optional<QString> prompt(QWidget *, const QString &, const QString &, const QString &) override
    {
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    void showModal(QWidget *window) override { if (window) window->close(); }
    std::optional<FileAnswer> openFile(QWidget *, const FileRequest &) override { return std::nullopt; }
    std::optional<FileAnswer> saveFile(QWidget *, const FileRequest &) override { return std::nullopt; }
    bool printDialog(QWidget *, QPrinter *) override { return false; }
    void setPointer(Pointer p) override { m_pointer = p; }
    Pointer pointer() const override { return m_pointer; }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    Pointer m_pointer = Pointer::Default;
};

// The plain fetch: every row of the statement stepped through, every value read.
std::size_t plainFetch(sqlite3 *db, const QString &statement)
{
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
    std::size_t checksum = 0;
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: checksum += std::size_t(sqlite3_column_int64(stmt, c)); break;
            case SQLITE_FLOAT: checksum += std::size_t(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT:
                checksum += reinterpret_cast<const unsigned char *>(sqlite3_column_text(stmt, c))[0];
                checksum += std::size_t(sqlite3_column_bytes(stmt, c));
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return checksum;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption databaseOption(QStringLiteral("database"), QStringLiteral("Existing database."), QStringLiteral("path"));
    const QCommandLineOption ordersOption(QStringLiteral("orders"), QStringLiteral("Orders to generate."), QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds of each load."), QStringLiteral("r"), QStringLiteral("5"));
    parser.addOptions({databaseOption, ordersOption, roundsOption});
    parser.addHelpOption();
    parser.process(app);

    try {
        QTemporaryDir dir;
        QString path = parser.value(databaseOption);
        if (path.isEmpty()) {
            path = dir.filePath(QStringLiteral("bench.db"));
            Demo::GeneratorOptions options;
            options.orders = parser.value(ordersOption).toInt();
            QElapsedTimer t;
            t.start();
            const auto counts = Demo::generateDemoDatabase(path, options);
            std::printf("generated %d orders, %lld lines in %.1f s\n", counts.orders, counts.lines, t.elapsed() / 1000.0);
        }
        const int rounds = std::max(1, parser.value(roundsOption).toInt());

        Connection connection;
        connection.open(path);
        const ShapeCommand browse = connection.dialect().browseCommand();
        auto *raw = static_cast<sqlite3 *>(connection.sqliteHandle());

        // Warm the page cache once, then alternate the two so neither profits from order.
        plainFetch(raw, browse.statement);
        plainFetch(raw, browse.children.front().child.statement);
        std::vector<double> plainTimes, loadTimes;
        std::size_t memory = 0, values = 0;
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
            memory = rs.memoryBytes();
            values = rs.valueBytes();
            orders = rs.recordCount();
        }
        const double plain = median(plainTimes);
        const double load = median(loadTimes);
        std::printf("browse set: %d orders\n", orders);
        std::printf("  plain SQLite fetch   %8.1f ms (median of %d)\n", plain, rounds);
        std::printf("  browse-set load      %8.1f ms\n", load);
        std::printf("  ratio                %8.3f   (aim <= 1.2)\n", load / plain);
        std::printf("  memory               %8.1f MB for %.1f MB of values: %.2fx (aim <= 2)\n",
                    memory / 1048576.0, values / 1048576.0, double(memory) / double(values));

        // The real window over the same file.
        SilentInteraction silent;
        setInteraction(&silent);
        InvoiceSettings().InvoiceDatabaseFile = path;
        QElapsedTimer t;
        t.start();
        auto *window = qobject_cast<frmOrders *>(loadOrdersWindow());
        if (!window || isTrue(ProcessState().LoadFailed))
            throw Failure(QStringLiteral("the orders window did not load"));
        std::printf("orders window load     %8.1f ms (connect, browse set, lists)\n", t.nsecsElapsed() / 1e6);
        window->show();
        QCoreApplication::processEvents();

        const int moves = std::min(2000, window->orderCount - 1);
        t.restart();
        for (int i = 0; i < moves; ++i)
            window->cmdNext_Click();
        const double next = t.nsecsElapsed() / 1e6 / moves;
        t.restart();
        for (int i = 0; i < moves; ++i)
            window->cmdPrevious_Click();
        const double previous = t.nsecsElapsed() / 1e6 / moves;
        std::printf("one move               %8.3f ms next, %.3f ms previous (aim <= 1 ms)\n", next, previous);

        // A find by name over all orders: the name of the last customer (found at the end of
        // the browse order) and a name nobody has (every order read).
        window->rsBrowse->moveLast();
        const QString lastName = window->rsBrowse->value(QStringLiteral("CompanyName")).toString();
        window->cmdFirst_Click();
        std::vector<double> findTimes, missTimes;
        for (int r = 0; r < 20; ++r) {
            silent.answers = {lastName};
            t.restart();
            window->findByCustomerName();
            findTimes.push_back(t.nsecsElapsed() / 1e6);
            silent.answers = {QStringLiteral("Nobody of that name")};
            t.restart();
            window->findByCustomerName();
            missTimes.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("find by customer name  %8.3f ms last customer, %.3f ms not found (aim <= 10 ms)\n",
                    median(findTimes), median(missTimes));
        std::printf("messages shown: %d\n", silent.messages);
        unloadOrdersWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setInteraction(nullptr);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_browse: %s\n", qPrintable(failure.description()));
        return 1;
    }
    return 0;
}
