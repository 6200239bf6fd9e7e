#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace Brellin::Demo {

// The order-entry schema of the demo database: Orders, Customers, Employees, Products and
// [Order Details], with their keys and indexes. The component itself never creates tables;
// the demo generator and the tests' fixtures do.
QStringList demoSchemaStatements();

// The same schema for a PostgreSQL server: the names in their own spelling (quoted), exact
// numeric money values and discounts, timestamps for dates, OrderID an identity column the
// server numbers, and a LineID identity for [Order Details] that keeps the lines in the
// order they were written. Like the SQLite file, it declares keys but no references, so a
// row left without its customer, sales person or product is hidden, not refused.
QStringList serverSchemaStatements();

// Runs the schema statements on an open database; throws Failure on the first error.
void createDemoSchema(QSqlDatabase &db);

} // namespace Brellin::Demo
