#include "demogenerator.h"

#include "demoschema.h"
#include "platform/core/failure.h"
#include "platform/core/safesavefile.h"
#include "platform/data/connection.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Brellin::Demo {

namespace {

// SplitMix64: small, fast and the same on every platform and compiler (unlike the standard
// library's distributions), so a seed always gives the same database.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) { }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [low, high].
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
    bool chance(double p) { return real() < p; }

private:
    std::uint64_t m_state;
};

double roundCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// --- master data ------------------------------------------------------------------------

// A generated customer row.
struct Customer {
    QString id;
    QString company;
    QString address;
    QString city;
    QString postalCode;
    QString country;
    QString phone;
};

const std::array<const char16_t *, 13> kCompanyFirstEnglish { u"Harbor", u"Golden", u"Old Town",
    u"Northern", u"Cedar", u"Silver", u"Royal", u"Green Valley", u"Sunrise", u"Maple", u"Riverside",
    u"Hilltop", u"Ocean" };
const std::array<const char16_t *, 7> kCompanySecondEnglish { u"Traders", u"Foods", u"Market",
    u"Delicatessen", u"Imports", u"Grocers", u"Provisions" };
const std::array<const char16_t *, 13> kCompanyFirstArabic { u"النخيل", u"الأمل", u"الفجر",
    u"الريان", u"الواحة", u"السلام", u"النور", u"الهدى", u"البركة", u"الخليج", u"الأندلس",
    u"الزيتونة", u"القمة" };
// %1 is the first part.
const std::array<const char16_t *, 7> kCompanyPatternArabic { u"شركة %1 للتجارة",
    u"مؤسسة %1 للأغذية", u"سوق %1", u"أسواق %1 المركزية", u"مستوردو %1", u"بقالة %1", u"مخازن %1" };
const std::array<const char16_t *, 16> kCitiesEnglish { u"Berlin", u"London", u"Madrid", u"Lyon",
    u"Seattle", u"Buenos Aires", u"Cairo", u"Dubai", u"Lisbon", u"Graz", u"Marseille", u"Tunis",
    u"Casablanca", u"Amman", u"Montreal", u"Oslo" };
// The country of each city above, as order databases name it.
const std::array<const char16_t *, 16> kCountriesEnglish { u"Germany", u"UK", u"Spain", u"France",
    u"USA", u"Argentina", u"Egypt", u"United Arab Emirates", u"Portugal", u"Austria", u"France",
    u"Tunisia", u"Morocco", u"Jordan", u"Canada", u"Norway" };
const std::array<const char16_t *, 13> kStreetsEnglish { u"Market Street", u"Harbour Road",
    u"Station Road", u"Church Lane", u"Mill Street", u"Park Avenue", u"High Street",
    u"Bridge Street", u"Garden Row", u"King Street", u"Orchard Way", u"Castle Hill", u"Quay Side" };
const std::array<const char16_t *, 16> kCitiesArabic { u"القاهرة", u"الرياض", u"دبي", u"عمّان",
    u"تونس", u"الدار البيضاء", u"بيروت", u"جدة", u"الإسكندرية", u"مسقط", u"الدوحة", u"الكويت",
    u"المنامة", u"بغداد", u"دمشق", u"طرابلس" };
const std::array<const char16_t *, 16> kCountriesArabic { u"مصر", u"السعودية", u"الإمارات",
    u"الأردن", u"تونس", u"المغرب", u"لبنان", u"السعودية", u"مصر", u"عمان", u"قطر", u"الكويت",
    u"البحرين", u"العراق", u"سوريا", u"ليبيا" };
const std::array<const char16_t *, 13> kStreetsArabic { u"شارع السوق", u"شارع الميناء",
    u"شارع المحطة", u"شارع الجامع", u"شارع الطاحونة", u"شارع الحديقة", u"الشارع الرئيسي",
    u"شارع الجسر", u"شارع البستان", u"شارع الملك", u"شارع النخيل", u"شارع القلعة",
    u"شارع الكورنيش" };

