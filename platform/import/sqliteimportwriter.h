#pragma once

#include "importwriter.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace Brellin {

// Writes an import into a new SQLite database file. Everything goes into a file of a
// temporary name beside the target, in one transaction; finish() commits it and renames the
// file to the target's name, so the target appears only complete. Without replacing, an
// existing target is refused before anything is written.
class SqliteImportWriter final : public ImportWriter {
public:
    SqliteImportWriter(const QString &targetFile, bool replaceExisting);
    ~SqliteImportWriter() override;

    void beginTable(const ImportTable &table) override;
    void writeRow(const QVariantList &values) override;
    void endTable() override;
    void finish() override;
    void abandon() noexcept override;

    QString targetFile() const { return m_target; }

private:
    void close() noexcept;
    // A bound value for the column: decimal texts of numeric columns become numbers.
    QVariant bound(int column, const QVariant &value) const;

    QString m_target;
    QString m_partial;
    bool m_replace = false;
    QString m_connectionName;
    std::optional<QSqlQuery> m_insert;
    ImportTable m_table;
    QSet<QString> m_indexNames;
    bool m_open = false;
    bool m_inTransaction = false;
};

} // namespace Brellin
