// brellin-gendb: writes a demo order-entry database with deterministic, realistic rows.

#include "apps/demodb/demogenerator.h"
#include "platform/core/coredumps.h"
#include "platform/core/displaytext.h"
#include "platform/core/failure.h"
#include "platform/data/databaseaddress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include <unistd.h>

using namespace Brellin;

namespace {

void printError(const QString &text)
{
    // Control characters escaped: a path or a server's message cannot drive the terminal.
    std::fprintf(stderr, "brellin-gendb: %s\n",
        DisplayText::forTerminal(text, true).toLocal8Bit().constData());
}

// The partial file of an interrupted run: removed by the signal handler, which may only
// make system calls, so its name is kept ready in bytes, and marked ready once complete.
char g_partialFile[PATH_MAX];
volatile std::sig_atomic_t g_partialFileKnown = 0;

extern "C" void removePartialFileAndStop(int signalNumber)
{
    if (g_partialFileKnown)
        ::unlink(g_partialFile);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void removePartialFileOnSignal(const QString &partial)
{
    const QByteArray name = QFile::encodeName(partial);
    if (name.size() >= qsizetype(sizeof g_partialFile))
        return;
    std::memcpy(g_partialFile, name.constData(), size_t(name.size()) + 1);
    g_partialFileKnown = 1;
}

void stopCleanlyOnSignals()
{
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        std::signal(signalNumber, removePartialFileAndStop);
}

// The command line of the tool.
struct GendbOptions {
    // main looks values up with these same objects. Orders and seed carry default values and can
    // be parsed without asking whether they were given; lines-per-order has none, so
    // generatorOptions asks isSet() first.
    QCommandLineOption output { QStringLiteral("output"),
        QStringLiteral("The database file to write, or a postgresql:// URI (required)."),
        QStringLiteral("path") };
    QCommandLineOption orders { QStringLiteral("orders"),
        QStringLiteral("Number of orders (default 830)."), QStringLiteral("n"),
        QStringLiteral("830") };
    QCommandLineOption lines { QStringLiteral("lines-per-order"),
        QStringLiteral("Average lines per order (default: 2.6, growing "
                       "to 10 for 100000 orders)."),
        QStringLiteral("average") };
    QCommandLineOption arabic { QStringLiteral("arabic"),
        QStringLiteral("Arabic customer, employee and product names.") };
    QCommandLineOption seed { QStringLiteral("seed"),
        QStringLiteral("Seed of the order data (default 1)."), QStringLiteral("s"),
        QStringLiteral("1") };
    QCommandLineOption force { QStringLiteral("force"),
        QStringLiteral("Replace the output file if it exists.") };
};

// The generator's options from the command line; an unusable value is reported and gives
// nothing.
std::optional<Demo::GeneratorOptions> generatorOptions(
    const QCommandLineParser &parser, const GendbOptions &cli)
{
    Demo::GeneratorOptions options;
    bool ok = false;
    // toInt() also fails for an empty value and for one beyond the range of int, such as
    // 3000000000. Zero orders is a valid request.
    options.orders = parser.value(cli.orders).toInt(&ok);
    if (!ok || options.orders < 0) {
        printError(QStringLiteral("--orders needs a whole number of 0 or more."));
        return std::nullopt;
    }
    // Without the option, linesPerOrder keeps what GeneratorOptions starts with, and the generator
    // decides the average.
    if (parser.isSet(cli.lines)) {
        options.linesPerOrder = parser.value(cli.lines).toDouble(&ok);
        // Both limits are included: 1 and 77 pass, 0.5 and 78 do not.
        if (!ok || options.linesPerOrder < 1.0 || options.linesPerOrder > 77.0) {
            printError(QStringLiteral("--lines-per-order needs a number from 1 to 77."));
            return std::nullopt;
        }
    }
    // The seed is read as an unsigned 64-bit number, so it may be larger than the order count
    // could be.
    options.seed = parser.value(cli.seed).toULongLong(&ok);
    if (!ok) {
        printError(QStringLiteral("--seed needs a whole number of 0 or more."));
        return std::nullopt;
    }
    options.arabicNames = parser.isSet(cli.arabic);
    return options;
}

// Writes the database by the given step and prints what it holds and how long it took; the
// exit status.
int generate(const QString &shownName, const std::function<Demo::GeneratedCounts()> &write)
{
    try {
        QElapsedTimer clock;
        clock.start();
        const Demo::GeneratedCounts counts = write();
        std::printf("%s: %d customers, %d employees, %d products, %d orders, %lld lines (%.1f s)\n",
            DisplayText::forTerminal(shownName).toLocal8Bit().constData(), counts.customers,
            counts.employees, counts.products, counts.orders, counts.lines,
            double(clock.elapsed()) / 1000.0);
    } catch (const Failure &failure) {
        printError(failure.description());
        return 1;
    }
    return 0;
}

// Writes a database file; an existing one is replaced only with --force, and stays until the
// new one is complete.
int generateFile(const QString &path, Demo::GeneratorOptions options, bool force)
{
    const QFileInfo target(path);
    if (target.exists()) {
        if (!force) {
            printError(path + QStringLiteral(" exists; use --force to replace it."));
            return 1;
        }
        if (target.isDir()) {
            printError(
                QStringLiteral("cannot replace ") + path + QStringLiteral(": it is a folder."));
            return 1;
        }
    }
    options.replaceExisting = force;
    options.partialFileCreated = removePartialFileOnSignal;
    stopCleanlyOnSignals();
    return generate(path, [&] { return Demo::generateDemoDatabase(path, options); });
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can hold a password.
    Brellin::keepMemoryOutOfCoreFiles();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brellin-gendb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a demo order-entry database (a SQLite file, or a PostgreSQL database named by "
        "a postgresql:// URI) with the tables Orders, Customers, Employees, Products and "
        "[Order Details]."));
    parser.addHelpOption();
    const GendbOptions cli;
    parser.addOptions({ cli.output, cli.orders, cli.lines, cli.arabic, cli.seed, cli.force });
    parser.process(app);

    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first());
        return 2;
    }
    const QString path = parser.value(cli.output);
    if (path.isEmpty()) {
        printError(QStringLiteral("--output PATH is required."));
        return 2;
    }
    const std::optional<Demo::GeneratorOptions> options = generatorOptions(parser, cli);
    if (!options)
        return 2;

    const bool force = parser.isSet(cli.force);
    if (ServerAddress::isServerAddress(path)) {
        return generate(ServerAddress::shown(path),
            [&] { return Demo::generateServerDatabase(path, *options, force); });
    }
    return generateFile(path, *options, force);
}