// The customer whose name carries an apostrophe, as real names do ("O'Reilly").
constexpr int kApostropheCustomer = 5;
constexpr int kCustomerCount = int(kCompanyFirstEnglish.size() * kCompanySecondEnglish.size());

// A five-letter key from the English name, as order-entry databases use ("HARTR" for
// "Harbor Traders"); clashes take the next free last letter.
QString customerKey(const QString &first, const QString &second, const QStringList &taken)
{
    auto letters = [](const QString &text) {
        QString result;
        for (QChar c : text)
            if (c.isLetter())
                result.append(c.toUpper());
        return result;
    };
    QString key = letters(first).left(3) + letters(second).left(2);
    if (!taken.contains(key))
        return key;
    for (char16_t last = u'A'; last <= u'Z'; ++last) {
        QString other = key.left(4) + QChar(last);
        if (!taken.contains(other))
            return other;
    }
    throw Failure(QStringLiteral("No free customer key for ") + first + u' ' + second);
}

std::vector<Customer> makeCustomers(bool arabic)
{
    std::vector<Customer> customers;
    QStringList taken;
    Random random(0xC0570);
    // Interleave the two word lists so that neighbouring keys belong to different kinds.
    for (int i = 0; i < kCustomerCount; ++i) {
        const int a = i % int(kCompanyFirstEnglish.size());
        const int b
            = (i / int(kCompanyFirstEnglish.size()) + a) % int(kCompanySecondEnglish.size());
        const bool apostrophe = i == kApostropheCustomer;
        const QString firstEnglish
            = apostrophe ? QStringLiteral("O'Reilly") : QString::fromUtf16(kCompanyFirstEnglish[a]);
        const QString secondEnglish = QString::fromUtf16(kCompanySecondEnglish[b]);
        Customer c;
        c.id = customerKey(firstEnglish, secondEnglish, taken);
        taken.append(c.id);
        // The address follows from the customer's place in the list, so the random draws and
        // with them every other row stay as they were.
        const int house = (i * 37) % 180 + 1;
        const int street = (i * 5) % int(kStreetsEnglish.size());
        c.postalCode = QString::number(10000 + (i * 7919) % 89000);
        if (arabic) {
            c.company = QString::fromUtf16(kCompanyPatternArabic[b])
                            .arg(apostrophe ? QStringLiteral("'أم علي'")
                                            : QString::fromUtf16(kCompanyFirstArabic[a]));
            const int city = random.between(0, int(kCitiesArabic.size()) - 1);
            c.city = QString::fromUtf16(kCitiesArabic[city]);
            c.country = QString::fromUtf16(kCountriesArabic[city]);
            c.address = QString::fromUtf16(kStreetsArabic[street]) + u' ' + QString::number(house);
        } else {
            c.company = firstEnglish + u' ' + secondEnglish;
            const int city = random.between(0, int(kCitiesEnglish.size()) - 1);
            c.city = QString::fromUtf16(kCitiesEnglish[city]);
            c.country = QString::fromUtf16(kCountriesEnglish[city]);
            c.address = QString::number(house) + u' ' + QString::fromUtf16(kStreetsEnglish[street]);
        }
        c.phone = QStringLiteral("(%1) %2-%3")
                      .arg(random.between(10, 99), 3, 10, QLatin1Char('0'))
                      .arg(random.between(100, 999))
                      .arg(random.between(1000, 9999));
        customers.push_back(c);
    }
    // Keys in alphabetical order, as the browse order of the orders window follows them.
    std::sort(customers.begin(), customers.end(),
        [](const Customer &l, const Customer &r) { return l.id < r.id; });
    return customers;
}

// A salesperson's first and last name.
struct Employee {
    const char16_t *first;
    const char16_t *last;
};

