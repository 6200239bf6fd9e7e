/*
 * Writes an import to a database server over one connection, inside one transaction that the
 * constructor opens. For each table, beginTable creates it and prepares its INSERT, writeRow runs
 * that statement, and endTable builds the indexes and remembers the table. finish() comes after
 * the last endTable; it adds what needs all rows in place and commits. Until then abandon(), which
 * the destructor also calls, rolls the work back.
 */
#include "serverimportwriter.h"

#include "importdialect.h"
#include "platform/core/failure.h"

#include <QSqlError>

namespace Brellin {

namespace {

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text.trimmed();
}

// The server's names are at most 63 bytes long; a longer one is cut at a character's end.
QString serverName(const QString &name)
{
    QString cut = name;
    // The limit counts UTF-8 bytes, not characters: a name of 40 two-byte letters takes 80 bytes
    // and is cut to 31 letters, 62 bytes.
    while (cut.toUtf8().size() > 63)
        cut.chop(1);
    return cut;
}

} // namespace

ServerImportWriter::ServerImportWriter(const QString &address, bool replaceExisting)
    : m_replace(replaceExisting)
{
    m_connection.open(address);
    m_connection.beginTransaction();
    // Set only after the transaction has begun, because abandon() rolls back on the strength of
    // this flag.
    m_inTransaction = true;
}

ServerImportWriter::~ServerImportWriter()
{
    // After a successful finish() the flag is false, so this rolls nothing back and only closes
    // the connection again.
    abandon();
}

void ServerImportWriter::beginTable(const ImportTable &table)
{
    const ImportDialect &dialect = ImportDialect::forDriver(m_connection.database().driverName());
    QSqlQuery exists(m_connection.database());
    if (!exists.prepare(dialect.tableExistsStatement()))
        throw Failure(errorText(exists.lastError()));
    exists.addBindValue(table.name);
    // The query must give a row even when the table is absent, so no row counts as a failure.
    if (!exists.exec() || !exists.next())
        throw Failure(errorText(exists.lastError()));
    if (exists.value(0).toBool()) {
        if (!m_replace)
            throw Failure(
                QStringLiteral("The database already holds the table '%1'.").arg(table.name));
        QSqlQuery drop(m_connection.database());
        if (!drop.exec(dialect.dropTableStatement(table.name)))
            throw Failure(errorText(drop.lastError()));
    }
    // Kept as a copy because writeRow and endTable still need the columns and indexes after this
    // call.
    m_table = table;
    // Starts with what the source reader could not bring; createTableStatement appends the
    // constraints it leaves out, and all of them become notes.
    QStringList notCarried = table.notCarried;
    const QString statement = dialect.createTableStatement(table, &notCarried);
    for (const QString &text : std::as_const(notCarried))
        note(table.name, QStringLiteral("not carried over: ") + text);
    QSqlQuery create(m_connection.database());
    if (!create.exec(statement))
        throw Failure(QStringLiteral("The table '%1' cannot be made: %2")
                          .arg(table.name, errorText(create.lastError())));
    if (const QString order = dialect.lineOrderStatement(table); !order.isEmpty()) {
        QSqlQuery add(m_connection.database());
        if (!add.exec(order))
            throw Failure(errorText(add.lastError()));
        note(table.name,
            QStringLiteral("added on the server: the column LineID (bigint identity), which "
                           "keeps the lines in the order they were written"));
    }
    // Prepared once here and run again for each row; it replaces the statement of the table
    // before.
    m_insert.emplace(m_connection.database());
    if (!m_insert->prepare(dialect.insertRowStatement(table)))
        throw Failure(errorText(m_insert->lastError()));
}

