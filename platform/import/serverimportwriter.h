#pragma once

#include "importwriter.h"
#include "platform/data/connection.h"

#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace Brellin {

// Writes an import into a PostgreSQL database named by a connection URI. Everything happens
// in one transaction, so the tables appear on the server only complete, and a failure or
// abandon() leaves the database as it was. A table the database already holds is refused
// unless replacing, which drops it (in the same transaction) first.
class ServerImportWriter final : public ImportWriter {
public:
    ServerImportWriter(const QString &address, bool replaceExisting);
    ~ServerImportWriter() override;

    void beginTable(const ImportTable &table) override;
    void writeRow(const QVariantList &values) override;
    void endTable() override;
    void finish() override;
    void abandon() noexcept override;

private:
    // A bound value for the column: truth values as truth values, whole numbers kept whole.
    QVariant bound(int column, const QVariant &value) const;

    Connection m_connection;
    bool m_replace = false;
    std::optional<QSqlQuery> m_insert;
    ImportTable m_table;
    QList<ImportTable> m_written;
    QSet<QString> m_indexNames;
    bool m_inTransaction = false;
};

} // namespace Brellin
