// brellin-import: brings an Access database (.mdb) over into a new SQLite database file with
// every table and row, keys and indexes, so the component can open it; or an Access or a
// SQLite database onto a PostgreSQL server, named by a connection URI:
//
//     brellin-import --from nwind.mdb --to nwind.db [--force]
//     brellin-import --from demo.db --to postgresql://clerk@server/orders [--force]
//
// Prints each table's row count; on a terminal a progress line shows the table and row being
// written. A damaged, unsupported or non-Access file ends with a message and exit status 1,
// and no output file is left behind; so does an import interrupted by Ctrl+C (SIGINT),
// SIGTERM or SIGHUP, which ends with 128 plus the signal's number. Table names, file names and
// the texts of the reader and the engines are printed with their control characters escaped.

#include "platform/core/coredumps.h"
#include "platform/core/displaytext.h"
#include "platform/core/failure.h"
#include "platform/data/databaseaddress.h"
#include "platform/import/accessimport.h"
#include "platform/import/sqliteimport.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Brellin;

namespace {

// The progress line on a terminal, rewritten in place and cleared before other output.
class ProgressLine {
public:
    ProgressLine() : m_terminal(isatty(STDERR_FILENO) == 1) { }

    bool show(const AccessImportProgress &p)
    {
        if (!m_terminal)
            return true;
        // Every row would be more writing than importing; a line per 100 rows reads as well.
        if (p.row != 0 && p.row % 100 != 0 && p.row != p.tableRows)
            return true;
        // One substitution for all: a table's name may itself hold "%1".
        const QString line
            = QStringLiteral("Importing table %1 of %2, %3: row %4 of %5")
                  .arg(QString::number(p.tableIndex + 1), QString::number(p.tableCount),
                      DisplayText::forTerminal(p.table), QString::number(p.row),
                      QString::number(p.tableRows));
        std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
        std::fflush(stderr);
        m_shown = true;
        return true;
    }
    void clear()
    {
        if (m_shown)
            std::fprintf(stderr, "\r\033[K");
        m_shown = false;
    }

private:
    bool m_terminal = false;
    bool m_shown = false;
};

// The signal that asked the import to stop, 0 while none has. The import looks at it at every
// table and row, and while the reader is silent, and then stops as a cancelled one does,
// leaving no file.
volatile std::sig_atomic_t interruption = 0;

void interrupt(int signal)
{
    interruption = signal;
}

void stopOnInterruption()
{
    struct sigaction action { };
    action.sa_handler = interrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can hold a password.
    Brellin::keepMemoryOutOfCoreFiles();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brellin-import"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Brings an Access database (.mdb) over into a new SQLite database, or an "
        "Access or SQLite database onto a PostgreSQL server (--to postgresql://...)."));
    parser.addHelpOption();
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("The Access database to read (or a SQLite one, for a server)."),
        QStringLiteral("FILE.mdb"));
    const QCommandLineOption to(QStringLiteral("to"),
        QStringLiteral("The SQLite database to write, or a postgresql:// URI."),
        QStringLiteral("FILE.db"));
    const QCommandLineOption force(QStringLiteral("force"),
        QStringLiteral("Replace an existing output file (on a server: its tables)."));
    parser.addOptions({ from, to, force });
    parser.process(app);

    if (!parser.isSet(from) || !parser.isSet(to) || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "brellin-import: --from FILE.mdb and --to FILE.db are required\n");
        return 2;
    }

    stopOnInterruption();
    ProgressLine progress;
    try {
        const auto show = [&progress](const AccessImportProgress &p) {
            return interruption == 0 && progress.show(p);
        };
        const bool server = ServerAddress::isServerAddress(parser.value(to));
        const QList<ImportedTable> tables = server
            ? importToServer(parser.value(from), parser.value(to), parser.isSet(force), show)
            : importToSqlite(parser.value(from), parser.value(to), parser.isSet(force), show,
                []() { return interruption == 0; });
        progress.clear();
        qint64 total = 0;
        for (const ImportedTable &t : tables) {
            std::printf("%s: %lld rows\n",
                DisplayText::forTerminal(t.name).toLocal8Bit().constData(),
                static_cast<long long>(t.rows));
            for (const QString &note : t.notes)
                std::printf("  %s\n", DisplayText::forTerminal(note).toLocal8Bit().constData());
            total += t.rows;
        }
        std::printf("%lld tables, %lld rows written to %s\n", static_cast<long long>(tables.size()),
            static_cast<long long>(total),
            DisplayText::forTerminal(ServerAddress::shown(parser.value(to)))
                .toLocal8Bit()
                .constData());
    } catch (const Failure &failure) {
        progress.clear();
        // Ctrl+C reaches the reader too, whose end is then reported as a failure.
        if (interruption != 0) {
            std::fprintf(stderr, "brellin-import: interrupted; nothing was written\n");
            return 128 + interruption;
        }
        QString text = failure.description();
        if (text.contains(QStringLiteral("already exists"))
            || text.contains(QStringLiteral("already holds")))
            text += QStringLiteral(" Use --force to replace it.");
        // Names of tables and files, and the reader's and the engines' texts, come from
        // outside: no escape sequence of theirs reaches the terminal.
        std::fprintf(stderr, "brellin-import: %s\n",
            DisplayText::forTerminal(text).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
