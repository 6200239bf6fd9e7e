#pragma once

#include "tests/support/editionrows.h"
#include "tests/support/testdatabase.h"

#include <QTest>

Q_DECLARE_METATYPE(Brellin::Test::Engine)

namespace Brellin::Test {

inline const char *engineName(Engine engine)
{
    return engine == Engine::PostgreSQL ? "postgresql" : "sqlite";
}

// Each engine's own words in the description of a refusal by the fixture schema (Refusal): a
// second line with the same product, a discount over the check's limit, a read-only database.
struct RefusalWords {
    QString unique;
    QString check;
    QString readOnly;
};
inline RefusalWords refusalWords(Engine engine)
{
    if (engine == Engine::PostgreSQL)
        return { QStringLiteral("violates unique constraint"),
            QStringLiteral("violates check constraint"), QStringLiteral("read-only transaction") };
    return { QStringLiteral("UNIQUE constraint failed"), QStringLiteral("CHECK constraint failed"),
        QStringLiteral("readonly") };
}

// One row per engine in the current test's data ("sqlite", "postgresql"), in column "engine".
inline void addEngineRows()
{
    QTest::addColumn<Engine>("engine");
    for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL })
        QTest::newRow(engineName(engine)) << engine;
}

// The engine a data row names: rows whose tag ends in "postgresql" run on the server, all
// others on SQLite. Suites whose fixture is made in init() read it there.
inline Engine tagEngine()
{
    const char *tag = QTest::currentDataTag();
    return tag && QByteArray(tag).endsWith("postgresql") ? Engine::PostgreSQL : Engine::Sqlite;
}

// Both editions on both engines as global rows ("en sqlite", "ar postgresql", ...): widget
// suites call it from initTestCase_data(); selectRowEdition() and rowEngine() read the row.
inline void addEditionEngineRows()
{
    QTest::addColumn<EditionId>("edition");
    QTest::addColumn<Engine>("engine");
    for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
        QTest::addRow("en %s", engineName(engine)) << EditionId::English << engine;
        QTest::addRow("ar %s", engineName(engine)) << EditionId::Arabic << engine;
    }
}

// The engine of the current global row.
inline Engine rowEngine()
{
    QFETCH_GLOBAL(Engine, engine);
    return engine;
}

} // namespace Brellin::Test
