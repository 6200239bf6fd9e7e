/*
 * Builds a SQLite file under a temporary name and moves it to the target once it is complete. The
 * constructor creates the partial file, opens a connection of its own on it and starts the
 * transaction; beginTable, writeRow and endTable then follow for each table, and finish() comes
 * last. The prepared insert and the current table, both set by beginTable, are what writeRow and
 * endTable work from. close() ends the connection and abandon() also deletes the partial file;
 * both may be called repeatedly, so the destructor simply abandons whatever finish() did not
 * complete.
 */
#include "sqliteimportwriter.h"

#include "importdialect.h"
#include "platform/core/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Brellin {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

bool isNumberKind(ImportColumnKind kind)
{
    switch (kind) {
    case ImportColumnKind::Currency:
    case ImportColumnKind::Single:
    case ImportColumnKind::Double:
    case ImportColumnKind::Decimal:
        return true;
    default:
        return false;
    }
}

} // namespace

ImportWriter::~ImportWriter() = default;

SqliteImportWriter::SqliteImportWriter(const QString &targetFile, bool replaceExisting)
    : m_target(QFileInfo(targetFile).absoluteFilePath()), m_replace(replaceExisting),
      m_connectionName(
          QStringLiteral("brellin-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    const QFileInfo target(m_target);
    if (target.exists() && !m_replace)
        throw Failure(QStringLiteral("The file '%1' already exists.").arg(m_target));
    if (target.exists() && !target.isFile())
        throw Failure(QStringLiteral("'%1' is not a file.").arg(m_target));
    if (!target.absoluteDir().exists())
        throw Failure(QStringLiteral("The folder '%1' does not exist.").arg(target.absolutePath()));

    // The partial file is created here, exclusively, so no other file can stand in its place,
    // with the permissions of any new file of the user's (0666 less the umask).
    const QString stem
        = target.absolutePath() + u'/' + u'.' + target.fileName() + QStringLiteral(".partial-");
    // O_EXCL makes the open fail if the name is taken, and only then is another random name tried,
    // up to 101 in all; other errors end the loop at once. For shop.db and the random number 1000
    // the name is .shop.db.partial-rs, as 1000 is rs in base 36.
    for (int attempt = 0; m_partial.isEmpty(); ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(
            QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Saved at once, because later calls may change errno.
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            m_partial = name;
        } else if (error != EEXIST || attempt >= 100) {
            throw Failure(QStringLiteral("The file '%1' cannot be written: %2")
                              .arg(m_target, QString::fromLocal8Bit(std::strerror(error))));
        }
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, m_connectionName);
    // SQLite takes the empty file just made as a new database.
    db.setDatabaseName(m_partial);
    if (!db.open() || !db.transaction()) {
        const QString text = errorText(db.lastError());
        // The destructor does not run when the constructor throws, so the connection and the
        // partial file are removed here.
        abandon();
        throw Failure(text);
    }
    m_open = true;
    m_inTransaction = true;
}

SqliteImportWriter::~SqliteImportWriter()
{
    abandon();
}

void SqliteImportWriter::beginTable(const ImportTable &table)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const ImportDialect &dialect = ImportDialect::forDriver(kDriver);
    m_table = table;
    // A copy, because the table is const and createTableStatement receives the list by pointer, so
    // it can add remarks to the reader's.
    QStringList notCarried = table.notCarried;
    const QString statement = dialect.createTableStatement(table, &notCarried);
    for (const QString &text : std::as_const(notCarried))
        note(table.name, QStringLiteral("not carried over: ") + text);
    QSqlQuery create(db);
    if (!create.exec(statement))
        throw Failure(QStringLiteral("The table '%1' cannot be made: %2")
                          .arg(table.name, errorText(create.lastError())));
    m_insert.emplace(db);
    if (!m_insert->prepare(dialect.insertRowStatement(table)))
        throw Failure(errorText(m_insert->lastError()));
}

