#include "sqliteimport.h"

#include "importwriter.h"
#include "platform/core/failure.h"
#include "platform/data/datevalues.h"
#include "platform/data/providertypes.h"
#include "serverimportwriter.h"
#include "sqliteimportwriter.h"
#include "sqliteschematext.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <memory>

namespace Brellin {

namespace {

// A read-only handle on the source file and the statements run on it.
class Source {
public:
    explicit Source(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle, and that handle holds the message, so the
            // text is copied out before the close. The close is done here because the destructor
            // does not run for an object whose constructor throws.
            const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw Failure(
                QStringLiteral("The SQLite database '%1' cannot be read: %2").arg(path, reason));
        }
    }
    // Statements have to be finalized first, as sqlite3_close refuses a connection that still has
    // some. Declaring the Source before its statements ensures this, since locals are destroyed in
    // reverse order.
    ~Source() { sqlite3_close(m_db); }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
    Statement prepare(const QString &sql) const
    {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(stmt);
            throw Failure(QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        return Statement(stmt, sqlite3_finalize);
    }
    // True means a row is ready to read, false that the result has ended. Any other code throws,
    // so a loop over step() cannot mistake an error for the end of the data.
    bool step(sqlite3_stmt *stmt) const
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw Failure(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }

private:
    sqlite3 *m_db = nullptr;
};

QString text(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
        sqlite3_column_bytes(stmt, column));
}

// A SQLite name in double quotes, for the pragmas and the row query.
QString quoted(const QString &name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// The kind of an imported column from its declared type: real, currency and decimal columns
// become exact decimals, so that the server keeps each value's digits.
ImportColumnKind kindOf(const QString &declared)
{
    switch (providerTypeOfDeclared(declared.toUtf8())) {
    case ProviderType::Boolean:
        return ImportColumnKind::Boolean;
    case ProviderType::UnsignedTinyInt:
        return ImportColumnKind::SmallInt;
    case ProviderType::SmallInt:
        return ImportColumnKind::SmallInt;
    case ProviderType::Integer:
    case ProviderType::BigInt:
        return ImportColumnKind::Integer;
    case ProviderType::Single:
    case ProviderType::Double:
    case ProviderType::Currency:
    case ProviderType::Numeric:
        return ImportColumnKind::Decimal;
    case ProviderType::Date:
        return ImportColumnKind::DateTime;
    case ProviderType::LongVarBinary:
        return ImportColumnKind::LongBinary;
    default:
        return ImportColumnKind::Memo;
    }
}

// The key columns of a table, in the key's order.
QStringList keyColumnsOf(const Source &source, const QString &table)
{
    QList<QPair<int, QString>> key;
    auto columns = source.prepare(QStringLiteral("PRAGMA table_info(") + quoted(table) + u')');
    while (source.step(columns.get())) {
        if (const int pk = sqlite3_column_int(columns.get(), 5); pk > 0)
            key.append({ pk, text(columns.get(), 1) });
    }
    std::sort(key.begin(), key.end());
    QStringList names;
    for (const auto &[position, name] : std::as_const(key))
        names.append(name);
    return names;
}

ImportForeignKey::Action actionOf(const QString &text)
{
    const QString t = text.toUpper();
    if (t == u"RESTRICT")
        return ImportForeignKey::Action::Restrict;
    if (t == u"CASCADE")
        return ImportForeignKey::Action::Cascade;
    if (t == u"SET NULL")
        return ImportForeignKey::Action::SetNull;
    if (t == u"SET DEFAULT")
        return ImportForeignKey::Action::SetDefault;
    return ImportForeignKey::Action::NoAction;
}

// The table's foreign keys; a key that names no parent column refers to the parent's key.
void readForeignKeys(const Source &source, ImportTable &table)
{
    auto keys
        = source.prepare(QStringLiteral("PRAGMA foreign_key_list(") + quoted(table.name) + u')');
    int current = -1;
    while (source.step(keys.get())) {
        // A key over several columns comes as consecutive rows with the same id, so a change of id
        // starts a new key. With ids 0, 0, 1 the first key gets two columns and the second gets
        // one.
        const int id = sqlite3_column_int(keys.get(), 0);
        if (id != current) {
            current = id;
            ImportForeignKey key;
            key.referencedTable = text(keys.get(), 2);
            key.onUpdate = actionOf(text(keys.get(), 5));
            key.onDelete = actionOf(text(keys.get(), 6));
            table.foreignKeys.append(key);
        }
        ImportForeignKey &key = table.foreignKeys.last();
        const QString from = text(keys.get(), 3);
        // -1 marks a column that was not found, and the pass below drops such a key. SQLite
        // ignores case in names, so the key may spell a column differently from the table.
        int position = -1;
        for (int c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c].name.compare(from, Qt::CaseInsensitive) == 0)
                position = c;
        }
        key.columns.append(position);
        // The parent column is NULL when the key was declared without a column list. The list then
        // stays empty and is filled from the parent's primary key below.
        if (sqlite3_column_type(keys.get(), 4) != SQLITE_NULL)
            key.referencedColumns.append(text(keys.get(), 4));
    }
    // Runs from the last key to the first, so that removeAt shifts only keys already looked at.
    for (qsizetype k = table.foreignKeys.size() - 1; k >= 0; --k) {
        ImportForeignKey &key = table.foreignKeys[k];
        if (key.referencedColumns.isEmpty())
            key.referencedColumns = keyColumnsOf(source, key.referencedTable);
        // The two lists must pair up one to one. If no parent column was named and the parent
        // table does not exist, table_info returns no rows, so a one-column key compares 1 with 0
        // and is noted instead of carried.
        if (key.columns.contains(-1) || key.referencedColumns.size() != key.columns.size()) {
            table.notCarried.append(
                QStringLiteral("a foreign key to the table '%1': its columns do not match")
                    .arg(key.referencedTable));
            table.foreignKeys.removeAt(k);
        }
    }
}

