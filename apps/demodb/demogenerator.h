#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace Brellin::Demo {

// What the demo database generator makes.
struct GeneratorOptions {
    int orders = 830;
    // Average lines per order; 0 picks it from the number of orders (see demogenerator.cpp).
    double linesPerOrder = 0.0;
    bool arabicNames = false; // Arabic customer, employee and product names
    std::uint64_t seed = 1;
    // Replace an existing file: the new one takes its place only once it is complete.
    bool replaceExisting = false;
    // Told the name of the file the rows go into until it is complete (a random name beside
    // the target), once it exists: a tool removes it when it is stopped.
    std::function<void(const QString &)> partialFileCreated;
};

// What the generator wrote.
struct GeneratedCounts {
    int customers = 0;
    int employees = 0;
    int products = 0;
    int orders = 0;
    long long lines = 0;
};

// The average number of lines per order used when the options leave it open: about 2.6 for
// a database of the usual size, growing with the number of orders up to 10, so that 100000
// orders make about a million lines.
double defaultLinesPerOrder(int orders);

// Writes a new SQLite database with the demo schema and deterministic, realistic rows: about
// ninety customers with text keys, nine employees, 77 products and the requested number of
// orders with their lines. The same options always give the same rows. The file is written
// beside the target under a temporary name and moved into place when complete, so a failure
// leaves no half-written database and an existing file (replaceExisting) as it was. Throws
// Failure when the file exists (and is not to be replaced) or cannot be written.
GeneratedCounts generateDemoDatabase(const QString &path, const GeneratorOptions &options);

// Writes the same rows into a PostgreSQL database named by a connection URI: creates the five
// tables of the server schema with their keys, fills them and numbers new orders on from the
// last one, all in one transaction. Throws Failure when the database already holds one of the
// tables (unless replace, which drops them first) or cannot be reached or written.
GeneratedCounts generateServerDatabase(
    const QString &address, const GeneratorOptions &options, bool replace);

} // namespace Brellin::Demo
