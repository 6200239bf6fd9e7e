// The e-invoices of orders, in CII and UBL, judged by the European standard's validation files:
// every order of the demo databases of both editions and of the shared Access database's
// import, the VAT treatments with discounts, freight and ties, the refusals of orders that
// cannot make a valid e-invoice, and mutated files that the validation must refuse.

#include "einvoicevalidation.h"

#include "apps/demodb/demogenerator.h"
#include "editions/invoicedata_edition.h"
#include "einvoice/ciiwriter.h"
#include "einvoice/countrycodes.h"
#include "einvoice/einvoiceexport.h"
#include "einvoice/einvoicemodel.h"
#include "einvoice/saudiqrcode.h"
#include "einvoice/ublwriter.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "tests/support/enginerows.h"
#include "tests/support/pdfarchivechecks.h"
#include "tests/support/settingsform.h"
#include "tests/support/testdatabase.h"
#include "tests/support/toolrun.h"
#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Brellin;
using namespace Brellin::Test;

namespace {

// The terms the tests start from: a German seller who charges 19 % VAT and gives 30 days to pay.
// The amounts and the due date expected in figures(), and the texts replaced in
// mutationsFailValidation(), follow from these values, so a change here has to be carried over to
// them.
EInvoiceTerms standardTerms()
{
    EInvoiceTerms t;
    t.sellerName = QStringLiteral("Brellin Test Trading GmbH");
    t.sellerStreet = QStringLiteral("Lindenstraße 12");
    t.sellerPostcode = QStringLiteral("10115");
    t.sellerCity = QStringLiteral("Berlin");
    t.sellerCountry = QStringLiteral("DE");
    t.sellerVatId = QStringLiteral("DE123456789");
    t.sellerEmail = QStringLiteral("invoices@example.com");
    t.currency = QStringLiteral("EUR");
    t.paymentTerms = QStringLiteral("30 days net");
    t.paymentDays = QStringLiteral("30");
    t.vatCategory = QStringLiteral("S");
    t.vatRate = QStringLiteral("19");
    return t;
}

// A failed check leaves this helper alone, not the test that called it; the test is still marked
// as failed. The file is closed when the helper returns, so the bytes are on disk before a
// validator reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The ascending order is part of the contract: callers take the first entry as order 1 of the
// standard rows and the second as order 2. An order added later by a fixture comes after them.
QList<int> orderNumbers(Connection &connection)
{
    QList<int> numbers;
    QSqlQuery query(connection.database());
    query.exec(QStringLiteral("SELECT OrderID FROM Orders ORDER BY OrderID"));
    while (query.next())
        numbers.append(query.value(0).toInt());
    return numbers;
}

// Validates a folder and fails the test for every file the judges refuse.
void expectAllValid(const QString &folder, EInvoiceValidation::Syntax syntax, int expected)
{
    EInvoiceValidation validation;
    QVERIFY2(validation.run(folder, syntax), qPrintable(validation.error()));
    QVERIFY2(validation.schemaErrors().isEmpty(),
        qPrintable(validation.schemaErrors().mid(0, 5).join(u'\n')));
    // The map is returned by value, so it is kept in a variable: both iterators of the loop below
    // have to come from the same map.
    const QMap<QString, int> fatal = validation.fatalCounts();
    // The number of reported files is compared too, because a file that the rules gave no result
    // for would otherwise go unnoticed in the loop.
    QCOMPARE(fatal.size(), expected);
    for (auto it = fatal.cbegin(); it != fatal.cend(); ++it)
        QVERIFY2(it.value() == 0,
            qPrintable(it.key() + QStringLiteral(": ") + validation.failedRules(it.key())));
    QCOMPARE(validation.validCount(), expected);
}

// The text of the first element of that name in an XML text.
QString firstElement(const QByteArray &xml, const QString &name)
{
    // The name may be the beginning of a longer one: for ram:Reason the opening part also fits
    // <ram:ReasonCode>, but the closing tag then does not match, and the search goes on. Elements
    // that hold other elements are passed over, since the text may not contain a "<". Without a
    // match the result is empty.
    const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(name));
    return re.match(QString::fromUtf8(xml)).captured(1);
}

// Works like firstElement() but returns the texts in document order, so a test can also see where
// a sum stands in relation to the lines.
QStringList allElements(const QByteArray &xml, const QString &name)
{
    QStringList values;
    const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(name));
    for (auto it = re.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        values.append(it.next().captured(1));
    return values;
}

