// bench_browse: the orders window over large databases, measured against the demo database
// in one run. Built and run by one command, from the checkout:
//
//   cmake --build --preset default --target bench_browse && build/bench/browse/bench_browse
//
//   bench_browse [--dir DIR] [--orders N] [--large L] [--rounds R]
//
// It writes with brellin-gendb (or, with --dir, reuses from DIR) three demo databases: the
// 830-order demo, one of N orders (default 100000, about a million lines) and one of L orders
// (default 300000). Then:
//   - opening: the time from ViewInvoice to the painted orders window, for each database,
//     rounds interleaved, printed as ratios: N against the demo (aim <= 2) and L against N
//     (aim <= 1.2); and the time until the key set has taken all its keys in the background;
//   - memory: what the process holds with the open window (once all keys are taken), N
//     against the demo (aim <= 1.5), the browse set's own bytes (its keys and the rows it
//     keeps), and the peak while opening (above what the process held before), background
//     keys included;
//   - moves over the L orders, each timed alone, fetches of new windows of rows included
//     (aim: median <= 1 ms, worst <= 5 ms);
//   - a find by customer name over the L orders (aim <= 10 ms).

#include "bench/silentinteraction.h"
#include "control/sorvel.h"
#include "editions/edition.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "platform/core/failure.h"
#include "platform/ui/interaction.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/orderswindowaccess.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

using namespace Brellin;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The resident memory of the process, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The peak resident memory since the last resetPeak(), in bytes.
double peakBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() * 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void releaseFreedMemory()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
}

QString database(const QString &dir, int orders)
{
    const QString path = QDir(dir).filePath(QStringLiteral("orders-%1.db").arg(orders));
    if (QFileInfo::exists(path))
        return path;
    QProcess gendb;
    gendb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gendb.start(QStringLiteral(BRELLIN_GENDB),
        { QStringLiteral("--output"), path, QStringLiteral("--orders"), QString::number(orders) });
    if (!gendb.waitForFinished(-1) || gendb.exitStatus() != QProcess::NormalExit
        || gendb.exitCode() != 0)
        throw Failure(QStringLiteral("brellin-gendb could not write ") + path);
    std::printf("brellin-gendb --orders %d: %s\n", orders,
        gendb.readAllStandardOutput().simplified().constData());
    return path;
}

// One opening: ViewInvoice on a control until the orders window is painted, then until its
// key set has taken all its keys.
struct Opening {
    double milliseconds = 0;
    double keysMilliseconds = 0;
    double processBytes = 0;
    double setBytes = 0;
    double peakBytes = 0;
};

Opening open(InvoiceControl &control, const QString &path)
{
    releaseFreedMemory();
    const double before = residentBytes();
    resetPeak();
    control.setInvoiceDatabaseFile(path);
    QElapsedTimer t;
    t.start();
    control.ViewInvoice();
    OrdersWindowAccess window = qobject_cast<frmOrders *>(ordersWindow());
    if (!window || !window.widget()->isVisible())
        throw Failure(QStringLiteral("the orders window did not open over ") + path);
    window.widget()->repaint();
    Opening o;
    o.milliseconds = t.nsecsElapsed() / 1e6;
    window->rsBrowse()->completeKeys();
    o.keysMilliseconds = t.nsecsElapsed() / 1e6;
    o.peakBytes = peakBytes() - before;
    releaseFreedMemory();
    o.processBytes = residentBytes();
    o.setBytes = double(window->rsBrowse()->memoryBytes());
    return o;
}

void close()
{
    unloadOrdersWindow();
    releaseFreedMemory();
}

// What the command line asks for.
struct BrowseOptions {
    std::optional<QString> dir; // where the databases are kept; none: a temporary folder
    int large = 0;
    int larger = 0;
    int rounds = 1;
};