const std::array<Employee, 9> kEmployeesEnglish { {
    { u"Laura", u"Hartmann" },
    { u"Omar", u"Haddad" },
    { u"Emma", u"Collins" },
    { u"Daniel", u"Weber" },
    { u"Sofia", u"Marino" },
    { u"James", u"Porter" },
    { u"Leila", u"Nasser" },
    { u"Peter", u"Lindqvist" },
    { u"Anna", u"Kowalski" },
} };
const std::array<Employee, 9> kEmployeesArabic { {
    { u"أحمد", u"منصور" },
    { u"فاطمة", u"الزهراني" },
    { u"محمد", u"العلي" },
    { u"سارة", u"حداد" },
    { u"خالد", u"الشمري" },
    { u"ليلى", u"ناصر" },
    { u"يوسف", u"إبراهيم" },
    { u"مريم", u"سليمان" },
    { u"عمر", u"الحسيني" },
} };

const std::array<const char16_t *, 11> kProductNounsEnglish { u"Tea", u"Coffee", u"Cheese",
    u"Olive Oil", u"Honey", u"Dates", u"Rice", u"Pasta", u"Chocolate", u"Smoked Salmon",
    u"Almonds" };
const std::array<const char16_t *, 7> kProductKindsEnglish { u"Classic", u"Organic", u"Spiced",
    u"Royal", u"Golden", u"Country", u"Mountain" };
const std::array<const char16_t *, 11> kProductNounsArabic { u"شاي", u"قهوة", u"جبن", u"زيت زيتون",
    u"عسل", u"تمر", u"أرز", u"معكرونة", u"شوكولاتة", u"سلمون مدخن", u"لوز" };
const std::array<const char16_t *, 7> kProductOriginsArabic { u"من مصر", u"من لبنان", u"من المغرب",
    u"من تونس", u"من سوريا", u"من الأردن", u"من اليمن" };
constexpr int kProductCount = int(kProductNounsEnglish.size() * kProductKindsEnglish.size());

// A generated product row with its list price.
struct Product {
    int id;
    QString name;
    double price;
};

std::vector<Product> makeProducts(bool arabic)
{
    std::vector<Product> products;
    Random random(0x9A0D);
    for (int i = 0; i < kProductCount; ++i) {
        const int kind = i % int(kProductKindsEnglish.size());
        const int noun
            = (i / int(kProductKindsEnglish.size()) + kind) % int(kProductNounsEnglish.size());
        Product p;
        p.id = i + 1;
        p.name = arabic ? QString::fromUtf16(kProductNounsArabic[noun]) + u' '
                + QString::fromUtf16(kProductOriginsArabic[kind])
                        : QString::fromUtf16(kProductKindsEnglish[kind]) + u' '
                + QString::fromUtf16(kProductNounsEnglish[noun]);
        // Prices from 2.50 to 263.50, most of them low, in steps of a quarter. Whole-number
        // arithmetic only, so every platform makes the same prices.
        const std::uint64_t u = random.next() % 10000;
        const std::uint64_t quarters = 10 + (u * u * u / 1000000) * (1054 - 10) / 999700;
        p.price = double(quarters) / 4.0;
        products.push_back(p);
    }
    return products;
}

// --- writing ----------------------------------------------------------------------------

void run(QSqlQuery &query)
{
    if (!query.exec())
        throw Failure(query.lastError().text());
}

void run(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw Failure(query.lastError().text());
}

QSqlQuery prepared(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        throw Failure(query.lastError().text());
    return query;
}

// Picks customers with a long tail: a few customers place many orders, most place a few.
class CustomerPicker {
public:
    CustomerPicker(int count, Random &random)
    {
        std::vector<int> rank(count);
        for (int i = 0; i < count; ++i)
            rank[i] = i;
        for (int i = count - 1; i > 0; --i)
            std::swap(rank[i], rank[random.between(0, i)]);
        // Weights falling with the rank: the first customers order about ten times as often
        // as the last ones. Whole numbers, so every platform picks the same customers.
        std::uint64_t total = 0;
        m_cumulative.resize(count);
        for (int i = 0; i < count; ++i) {
            total += 1000000 / std::uint64_t(rank[i] + 10);
            m_cumulative[i] = total;
        }
    }