// The fixture of the VAT cases: the standard rows with the buyer's address, country, VAT
// identifier and the shipped date, and an order whose lines end in exact half cents.
struct Fixture {
    TestDatabase db;
    // The number the database gave the order with the half cents; figures() looks it up by this.
    int tieOrder = 0;
    Fixture()
    {
        // The standard rows come first, because the updates below work on them. The two added
        // columns are filled for the buyers and orders already there, and the order added
        // afterwards gets its shipped date by a statement of its own.
        db.addStandardRows();
        db.exec(QStringLiteral("ALTER TABLE Customers ADD COLUMN VatId TEXT"));
        db.exec(QStringLiteral("ALTER TABLE Orders ADD COLUMN ShippedDate DATETIME"));
        db.exec(QStringLiteral("UPDATE Customers SET Address = 'Obere Str. 57', PostalCode = "
                               "'12209', Country = 'Germany', VatId = 'DE987654321' WHERE "
                               "CustomerID = 'ALFKI'"));
        // Together with the update before it, this gives each customer a VAT identifier, without
        // which the category K in vatTreatments() would be refused.
        db.exec(QStringLiteral("UPDATE Customers SET Address = '59 rue de l''Abbaye', "
                               "PostalCode = '51100', Country = 'France', VatId = "
                               "'FR12345678901' WHERE CustomerID <> 'ALFKI'"));
        db.exec(QStringLiteral("UPDATE Orders SET ShippedDate = '1996-07-16'"));
        // The freight of 0 gives an invoice without a charge. The prices 2.25 and 3.75 and the
        // discount 0.5 are exact as binary fractions, so the line amounts are true ties, not
        // values slightly above or below the half cent.
        tieOrder = db.addOrder(QStringLiteral("BONAP"), 1, QStringLiteral("1996-07-09"),
            QStringLiteral("1996-08-06"), 0.0);
        db.addLine(tieOrder, 11, 2.25, 1, 0.5); // 1.125: 1.12
        db.addLine(tieOrder, 42, 3.75, 1, 0.5); // 1.875: 1.88
        db.exec(QStringLiteral("UPDATE Orders SET ShippedDate = '1996-07-12' WHERE OrderID = ?"),
            { tieOrder });
    }
};

// How a run of brellin-export ended: its exit code and what it wrote.
using Run = ToolRun;

// Runs brellin-export with the arguments given.
Run run(const QStringList &arguments)
{
    return runTool(QStringLiteral(BRELLIN_EXPORT_TOOL), arguments);
}

} // namespace

// The tests that work on orders make their own database, so rows changed in one do not reach
// another. Those that need the validation files, java, or PDF and bar code programs skip
// themselves with the reason when these are missing; the figures, the refusals and the plain
// export run without them.
class TstEInvoices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countryNames_data();
    void countryNames();
    void everyOrderValidates_data();
    void everyOrderValidates();
    void vatTreatments();
    void figures();
    void refusals_data();
    void refusals();
    void customerFolderRefusesWhole();
    void mutationsFailValidation();
    void exportTool_data();
    void exportTool();
    void facturX_data();
    void facturX();
    void saudiQrCode_data();
    void saudiQrCode();
};

// An empty expected code stands for a value that names no country. The rows cover codes, names in
// two languages and short forms in daily use that are not the ISO code, such as UK for GB.
void TstEInvoices::countryNames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("code");
    QTest::newRow("code") << "DE"
                          << "DE";
    // The blanks around the code have to be ignored as well as the small letters.
    QTest::newRow("code in small letters") << " fr "
                                           << "FR";
    QTest::newRow("English name") << "Germany"
                                  << "DE";
    QTest::newRow("short form UK") << "UK"
                                   << "GB";
    QTest::newRow("short form USA") << "USA"
                                    << "US";
    QTest::newRow("Arabic name") << "السعودية"
                                 << "SA";
    QTest::newRow("no code") << "XX"
                             << "";
    QTest::newRow("unknown name") << "Atlantis"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TstEInvoices::countryNames()
{
    QFETCH(QString, value);
    QFETCH(QString, code);
    // A missing result is turned into an empty text so that it can be compared with the empty code
    // of the data rows.
    QCOMPARE(countryCode(value).value_or(QString()), code);
}

void TstEInvoices::everyOrderValidates_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("demo en") << "demo-en";
    QTest::newRow("demo ar") << "demo-ar";
    QTest::newRow("Access import") << "access";
}

