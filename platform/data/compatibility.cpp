#include "compatibility.h"

#include "connection.h"
#include "editions/about_edition.h"
#include "providertypes.h"
#include "recordset.h"

#include <QSqlDriver>
#include <QSqlRecord>

namespace Brellin {

namespace {

// The tables and fields the window reads: the ones the about box lists as required, by the
// names the engine knows them by ("[Order Details]" is shown with brackets, stored without).
const QList<AboutEdition::RequiredTable> &schemaTables()
{
    static const QList<AboutEdition::RequiredTable> tables = [] {
        QList<AboutEdition::RequiredTable> required = AboutEdition::requiredTables();
        for (AboutEdition::RequiredTable &table : required) {
            if (table.table.startsWith(u'[') && table.table.endsWith(u']'))
                table.table = table.table.mid(1, table.table.size() - 2);
        }
        return required;
    }();
    return tables;
}

// A table's name as the schema writes it: [Order Details] in brackets, for its blank.
QString shownTable(const QString &name)
{
    return name.contains(u' ') ? u'[' + name + u']' : name;
}

// A field the component computes with, and the table a level's field comes from.
struct NumberField {
    const char16_t *field;
    const char16_t *table;
};

constexpr NumberField kOrderNumbers[] = {
    { u"OrderID", u"Orders" },
    { u"EmployeeID", u"Orders" },
    { u"Freight", u"Orders" },
};
constexpr NumberField kLineNumbers[] = {
    { u"OrderID", u"Order Details" },
    { u"ProductID", u"Order Details" },
    { u"UnitPrice", u"Order Details" },
    { u"Quantity", u"Order Details" },
    { u"Discount", u"Order Details" },
};

// The fields of one level, all its rows.
template <std::size_t N> void checkLevel(const Recordset &set, const NumberField (&fields)[N])
{
    for (const NumberField &number : fields) {
        const QString field = QString::fromUtf16(number.field);
        if (!set.hasField(field) || set.fieldType(field) == ProviderType::Chapter)
            continue;
        if (!set.holdsNumbersOnly(field))
            throw incompatibility(
                QStringLiteral("The field %1 of the table %2 holds a value that is not a number.")
                    .arg(field, shownTable(QString::fromUtf16(number.table))));
    }
}

} // namespace

QString compatibilityMessage()
{
    return QStringLiteral("Some Tables in your database file are not compatible,\r\n"
                          "or some Fields in this Tables are not compatible.\r\n"
                          "the application can't continue.");
}

Failure incompatibility(const QString &detail)
{
    return Failure(compatibilityMessage(), detail);
}

Failure incompatibility(const std::exception &cause)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&cause))
        return incompatibility(
            failure->detail().isEmpty() ? failure->description() : failure->detail());
    return incompatibility(QString::fromUtf8(cause.what()));
}

void checkSchema(const Connection &connection)
{
    const QSqlDatabase db = connection.database();
    for (const AboutEdition::RequiredTable &table : schemaTables()) {
        // The driver quotes the name, so that the engine keeps its spelling and its blank.
        const QSqlRecord record
            = db.record(db.driver()->escapeIdentifier(table.table, QSqlDriver::TableName));
        if (record.isEmpty())
            throw incompatibility(
                QStringLiteral("The database has no table %1.").arg(shownTable(table.table)));
        for (const QString &field : table.fields) {
            if (!record.contains(field))
                throw incompatibility(QStringLiteral("The table %1 has no field %2.")
                                          .arg(shownTable(table.table), field));
        }
    }
}

void checkNumbers(const Recordset &set)
{
    if (set.hasField(QStringLiteral("UnitPrice")))
        checkLevel(set, kLineNumbers);
    else
        checkLevel(set, kOrderNumbers);
    for (const QString &name : set.fieldNames()) {
        if (set.fieldType(name) == ProviderType::Chapter)
            checkNumbers(set.chapterLevel(name));
    }
}

} // namespace Brellin