BrowseOptions readOptions(const QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption dirOption(QStringLiteral("dir"),
        QStringLiteral("Folder of the databases (kept)."), QStringLiteral("path"));
    const QCommandLineOption ordersOption(QStringLiteral("orders"),
        QStringLiteral("Orders of the large database."), QStringLiteral("n"),
        QStringLiteral("100000"));
    const QCommandLineOption largeOption(QStringLiteral("large"),
        QStringLiteral("Orders of the larger database."), QStringLiteral("n"),
        QStringLiteral("300000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
        QStringLiteral("Rounds of each opening."), QStringLiteral("r"), QStringLiteral("5"));
    parser.addOptions({ dirOption, ordersOption, largeOption, roundsOption });
    parser.addHelpOption();
    parser.process(app);

    BrowseOptions options;
    if (parser.isSet(dirOption))
        options.dir = parser.value(dirOption);
    options.large = parser.value(ordersOption).toInt();
    options.larger = parser.value(largeOption).toInt();
    options.rounds = std::max(1, parser.value(roundsOption).toInt());
    return options;
}

// The openings of each database, rounds interleaved, after one unmeasured opening: the first
// window pays for what Qt sets up once per process.
std::vector<std::vector<Opening>> measureOpenings(
    InvoiceControl &control, const QStringList &paths, int rounds)
{
    open(control, paths[0]);
    close();
    std::vector<std::vector<Opening>> openings(paths.size());
    for (int r = 0; r < rounds; ++r) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            openings[i].push_back(open(control, paths[i]));
            close();
        }
    }
    return openings;
}

// Each figure's median over the rounds of one database.
Opening medianOpening(const std::vector<Opening> &openings)
{
    std::vector<double> t, k, m, h, p;
    for (const Opening &o : openings) {
        t.push_back(o.milliseconds);
        k.push_back(o.keysMilliseconds);
        m.push_back(o.processBytes);
        h.push_back(o.setBytes);
        p.push_back(o.peakBytes);
    }
    Opening result;
    result.milliseconds = median(t);
    result.keysMilliseconds = median(k);
    result.processBytes = median(m);
    result.setBytes = median(h);
    result.peakBytes = median(p);
    return result;
}

// The openings' medians of the demo, the large and the larger database, and their ratios.
void printOpenings(const std::vector<std::vector<Opening>> &openings, const BrowseOptions &options)
{
    const int sizes[] = { 830, options.large, options.larger };
    std::vector<Opening> medians;
    const double mb = 1048576.0;
    std::printf(
        "opening (ViewInvoice to the painted window), median of %d rounds\n", options.rounds);
    for (std::size_t i = 0; i < openings.size(); ++i) {
        const Opening &o = medians.emplace_back(medianOpening(openings[i]));
        std::printf("  %7d orders  %6.1f ms painted, %6.1f ms all keys taken;  process %6.1f "
                    "MB, browse set %5.2f MB, peak while opening +%5.2f MB\n",
            sizes[i], o.milliseconds, o.keysMilliseconds, o.processBytes / mb, o.setBytes / mb,
            o.peakBytes / mb);
    }
    const int large = options.large;
    const int larger = options.larger;
    std::printf("  time     %6d / 830     %6.2fx (aim <= 2)\n", large,
        medians[1].milliseconds / medians[0].milliseconds);
    std::printf("  time     %6d / %6d  %6.2fx (aim <= 1.2)\n", larger, large,
        medians[2].milliseconds / medians[1].milliseconds);
    std::printf("  process  %6d / 830     %6.2fx (aim <= 1.5)\n", large,
        medians[1].processBytes / medians[0].processBytes);
    std::printf(
        "  browse set %6d / 830   %6.2fx\n", large, medians[1].setBytes / medians[0].setBytes);
    std::printf(
        "  peak     %6d / 830     %6.2fx\n", large, medians[1].peakBytes / medians[0].peakBytes);
    std::printf("  browse set %6d / %6d %6.2fx\n", larger, large,
        medians[2].setBytes / medians[1].setBytes);
}