// Makes a whole database, writes its orders in both syntaxes and hands the two folders to the
// judges. The number of files written is counted on the way and has to come back from the
// validation, so a lost file fails the test just as a refused one does.
void TstEInvoices::everyOrderValidates()
{
    QFETCH(QString, source);
    const QString unavailable = EInvoiceValidation::unavailableReason();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("orders.db"));
    if (source == u"access") {
        // Without the Access file just this row is skipped; the two demo rows make their database
        // themselves.
        const QString mdb = QStringLiteral(ACCESS_ORDER_DATABASE);
        if (mdb.isEmpty() || !QFile::exists(mdb))
            QSKIP("no Access order database (shared/data/nwind.mdb) beside the checkout");
        QProcess import;
        import.start(QStringLiteral(IMPORT_TOOL),
            { QStringLiteral("--from"), mdb, QStringLiteral("--to"), database });
        QVERIFY(import.waitForFinished(120000));
        QVERIFY2(import.exitCode() == 0, import.readAllStandardError().constData());
    } else {
        Demo::GeneratorOptions options;
        options.arabicNames = source == u"demo-ar";
        Demo::generateDemoDatabase(database, options);
    }

    Connection connection;
    connection.open(database);
    const EInvoiceTerms terms = standardTerms();
    // One folder for each syntax, because a validation run applies one set of rules to whatever
    // XML files it finds. The folders have to exist before the first file is written, since QFile
    // does not make them.
    QDir(dir.path()).mkdir(QStringLiteral("cii"));
    QDir(dir.path()).mkdir(QStringLiteral("ubl"));
    int written = 0;
    QStringList refused;
    for (const int orderId : orderNumbers(connection)) {
        // A refusal is collected instead of ending the loop, so the remaining orders are still
        // tested. The model is made before either file is written, so an order refused there
        // leaves no file that would upset the count.
        try {
            const EInvoice invoice = orderEInvoice(connection, orderId, terms);
            const QString name = QString::number(orderId) + QStringLiteral(".xml");
            writeFile(dir.filePath(QStringLiteral("cii/") + name), ciiXml(invoice));
            writeFile(dir.filePath(QStringLiteral("ubl/") + name), ublXml(invoice));
            ++written;
        } catch (const Failure &failure) {
            refused.append(failure.description());
        }
    }
    // The demo databases hold one order without lines, which no e-invoice can carry.
    if (source == u"access") {
        // The imported orders have to be accepted without exception; the joined texts show at once
        // which ones were not.
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'\n')));
    } else {
        QCOMPARE(refused.size(), 1);
        QVERIFY2(
            refused[0].endsWith(QStringLiteral("cannot be made an e-invoice: it has no lines.")),
            qPrintable(refused[0]));
    }
    expectAllValid(dir.filePath(QStringLiteral("cii")), EInvoiceValidation::Cii, written);
    expectAllValid(dir.filePath(QStringLiteral("ubl")), EInvoiceValidation::Ubl, written);
    qInfo("%s: %d orders written as CII and as UBL, all valid", qPrintable(source), written);
}

// Writes each order of the fixture under each VAT treatment: four orders, the standard three and
// the one with ties, times seven cases give 28 files for each syntax. Refusals are not caught,
// because the fixture has what these categories ask for; one would fail the test.
void TstEInvoices::vatTreatments()
{
    const QString unavailable = EInvoiceValidation::unavailableReason();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    Fixture fixture;
    Connection connection;
    connection.open(fixture.db.path());
    // The name starts the file names, the other three go into the terms. Z carries an explicit
    // rate of 0, whereas E, K, G and O come without a rate, and just E brings its own reason for
    // the exemption.
    struct Case {
        const char *name;
        const char *category;
        const char *rate;
        const char *reason;
    };
    const Case cases[] = {
        { "S19", "S", "19", "" },
        { "S7", "S", "7", "" },
        { "Z", "Z", "0", "" },
        { "E", "E", "", "Exempt under section 4 No. 11 UStG" },
        { "K", "K", "", "" },
        { "G", "G", "", "" },
        { "O", "O", "", "" },
    };
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("cii"));
    QDir(dir.path()).mkdir(QStringLiteral("ubl"));
    int written = 0;
    for (const Case &c : cases) {
        EInvoiceTerms terms = standardTerms();
        terms.vatCategory = QString::fromLatin1(c.category);
        terms.vatRate = QString::fromLatin1(c.rate);
        terms.vatExemptionReason = QString::fromUtf8(c.reason);
        for (const int orderId : orderNumbers(connection)) {
            const EInvoice invoice = orderEInvoice(connection, orderId, terms);
            // Case and order together make the name, such as S19-1.xml. That keeps the cases from
            // overwriting each other and lets a failure message show which combination was
            // refused.
            const QString name
                = QStringLiteral("%1-%2.xml").arg(QLatin1StringView(c.name)).arg(orderId);
            writeFile(dir.filePath(QStringLiteral("cii/") + name), ciiXml(invoice));
            writeFile(dir.filePath(QStringLiteral("ubl/") + name), ublXml(invoice));
            ++written;
        }
    }
    expectAllValid(dir.filePath(QStringLiteral("cii")), EInvoiceValidation::Cii, written);
    expectAllValid(dir.filePath(QStringLiteral("ubl")), EInvoiceValidation::Ubl, written);
}

