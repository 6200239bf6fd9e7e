#pragma once

#include "accessimport.h"

#include <QList>
#include <QString>

namespace Brellin {

class ImportWriter;

// Brings a SQLite database over into another database through an ImportWriter: every table
// with its columns, primary key, indexes and rows, the rows in their stored order, so that a
// server copy keeps the order numbers, the values and the order of each invoice's lines. The
// SQLite file is only read. Values travel exactly: whole numbers as whole numbers, real
// numbers as the shortest decimal text that reads back as the same number, dates in the
// forms SQLite keeps them in as ISO 8601 text; a value that cannot travel so fails the
// import with a message naming its table and column.
class SqliteImport {
public:
    explicit SqliteImport(QString sourceFile);

    void setProgress(AccessImport::Progress progress) { m_progress = std::move(progress); }
    // Reads the whole source into the writer and finishes it; on any failure the writer is
    // abandoned and Failure is thrown.
    QList<ImportedTable> run(ImportWriter &writer);

private:
    QList<ImportedTable> copy(ImportWriter &writer);

    QString m_source;
    AccessImport::Progress m_progress;
};

// Imports a database (an Access file, or a SQLite file) into a PostgreSQL database named by
// a connection URI (see ServerImportWriter); the kind of the source is told by its content.
QList<ImportedTable> importToServer(const QString &sourceFile, const QString &address,
    bool replaceExisting, const AccessImport::Progress &progress = {});

// Imports a database (an Access file, or a SQLite file) into a new SQLite database file (see
// SqliteImportWriter); the kind of the source is told by its content.
QList<ImportedTable> importToSqlite(const QString &sourceFile, const QString &targetFile,
    bool replaceExisting, const AccessImport::Progress &progress = {},
    const AccessImport::Waiting &waiting = {});

} // namespace Brellin
