// brellin-gendb: writes a demo order-entry database with deterministic, realistic rows.

#include "apps/demodb/demogenerator.h"
#include "platform/core/failure.h"
#include "platform/data/databaseaddress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace Brellin;

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "brellin-gendb: %s\n", qPrintable(text));
}

// The partial file of an interrupted run: removed by the signal handler, which may only
// make system calls, so its name is kept ready in bytes.
QByteArray g_partialFile;

extern "C" void removePartialFileAndStop(int signalNumber)
{
    ::unlink(g_partialFile.constData());
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void removePartialFileOnSignal(const QString &partial)
{
    g_partialFile = QFile::encodeName(partial);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        std::signal(signalNumber, removePartialFileAndStop);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brellin-gendb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a demo order-entry database (a SQLite file, or a PostgreSQL database named by "
        "a postgresql:// URI) with the tables Orders, Customers, Employees, Products and "
        "[Order Details]."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"),
        QStringLiteral("The database file to write, or a postgresql:// URI (required)."),
        QStringLiteral("path"));
    const QCommandLineOption orders(QStringLiteral("orders"),
                                    QStringLiteral("Number of orders (default 830)."),
                                    QStringLiteral("n"), QStringLiteral("830"));
    const QCommandLineOption lines(QStringLiteral("lines-per-order"),
                                   QStringLiteral("Average lines per order (default: 2.6, growing "
                                                  "to 10 for 100000 orders)."),
                                   QStringLiteral("average"));
    const QCommandLineOption arabic(QStringLiteral("arabic"),
                                    QStringLiteral("Arabic customer, employee and product names."));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the order data (default 1)."),
                                  QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace the output file if it exists."));
    parser.addOptions({output, orders, lines, arabic, seed, force});
    parser.process(app);

    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first());
        return 2;
    }
    const QString path = parser.value(output);
    if (path.isEmpty()) {
        printError(QStringLiteral("--output PATH is required."));
        return 2;
    }

    Demo::GeneratorOptions options;
    bool ok = false;
    options.orders = parser.value(orders).toInt(&ok);
    if (!ok || options.orders < 0) {
        printError(QStringLiteral("--orders needs a whole number of 0 or more."));
        return 2;
    }
    if (parser.isSet(lines)) {
        options.linesPerOrder = parser.value(lines).toDouble(&ok);
        if (!ok || options.linesPerOrder < 1.0 || options.linesPerOrder > 77.0) {
            printError(QStringLiteral("--lines-per-order needs a number from 1 to 77."));
            return 2;
        }
    }
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok) {
        printError(QStringLiteral("--seed needs a whole number of 0 or more."));
        return 2;
    }
    options.arabicNames = parser.isSet(arabic);

    if (ServerAddress::isServerAddress(path)) {
        try {
            QElapsedTimer clock;
            clock.start();
            const Demo::GeneratedCounts counts
                = Demo::generateServerDatabase(path, options, parser.isSet(force));
            std::printf(
                "%s: %d customers, %d employees, %d products, %d orders, %lld lines (%.1f s)\n",
                qPrintable(ServerAddress::shown(path)), counts.customers, counts.employees,
                counts.products, counts.orders, counts.lines, double(clock.elapsed()) / 1000.0);
        } catch (const Failure &failure) {
            printError(failure.description());
            return 1;
        }
        return 0;
    }

    const QFileInfo target(path);
    if (target.exists()) {
        if (!parser.isSet(force)) {
            printError(path + QStringLiteral(" exists; use --force to replace it."));
            return 1;
        }
        if (target.isDir()) {
            printError(
                QStringLiteral("cannot replace ") + path + QStringLiteral(": it is a folder."));
            return 1;
        }
    }
    // The old file stays until the new one is complete and takes its place.
    options.replaceExisting = parser.isSet(force);
    removePartialFileOnSignal(Demo::demoPartialPath(path));

    try {
        QElapsedTimer clock;
        clock.start();
        const Demo::GeneratedCounts counts = Demo::generateDemoDatabase(path, options);
        std::printf("%s: %d customers, %d employees, %d products, %d orders, %lld lines (%.1f s)\n",
                    qPrintable(path), counts.customers, counts.employees, counts.products,
                    counts.orders, counts.lines, double(clock.elapsed()) / 1000.0);
    } catch (const Failure &failure) {
        printError(failure.description());
        return 1;
    }
    return 0;
}