ImportTable tableOf(const Source &source, const QString &name, const QString &definition)
{
    ImportTable table;
    table.name = name;
    table.checks = SqliteSchemaText::checksOf(definition);
    QList<QPair<int, int>> keyColumns; // position in the key, column
    auto columns = source.prepare(QStringLiteral("PRAGMA table_info(") + quoted(name) + u')');
    while (source.step(columns.get())) {
        ImportColumn column;
        column.name = text(columns.get(), 1);
        column.declaredType = text(columns.get(), 2);
        column.kind = kindOf(column.declaredType);
        column.required = sqlite3_column_int(columns.get(), 3) != 0;
        if (sqlite3_column_type(columns.get(), 4) != SQLITE_NULL) {
            const QString expression = text(columns.get(), 4);
            column.defaultValue = SqliteSchemaText::defaultOf(expression);
            if (!column.defaultValue)
                table.notCarried.append(
                    QStringLiteral("the default of the column '%1' (%2): it is no plain value")
                        .arg(column.name, expression));
        }
        // The column is appended only afterwards, so the current size is the position it is about
        // to take.
        if (const int pk = sqlite3_column_int(columns.get(), 5); pk > 0)
            keyColumns.append({ pk, int(table.columns.size()) });
        table.columns.append(column);
    }
    // The key is built from table_info and not from index_list, because an INTEGER PRIMARY KEY has
    // no index listed there. A table without a key gets no such entry.
    if (!keyColumns.isEmpty()) {
        std::sort(keyColumns.begin(), keyColumns.end());
        ImportIndex key;
        key.name = QStringLiteral("PrimaryKey");
        key.primary = true;
        key.unique = true;
        for (const auto &[position, column] : std::as_const(keyColumns)) {
            key.columns.append(column);
            key.descending.append(false);
        }
        table.indexes.append(key);
    }
    auto indexes = source.prepare(QStringLiteral("PRAGMA index_list(") + quoted(name) + u')');
    while (source.step(indexes.get())) {
        // The key's own index is the key above; partial indexes have no counterpart here.
        if (text(indexes.get(), 3) == u"pk")
            continue;
        // Carrying a partial index over as a full one would change its meaning: a unique one would
        // then cover all rows and could refuse some that the source allows.
        if (sqlite3_column_int(indexes.get(), 4) != 0) {
            table.notCarried.append(QStringLiteral("the index '%1': it is a partial index")
                                        .arg(text(indexes.get(), 1)));
            continue;
        }
        ImportIndex index;
        index.name = text(indexes.get(), 1);
        index.unique = sqlite3_column_int(indexes.get(), 2) != 0;
        auto parts
            = source.prepare(QStringLiteral("PRAGMA index_xinfo(") + quoted(index.name) + u')');
        // One expression among the parts gives up the whole index, since the remaining columns
        // would make a different one: a unique index on (a, lower(b)) cut down to a would refuse
        // rows the source accepts.
        bool onColumns = true;
        while (source.step(parts.get())) {
            if (sqlite3_column_int(parts.get(), 5) == 0)
                continue; // the row number that ends every index entry
            const int column = sqlite3_column_int(parts.get(), 1);
            if (column < 0)
                onColumns = false; // an index on an expression
            index.columns.append(column);
            index.descending.append(sqlite3_column_int(parts.get(), 3) != 0);
        }
        if (onColumns && !index.columns.isEmpty())
            table.indexes.append(index);
        else
            table.notCarried.append(
                QStringLiteral("the index '%1': it is on an expression").arg(index.name));
    }
    readForeignKeys(source, table);
    if (const int key = table.assignedKeyColumn();
        key >= 0 && SqliteSchemaText::numbersWithAutoincrement(definition))
        table.columns[key].autoNumber = true;
    return table;
}

