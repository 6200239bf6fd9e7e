#pragma once

#include <QByteArrayView>

namespace Brellin {

// The type codes by which a field reports its data type. They are the codes of the data
// access layer the component was designed against, so that code deciding by type (the
// customer key being numeric, dates shown as dates) keeps reading them.
namespace ProviderType {
constexpr int Empty = 0;
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int Boolean = 11;
constexpr int UnsignedTinyInt = 17;
constexpr int BigInt = 20;
constexpr int Guid = 72;
constexpr int Numeric = 131;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int LongVarBinary = 205;
constexpr int Chapter = 136;
} // namespace ProviderType

// The type code of a column from its declared SQL type ("INTEGER", "VARCHAR(40)",
// "CURRENCY", ...). Names the engines use for the same kind map to the same code; a name
// it does not know follows SQLite's affinity rules. An empty declared type gives Empty.
int providerTypeOfDeclared(QByteArrayView declaredType);

// True for the codes that count as numeric: 2, 3, 4, 5, 17, 131.
bool isNumericProviderType(int type);
// True for the text codes 202 and 203.
bool isTextProviderType(int type);

} // namespace Brellin