// Compares the model with amounts worked out by hand and then looks for the same amounts in the
// XML. It needs neither java nor xmllint, so wrong arithmetic shows up even where the validation
// is skipped.
void TstEInvoices::figures()
{
    Fixture fixture;
    Connection connection;
    connection.open(fixture.db.path());
    const QList<int> orders = orderNumbers(connection);
    // The first order: lines 168 + 98 + 174 = 440, freight 32.38, VAT 19 % of 472.38.
    const EInvoice first = orderEInvoice(connection, orders[0], standardTerms());
    // Amounts are compared in whole cents. The VAT is 472.38 x 0.19 = 89.7522, rounded to 89.75,
    // and the total with VAT is 472.38 + 89.75 = 562.13.
    QCOMPARE(first.totals.lineTotal, Cents(44000));
    QCOMPARE(first.totals.chargeTotal, Cents(3238));
    QCOMPARE(first.totals.taxBasisTotal, Cents(47238));
    QCOMPARE(first.totals.taxTotal, Cents(8975));
    QCOMPARE(first.totals.grandTotal, Cents(56213));
    QCOMPARE(first.totals.duePayable, Cents(56213));
    // The fixture stores the country as France; the model has to hold the code.
    QCOMPARE(first.buyer.country, QStringLiteral("FR"));
    // The order date 4 July 1996 plus the 30 payment days gives 3 August.
    QCOMPARE(first.dueDate, std::optional<QDate>(QDate(1996, 8, 3)));
    const QByteArray cii = ciiXml(first);
    // Freight is no invoice line but a charge on the whole invoice, which is why it has a reason
    // and a reason code of its own.
    QCOMPARE(firstElement(cii, QStringLiteral("ram:Reason")), QStringLiteral("Freight"));
    QCOMPARE(firstElement(cii, QStringLiteral("ram:ReasonCode")), QStringLiteral("FC"));
    QCOMPARE(firstElement(cii, QStringLiteral("ram:GrandTotalAmount")), QStringLiteral("562.13"));
    QCOMPARE(
        firstElement(ublXml(first), QStringLiteral("cbc:PayableAmount")), QStringLiteral("562.13"));
    // A discount: 9.8 x 5 less 5 % is 46.55, the unit price 9.8 less 0.49.
    const EInvoice discounted = orderEInvoice(connection, orders[1], standardTerms());
    QCOMPARE(discounted.lines[0].netAmount, Cents(4655));
    // Prices are texts without padding zeros, so 9.8 and not 9.80. The net price agrees with the
    // line: 9.31 x 5 = 46.55.
    QCOMPARE(discounted.lines[0].grossPrice, QStringLiteral("9.8"));
    QCOMPARE(discounted.lines[0].netPrice, QStringLiteral("9.31"));
    QCOMPARE(discounted.lines[0].priceDiscount, QStringLiteral("0.49"));
    // Ties: each line amount rounded to the cent, halves to even, as the browse grid shows.
    const EInvoice ties = orderEInvoice(connection, fixture.tieOrder, standardTerms());
    QCOMPARE(ties.lines[0].netAmount, Cents(112));
    QCOMPARE(ties.lines[1].netAmount, Cents(188));
    QVERIFY(ties.charges.empty()); // no freight, no charge
    // In CII the line amounts and their sum share one element name, and the sum comes last. UBL
    // shares a name in the same way but puts the sum first, so the two expected lists differ in
    // order alone.
    QCOMPARE(allElements(ciiXml(ties), QStringLiteral("ram:LineTotalAmount")),
        QStringList({ "1.12", "1.88", "3.00" }));
    // The same model gives the same figures in both syntaxes.
    QCOMPARE(allElements(ublXml(ties), QStringLiteral("cbc:LineExtensionAmount")),
        QStringList({ "3.00", "1.12", "1.88" }));
}

// A row spoils the database by a statement, the terms by a property and its new value, or both;
// empty fields leave that side as it is. The message is the part after the common beginning, which
// refusals() puts in front. The statements have no WHERE, so they reach the order under test,
// whose customer is VINET.
void TstEInvoices::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no order date") << "UPDATE Orders SET OrderDate = NULL"
                                   << ""
                                   << ""
                                   << "it has no order date.";
    QTest::newRow("no lines") << "DELETE FROM [Order Details]"
                              << ""
                              << ""
                              << "it has no lines.";
    QTest::newRow("no buyer country") << "UPDATE Customers SET Country = NULL"
                                      << ""
                                      << ""
                                      << "the customer 'VINET' has no country.";
    QTest::newRow("unknown buyer country")
        << "UPDATE Customers SET Country = 'Atlantis'"
        << ""
        << ""
        << "the country 'Atlantis' of the customer 'VINET' is no ISO 3166-1 code or country name.";
    QTest::newRow("discount beyond 1")
        << "UPDATE [Order Details] SET Discount = 1.5"
        << ""
        << ""
        << "line 1 has the discount 1.5; a discount lies between 0 and 1.";
    // 1e300 is still a finite floating-point number but far too large for an amount in cents, so
    // it has to be refused before it is converted.
    QTest::newRow("amount beyond range") << "UPDATE [Order Details] SET UnitPrice = 1e300"
                                         << ""
                                         << ""
                                         << "its amounts are beyond the range of an amount.";
    QTest::newRow("no seller name")
        << ""
        << "sellerName"
        << ""
        << "the seller's name is not set (set the property SellerName).";
    QTest::newRow("no seller country")
        << ""
        << "sellerCountry"
        << ""
        << "the seller's country is not set (set the property SellerCountry).";
    // The seller's country has to be a code, while the buyer's may also be a name: the same
    // Germany is accepted in the fixture's customers.
    QTest::newRow("seller country no code")
        << ""
        << "sellerCountry"
        << "Germany"
        << "the seller's country 'Germany' is no ISO 3166-1 country code (set the property "
           "SellerCountry to a code such as DE).";
    QTest::newRow("no currency") << ""
                                 << "currency"
                                 << ""
                                 << "the currency is not set (set the property InvoiceCurrency).";
    QTest::newRow("no VAT category")
        << ""
        << "vatCategory"
        << ""
        << "the VAT category is not set (set the property VatCategory).";
    QTest::newRow("S without rate") << ""
                                    << "vatRate"
                                    << ""
                                    << "the VAT rate is not set (set the property VatRate).";
    QTest::newRow("E without reason")
        << ""
        << "vatCategory"
        << "E"
        << "the reason of the VAT exemption is not set (set the property VatExemptionReason).";
    // The one row that changes both sides: the category K by itself is valid with the fixture's
    // customers, so the identifier has to be removed as well.
    QTest::newRow("K without buyer VAT identifier")
        << "UPDATE Customers SET VatId = NULL"
        << "vatCategory"
        << "K"
        << "the VAT category K needs the buyer's VAT identifier, and the customer 'VINET' has "
           "none.";
    // Despite the row's name the payment days are not left out here: the text "-" is given, and it
    // is refused because it is not a number.
    QTest::newRow("no due date or terms") << ""
                                          << "paymentDays"
                                          << "-"
                                          << "the payment days '-' are no whole number from 0 to "
                                             "3650 (set the property PaymentDays).";
}