// One stored value in the import's form.
QVariant valueOf(sqlite3_stmt *stmt, int c, const ImportTable &table)
{
    const ImportColumn &column = table.columns[c];
    // The stored type decides, not the declared one, because SQLite lets each value have its own
    // type. Text held in an INTEGER column therefore goes on as text.
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(stmt, c);
        // A number that parseStoredDate does not accept goes on as the plain number; of the values
        // in a date column, only text can fail the import here.
        if (column.kind == ImportColumnKind::DateTime) {
            if (const auto date = parseStoredDate(QVariant(v)))
                return date->toString(Qt::ISODateWithMs);
        }
        return v;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, c);
        if (column.kind == ImportColumnKind::DateTime) {
            if (const auto date = parseStoredDate(QVariant(v)))
                return date->toString(Qt::ISODateWithMs);
        }
        // The shortest digits that read back as the same double: 0.1 travels as 0.1, and the sum
        // of 0.1 and 0.2 as 0.30000000000000004.
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    case SQLITE_BLOB:
        return QByteArray(
            static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c));
    default: {
        const QString t = text(stmt, c);
        // Empty text in a date column is passed on unchanged; other text must parse as a date.
        if (column.kind == ImportColumnKind::DateTime && !t.isEmpty()) {
            const auto date = parseStoredDate(QVariant(t));
            if (!date)
                throw Failure(QStringLiteral(
                    "The value '%1' of the column '%2' of the table '%3' is not a date.")
                                  .arg(t, column.name, table.name));
            return date->toString(Qt::ISODateWithMs);
        }
        return t;
    }
    }
}

// Compares the first 16 bytes, which are 15 characters and a closing zero byte. A file that is
// empty, shorter or cannot be opened gives false.
bool isSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

SqliteImport::SqliteImport(QString sourceFile) : m_source(std::move(sourceFile)) { }

QList<ImportedTable> SqliteImport::run(ImportWriter &writer)
{
    QList<ImportedTable> written;
    try {
        if (!isSqliteFile(m_source))
            throw Failure(QStringLiteral("'%1' is not a SQLite database.").arg(m_source));
        written = copy(writer);
        for (ImportedTable &table : written)
            table.notes = writer.notesOf(table.name);
    } catch (const ImportCancelled &) {
        // Cancelling is rethrown without the failure text, so that callers can tell it from an
        // error.
        writer.abandon();
        throw;
    } catch (const Failure &failure) {
        writer.abandon();
        // The message below adds its own full stop, so one that already ends the reason is taken
        // off; otherwise the text would end in two.
        QString reason = failure.description();
        if (reason.endsWith(u'.'))
            reason.chop(1);
        throw Failure(QStringLiteral("The SQLite database '%1' cannot be imported: %2.")
                          .arg(m_source, reason));
    } catch (...) {
        writer.abandon();
        throw;
    }
    return written;
}