    int pick(Random &random) const
    {
        const std::uint64_t r = random.next() % m_cumulative.back();
        const auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), r);
        return std::min(int(it - m_cumulative.begin()), int(m_cumulative.size()) - 1);
    }

private:
    std::vector<std::uint64_t> m_cumulative;
};

constexpr int kFirstOrderId = 10248;
constexpr int kOrderWithoutLines = 7; // the eighth order is left without lines
const std::array<double, 6> kDiscounts { 0.0, 0.05, 0.1, 0.15, 0.2, 0.25 };
const std::array<double, 6> kDiscountWeights { 0.62, 0.08, 0.08, 0.08, 0.07, 0.07 };

double pickDiscount(Random &random)
{
    double r = random.real();
    for (std::size_t i = 0; i < kDiscounts.size(); ++i) {
        if (r < kDiscountWeights[i])
            return kDiscounts[i];
        r -= kDiscountWeights[i];
    }
    return kDiscounts.back();
}

int pickQuantity(Random &random)
{
    // Mostly small quantities, now and then a large one.
    static constexpr std::array<int, 12> kQuantities { 1, 2, 3, 5, 6, 10, 12, 15, 20, 25, 30, 40 };
    if (random.chance(0.1))
        return random.between(41, 130);
    return kQuantities[random.between(0, int(kQuantities.size()) - 1)];
}

// The five inserts of the rows, in the engine's spelling; values bound in the order named.
struct RowInserts {
    QString customer; // CustomerID, CompanyName, Address, City, PostalCode, Country, Phone
    QString employee; // EmployeeID, FirstName, LastName
    QString product; // ProductID, ProductName
    QString order; // OrderID, CustomerID, EmployeeID, OrderDate, RequiredDate, Freight
    QString line; // OrderID, ProductID, UnitPrice, Quantity, Discount
};

const RowInserts kSqliteInserts {
    QStringLiteral(
        "INSERT INTO Customers (CustomerID, CompanyName, Address, City, PostalCode, Country, "
        "Phone) VALUES (?, ?, ?, ?, ?, ?, ?)"),
    QStringLiteral("INSERT INTO Employees (EmployeeID, FirstName, LastName) VALUES (?, ?, ?)"),
    QStringLiteral("INSERT INTO Products (ProductID, ProductName) VALUES (?, ?)"),
    QStringLiteral(
        "INSERT INTO Orders (OrderID, CustomerID, EmployeeID, OrderDate, RequiredDate, Freight) "
        "VALUES (?, ?, ?, ?, ?, ?)"),
    QStringLiteral(
        "INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, Discount) "
        "VALUES (?, ?, ?, ?, ?)"),
};

const RowInserts kServerInserts {
    QStringLiteral(
        R"(INSERT INTO "Customers" ("CustomerID", "CompanyName", "Address", "City", "PostalCode", )"
        R"("Country", "Phone") VALUES (?, ?, ?, ?, ?, ?, ?))"),
    QStringLiteral(
        R"(INSERT INTO "Employees" ("EmployeeID", "FirstName", "LastName") VALUES (?, ?, ?))"),
    QStringLiteral(R"(INSERT INTO "Products" ("ProductID", "ProductName") VALUES (?, ?))"),
    QStringLiteral(
        R"(INSERT INTO "Orders" ("OrderID", "CustomerID", "EmployeeID", "OrderDate", "RequiredDate", "Freight") )"
        R"(VALUES (?, ?, ?, ?, ?, ?))"),
    QStringLiteral(
        R"(INSERT INTO "Order Details" ("OrderID", "ProductID", "UnitPrice", "Quantity", "Discount") )"
        R"(VALUES (?, ?, ?, ?, ?))"),
};

int writeCustomers(QSqlDatabase &db, const QString &insert, const std::vector<Customer> &customers)
{
    QSqlQuery query = prepared(db, insert);
    for (const Customer &c : customers) {
        query.bindValue(0, c.id);
        query.bindValue(1, c.company);
        query.bindValue(2, c.address);
        query.bindValue(3, c.city);
        query.bindValue(4, c.postalCode);
        query.bindValue(5, c.country);
        query.bindValue(6, c.phone);
        run(query);
    }
    return int(customers.size());
}

