/*
 * Runs a statement through libpq and copies its result into a recordset level. The placeholders
 * are rewritten and counted, the values are laid out as the arrays PQexecParams takes, and the
 * server answers with the whole result in text form. The column types are then read once and steer
 * how each cell's text is parsed, row by row. The result owns the texts that are read, so it lives
 * until the last cell is copied.
 */
#include "serverfetch.h"

#include "connection.h"
#include "platform/core/failure.h"
#include "providertypes.h"
#include "recordset_p.h"
#include "sqldialect.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace Brellin {

namespace {

// The server's type numbers of the types the order schema and its statements use.
enum ServerType : Oid {
    // The fixed numbers of PostgreSQL's built-in types. providerTypeOf and appendCell both switch
    // on them, so a type added here needs a look at both; one found in neither gets the code Empty
    // and text cells.
    Bool = 16,
    Bytea = 17,
    Name = 19,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Float4 = 700,
    Float8 = 701,
    Bpchar = 1042,
    Varchar = 1043,
    Date = 1082,
    Timestamp = 1114,
    TimestampTz = 1184,
    Numeric = 1700,
};

int providerTypeOf(Oid type)
{
    switch (type) {
    case Bool:
        return ProviderType::Boolean;
    case Int2:
        return ProviderType::SmallInt;
    case Int4:
        return ProviderType::Integer;
    case Int8:
        return ProviderType::BigInt;
    case Float4:
        return ProviderType::Single;
    case Float8:
        return ProviderType::Double;
    case Numeric:
        return ProviderType::Numeric;
    case Text:
    case Varchar:
    case Bpchar:
    case Name:
        return ProviderType::VarWChar;
    case Date:
    case Timestamp:
    case TimestampTz:
        return ProviderType::Date;
    case Bytea:
        return ProviderType::LongVarBinary;
    default:
        // Left open for fetchRows to settle from the first value; as such cells are stored as
        // text, that gives VarWChar unless all are NULL.
        return ProviderType::Empty;
    }
}

QString serverMessage(const PGresult *result, PGconn *connection)
{
    // libpq may return no result at all, for instance when memory runs out; the message is then
    // found only on the connection.
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).trimmed();
}

// The values as the server's text parameters; bytes go as binary.
struct Parameters {
    // Owns the bytes that values points into, so the object must outlive the PQexecParams call.
    // values, lengths and formats run in parallel, one entry per parameter.
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit Parameters(const QVariantList &list)
    {
        // Room for all entries at once, so the vector does not reallocate while values holds
        // pointers into its elements.
        texts.reserve(std::size_t(list.size()));
        for (const QVariant &value : list) {
            const QVariant v = boundValue(value);
            int format = 0;
            if (!v.isValid() || v.isNull()) {
                texts.emplace_back();
                // A null pointer is how libpq takes SQL NULL; an empty text would arrive as a
                // value.
                values.push_back(nullptr);
                lengths.push_back(0);
                formats.push_back(0);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
                texts.push_back(v.toBool() ? "true" : "false");
                break;
            case QMetaType::QByteArray:
                texts.push_back(v.toByteArray());
                // Format 1 makes libpq go by the length, so zero bytes inside the value survive; a
                // text parameter ends at its first zero byte.
                format = 1;
                break;
            default:
                // Numbers as their shortest exact text: 0.1 stays 0.1 in a numeric column.
                texts.push_back(v.toString().toUtf8());
                break;
            }
            values.push_back(texts.back().constData());
            lengths.push_back(int(texts.back().size()));
            formats.push_back(format);
        }
    }
};

} // namespace

