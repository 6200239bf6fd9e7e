/*
 * Turns the type text of a column declaration into a provider type code, first by an exact match
 * in a constant table and then by the pieces of text it contains. The text is normalized before
 * either step, so case, spacing and a size in parentheses have no effect. The two predicates work
 * on finished codes and group them for callers that only need to know whether a column is numeric
 * or text.
 */
#include "providertypes.h"

#include <QByteArray>

namespace Brellin {

namespace {

// The declared type names the engines use, each with the type code of its kind.
struct DeclaredName {
    const char *name;
    int code;
};
// Names must be in upper case with single spaces and no parentheses, because the lookup compares
// them exactly with text in that form. An entry also overrides the substring rules: without its
// own, BIGINT would match on INT and come out as Integer.
constexpr DeclaredName declaredNames[] = {
    { "SMALLINT", ProviderType::SmallInt },
    { "SHORT", ProviderType::SmallInt },
    { "INT2", ProviderType::SmallInt },
    { "INTEGER", ProviderType::Integer },
    { "INT", ProviderType::Integer },
    { "INT4", ProviderType::Integer },
    { "LONG", ProviderType::Integer },
    { "MEDIUMINT", ProviderType::Integer },
    { "COUNTER", ProviderType::Integer },
    { "AUTOINCREMENT", ProviderType::Integer },
    { "BIGINT", ProviderType::BigInt },
    { "INT8", ProviderType::BigInt },
    { "TINYINT", ProviderType::UnsignedTinyInt },
    { "BYTE", ProviderType::UnsignedTinyInt },
    { "UNSIGNED TINYINT", ProviderType::UnsignedTinyInt },
    { "SINGLE", ProviderType::Single },
    { "FLOAT4", ProviderType::Single },
    { "REAL", ProviderType::Double },
    { "FLOAT", ProviderType::Double },
    { "FLOAT8", ProviderType::Double },
    { "DOUBLE", ProviderType::Double },
    { "DOUBLE PRECISION", ProviderType::Double },
    { "NUMERIC", ProviderType::Numeric },
    { "DECIMAL", ProviderType::Numeric },
    { "CURRENCY", ProviderType::Currency },
    { "MONEY", ProviderType::Currency },
    { "SMALLMONEY", ProviderType::Currency },
    { "DATE", ProviderType::Date },
    { "DATETIME", ProviderType::Date },
    { "TIMESTAMP", ProviderType::Date },
    { "TIME", ProviderType::Date },
    { "BOOLEAN", ProviderType::Boolean },
    { "BOOL", ProviderType::Boolean },
    { "BIT", ProviderType::Boolean },
    { "YESNO", ProviderType::Boolean },
    { "LOGICAL", ProviderType::Boolean },
    { "GUID", ProviderType::Guid },
    { "UNIQUEIDENTIFIER", ProviderType::Guid },
    { "UUID", ProviderType::Guid },
    { "TEXT", ProviderType::VarWChar },
    { "VARCHAR", ProviderType::VarWChar },
    { "CHAR", ProviderType::VarWChar },
    { "NCHAR", ProviderType::VarWChar },
    { "NVARCHAR", ProviderType::VarWChar },
    { "CHARACTER", ProviderType::VarWChar },
    { "VARYING CHARACTER", ProviderType::VarWChar },
    { "CHARACTER VARYING", ProviderType::VarWChar },
    { "STRING", ProviderType::VarWChar },
    { "MEMO", ProviderType::LongVarWChar },
    { "LONGTEXT", ProviderType::LongVarWChar },
    { "LONGCHAR", ProviderType::LongVarWChar },
    { "NTEXT", ProviderType::LongVarWChar },
    { "CLOB", ProviderType::LongVarWChar },
    { "BLOB", ProviderType::LongVarBinary },
    { "BINARY", ProviderType::LongVarBinary },
    { "VARBINARY", ProviderType::LongVarBinary },
    { "LONGBINARY", ProviderType::LongVarBinary },
    { "IMAGE", ProviderType::LongVarBinary },
    { "OLEOBJECT", ProviderType::LongVarBinary },
    { "BYTEA", ProviderType::LongVarBinary },
};

} // namespace

int providerTypeOfDeclared(QByteArrayView declaredType)
{
    QByteArray type = declaredType.toByteArray().trimmed().toUpper();
    // Everything from the first parenthesis on goes, so "varchar(40)" is looked up as VARCHAR and
    // "INT(10) UNSIGNED" as INT.
    if (const auto paren = type.indexOf('('); paren >= 0)
        type.truncate(paren);
    // Cutting can leave a trailing space, as in "DECIMAL (10,2)", and names of two words may be
    // spaced unevenly; either would miss the table.
    type = type.simplified();
    if (type.isEmpty())
        return ProviderType::Empty;

    for (const DeclaredName &n : declaredNames) {
        if (type == n.name)
            return n.code;
    }

    // SQLite's affinity rules for any other name.
    if (type.contains("INT"))
        return ProviderType::Integer;
    // The order of the tests decides names that fit several: "FLOATING POINT" has already become
    // Integer through the INT in POINT and does not get as far as FLOA.
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return ProviderType::VarWChar;
    if (type.contains("BLOB"))
        return ProviderType::LongVarBinary;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
        return ProviderType::Double;
    return ProviderType::Numeric;
}

bool isNumericProviderType(int type)
{
    switch (type) {
    case ProviderType::SmallInt:
    case ProviderType::Integer:
    case ProviderType::Single:
    case ProviderType::Double:
    case ProviderType::UnsignedTinyInt:
    case ProviderType::Numeric:
        return true;
    // BigInt and Currency end up here along with dates, booleans and GUIDs, so they do not count
    // as numeric.
    default:
        return false;
    }
}

bool isTextProviderType(int type)
{
    return type == ProviderType::VarWChar || type == ProviderType::LongVarWChar;
}

} // namespace Brellin