int writeEmployees(
    QSqlDatabase &db, const QString &insert, const std::array<Employee, 9> &employees)
{
    QSqlQuery query = prepared(db, insert);
    for (std::size_t i = 0; i < employees.size(); ++i) {
        query.bindValue(0, int(i + 1));
        query.bindValue(1, QString::fromUtf16(employees[i].first));
        query.bindValue(2, QString::fromUtf16(employees[i].last));
        run(query);
    }
    return int(employees.size());
}

int writeProducts(QSqlDatabase &db, const QString &insert, const std::vector<Product> &products)
{
    QSqlQuery query = prepared(db, insert);
    for (const Product &p : products) {
        query.bindValue(0, p.id);
        query.bindValue(1, p.name);
        run(query);
    }
    return int(products.size());
}

// Writes the orders and their lines, all drawn from one random sequence that the seed
// starts: every draw is taken in the same order, so the same options give the same rows.
class OrderWriter {
public:
    OrderWriter(QSqlDatabase &db, const GeneratorOptions &options, const RowInserts &inserts,
        const std::vector<Customer> &customers, const std::vector<Product> &products,
        int employeeCount)
        : m_random(options.seed ^ 0x5EEDF00Dull), m_picker(int(customers.size()), m_random),
          m_upperBound(upperBoundOfLines(options)), m_insertOrder(prepared(db, inserts.order)),
          m_insertLine(prepared(db, inserts.line)), m_customers(customers), m_products(products),
          m_employeeCount(employeeCount)
    {
    }

    void write(int orders, GeneratedCounts &counts)
    {
        for (int i = 0; i < orders; ++i) {
            const int orderId = kFirstOrderId + i;
            writeOrder(orderId, orderDate(i, orders));
            chooseProducts(i == kOrderWithoutLines ? 0 : drawLineCount());
            counts.lines += writeLines(orderId);
            ++counts.orders;
        }
    }

private:
    // Uniform in [1, upper] has the mean (1 + upper) / 2; the upper bound is rounded at random.
    static double upperBoundOfLines(const GeneratorOptions &options)
    {
        const double linesPerOrder = options.linesPerOrder > 0
            ? options.linesPerOrder
            : defaultLinesPerOrder(options.orders);
        return std::max(1.0, 2.0 * linesPerOrder - 1.0);
    }

    // Orders run from 4 July 1996 over about 22 months, a little more than one a day at the
    // usual size, busier for larger databases.
    static QDate orderDate(int index, int orders)
    {
        const QDate firstDay(1996, 7, 4);
        const int spanDays = 670;
        return firstDay.addDays(qint64(double(index) * spanDays / std::max(1, orders)));
    }

    void writeOrder(int orderId, const QDate &orderDate)
    {
        static constexpr std::array<int, 4> kTerms { 14, 28, 28, 42 };
        const QDate requiredDate = orderDate.addDays(kTerms[m_random.between(0, 3)]);
        // Freight from 0.02 to about 1000, most of it small, now and then a heavy shipment; whole
        // cents in integer arithmetic (the division truncates on purpose), the same on every
        // platform.
        const std::uint64_t f = m_random.next() % 1000;
        const std::uint64_t heavy = m_random.chance(0.1) ? 10 : 1;
        const double freight
            = double(2 + f * f * f / 100000 * heavy) / 100.0; // NOLINT(bugprone-integer-division)
        m_insertOrder.bindValue(0, orderId);
        m_insertOrder.bindValue(1, m_customers[m_picker.pick(m_random)].id);
        m_insertOrder.bindValue(2, m_random.between(1, m_employeeCount));
        m_insertOrder.bindValue(3, orderDate.toString(Qt::ISODate));
        m_insertOrder.bindValue(4, requiredDate.toString(Qt::ISODate));
        m_insertOrder.bindValue(5, freight);
        run(m_insertOrder);
    }