QString numberedPlaceholders(const QString &statement, int &count)
{
    QString out;
    out.reserve(statement.size() + 16);
    count = 0;
    // Null outside quotes, otherwise the character that closes the quoted part.
    QChar quote;
    for (const QChar c : statement) {
        if (!quote.isNull()) {
            out += c;
            // A doubled quote needs no case of its own: in 'it''s ?' the second quote closes the
            // text and the third opens it again, so the ? stays quoted.
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            // Numbers run from 1 in order of appearance: a = ? AND b = '?' AND c = ? becomes a =
            // $1 AND b = '?' AND c = $2, with count 2.
            out += u'$' + QString::number(++count);
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// A result of the server, cleared when it goes.
using ServerResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Runs the statement with its values on the server. Throws Failure with the server's message
// when it refuses the statement, a busy refusal when a lock was waited for too long.
ServerResult executed(PGconn *connection, const QString &statement, const QVariantList &values)
{
    int expected = 0;
    const QByteArray sql = numberedPlaceholders(statement, expected).toUtf8();
    // Checked before anything is sent, so a wrong number of values is reported in these words and
    // not by the server.
    if (expected != values.size())
        throw Failure(QStringLiteral("The statement expects %1 values, %2 were given.")
                          .arg(expected)
                          .arg(values.size()));
    const Parameters parameters(values);
    // The nullptr leaves the parameter types for the server to infer. The final 0 asks for results
    // as text, which appendCell relies on when it parses them.
    ServerResult result(
        PQexecParams(connection, sql.constData(), int(values.size()), nullptr,
            parameters.values.data(), parameters.lengths.data(), parameters.formats.data(), 0),
        &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    // A missing result counts as a fatal error here. PGRES_COMMAND_OK comes from statements that
    // return no rows; they end as a level without columns.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        // State and message are copied into QStrings before the unwinding clears the result they
        // are read from.
        throw serverFailure(
            QString::fromLatin1(state ? state : ""), serverMessage(result.get(), connection));
    }
    return result;
}

// Names the columns of the result and gives each its type code and room for its cells;
// returns the server's type of each.
std::vector<Oid> describeColumns(const PGresult *result, RecordsetData &data)
{
    const int n = PQnfields(result);
    const int rows = PQntuples(result);
    data.columns.resize(std::size_t(n));
    std::vector<Oid> types(static_cast<std::size_t>(n), 0);
    for (int c = 0; c < n; ++c) {
        ColumnData &col = data.columns[std::size_t(c)];
        col.name = QString::fromUtf8(PQfname(result, c));
        types[std::size_t(c)] = PQftype(result, c);
        col.type = providerTypeOf(types[std::size_t(c)]);
        // The whole result is already on the client, so the row count is known and the cells can
        // be appended without reallocating.
        col.kinds.reserve(std::size_t(rows));
        col.cells.reserve(std::size_t(rows));
    }
    return types;
}

// Appends the value of row r, column c of the result, of the server's type, to the column.
void appendCell(ColumnData &col, std::string &pool, Oid type, const PGresult *result, int r, int c)
{
    // Must come first: PQgetvalue gives an empty string for NULL, which would otherwise be stored
    // as 0 or as an empty text.
    if (PQgetisnull(result, r, c)) {
        col.kinds.push_back(CellKind::Null);
        col.cells.push_back(0);
        return;
    }
    const char *text = PQgetvalue(result, r, c);
    switch (type) {
    case Int2:
    case Int4:
    case Int8:
        col.kinds.push_back(CellKind::Integer);
        col.cells.push_back(std::uint64_t(std::strtoll(text, nullptr, 10)));
        break;
    case Bool:
        col.kinds.push_back(CellKind::Integer);
        // The server writes booleans as t and f; they are stored as 1 and 0.
        col.cells.push_back(text[0] == 't' ? 1 : 0);
        break;
    case Float4:
    case Float8:
    case Numeric: {
        col.kinds.push_back(CellKind::Real);
        // A numeric is held as a double too, not digit by digit: 12.50 is kept as 12.5, though the
        // column's type code stays Numeric.
        col.cells.push_back(realBits(std::strtod(text, nullptr)));
        break;
    }
    case Bytea: {
        std::size_t length = 0;
        // Freed also when the pool refuses the cell as too large.
        const std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
            PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length), &PQfreemem);
        if (!bytes)
            throw Failure(QStringLiteral("Out of memory."));
        col.kinds.push_back(CellKind::Blob);
        col.cells.push_back(poolCell(pool, reinterpret_cast<const char *>(bytes.get()), length));
        break;
    }
    default:
        col.kinds.push_back(CellKind::Text);
        // Dates and timestamps are stored here as the server spelled them; only the column's type
        // code marks them as dates.
        col.cells.push_back(poolCell(pool, text, std::size_t(PQgetlength(result, r, c))));
        break;
    }
}

} // namespace

std::shared_ptr<RecordsetData> fetchFromServer(
    void *handle, const QString &statement, const QVariantList &values)
{
    auto *connection = static_cast<PGconn *>(handle);
    // Held to the end of the function: the texts read by appendCell belong to it, and poolCell
    // copies them into the level's pool.
    const ServerResult result = executed(connection, statement, values);
    auto data = std::make_shared<RecordsetData>();
    const std::vector<Oid> types = describeColumns(result.get(), *data);
    const int rows = PQntuples(result.get());
    for (int r = 0; r < rows; ++r) {
        // types has one entry per column in result order, so c picks the matching column, type and
        // value.
        for (std::size_t c = 0; c < types.size(); ++c)
            appendCell(data->columns[c], data->pool, types[c], result.get(), r, int(c));
    }
    data->rowCount = rows;
    return data;
}

} // namespace Brellin
