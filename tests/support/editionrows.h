#pragma once

#include "editions/edition.h"

#include <QTest>

namespace Brellin::Test {

// The two editions as global Qt Test rows: widget tests call addEditionRows() from
// initTestCase_data() and selectRowEdition() from init(), so each test runs once in the
// English edition (row "en") and once in the Arabic edition (row "ar").
inline void addEditionRows()
{
    QTest::addColumn<EditionId>("edition");
    QTest::newRow("en") << EditionId::English;
    QTest::newRow("ar") << EditionId::Arabic;
}

// Selects the edition of the current global row.
inline void selectRowEdition()
{
    QFETCH_GLOBAL(EditionId, edition);
    selectEdition(edition);
}

} // namespace Brellin::Test