QList<ImportedTable> SqliteImport::copy(ImportWriter &writer)
{
    QList<ImportedTable> written;
    {
        const Source source(m_source);
        QStringList names, definitions;
        // The names are collected first, so the number of tables is known for the progress
        // reports. The escape makes the underscore literal, where LIKE would otherwise let it
        // match any character: sqlite_sequence is left out, but a table named sqlitelog is copied.
        auto tables
            = source.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = "
                                            "'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                            "ORDER BY rowid"));
        while (source.step(tables.get())) {
            names.append(text(tables.get(), 0));
            definitions.append(text(tables.get(), 1));
        }
        for (int t = 0; t < names.size(); ++t) {
            const ImportTable table = tableOf(source, names[t], definitions[t]);
            qint64 rows = 0;
            {
                // Counted beforehand only for the progress reports; the result carries the number
                // of rows actually written.
                auto count
                    = source.prepare(QStringLiteral("SELECT count(*) FROM ") + quoted(table.name));
                if (source.step(count.get()))
                    rows = sqlite3_column_int64(count.get(), 0);
            }
            writer.beginTable(table);
            // In stored order: the order of an invoice's lines is the order of their rows.
            const bool hasRowid
                = !definitions[t].contains(QStringLiteral("WITHOUT ROWID"), Qt::CaseInsensitive);
            // The names are listed in the order of table.columns, because valueOf uses the same
            // index for the result column and its description.
            QString columns;
            for (const ImportColumn &column : table.columns)
                columns
                    += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + quoted(column.name);
            auto select = source.prepare(QStringLiteral("SELECT ") + columns
                + QStringLiteral(" FROM ") + quoted(table.name)
                + (hasRowid ? QStringLiteral(" ORDER BY rowid") : QString()));
            qint64 row = 0;
            const int n = int(table.columns.size());
            while (source.step(select.get())) {
                QVariantList values;
                values.reserve(n);
                for (int c = 0; c < n; ++c)
                    values.append(valueOf(select.get(), c, table));
                writer.writeRow(values);
                ++row;
                // Called after the row is handed over, so row starts at 1 while the table number t
                // starts at 0. A callback that returns false ends the import, and run() then
                // abandons the writer.
                if (m_progress && !m_progress({ table.name, t, int(names.size()), row, rows }))
                    throw ImportCancelled();
            }
            writer.endTable();
            written.append({ table.name, row });
        }
        writer.finish();
    }
    return written;
}

QList<ImportedTable> importToServer(const QString &sourceFile, const QString &address,
    bool replaceExisting, const AccessImport::Progress &progress)
{
    // Checked before the writer is made, so a mistyped path is reported without turning to the
    // server.
    if (!QFileInfo(sourceFile).isFile())
        throw Failure(QStringLiteral("The file '%1' does not exist.").arg(sourceFile));
    ServerImportWriter writer(address, replaceExisting);
    // AccessImport gets every file without the SQLite header, not only those known to be Access
    // files.
    if (isSqliteFile(sourceFile)) {
        SqliteImport import(sourceFile);
        import.setProgress(progress);
        return import.run(writer);
    }
    AccessImport import(sourceFile);
    import.setProgress(progress);
    return import.run(writer);
}

// The waiting callback is used only for Access sources; a SQLite source ignores it.
QList<ImportedTable> importToSqlite(const QString &sourceFile, const QString &targetFile,
    bool replaceExisting, const AccessImport::Progress &progress,
    const AccessImport::Waiting &waiting)
{
    if (!isSqliteFile(sourceFile))
        return importAccessToSqlite(sourceFile, targetFile, replaceExisting, progress, waiting);
    // Canonical paths resolve symbolic links, so one file under two names is recognised. Without
    // this test, replacing would put the copy in the source's place. The path is empty for a
    // missing file, hence the test for existence first.
    const QFileInfo source(sourceFile), target(targetFile);
    if (target.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        throw Failure(QStringLiteral("The SQLite database '%1' cannot be imported into itself.")
                          .arg(sourceFile));
    SqliteImportWriter writer(targetFile, replaceExisting);
    SqliteImport import(sourceFile);
    import.setProgress(progress);
    return import.run(writer);
}

} // namespace Brellin
