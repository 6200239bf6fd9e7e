#include "platform/core/failure.h"
#include "platform/core/numberrules.h"

#include <QTest>

using namespace Brellin;

// The number rules every window and report shares.
class tst_NumberRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("digits then letters") << "250abc" << 250.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("blank, sign, exponent, junk") << " -1.5e2x" << -150.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("second point stops") << "1.5.3" << 1.5;
        QTest::newRow("exponent without digits") << "12e" << 12.0;
        QTest::newRow("exponent sign without digits") << "12e+x" << 12.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("leading point") << ".25%" << 0.25;
        QTest::newRow("percent") << "5%" << 5.0;
        QTest::newRow("space inside stops") << "1 2" << 1.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Brellin::leadingNumber(text), expected);
    }

    void toInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<int>("expected");
        QTest::newRow("half up to even") << 249.5 << true << 250;
        QTest::newRow("half down to even") << 248.5 << true << 248;
        QTest::newRow("negative half") << -2.5 << true << -2;
        QTest::newRow("top") << 32767.0 << true << 32767;
        QTest::newRow("top half fails") << 32767.5 << false << 0;
        QTest::newRow("bottom") << -32768.0 << true << -32768;
        QTest::newRow("bottom half is even") << -32768.5 << true << -32768;
        QTest::newRow("beyond") << 40000.0 << false << 0;
        QTest::newRow("infinite") << qInf() << false << 0;
    }
    void toInt16()
    {
        QFETCH(double, value);
        QFETCH(bool, inRange);
        QFETCH(int, expected);
        const auto result = Brellin::toInt16(value);
        QCOMPARE(result.has_value(), inRange);
        if (inRange)
            QCOMPARE(int(*result), expected);
        else
            QVERIFY_THROWS_EXCEPTION(Failure, toInt16OrThrow(value));
    }

    void toOrderNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<qlonglong>("expected");
        QTest::newRow("beyond sixteen bits") << 40000.0 << true << 40000LL;
        QTest::newRow("half to even") << 40000.5 << true << 40000LL;
        QTest::newRow("top") << 2147483647.0 << true << 2147483647LL;
        QTest::newRow("top half fails") << 2147483647.5 << false << 0LL;
        QTest::newRow("bottom") << -2147483648.0 << true << -2147483648LL;
        QTest::newRow("beyond") << 3000000000.0 << false << 0LL;
        QTest::newRow("infinite") << qInf() << false << 0LL;
    }
    void toOrderNumber()
    {
        QFETCH(double, value);
        QFETCH(bool, inRange);
        QFETCH(qlonglong, expected);
        const auto result = Brellin::toOrderNumber(value);
        QCOMPARE(result.has_value(), inRange);
        if (inRange) {
            QCOMPARE(qlonglong(*result), expected);
            return;
        }
        try {
            toOrderNumberOrThrow(value);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            QVERIFY2(
                failure.description().contains(QStringLiteral("beyond the range of order numbers "
                                                              "(-2147483648 to 2147483647)")),
                qPrintable(failure.description()));
        }
    }

    void generalNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 440.0 << "440";
        QTest::newRow("one decimal") << 1863.4 << "1863.4";
        QTest::newRow("four decimals") << 30.0147 << "30.0147";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("no grouping") << 1234567.0 << "1234567";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("binary noise cut at 15 digits") << 0.1 + 0.2 << "0.3";
    }
    void generalNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Brellin::generalNumber(value), expected);
    }

    void generalNumberFollowsTheSystemSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "1863,4";
        QTest::newRow("arabic digits stay ascii") << QLocale(QLocale::Arabic, QLocale::Egypt) << "1863.4";
        QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates) << "1863.4";
    }
    void generalNumberFollowsTheSystemSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        const QLocale previous;
        QLocale::setDefault(locale);
        const QString text = Brellin::generalNumber(1863.4);
        QLocale::setDefault(previous);
        QCOMPARE(text, expected);
        QCOMPARE(Brellin::generalNumber(1234567.0), QStringLiteral("1234567"));
    }

    void signedNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("positive") << 1.0 << " 1";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("decimal") << 27.5 << " 27.5";
        QTest::newRow("zero") << 0.0 << " 0";
    }
    void signedNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Brellin::signedNumber(value), expected);
    }

    void truthValues()
    {
        QCOMPARE(toTruth(true), Truth(-1));
        QCOMPARE(toTruth(false), Truth(0));
        QVERIFY(isTrue(Truth(1)));
        QVERIFY(!isTrue(False));
    }
};

QTEST_GUILESS_MAIN(tst_NumberRules)
#include "tst_numberrules.moc"
