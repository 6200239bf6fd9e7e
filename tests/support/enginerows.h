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