void TstEInvoices::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Fixture fixture;
    if (!change.isEmpty())
        fixture.db.exec(change);
    EInvoiceTerms terms = standardTerms();
    // The two arrays belong together by position, and the loop runs over their six entries. A
    // property newly used in the data needs its field, its name and a higher bound; otherwise the
    // terms stay valid and the test fails for want of a refusal.
    QString *fields[] = { &terms.sellerName, &terms.sellerCountry, &terms.currency,
        &terms.vatCategory, &terms.vatRate, &terms.paymentDays };
    const char *names[]
        = { "sellerName", "sellerCountry", "currency", "vatCategory", "vatRate", "paymentDays" };
    for (int i = 0; i < 6; ++i)
        if (property == QLatin1StringView(names[i]))
            *fields[i] = value;
    // E and K go without a rate, as in vatTreatments(). The standard 19 is therefore cleared, so
    // that the message is about the missing reason or identifier.
    if (value == u"E" || value == u"K")
        terms.vatRate.clear();
    Connection connection;
    connection.open(fixture.db.path());
    // The lowest number is order 1, the one whose customer the expected messages name.
    const int orderId = orderNumbers(connection).first();
    try {
        orderEInvoice(connection, orderId, terms);
        QFAIL("the order was made an e-invoice");
    } catch (const Failure &failure) {
        // The whole text is compared, with the order number, so a refusal for some other reason
        // does not pass.
        QCOMPARE(failure.description(),
            QStringLiteral("The order %1 cannot be made an e-invoice: ").arg(orderId) + message);
    }
}

// Goes through three exports of a customer's orders: one refused for an order without lines, one
// that succeeds from the same database, and one refused for a missing sales person. After a
// refusal the folder has to be empty, not half filled.
void TstEInvoices::customerFolderRefusesWhole()
{
    // One order of the customer without lines: no file of the customer is written.
    Fixture fixture;
    // The customer has the orders 2 and 3, and the later one loses its lines. Order 2 could still
    // be made an e-invoice, so the empty folder shows that the orders are checked before the first
    // file is written.
    fixture.db.exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = (SELECT "
                                   "MAX(OrderID) FROM Orders WHERE CustomerID = 'ALFKI')"));
    Connection connection;
    connection.open(fixture.db.path());
    QTemporaryDir out;
    QVERIFY_THROWS_EXCEPTION(Failure,
        writeCustomerEInvoices(connection, QStringLiteral("Alfreds Futterkiste"), standardTerms(),
            EInvoiceSyntax::Cii, out.path()));
    QVERIFY(QDir(out.path()).isEmpty());
    // The other customer's order is untouched by the deletion, so the same database and folder now
    // give its one file.
    const EInvoiceFiles files
        = writeCustomerEInvoices(connection, QStringLiteral("Vins et alcools Chevalier"),
            standardTerms(), EInvoiceSyntax::Ubl, out.path());
    QCOMPARE(files.files.size(), size_t(1));
    QVERIFY(QFile::exists(files.files[0]));

    // An order of the customer without its sales person is named, and nothing is written.
    Fixture second;
    // The number is read as text, since it is used both for the update and in the message expected
    // below.
    const QString order = second.db
                              .scalar(QStringLiteral("SELECT MIN(OrderID) FROM Orders WHERE "
                                                     "CustomerID = 'VINET'"))
                              .toString();
    second.db.exec(
        QStringLiteral("UPDATE Orders SET EmployeeID = NULL WHERE OrderID = ?"), { order });
    Connection other;
    other.open(second.db.path());
    QTemporaryDir none;
    // The exception is caught by hand here, because its text is compared and not just its type.
    try {
        writeCustomerEInvoices(other, QStringLiteral("Vins et alcools Chevalier"), standardTerms(),
            EInvoiceSyntax::Ubl, none.path());
        QFAIL("the customer's e-invoices were written");
    } catch (const Failure &failure) {
        QCOMPARE(
            failure.description(), InvoiceDataEdition::missingSalesPersonText(order, QString()));
    }
    QVERIFY(QDir(none.path()).isEmpty());
}

