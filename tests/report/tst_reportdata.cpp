// The report's copy of its data: every value comes back as it was given (type, null or not,
// bits), and the rows below each row are exactly that row's, at every level.

#include "platform/report/reportdata.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Brellin;

namespace {

// The same value: type, null-ness and content (a double bit for bit, so NaN and -0 count).
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    if (a.metaType().id() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.metaType().id() == QMetaType::QString)
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    if (a.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime()
            && a.toDateTime().timeSpec() == b.toDateTime().timeSpec()
            && a.toDateTime().offsetFromUtc() == b.toDateTime().offsetFromUtc();
    return a.isNull() || a == b;
}

QString describe(const QVariant &v)
{
    return QStringLiteral("%1%2 %3").arg(
        QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "invalid"),
        v.isNull() ? QStringLiteral(" null") : QString(), v.toString());
}

// Customers, their orders and each order's lines; customer 1 has no orders (an empty set
// below it), customer 2 none at all (nothing below it).
std::unique_ptr<ReportDataSet> customers()
{
    auto top = std::make_unique<ReportDataSet>(QString(), QStringList { QStringLiteral("Name") });
    int orderId = 10;
    for (int c = 0; c < 4; ++c) {
        const int row = top->addRow({ QStringLiteral("Customer %1").arg(c) });
        if (c == 2)
            continue;
        ReportDataSet &orders = top->addChildren(row, QStringLiteral("rstOrders"),
            { QStringLiteral("OrderID"), QStringLiteral("Freight") });
        for (int o = 0; c != 1 && o < c + 2; ++o) {
            const int order = orders.addRow(
                { orderId, o == 1 ? QVariant(QStringLiteral("n/a")) : QVariant(1.5 * orderId) });
            ReportDataSet &lines = orders.addChildren(order, QStringLiteral("rstOrderDetails"),
                { QStringLiteral("Product"), QStringLiteral("Amount") });
            for (int l = 0; l < orderId % 3 + 1; ++l)
                lines.addRow({ QStringLiteral("Product %1").arg(l), orderId * 100 + l });
            ++orderId;
        }
    }
    top->setChildMember(QStringLiteral("rstOrders"));
    return top;
}

// The two sets hold the same rows, values and sets below, level by level.
void compareSets(const ReportRows &copy, const ReportRows &source, const QString &where)
{
    QCOMPARE(copy.member(), source.member());
    QCOMPARE(copy.fields(), source.fields());
    // The level below is named alike for every set of a level, also one with no rows.
    if (!source.childMember().isEmpty())
        QCOMPARE(copy.childMember(), source.childMember());
    QCOMPARE(copy.rowCount(), source.rowCount());
    for (int r = 0; r < source.rowCount(); ++r) {
        const QString at = where + QStringLiteral("/%1").arg(r);
        for (int f = 0; f < source.fields().size(); ++f)
            QVERIFY2(sameValue(copy.value(r, f), source.value(r, f)), qPrintable(at));
        const ReportRows *sourceBelow = source.children(r);
        const ReportRows *copyBelow = copy.children(r);
        QVERIFY2(bool(copyBelow) == bool(sourceBelow), qPrintable(at));
        if (sourceBelow)
            compareSets(*copyBelow, *sourceBelow, at);
    }
    QVERIFY(!copy.value(source.rowCount(), 0).isValid());
    QVERIFY(!copy.children(source.rowCount()));
}

} // namespace