// Moves over the open window, each timed alone: from the start, then from places spread over
// the set, forward and back; their median, worst and tail.
void measureMoves(const OrdersWindowAccess &window)
{
    std::vector<double> moves;
    QElapsedTimer t;
    auto timed = [&](void (OrdersWindowAccess::*move)() const) {
        t.restart();
        (window.*move)();
        moves.push_back(t.nsecsElapsed() / 1e6);
    };
    for (int i = 0; i < 1000; ++i)
        timed(&OrdersWindowAccess::cmdNext_Click);
    std::mt19937 random(7);
    for (int jump = 0; jump < 20; ++jump) {
        window->rsBrowse()->moveToBookmark(int(random() % unsigned(window->orderCount())) + 1);
        for (int i = 0; i < 100; ++i)
            timed(jump % 2 ? &OrdersWindowAccess::cmdNext_Click
                           : &OrdersWindowAccess::cmdPrevious_Click);
    }
    timed(&OrdersWindowAccess::cmdLast_Click);
    timed(&OrdersWindowAccess::cmdFirst_Click);
    std::printf("one move over %d orders: median %.3f ms, worst %.3f ms of %zu (aim <= 1 ms, "
                "<= 5 ms)\n",
        window->orderCount(), median(moves), *std::max_element(moves.begin(), moves.end()),
        moves.size());
    std::vector<double> sorted = moves;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  99th percentile %.3f ms, 999th of 1000 %.3f ms; %zd moves over 1 ms\n",
        sorted[sorted.size() * 99 / 100], sorted[sorted.size() * 999 / 1000],
        std::count_if(sorted.begin(), sorted.end(), [](double m) { return m > 1.0; }));
}

// A find by name over the open window: the last customer in the browse order, and a name
// nobody has.
void measureFind(const OrdersWindowAccess &window, SilentInteraction &silent)
{
    window->rsBrowse()->moveLast();
    const QString lastName = window->rsBrowse()->value(QStringLiteral("CompanyName")).toString();
    window->cmdFirst_Click();
    std::vector<double> findTimes, missTimes;
    QElapsedTimer t;
    silent.answers = { lastName };
    t.start();
    window->findByCustomerName();
    const double firstFind = t.nsecsElapsed() / 1e6;
    for (int r = 0; r < 20; ++r) {
        silent.answers = { lastName };
        t.restart();
        window->findByCustomerName();
        findTimes.push_back(t.nsecsElapsed() / 1e6);
        silent.answers = { QStringLiteral("Nobody of that name") };
        t.restart();
        window->findByCustomerName();
        missTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("find by customer name over %d orders: %.3f ms last customer, %.3f ms not found, "
                "%.3f ms the first find (aim <= 10 ms)\n",
        window->orderCount(), median(findTimes), median(missTimes), firstFind);
}

// Every measurement, over the demo, the large and the larger database.
void measure(const QStringList &paths, const BrowseOptions &options)
{
    SilentInteraction silent;
    setInteraction(&silent);
    selectEdition(EditionId::English);
    QWidget form;
    Sorvel control(&form);

    printOpenings(measureOpenings(control, paths, options.rounds), options);
    open(control, paths[2]);
    const OrdersWindowAccess window = qobject_cast<frmOrders *>(ordersWindow());
    measureMoves(window);
    measureFind(window, silent);
    std::printf("messages shown: %d\n", silent.messages);
    close();
    setInteraction(nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BrowseOptions options = readOptions(app);
    try {
        QTemporaryDir temporary;
        const QString dir = options.dir ? *options.dir : temporary.path();
        QDir().mkpath(dir);
        const QStringList paths
            = { database(dir, 830), database(dir, options.large), database(dir, options.larger) };
        measure(paths, options);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_browse: %s\n", qPrintable(failure.description()));
        return 1;
    }
    return 0;
}
