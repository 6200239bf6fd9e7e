#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace Brellin::Demo {

// The order-entry schema of the demo database: Orders, Customers, Employees, Products and
// [Order Details], with their keys and indexes. The component itself never creates tables;
// the demo generator and the tests' fixtures do.
QStringList demoSchemaStatements();

// Runs the schema statements on an open database; throws Failure on the first error.
void createDemoSchema(QSqlDatabase &db);

} // namespace Brellin::Demo