    int drawLineCount()
    {
        const int floorUpper = int(m_upperBound);
        const int upper = floorUpper + (m_random.chance(m_upperBound - floorUpper) ? 1 : 0);
        return std::min(m_random.between(1, std::max(1, upper)), kProductCount);
    }

    // Distinct products within one order.
    void chooseProducts(int lineCount)
    {
        m_chosen.clear();
        while (int(m_chosen.size()) < lineCount) {
            const int product = m_random.between(0, kProductCount - 1);
            if (std::find(m_chosen.begin(), m_chosen.end(), product) == m_chosen.end())
                m_chosen.push_back(product);
        }
    }

    // The lines of the chosen products; returns how many were written.
    int writeLines(int orderId)
    {
        for (int product : m_chosen) {
            // Now and then an older, lower price.
            const double price = m_random.chance(0.15) ? roundCents(m_products[product].price * 0.8)
                                                       : m_products[product].price;
            m_insertLine.bindValue(0, orderId);
            m_insertLine.bindValue(1, m_products[product].id);
            m_insertLine.bindValue(2, price);
            m_insertLine.bindValue(3, pickQuantity(m_random));
            m_insertLine.bindValue(4, pickDiscount(m_random));
            run(m_insertLine);
        }
        return int(m_chosen.size());
    }

    Random m_random;
    const CustomerPicker m_picker; // takes its order from m_random first
    const double m_upperBound;
    QSqlQuery m_insertOrder;
    QSqlQuery m_insertLine;
    const std::vector<Customer> &m_customers;
    const std::vector<Product> &m_products;
    const int m_employeeCount;
    std::vector<int> m_chosen;
};

// The schema's tables apart from its indexes, which are built after the rows: building them
// once is faster than keeping them up.
void splitSchema(const QStringList &statements, QStringList &tables, QStringList &indexes)
{
    for (const QString &statement : statements)
        (statement.startsWith(QLatin1String("CREATE INDEX")) ? indexes : tables).append(statement);
}

GeneratedCounts writeRows(
    QSqlDatabase &db, const GeneratorOptions &options, const RowInserts &inserts)
{
    GeneratedCounts counts;
    const std::vector<Customer> customers = makeCustomers(options.arabicNames);
    const std::vector<Product> products = makeProducts(options.arabicNames);
    const auto &employees = options.arabicNames ? kEmployeesArabic : kEmployeesEnglish;
    counts.customers = writeCustomers(db, inserts.customer, customers);
    counts.employees = writeEmployees(db, inserts.employee, employees);
    counts.products = writeProducts(db, inserts.product, products);
    OrderWriter(db, options, inserts, customers, products, int(employees.size()))
        .write(options.orders, counts);
    return counts;
}

} // namespace

double defaultLinesPerOrder(int orders)
{
    constexpr double kUsualOrders = 830;
    constexpr double kLargeOrders = 100000;
    constexpr double kUsualLines = 2.6;
    constexpr double kLargeLines = 10.0;
    if (orders <= kUsualOrders)
        return kUsualLines;
    const double t
        = std::min(1.0, std::log(orders / kUsualOrders) / std::log(kLargeOrders / kUsualOrders));
    return kUsualLines + t * (kLargeLines - kUsualLines);
}