class TestReportData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesComeBackAsGiven_data()
    {
        QTest::addColumn<QVariant>("value");
        const auto nan = std::numeric_limits<double>::quiet_NaN();
        const QDate day(1996, 7, 4);
        QTest::newRow("no value") << QVariant();
        QTest::newRow("null number") << QVariant(QMetaType::fromType<double>());
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("null date") << QVariant(QMetaType::fromType<QDateTime>());
        QTest::newRow("null QString") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("text") << QVariant(QStringLiteral("عمّان — Ĺ"));
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("int min") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("uint max") << QVariant(std::numeric_limits<uint>::max());
        QTest::newRow("qlonglong min") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("qulonglong max") << QVariant(std::numeric_limits<qulonglong>::max());
        QTest::newRow("minus zero") << QVariant(-0.0);
        QTest::newRow("NaN") << QVariant(nan);
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("amount") << QVariant(-1234.5678);
        QTest::newRow("tenth") << QVariant(0.1);
        QTest::newRow("third") << QVariant(1.0 / 3.0);
        QTest::newRow("beyond ten-thousandths") << QVariant(0.00005);
        QTest::newRow("largest double") << QVariant(std::numeric_limits<double>::max());
        QTest::newRow("small negative int") << QVariant(-2);
        QTest::newRow("large qlonglong") << QVariant(qlonglong(1) << 40);
        QTest::newRow("local date and time") << QVariant(QDateTime(day, QTime(23, 59, 59, 999)));
        QTest::newRow("local midnight, year 1") << QVariant(QDateTime(QDate(1, 1, 1), QTime(0, 0)));
        QTest::newRow("local midnight") << QVariant(QDateTime(day, QTime(0, 0)));
        QTest::newRow("UTC date and time")
            << QVariant(QDateTime(day, QTime(12, 0), QTimeZone::utc()));
        QTest::newRow("offset date and time")
            << QVariant(QDateTime(day, QTime(12, 0), QTimeZone(3 * 3600)));
        QTest::newRow("date before the Julian epoch")
            << QVariant(QDateTime(QDate::fromJulianDay(-5), QTime(1, 0)));
        QTest::newRow("date") << QVariant(day);
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1", 2));
        QTest::newRow("float") << QVariant(1.25f);
    }

    // Each value in a column of its own kind, and in one whose other rows hold other kinds.
    void valuesComeBackAsGiven()
    {
        QFETCH(QVariant, value);
        ReportDataSet source(QString(), { QStringLiteral("Alone"), QStringLiteral("Mixed") });
        source.addRow({ value, 7 });
        source.addRow({ value, value });
        source.addRow({ value, QStringLiteral("seven") });
        const auto copy = ReportDataSet::copyOf(source);
        for (int r = 0; r < 3; ++r)
            for (int f = 0; f < 2; ++f)
                QVERIFY2(sameValue(copy->value(r, f), source.value(r, f)),
                    qPrintable(QStringLiteral("row %1 field %2: %3")
                                   .arg(r)
                                   .arg(f)
                                   .arg(describe(copy->value(r, f)))));
        QVERIFY2(sameValue(source.value(1, 1), value), qPrintable(describe(source.value(1, 1))));
    }

    void levelsKeepTheirRows()
    {
        const auto source = customers();
        const auto copy = ReportDataSet::copyOf(*source);
        compareSets(*copy, *source, QStringLiteral("top"));
        // An empty set below a row stays a set; no set stays none.
        QVERIFY(copy->childSet(1) && copy->childSet(1)->rowCount() == 0);
        QCOMPARE(copy->childSet(1)->childMember(), QStringLiteral("rstOrderDetails"));
        QVERIFY(!copy->childSet(2));
        // The copy is its own: the source may go.
        const QVariant amount = copy->childSet(3)->childSet(4)->value(0, 1);
        const auto kept = ReportDataSet::copyOf(*copy);
        compareSets(*kept, *copy, QStringLiteral("copy of copy"));
        QCOMPARE(amount, QVariant(1600));
    }

    // A set below a row unlike the others of its level (other fields) keeps its own fields.
    void unlikeSetsAtOneLevel()
    {
        ReportDataSet source(QString(), { QStringLiteral("Name") });
        for (int c = 0; c < 3; ++c) {
            source.addRow({ c });
            ReportDataSet &below = c == 1
                ? source.addChildren(c, QStringLiteral("rstOrders"), { QStringLiteral("Other") })
                : source.addChildren(
                    c, QStringLiteral("rstOrders"), { QStringLiteral("A"), QStringLiteral("B") });
            below.addRow({ c * 10, c * 20 });
        }
        const auto copy = ReportDataSet::copyOf(source);
        compareSets(*copy, source, QStringLiteral("top"));
        QCOMPARE(copy->childSet(1)->fields(), QStringList { QStringLiteral("Other") });
        QCOMPARE(copy->childSet(2)->value(0, 1), QVariant(40));
    }
};

QTEST_MAIN(TestReportData)
#include "tst_reportdata.moc"