QVariant SqliteImportWriter::bound(int column, const QVariant &value) const
{
    if (value.isNull() || !isNumberKind(m_table.columns.value(column).kind)
        || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    bool ok = false;
    // Text without a point or exponent is tried as a whole number first, which keeps digits a
    // double would lose. So 12 is bound as an integer and 12.50 as 12.5, while 9223372036854775808
    // overflows toLongLong and falls through to the double.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E')) {
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
    }
    const double number = text.toDouble(&ok);
    if (!ok)
        throw Failure(QStringLiteral("The value '%1' of the column '%2' is not a number.")
                          .arg(text, m_table.columns.value(column).name));
    return number;
}

void SqliteImportWriter::writeRow(const QVariantList &values)
{
    // The insert exists only between beginTable and endTable.
    if (!m_insert)
        throw Failure(QStringLiteral("A row came before its table."));
    for (int i = 0; i < values.size(); ++i)
        m_insert->bindValue(i, bound(i, values[i]));
    if (!m_insert->exec())
        throw Failure(QStringLiteral("A row of the table '%1' cannot be written: %2")
                          .arg(m_table.name, errorText(m_insert->lastError())));
}

void SqliteImportWriter::endTable()
{
    m_insert.reset();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const ImportDialect &dialect = ImportDialect::forDriver(kDriver);
    for (const ImportIndex &index : std::as_const(m_table.indexes)) {
        if (index.primary)
            continue;
        // Index names are one name space for the whole database: the table's name leads.
        const QString base = m_table.name + u'_' + index.name;
        QString name = base;
        // Joined names can collide: index B_C of table A and index C of table A_B both give A_B_C,
        // so the second becomes A_B_C_2. Lower case is compared because SQLite ignores case in
        // names.
        for (int n = 2; m_indexNames.contains(name.toLower()); ++n)
            name = base + u'_' + QString::number(n);
        m_indexNames.insert(name.toLower());
        QSqlQuery query(db);
        if (!query.exec(dialect.createIndexStatement(name, m_table, index)))
            throw Failure(QStringLiteral("The index '%1' of the table '%2' cannot be made: %3")
                              .arg(index.name, m_table.name, errorText(query.lastError())));
    }
}

void SqliteImportWriter::finish()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        // Every row now stands: each foreign key must find the row it refers to, as the
        // source demanded (SQLite checks them on a connection that asks it to).
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA foreign_key_check")))
            throw Failure(errorText(check.lastError()));
        // Each result row is one violation, so the first is enough to refuse the import. Value 0
        // is the referring table and value 2 the parent.
        if (check.next())
            throw Failure(QStringLiteral("a row of the table '%1' refers to a row the table '%2' "
                                         "does not hold, so its foreign key cannot be kept")
                              .arg(check.value(0).toString(), check.value(2).toString()));
        if (!db.commit())
            throw Failure(errorText(db.lastError()));
        // Cleared only after a successful commit; if the commit fails, close() still rolls back.
        m_inTransaction = false;
    }
    close();
    // Tested again because the target may have appeared since the constructor looked.
    if (!m_replace && QFileInfo::exists(m_target))
        throw Failure(QStringLiteral("The file '%1' already exists.").arg(m_target));
    // rename() replaces an existing target in one step: readers see the old file or the new.
    if (std::rename(
            QFile::encodeName(m_partial).constData(), QFile::encodeName(m_target).constData())
        != 0)
        throw Failure(QStringLiteral("The file '%1' cannot be written.").arg(m_target));
    // From here on abandon() has no file to delete. If the rename fails, the name is still set and
    // the partial file is removed.
    m_partial.clear();
}

void SqliteImportWriter::close() noexcept
{
    m_insert.reset();
    if (m_open) {
        {
            // The inner scope ends this handle before removeDatabase, which expects no handle or
            // query to be using the connection any more; the insert is reset above for the same
            // reason.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen()) {
                if (m_inTransaction)
                    db.rollback();
                db.close();
            }
            m_inTransaction = false;
        }
        m_open = false;
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void SqliteImportWriter::abandon() noexcept
{
    close();
    if (!m_partial.isEmpty()) {
        QFile::remove(m_partial);
        QFile::remove(m_partial + QStringLiteral("-journal"));
        m_partial.clear();
    }
}

} // namespace Brellin