QVariant ServerImportWriter::bound(int column, const QVariant &value) const
{
    // Null goes first, or a missing Boolean would be written as false.
    if (value.isNull())
        return value;
    switch (m_table.columns.value(column).kind) {
    case ImportColumnKind::Boolean:
        // Any number but zero is true, so both 1 and -1 are accepted.
        return value.toLongLong() != 0;
    case ImportColumnKind::Byte:
    case ImportColumnKind::SmallInt:
    case ImportColumnKind::Integer: {
        // A whole number stored as a real number is that whole number.
        if (value.typeId() == QMetaType::Double
            && value.toDouble() == double(qlonglong(value.toDouble())))
            return qlonglong(value.toDouble());
        // A fraction is not cut off: 3.0 was turned into 3 above, while 3.5 arrives here
        // unchanged.
        return value;
    }
    default:
        return value;
    }
}

void ServerImportWriter::writeRow(const QVariantList &values)
{
    // The statement exists only between beginTable and endTable, so this also catches a row that
    // follows endTable.
    if (!m_insert)
        throw Failure(QStringLiteral("A row came before its table."));
    // Binding goes by position, so the values must come in the order of the table's columns.
    for (int i = 0; i < values.size(); ++i)
        m_insert->bindValue(i, boundValue(bound(i, values[i])));
    if (!m_insert->exec())
        throw Failure(QStringLiteral("A row of the table '%1' cannot be written: %2")
                          .arg(m_table.name, errorText(m_insert->lastError())));
}

void ServerImportWriter::endTable()
{
    m_insert.reset();
    const ImportDialect &dialect = ImportDialect::forDriver(m_connection.database().driverName());
    for (const ImportIndex &index : std::as_const(m_table.indexes)) {
        if (index.primary)
            continue;
        // Index names are one name space for the whole schema: the table's name leads.
        const QString base = serverName(m_table.name + u'_' + index.name);
        // Names are compared in lower case across all tables of this import. Each try starts from
        // base again, so a third "Orders_Date" becomes "Orders_Date_3" and not "Orders_Date_2_3".
        QString name = base;
        for (int n = 2; m_indexNames.contains(name.toLower()); ++n)
            name = serverName(base.left(52)) + u'_' + QString::number(n);
        m_indexNames.insert(name.toLower());
        QSqlQuery query(m_connection.database());
        if (!query.exec(dialect.createIndexStatement(name, m_table, index)))
            throw Failure(QStringLiteral("The index '%1' of the table '%2' cannot be made: %3")
                              .arg(index.name, m_table.name, errorText(query.lastError())));
    }
    // finish() goes through this list for the foreign keys and the key numbering.
    m_written.append(m_table);
}

void ServerImportWriter::finish()
{
    const ImportDialect &dialect = ImportDialect::forDriver(m_connection.database().driverName());
    // Foreign keys once every table is filled, so that the rows load in any order; the server
    // checks every row against its key as it adds one.
    for (const ImportTable &table : std::as_const(m_written)) {
        for (const ImportForeignKey &key : table.foreignKeys) {
            QSqlQuery query(m_connection.database());
            if (!query.exec(dialect.foreignKeyStatement(table, key)))
                throw Failure(
                    QStringLiteral("The foreign key of the table '%1' to the table '%2' cannot "
                                   "be made: %3")
                        .arg(table.name, key.referencedTable, errorText(query.lastError())));
        }
    }
    // This has to wait for the rows, since the numbering continues from the largest key written.
    for (const ImportTable &table : std::as_const(m_written)) {
        if (const QString statement = dialect.keyContinuationStatement(table);
            !statement.isEmpty()) {
            QSqlQuery query(m_connection.database());
            if (!query.exec(statement))
                throw Failure(errorText(query.lastError()));
        }
    }
    m_connection.commitTransaction();
    // Cleared only after the commit, so that when a step above throws, abandon() still rolls
    // everything back.
    m_inTransaction = false;
    m_connection.close();
}

void ServerImportWriter::abandon() noexcept
{
    // The prepared statement uses the connection, so it is released before the connection closes.
    m_insert.reset();
    // An exception leaving a noexcept function would end the program, so a failed rollback is
    // swallowed here.
    try {
        if (m_inTransaction)
            m_connection.rollbackTransaction();
    } catch (...) {
        // Closing the connection ends the transaction without its changes all the same.
    }
    m_inTransaction = false;
    m_connection.close();
}

} // namespace Brellin