GeneratedCounts generateServerDatabase(
    const QString &address, const GeneratorOptions &options, bool replace)
{
    if (options.orders < 0)
        throw Failure(QStringLiteral("The number of orders cannot be negative."));
    Connection connection;
    connection.open(address);
    QSqlDatabase db = connection.database();
    static const QStringList tables = { QStringLiteral("Order Details"), QStringLiteral("Orders"),
        QStringLiteral("Products"), QStringLiteral("Employees"), QStringLiteral("Customers") };
    Transaction transaction(connection);
    QStringList present;
    for (const QString &table : tables) {
        QSqlQuery probe(db);
        probe.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
        probe.addBindValue(QString(u'"' + table + u'"'));
        if (!probe.exec() || !probe.next())
            throw Failure(probe.lastError().text());
        if (probe.value(0).toBool())
            present << table;
    }
    if (!present.isEmpty() && !replace)
        throw Failure(
            QStringLiteral("The database already holds the table %1.").arg(present.first()));
    // Everything in one transaction: a failure leaves the database as it was.
    for (const QString &table : present)
        run(db, QStringLiteral("DROP TABLE \"") + table + u'"');
    QStringList creates, indexes;
    splitSchema(serverSchemaStatements(), creates, indexes);
    for (const QString &statement : creates)
        run(db, statement);
    const GeneratedCounts counts = writeRows(db, options, kServerInserts);
    for (const QString &statement : indexes)
        run(db, statement);
    // New orders are numbered on from the last one written.
    run(db,
        QStringLiteral(R"(SELECT setval(pg_get_serial_sequence('"Orders"', 'OrderID'), )"
                       R"(coalesce(max("OrderID"), 0) + 1, false) FROM "Orders")"));
    // The planner's statistics of the tables written, and of no others: a login that does
    // not own the rest of the database may not analyze them.
    QStringList quoted;
    for (const QString &table : tables)
        quoted << u'"' + table + u'"';
    run(db, QStringLiteral("ANALYZE ") + quoted.join(QStringLiteral(", ")));
    transaction.commit();
    return counts;
}

namespace {

// Refuses a negative number of orders, and a target that exists (unless it is to be replaced)
// or is a folder.
void checkTarget(const QString &path, const GeneratorOptions &options)
{
    if (options.orders < 0)
        throw Failure(QStringLiteral("The number of orders cannot be negative."));
    const QFileInfo target(path);
    if (target.exists() && !options.replaceExisting)
        throw Failure(QStringLiteral("The file already exists: ") + path);
    if (target.isDir())
        throw Failure(QStringLiteral("A folder has that name: ") + path);
}

// The schema and the rows, in one transaction and without a journal: the file is only moved
// into place when complete.
GeneratedCounts fillSqliteFile(QSqlDatabase &db, const GeneratorOptions &options)
{
    run(db, QStringLiteral("PRAGMA journal_mode = OFF"));
    run(db, QStringLiteral("PRAGMA synchronous = OFF"));
    QStringList tables, indexes;
    splitSchema(demoSchemaStatements(), tables, indexes);
    for (const QString &statement : tables)
        run(db, statement);
    if (!db.transaction())
        throw Failure(db.lastError().text());
    const GeneratedCounts counts = writeRows(db, options, kSqliteInserts);
    for (const QString &statement : indexes)
        run(db, statement);
    if (!db.commit())
        throw Failure(db.lastError().text());
    return counts;
}

// Writes the new database into the (empty) file under a connection of its own.
GeneratedCounts writeSqliteFile(const QString &file, const GeneratorOptions &options)
{
    const QString connectionName
        = QStringLiteral("demogenerator-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    GeneratedCounts counts;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    auto cleanUp = [&] {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    };
    try {
        if (!db.open())
            throw Failure(db.lastError().text());
        counts = fillSqliteFile(db, options);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return counts;
}

} // namespace

GeneratedCounts generateDemoDatabase(const QString &path, const GeneratorOptions &options)
{
    checkTarget(path, options);
    // The rows go into a new file of a random name beside the target, written without waiting
    // for the disk: commit() flushes it before it takes the target's name in one step, so that
    // a crash cannot leave a short file in the old one's place. An existing file is replaced
    // at once, never removed first; without replacing, a file that appeared meanwhile is kept.
    SafeSaveFile file(path);
    const auto cannotWrite = [&] {
        return Failure(QStringLiteral("Cannot write the file ") + path + QStringLiteral(": ")
            + file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite();
    if (options.partialFileCreated)
        options.partialFileCreated(file.temporaryFileName());
    const GeneratedCounts counts = writeSqliteFile(file.temporaryFileName(), options);
    if (!file.commit(options.replaceExisting ? SafeSaveFile::Existing::Replace
                                             : SafeSaveFile::Existing::Keep))
        throw cannotWrite();
    return counts;
}

} // namespace Brellin::Demo