// Tests the judges themselves: the tests that expect valid files mean something only if a wrong
// file is really refused. One valid invoice is written unchanged and with three small errors in
// each syntax, and the errors have to be found by the rules meant for them.
void TstEInvoices::mutationsFailValidation()
{
    const QString unavailable = EInvoiceValidation::unavailableReason();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    Fixture fixture;
    Connection connection;
    connection.open(fixture.db.path());
    const EInvoice invoice
        = orderEInvoice(connection, orderNumbers(connection).first(), standardTerms());
    // An empty pattern leaves the file unchanged, which gives the valid file for comparison.
    struct Mutation {
        const char *name;
        const char *pattern; // the first match is replaced
        const char *replacement;
    };
    // The patterns name the amounts of order 1 as they are worked out in figures(). The country
    // code DE belongs to the seller alone, since the buyer is in France, so removing it does not
    // touch the buyer. The VAT amount is searched for with its currency attribute to reach the
    // invoice's VAT total.
    const Mutation cii[] = {
        { "original", "", "" },
        { "wrong-total", "<ram:GrandTotalAmount>562.13<", "<ram:GrandTotalAmount>562.14<" },
        { "no-seller-country", "<ram:CountryID>DE</ram:CountryID>", "" },
        { "wrong-vat-sum", "currencyID=\"EUR\">89.75<", "currencyID=\"EUR\">88.75<" },
    };
    // In UBL the VAT total and the amount of its single category read the same, 89.75 with the
    // same tag. Replacing just the first match changes the total and leaves the category, so the
    // two no longer agree. The country pattern allows white space because the element may run over
    // several lines.
    const Mutation ubl[] = {
        { "original", "", "" },
        { "wrong-total", "<cbc:TaxInclusiveAmount currencyID=\"EUR\">562.13<",
            "<cbc:TaxInclusiveAmount currencyID=\"EUR\">562.14<" },
        { "no-seller-country",
            "<cac:Country>\\s*<cbc:IdentificationCode>DE</cbc:IdentificationCode>\\s*</"
            "cac:Country>",
            "" },
        { "wrong-vat-sum", "<cbc:TaxAmount currencyID=\"EUR\">89.75<",
            "<cbc:TaxAmount currencyID=\"EUR\">88.75<" },
    };
    for (const bool isCii : { true, false }) {
        QTemporaryDir dir;
        const QString xml = QString::fromUtf8(isCii ? ciiXml(invoice) : ublXml(invoice));
        for (const Mutation &m :
            isCii ? std::span<const Mutation>(cii) : std::span<const Mutation>(ubl)) {
            QString mutated = xml;
            if (*m.pattern) {
                const QRegularExpression re(QString::fromLatin1(m.pattern));
                // The search runs on the unchanged text; its positions also fit the copy, which is
                // still identical at this point.
                const QRegularExpressionMatch match = re.match(xml);
                // A pattern that is not found has to stop the test here, or an unchanged file
                // would be taken for a spoiled one and blamed on the rules.
                QVERIFY2(match.hasMatch(), m.name);
                mutated.replace(match.capturedStart(), match.capturedLength(),
                    QString::fromLatin1(m.replacement));
            }
            writeFile(
                dir.filePath(QLatin1StringView(m.name) + QStringLiteral(".xml")), mutated.toUtf8());
        }
        EInvoiceValidation validation;
        QVERIFY(
            validation.run(dir.path(), isCii ? EInvoiceValidation::Cii : EInvoiceValidation::Ubl));
        const QMap<QString, int> fatal = validation.fatalCounts();
        // The default -1 tells a file without a result from one with no failed rule.
        QCOMPARE(fatal.value(QStringLiteral("original.xml"), -1), 0);
        // This holds for the spoiled CII files too: they still fit the schema, so their refusal
        // comes from the business rules.
        QVERIFY(validation.schemaErrors().isEmpty());
        for (const char *name : { "wrong-total", "no-seller-country", "wrong-vat-sum" }) {
            const QString file = QLatin1StringView(name) + QStringLiteral(".xml");
            // A file without a result reads as 0 here and so fails the check as well.
            QVERIFY2(fatal.value(file) > 0, qPrintable(file));
        }
        // The rule is searched for in the list, since one error may break several: a VAT total of
        // 88.75 differs from the category's 89.75, and 472.38 + 88.75 is not 562.13 either.
        QVERIFY(validation.failedRules(QStringLiteral("wrong-total.xml")).contains(u"BR-CO-15"));
        QVERIFY(validation.failedRules(QStringLiteral("no-seller-country.xml")).contains(u"BR-09"));
        QVERIFY(validation.failedRules(QStringLiteral("wrong-vat-sum.xml")).contains(u"BR-CO-14"));
    }
}

// brellin-export writes e-invoices with the seller from the form's properties and from options
// of the same names: one order into a file, a customer's orders into a folder, and a refusal
// naming the property, on both engines.
void TstEInvoices::exportTool_data()
{
    Test::addEngineRows();
}

