/*
 * Runs the reader program in a child process and turns the framed stream on its standard output
 * into calls on an ImportWriter. AccessImport::run checks the source, starts a ReaderProcess and
 * hands it to a Reading, whose readUntilExit, checkComplete and finish must follow in that order:
 * the writer may be finished only once the whole file is known to have arrived. Inside Reading,
 * drain cuts the bytes into frames and handle passes each on by its kind, with m_inTable and
 * m_tableIndex guarding their order. Failures and cancelling travel as exceptions, and unwinding
 * stops the reader and abandons the writer.
 */
#include "accessimport.h"

#include "accessstream.h"
#include "importwriter.h"
#include "readerlocation.h"
#include "sqliteimportwriter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QVariantList>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace Brellin {

namespace {

const QString kReaderName = QStringLiteral("brellin-mdbreader");

// Processor time the reader may use, in seconds: far more than any real file needs.
constexpr rlim_t kCpuSeconds = 600;

ImportTable importTableOf(const AccessStream::Table &t)
{
    ImportTable table;
    table.name = QString::fromStdString(t.name);
    table.declaredRows = t.declaredRows;
    for (const AccessStream::Column &c : t.columns) {
        ImportColumn column;
        column.name = QString::fromStdString(c.name);
        column.kind = c.kind;
        column.size = int(c.size);
        column.required = c.required;
        column.autoNumber = c.autoNumber;
        column.precision = c.precision;
        column.scale = c.scale;
        table.columns.append(column);
    }
    for (const AccessStream::Index &i : t.indexes) {
        ImportIndex index;
        index.name = QString::fromStdString(i.name);
        index.primary = i.primary;
        index.unique = i.unique;
        // Entry k of descending belongs to entry k of columns; the column numbers are positions in
        // table.columns, counted from 0.
        for (std::size_t k = 0; k < i.columns.size(); ++k) {
            index.columns.append(int(i.columns[k]));
            index.descending.append(i.descending[k]);
        }
        table.indexes.append(index);
    }
    return table;
}

// The relationships of which the table is the referring side, as its foreign keys; one whose
// columns are not all the table's is listed as not carried over.
void addForeignKeys(
    ImportTable &table, const std::vector<AccessStream::Relationship> &relationships)
{
    for (const AccessStream::Relationship &r : relationships) {
        // A relationship of another table is passed over here and picked up when that table
        // begins.
        if (QString::fromStdString(r.table) != table.name)
            continue;
        ImportForeignKey key;
        key.name = QString::fromStdString(r.name);
        key.referencedTable = QString::fromStdString(r.referencedTable);
        key.onUpdate = r.cascadeUpdates ? ImportForeignKey::Action::Cascade
                                        : ImportForeignKey::Action::NoAction;
        key.onDelete = r.cascadeDeletes ? ImportForeignKey::Action::Cascade
                                        : ImportForeignKey::Action::NoAction;
        // One missing column spoils the whole key. If the relationship uses A and B and the table
        // has only A, the positions become 0 and -1 and found ends false, so the key goes to
        // notCarried and no position of -1 reaches the writer through foreignKeys.
        bool found = true;
        for (std::size_t i = 0; i < r.columns.size(); ++i) {
            const QString name = QString::fromStdString(r.columns[i]);
            int position = -1;
            for (int c = 0; c < table.columns.size(); ++c) {
                if (table.columns[c].name == name)
                    position = c;
            }
            found = found && position >= 0;
            key.columns.append(position);
            key.referencedColumns.append(QString::fromStdString(r.referencedColumns[i]));
        }
        if (found)
            table.foreignKeys.append(key);
        else
            table.notCarried.append(
                QStringLiteral("the relationship '%1' to the table '%2': its columns are not "
                               "the table's")
                    .arg(key.name, key.referencedTable));
    }
}

// Null gives an invalid QVariant. Text and bytes are taken by their stored length, so a zero byte
// inside a value does not cut it short.
QVariant variantOf(const AccessStream::Value &v)
{
    switch (v.tag) {
    case AccessStream::ValueTag::Integer:
        return qlonglong(v.integer);
    case AccessStream::ValueTag::Text:
        return QString::fromUtf8(v.bytes.data(), qsizetype(v.bytes.size()));
    case AccessStream::ValueTag::Bytes:
        return QByteArray(v.bytes.data(), qsizetype(v.bytes.size()));
    case AccessStream::ValueTag::Null:
        break;
    }
    return {};
}

// Runs the reader and stops it on every way out.
class ReaderProcess {
public:
    ReaderProcess(const QString &program, const QString &source, qint64 memoryLimit)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces any inherited setting, because variantOf decodes the reader's texts as UTF-8
        // whatever the user's environment asks for.
        env.insert(QStringLiteral("MDB_ICONV"), QStringLiteral("UTF-8"));
        m_process.setProcessEnvironment(env);
        // The reader points its descriptor 1 at standard error, so warnings that libmdb prints end
        // here and the pipe carries nothing but frames.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.setStandardInputFile(QProcess::nullDevice());
#if !defined(__SANITIZE_ADDRESS__)
        const rlim_t memory = rlim_t(memoryLimit);
#else
        // The address sanitizer reserves far more address space than it uses.
        const rlim_t memory = RLIM_INFINITY;
        Q_UNUSED(memoryLimit);
#endif
        // Runs in the child between fork and exec: only async-signal-safe calls.
        m_process.setChildProcessModifier([memory]() {
            // The soft and hard limits are the same, so an unprivileged reader cannot raise them
            // again; limits set here stay in force across exec.
            const struct rlimit as {
                memory, memory
            };
            setrlimit(RLIMIT_AS, &as);
            const struct rlimit cpu {
                kCpuSeconds, kCpuSeconds
            };
            setrlimit(RLIMIT_CPU, &cpu);
            // A reader that crashes on a damaged file leaves no core file behind.
            const struct rlimit core {
                0, 0
            };
            setrlimit(RLIMIT_CORE, &core);
        });
        // The path goes as an argument of its own, not through a shell, so spaces and quotes in it
        // need no escaping.
        m_process.start(program, { source }, QIODevice::ReadOnly);
    }
    // Does nothing after a normal end. When an exception leaves run early, the reader may still be
    // busy, so it is killed and given up to five seconds to go.
    ~ReaderProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    ReaderProcess(const ReaderProcess &) = delete;
    ReaderProcess &operator=(const ReaderProcess &) = delete;

