#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Brellin {

// Reads a CHECK condition as SQLite spells it and writes it again in another engine's SQL,
// when it is a plain condition on the table's columns: column names, numbers, texts, NULL,
// TRUE and FALSE, the comparison, logical, arithmetic and || operators, BETWEEN, IN (...),
// LIKE, IS [NOT] NULL, parentheses, and the functions length, lower, upper, abs and trim.
// Anything else (another table, a subquery, a statement's end, a comment, a function of the
// engine's own) is refused, so that no text of the source reaches the target as SQL: names
// and texts are written again through the target's own quoting.
class ImportCheckExpression {
public:
    using Quote = std::function<QString(const QString &)>;

    ImportCheckExpression(QStringList columns, Quote quoteName, Quote quoteText);

    // The condition in the target's SQL, or empty with refusal() saying why it cannot be
    // carried over.
    QString translated(const QString &condition);
    QString refusal() const { return m_refusal; }

private:
    QString refuse(const QString &why);

    QStringList m_columns;
    Quote m_quoteName;
    Quote m_quoteText;
    QString m_refusal;
};

} // namespace Brellin
