#pragma once

#include "platform/core/failure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Brellin {

class ImportWriter;

// Where an import stands: the table being read (tableIndex of tableCount, from 0) and the
// rows of it written so far, of the rows the source declares for it.
struct AccessImportProgress {
    QString table;
    int tableIndex = 0;
    int tableCount = 0;
    qint64 row = 0;
    qint64 tableRows = 0;
};

// The rows written for one table, and what the target holds beyond the source or lacks of
// it (a column the target adds, a constraint that could not be carried over), each a phrase.
struct ImportedTable {
    QString name;
    qint64 rows = 0;
    QStringList notes;
};

// Thrown when the progress callback asked to stop; nothing was written.
class ImportCancelled : public Failure {
public:
    ImportCancelled() : Failure(QStringLiteral("The import was cancelled.")) { }
};

// Brings an Access database (.mdb) over into another database through an ImportWriter:
// every user table with its columns, primary key, indexes and rows. The Access file is only
// read, by the reader program (brellin-mdbreader) in a child process with a memory limit, a
// processor-time limit and a limit on how long it may stay silent, so that a damaged file
// that makes the reading library crash or run away ends in a clear message, never in the
// caller's process. The caller's writer sees only complete, checked frames.
class AccessImport {
public:
    // Called at the start of each table and after every row; returning false cancels.
    using Progress = std::function<bool(const AccessImportProgress &)>;

    explicit AccessImport(QString sourceFile);

    // Called about every tenth of a second while the reader sends nothing (as a damaged file
    // can make the library run on for a while), so a window stays responsive and its Cancel
    // works; returning false cancels.
    using Waiting = std::function<bool()>;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setWaiting(Waiting waiting) { m_waiting = std::move(waiting); }
    // The reader program; defaultReaderProgram() unless set.
    void setReaderProgram(const QString &program) { m_reader = program; }
    // Address space the reader may use, in bytes (512 MiB unless set).
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    // How long the reader may send nothing before it is stopped, in milliseconds.
    void setSilenceLimit(int milliseconds) { m_silenceLimit = milliseconds; }

    // Reads the whole source into the writer and finishes it; on any failure the writer is
    // abandoned and Failure is thrown with a text that names the file and the reason.
    QList<ImportedTable> run(ImportWriter &writer);

    // The reader where the installed package or the build tree keeps it (ReaderLocation),
    // empty when it is not there.
    static QString defaultReaderProgram();

private:
    class Reading;

    // The reader program to run on a source that exists and can be read.
    QString checkedReaderProgram() const;
    [[noreturn]] void fail(const QString &reason) const;

    QString m_source;
    QString m_reader;
    Progress m_progress;
    Waiting m_waiting;
    qint64 m_memoryLimit = qint64(512) << 20;
    int m_silenceLimit = 60000;
};

// Imports an Access file into a new SQLite database file (see SqliteImportWriter).
QList<ImportedTable> importAccessToSqlite(const QString &sourceFile, const QString &targetFile,
    bool replaceExisting, const AccessImport::Progress &progress = {},
    const AccessImport::Waiting &waiting = {});

} // namespace Brellin