    QProcess &process()
    {
        return m_process;
    }

private:
    QProcess m_process;
};

} // namespace

AccessImport::AccessImport(QString sourceFile) : m_source(std::move(sourceFile)) { }

QString AccessImport::defaultReaderProgram()
{
    return ReaderLocation::configured().readerFor(importerCodeFolder());
}

// The reason is a phrase without a full stop, since the sentence adds one. Both texts are filled
// in by one arg call, so a file name that itself contains %2 stays as it is.
void AccessImport::fail(const QString &reason) const
{
    throw Failure(
        QStringLiteral("The Access database '%1' cannot be imported: %2.").arg(m_source, reason));
}

// One run's reading of the reader's output: turns its frames into calls on the writer and
// keeps where the import stands.
class AccessImport::Reading {
public:
    // Keeps references only: the import, the writer and the process must outlive the Reading.
    Reading(const AccessImport &import, ImportWriter &writer, QProcess &process)
        : m_import(import), m_writer(writer), m_process(process)
    {
    }

    // Reads the frames as they come until the reader exits; stops a reader that stays silent
    // too long.
    void readUntilExit();
    // Fails unless the reader ended normally after sending the whole file.
    void checkComplete() const;
    // Finishes the writer; the rows written per table.
    QList<ImportedTable> finish();

private:
    void drain();
    void handle(const AccessStream::Frame &frame);
    void beginTable(std::string_view payload);
    void writeRow(std::string_view payload);
    void endTable();
    void report() const;
    template <typename Step> void writing(Step &&step) const;
    [[noreturn]] void damaged() const
    {
        m_import.fail(QStringLiteral("the reader's output is damaged"));
    }

    const AccessImport &m_import;
    ImportWriter &m_writer;
    QProcess &m_process;
    // Holds the start of a frame whose rest has not arrived yet; anything left here after the
    // reader's exit means the stream was cut off.
    AccessStream::FrameBuffer m_frames;
    AccessStream::Table m_current;
    // True from a Table frame to its TableEnd; rows are accepted only in between.
    bool m_inTable = false;
    bool m_finished = false;
    QString m_readerError;
    std::uint32_t m_tableCount = 0;
    // Stays -1 until the first table begins, which is also how handle knows that relationships may
    // still come.
    int m_tableIndex = -1;
    qint64 m_rows = 0;
    QList<ImportedTable> m_counts;
    std::vector<AccessStream::Value> m_values;
    std::vector<AccessStream::Relationship> m_relationships;
    QVariantList m_row;
};