void TstEInvoices::exportTool()
{
    // The engine comes from the current data row, so the same steps run on each of them.
    Test::TestDatabase db(Test::TestDatabase::WithSchema, Test::tagEngine());
    db.addStandardRows();
    // An order whose customer has no country would be refused, so the buyers get one before the
    // tool runs.
    db.exec(QStringLiteral("UPDATE Customers SET Country = 'France'"));
    // Five of the seven values come from the form, and the seller's VAT identifier and the payment
    // days from options. A successful run therefore shows that the tool puts both sources
    // together.
    const QString form = saveSettingsForm(db.dir(),
        { { QStringLiteral("SellerName"), QStringLiteral("Brellin Trading") },
            { QStringLiteral("SellerCountry"), QStringLiteral("DE") },
            { QStringLiteral("InvoiceCurrency"), QStringLiteral("EUR") },
            { QStringLiteral("VatCategory"), QStringLiteral("S") },
            { QStringLiteral("VatRate"), QStringLiteral("19") } });
    const QStringList common { QStringLiteral("--database"), db.path(),
        QStringLiteral("--settings"), form, QStringLiteral("--seller-vat-id"),
        QStringLiteral("DE123456789"), QStringLiteral("--payment-days"), QStringLiteral("14") };
    const QString file = db.dir() + QStringLiteral("/1.xml");
    Run r = run(common
        + QStringList { QStringLiteral("--order"), QStringLiteral("1"), QStringLiteral("--format"),
            QStringLiteral("cii"), QStringLiteral("--output"), file });
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray cii = fileContents(file);
    QVERIFY(cii.contains("<ram:Name>Brellin Trading</ram:Name>"));
    QVERIFY(cii.contains("<ram:GrandTotalAmount>562.13</ram:GrandTotalAmount>"));
    // The due date in the form yyyymmdd: the order date 4 July 1996 plus the 14 days given as an
    // option.
    QVERIFY(cii.contains("<udt:DateTimeString format=\"102\">19960718</udt:DateTimeString>"));

    // The test does not make this folder; the tool has to do so before it writes the customer's
    // files.
    const QString folder = db.dir() + QStringLiteral("/alfki");
    r = run(common
        + QStringList { QStringLiteral("--customer"), QStringLiteral("Alfreds Futterkiste"),
            QStringLiteral("--format"), QStringLiteral("ubl"), QStringLiteral("--output"),
            folder });
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The files are named after the orders, and the list is sorted by name, so it can be compared
    // as it is.
    QCOMPARE(
        QDir(folder).entryList({ QStringLiteral("*.xml") }), QStringList({ "2.xml", "3.xml" }));
    QVERIFY(fileContents(folder + QStringLiteral("/2.xml")).contains("<cbc:PayableAmount"));

    const QString refused = db.dir() + QStringLiteral("/refused.xml");
    // This run leaves out the common arguments, so it has neither the form nor the options with
    // the seller and the VAT. The tool has to end with 1, name the property to set and leave no
    // file behind.
    r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--order"),
        QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("ubl"),
        QStringLiteral("--output"), refused });
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("The order 1 cannot be made an e-invoice: the "
                                           "VAT category is not set (set the property "
                                           "VatCategory).")),
        qPrintable(r.err));
    QVERIFY(!QFile::exists(refused));
}

namespace {

// Runs a program; its standard output, or empty when it failed.
QByteArray output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails when the program could not be started, so callers just have to test for
    // an empty result.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The terms as options alone, without a form. facturX() passes the same list to both of its runs,
// so that they describe the same invoice.
const QStringList kSeller { QStringLiteral("--seller-name"), QStringLiteral("Brellin Trading"),
    QStringLiteral("--seller-country"), QStringLiteral("DE"), QStringLiteral("--seller-vat-id"),
    QStringLiteral("DE123456789"), QStringLiteral("--currency"), QStringLiteral("EUR"),
    QStringLiteral("--payment-days"), QStringLiteral("14"), QStringLiteral("--vat-category"),
    QStringLiteral("S"), QStringLiteral("--vat-rate"), QStringLiteral("19") };

} // namespace

void TstEInvoices::facturX_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("en") << "en";
    QTest::newRow("ar") << "ar";
}