void AccessImport::Reading::readUntilExit()
{
    const int silenceLimit = m_import.m_silenceLimit;
    const AccessImport::Waiting &waiting = m_import.m_waiting;
    while (m_process.state() != QProcess::NotRunning) {
        drain();
        if (m_process.state() == QProcess::NotRunning)
            break;
        // Started afresh after each arrival of data, so the limit measures silence and not the
        // length of the import.
        QElapsedTimer silence;
        silence.start();
        // A false result means either a timeout or the reader's exit, hence the second condition.
        // With a waiting callback the wait is cut into slices of 100 ms: a limit of 60000 ms then
        // allows about 600 calls before the reader is stopped. Without one, a single wait spans
        // the whole limit.
        while (!m_process.waitForReadyRead(waiting ? 100 : silenceLimit)
            && m_process.state() != QProcess::NotRunning) {
            if (waiting && !waiting())
                throw ImportCancelled();
            if (silence.elapsed() >= silenceLimit) {
                m_process.kill();
                m_process.waitForFinished(5000);
                // A reader that sends nothing for so long is running away on the file, as a
                // damaged one can make libmdb do.
                m_import.fail(
                    QStringLiteral("the file is damaged or not a database this reader understands; "
                                   "reading the file took too long and was stopped"));
            }
        }
    }
    // The last frames, Finished among them, can still be buffered when the process is seen to have
    // ended, so the output is drained once more.
    m_process.waitForFinished(5000);
    drain();
}

void AccessImport::Reading::checkComplete() const
{
    // The reader's own message comes first: it exits with code 2 after sending one, and the
    // general text below would hide the reason.
    if (!m_readerError.isEmpty())
        m_import.fail(m_readerError);
    if (m_process.exitStatus() == QProcess::CrashExit) {
        // The reader died on the file: RLIMIT_CPU ends it with SIGXCPU, running out of the
        // memory it may use ends in SIGSEGV or SIGABRT.
        m_import.fail(
            QStringLiteral("the file is damaged or not a database this reader understands; "
                           "reading it stopped abnormally"));
    }
    // Each condition catches a different early end: no Finished frame outside a table, a frame cut
    // in the middle, or a reader that gave up with a nonzero exit code.
    if (!m_finished || !m_frames.empty() || m_process.exitCode() != 0)
        m_import.fail(QStringLiteral("the reader stopped before the whole file was read"));
}

QList<ImportedTable> AccessImport::Reading::finish()
{
    // The notes are collected after this call, so whatever the writer notes while finishing is
    // included.
    writing([&] { m_writer.finish(); });
    for (ImportedTable &table : m_counts)
        table.notes = m_writer.notesOf(table.name);
    return m_counts;
}

void AccessImport::Reading::drain()
{
    while (m_process.bytesAvailable() > 0) {
        // Takes at most 1 MiB at a time. Chunks and frames need not line up: a chunk may hold many
        // frames or only part of one.
        const QByteArray chunk = m_process.read(1 << 20);
        m_frames.append(chunk.constData(), std::size_t(chunk.size()));
        while (const auto frame = m_frames.next())
            handle(*frame);
        // Asked after next has run dry, because an empty result alone does not tell a frame that
        // needs more bytes from a broken stream.
        if (m_frames.damaged())
            damaged();
    }
}

void AccessImport::Reading::handle(const AccessStream::Frame &frame)
{
    using AccessStream::FrameKind;
    const std::string_view payload(frame.payload);
    switch (frame.kind) {
    case FrameKind::Catalog:
        if (!AccessStream::parseCatalog(payload, &m_tableCount))
            damaged();
        return;
    case FrameKind::Relations:
        // Relationships must precede the first table, since beginTable hands each table to the
        // writer with its foreign keys already in place.
        if (m_tableIndex >= 0 || !AccessStream::parseRelations(payload, &m_relationships))
            damaged();
        return;
    case FrameKind::Table:
        beginTable(payload);
        return;
    case FrameKind::Row:
        writeRow(payload);
        return;
    case FrameKind::TableEnd:
        endTable();
        return;
    case FrameKind::Finished:
        // A Finished frame inside an open table does not count, and checkComplete then refuses the
        // import.
        m_finished = !m_inTable;
        return;
    case FrameKind::Error:
        // Only kept here. Reading goes on until the reader exits, and checkComplete then reports
        // the text.
        m_readerError = QString::fromUtf8(frame.payload.data(), qsizetype(frame.payload.size()));
        return;
    }
    // Reached only by a frame kind that none of the cases handles, since each of them returns.
    damaged();
}

void AccessImport::Reading::beginTable(std::string_view payload)
{
    // The order matters: an open table is refused before parseTable can overwrite m_current, which
    // describes it.
    if (m_inTable || !AccessStream::parseTable(payload, &m_current))
        damaged();
    m_inTable = true;
    ++m_tableIndex;
    m_rows = 0;
    ImportTable table = importTableOf(m_current);
    addForeignKeys(table, m_relationships);
    writing([&] { m_writer.beginTable(table); });
    report();
}