// The Factur-X PDF: PDF/A-3 with the CII attached as factur-x.xml, byte for byte the file of
// --format cii, related as its alternative, the Factur-X XMP properties, and pages that show
// the XML's totals.
void TstEInvoices::facturX()
{
    QFETCH(QString, edition);
    if (const QString missing = Test::pdfToolsMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" not installed")));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (poppler-utils)");
    Fixture fixture;
    const QString pdf = fixture.db.dir() + QStringLiteral("/1.pdf");
    const QString xml = fixture.db.dir() + QStringLiteral("/1.xml");
    // Database, edition, order and seller are shared by both runs; the comparison of the
    // attachment with the CII file byte for byte depends on that.
    const QStringList common = QStringList { QStringLiteral("--database"), fixture.db.path(),
        QStringLiteral("--edition"), edition, QStringLiteral("--order"), QStringLiteral("1") }
        + kSeller;
    Run r = run(common
        + QStringList { QStringLiteral("--format"), QStringLiteral("facturx"),
            QStringLiteral("--output"), pdf });
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = run(common
        + QStringList {
            QStringLiteral("--format"), QStringLiteral("cii"), QStringLiteral("--output"), xml });
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    // Empty when qpdf fails, for instance because the PDF has no attachment of that name. That is
    // checked first, so that it does not show up as a mere difference in content.
    const QByteArray attached
        = output(QStringLiteral("qpdf"), { QStringLiteral("--show-attachment=factur-x.xml"), pdf });
    QVERIFY(!attached.isEmpty());
    QCOMPARE(attached, fileContents(xml));
    const QStringList faults = Test::pdfArchiveFaults(pdf);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // qpdf rewrites the PDF in its plain form, with the objects no longer packed into streams, so
    // that the entries can be searched for as text.
    const QString qdf = fixture.db.dir() + QStringLiteral("/1.qdf");
    QProcess::execute(QStringLiteral("qpdf"),
        { QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, qdf });
    const QByteArray objects = fileContents(qdf);
    QVERIFY(objects.contains("/AFRelationship /Alternative"));
    // In a PDF name the slash is written as #2f, so this is the type text/xml.
    QVERIFY(objects.contains("/Subtype /text#2fxml"));
    QVERIFY(objects.contains("/EmbeddedFiles"));
    const QByteArray xmp = Test::pdfXmp(pdf);
    for (const char *property :
        { "xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\"",
            "<fx:DocumentType>INVOICE</fx:DocumentType>",
            "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>",
            "<fx:Version>1.0</fx:Version>", "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>",
            "<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#" })
        QVERIFY2(xmp.contains(property), property);

    // The pages show the XML's totals: without VAT, the VAT and with VAT.
    const QString text
        = QString::fromUtf8(output(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }));
    // The amounts are taken from the attached XML and not written out here, so the page is
    // compared with its own attachment. The search is for the plain text, such as 472.38, so the
    // Arabic page has to show the same digits and decimal point.
    for (const char *total : { "TaxBasisTotalAmount", "TaxTotalAmount", "GrandTotalAmount" }) {
        const QString amount
            = firstElement(attached, QStringLiteral("ram:") + QLatin1StringView(total));
        // An empty text is contained in any other, so without this check a missing element would
        // pass the search below.
        QVERIFY(!amount.isEmpty());
        QVERIFY2(text.contains(amount), qPrintable(amount + QStringLiteral(" in ") + text));
    }
    // Ties the comparison to a known amount: page and XML could agree with each other and both be
    // wrong.
    QCOMPARE(
        firstElement(attached, QStringLiteral("ram:GrandTotalAmount")), QStringLiteral("562.13"));
}

// The Arabic edition gets no option and has to print the code by default; the English one is told
// to.
void TstEInvoices::saudiQrCode_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("qrOption");
    QTest::newRow("ar, on by default") << "ar" << QStringList();
    QTest::newRow("en, switched on") << "en" << QStringList { "--qr-code", "on" };
}

// The Saudi QR code printed on the invoice decodes to the TLV fields of the invoice.
void TstEInvoices::saudiQrCode()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, qrOption);
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (zbarimg.isEmpty() || pdftoppm.isEmpty())
        QSKIP("zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
    Fixture fixture;
    const QString pdf = fixture.db.dir() + QStringLiteral("/1.pdf");
    // A Saudi seller with 15 % VAT. The name in Arabic letters shows that text outside ASCII
    // survives the way into the code and back.
    const Run r = run(
        QStringList { QStringLiteral("--database"), fixture.db.path(), QStringLiteral("--edition"),
            edition, QStringLiteral("--order"), QStringLiteral("1"), QStringLiteral("--output"),
            pdf, QStringLiteral("--seller-name"), QStringLiteral("مؤسسة النخيل للتجارة"),
            QStringLiteral("--seller-country"), QStringLiteral("SA"),
            QStringLiteral("--seller-vat-id"), QStringLiteral("310122393500003"),
            QStringLiteral("--currency"), QStringLiteral("SAR"), QStringLiteral("--payment-days"),
            QStringLiteral("30"), QStringLiteral("--vat-category"), QStringLiteral("S"),
            QStringLiteral("--vat-rate"), QStringLiteral("15") }
        + qrOption);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString page = fixture.db.dir() + QStringLiteral("/page");
    // With -singlefile the picture is named page.png without a page number, which is the name read
    // next. The page is drawn at 200 dots per inch for the bar code reader.
    QCOMPARE(QProcess::execute(pdftoppm,
                 { QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), pdf, page }),
        0);
    // The raw output leaves out the name of the code type, which would otherwise stand before the
    // content and disturb the parsing.
    const QByteArray decoded = output(zbarimg,
        { QStringLiteral("--quiet"), QStringLiteral("--raw"), page + QStringLiteral(".png") });
    QVERIFY2(!decoded.isEmpty(), "no QR code found on the page");
    const SaudiQrFields fields = parseSaudiQrText(decoded);
    QCOMPARE(fields.sellerName, QStringLiteral("مؤسسة النخيل للتجارة"));
    QCOMPARE(fields.vatNumber, QStringLiteral("310122393500003"));
    // The expected time is midnight of the order date.
    QCOMPARE(fields.timeStamp, QStringLiteral("1996-07-04T00:00:00Z"));
    // 472.38 without VAT, 15 % VAT 70.857 -> 70.86.
    QCOMPARE(fields.total, QStringLiteral("543.24"));
    // The total above includes this VAT: 472.38 + 70.86 = 543.24.
    QCOMPARE(fields.vatTotal, QStringLiteral("70.86"));
}

// Runs without a graphical application, so no display is needed: the PDFs are made by
// brellin-export in a process of its own, and the pages are drawn and read by other programs.
QTEST_GUILESS_MAIN(TstEInvoices)
#include "tst_einvoices.moc"