void AccessImport::Reading::writeRow(std::string_view payload)
{
    if (!m_inTable || !AccessStream::parseRow(payload, m_current.columns.size(), &m_values))
        damaged();
    m_row.clear();
    // Value c belongs to column c. All values are checked before the writer sees the row, so a
    // mismatch in the last column keeps back the whole row. The row in the message counts from 1:
    // after 41 written rows, the one refused is row 42.
    for (std::size_t c = 0; c < m_values.size(); ++c) {
        const AccessStream::Column &column = m_current.columns[c];
        // A value not of its column's form is refused, never stored as something else.
        if (const char *mismatch = AccessStream::valueMismatch(column.kind, m_values[c]))
            m_import.fail(
                QStringLiteral("the reader sent %1 for the %2 column '%3' of the table '%4' "
                               "(row %5); nothing was written")
                    .arg(QString::fromLatin1(mismatch),
                        QString::fromLatin1(AccessStream::kindName(column.kind)),
                        QString::fromStdString(column.name), QString::fromStdString(m_current.name),
                        QString::number(m_rows + 1)));
        m_row.append(variantOf(m_values[c]));
    }
    writing([&] { m_writer.writeRow(m_row); });
    ++m_rows;
    report();
}

void AccessImport::Reading::endTable()
{
    if (!m_inTable)
        damaged();
    writing([&] { m_writer.endTable(); });
    // Recorded only after the writer has closed the table, so m_counts lists completed tables in
    // the order they came.
    m_counts.append({ QString::fromStdString(m_current.name), m_rows });
    m_inTable = false;
}

// Called with row 0 when a table begins, so an import can be cancelled before its first row. For
// the third of five tables the callback gets index 2 and count 5.
void AccessImport::Reading::report() const
{
    const AccessImport::Progress &progress = m_import.m_progress;
    if (progress
        && !progress({ QString::fromStdString(m_current.name), m_tableIndex, int(m_tableCount),
            m_rows, qint64(m_current.declaredRows) }))
        throw ImportCancelled();
}

// The writer's failures name the file being imported too.
template <typename Step> void AccessImport::Reading::writing(Step &&step) const
{
    try {
        step();
    } catch (const ImportCancelled &) {
        throw;
    } catch (const Failure &f) {
        QString text = f.description();
        // fail ends its sentence with a full stop of its own, so the writer's is dropped to avoid
        // two.
        if (text.endsWith(u'.'))
            text.chop(1);
        m_import.fail(text);
    }
}

// The source is checked before the program, so a wrong file name is reported even where no reader
// is installed. A program set by the caller is returned unchecked; if it cannot run, the start in
// run fails.
QString AccessImport::checkedReaderProgram() const
{
    const QFileInfo source(m_source);
    if (!source.isFile())
        fail(QStringLiteral("the file does not exist"));
    if (!source.isReadable())
        fail(QStringLiteral("the file cannot be read"));
    const QString program = m_reader.isEmpty() ? defaultReaderProgram() : m_reader;
    if (program.isEmpty())
        fail(QStringLiteral("the reader program %1 was not found").arg(kReaderName));
    return program;
}

QList<ImportedTable> AccessImport::run(ImportWriter &writer)
{
    // Whatever ends the run early leaves the writer abandoned.
    struct Abandon {
        // Declared before the ReaderProcess and so destroyed after it: on a failure the reader is
        // stopped first and the writer abandoned next.
        ImportWriter &writer;
        bool finished = false;
        ~Abandon()
        {
            if (!finished)
                writer.abandon();
        }
    } abandon { writer };

    const QString program = checkedReaderProgram();
    ReaderProcess reader(program, QFileInfo(m_source).absoluteFilePath(), m_memoryLimit);
    QProcess &process = reader.process();
    if (!process.waitForStarted(30000))
        fail(QStringLiteral("the reader program %1 cannot be started (%2)")
                 .arg(program, process.errorString()));

    Reading reading(*this, writer, process);
    reading.readUntilExit();
    reading.checkComplete();
    const QList<ImportedTable> counts = reading.finish();
    // Set only once finish has returned, so a writer that fails while finishing is abandoned too.
    abandon.finished = true;
    return counts;
}

QList<ImportedTable> importAccessToSqlite(const QString &sourceFile, const QString &targetFile,
    bool replaceExisting, const AccessImport::Progress &progress,
    const AccessImport::Waiting &waiting)
{
    const QFileInfo source(sourceFile), target(targetFile);
    // Canonical paths see through symbolic links and "..", so two spellings of one file are
    // recognised. Both files must exist, because the canonical path of a missing file is empty and
    // two missing files would look the same. The comparison comes before the writer is given the
    // target.
    if (source.exists() && target.exists()
        && source.canonicalFilePath() == target.canonicalFilePath())
        throw Failure(QStringLiteral("The Access database '%1' cannot be imported into itself.")
                          .arg(sourceFile));
    SqliteImportWriter writer(targetFile, replaceExisting);
    AccessImport import(sourceFile);
    import.setProgress(progress);
    import.setWaiting(waiting);
    return import.run(writer);
}

} // namespace Brellin
