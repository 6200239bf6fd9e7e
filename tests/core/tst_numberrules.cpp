#include "platform/core/failure.h"
#include "platform/core/numberrules.h"

#include <QTest>

using namespace Brellin;

// The number rules every window and report shares.
class tst_NumberRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The longest numeric prefix counts and the rest is ignored; text with no such prefix gives 0
    // instead of failing. Column names and types here must match the QFETCH lines in the partner
    // slot.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("digits then letters") << "250abc" << 250.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("blank, sign, exponent, junk") << " -1.5e2x" << -150.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("second point stops") << "1.5.3" << 1.5;
        // An exponent counts only once a digit follows it, so "12e" and "12e+x" fall back to the
        // 12 already read.
        QTest::newRow("exponent without digits") << "12e" << 12.0;
        QTest::newRow("exponent sign without digits") << "12e+x" << 12.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("leading point") << ".25%" << 0.25;
        QTest::newRow("percent") << "5%" << 5.0;
        QTest::newRow("space inside stops") << "1 2" << 1.0;
        // Too small a magnitude quietly becomes 0, while too large a one fails. The subnormal row
        // below marks the border: the smallest value a double can hold must not be flushed to 0.
        QTest::newRow("underflow is 0") << "1e-400" << 0.0;
        QTest::newRow("negative underflow is 0") << "-1e-400x" << 0.0;
        QTest::newRow("smallest subnormal stays")
            << "4.9406564584124654e-324" << 4.9406564584124654e-324;
        QTest::newRow("largest double stays") << "1.7976931348623157e308" << 1.7976931348623157e308;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Brellin::leadingNumber(text), expected);
    }

    void leadingNumberOverflowFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("exponent") << "1e400";
        QTest::newRow("negative exponent form") << "-1e400";
        // 400 nines exceed the double range of about 1.8e308 without any exponent, so overflow has
        // to be noticed from the digits as well.
        QTest::newRow("many digits") << QString(400, u'9');
    }
    void leadingNumberOverflowFails()
    {
        QFETCH(QString, text);
        try {
            Brellin::leadingNumber(text);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            QCOMPARE(failure.description(), QStringLiteral("Overflow"));
        }
    }

    // The currency conversion keeps four decimals; a product lying halfway goes to the even
    // neighbour, as the currency type rounds.
    void currencyValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // 0.10125 times 10000 is 1012.5, whose even neighbour is 1012. The next two ties, 1013.5
        // and 1014.5, both land on 1014, which rounding halves up would not do.
        QTest::newRow("tie down to even") << 0.10125 << 0.1012;
        QTest::newRow("tie up to even") << 0.10135 << 0.1014;
        QTest::newRow("tie 0.10145") << 0.10145 << 0.1014;
        QTest::newRow("negative tie") << -0.10125 << -0.1012;
        QTest::newRow("below a tie") << 0.1012499 << 0.1012;
        QTest::newRow("above a tie") << 0.1012501 << 0.1013;
        QTest::newRow("whole") << 30.0 << 30.0;
        QTest::newRow("four decimals stay") << 30.0147 << 30.0147;
    }
    void currencyValue()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a relative difference of about 1e-12, far finer than the 0.0001
        // step being tested.
        QCOMPARE(Brellin::currencyValue(value), expected);
    }

    // Line amounts whose two-decimal value ends in 5 in the third decimal go to the even cent;
    // the total keeps four decimals; the line editor's amount is the exact decimal, unrounded,
    // without the binary noise of the computation.
    void lineAmounts_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("editor");
        QTest::newRow("x.xx5 to the even cent below")
            << 10.125 << 1.0 << 0.0 << 10.12 << 10.125 << " 10.125";
        QTest::newRow("x.xx5 to the even cent above")
            << 10.135 << 1.0 << 0.0 << 10.14 << 10.135 << " 10.135";
        QTest::newRow("x.xx5 from a discount")
            << 20.25 << 1.0 << 0.5 << 10.12 << 10.125 << " 10.125";
        QTest::newRow("tie of 12.5 percent off")
            << 2.25 << 4.0 << 0.125 << 7.88 << 7.875 << " 7.875";
        QTest::newRow("tie x.xxxx5 stays in the editor")
            << 0.20025 << 1.0 << 0.0 << 0.2 << 0.2002 << " 0.20025";
        QTest::newRow("tie x.xxxx5 up in the total")
            << 0.20035 << 1.0 << 0.0 << 0.2 << 0.2004 << " 0.20035";
        QTest::newRow("three units at 10.0049")
            << 10.0049 << 3.0 << 0.0 << 30.01 << 30.0147 << " 30.0147";
        QTest::newRow("ten percent off") << 10.0 << 3.0 << 0.1 << 27.0 << 27.0 << " 27";
        QTest::newRow("5.1 percent off, no noise")
            << 10.0 << 1.0 << 0.051 << 9.49 << 9.49 << " 9.49";
        QTest::newRow("third of a unit")
            << 1.0 / 3.0 << 1.0 << 0.0 << 0.33 << 0.3333 << " 0.333333333333333";
    }
    void lineAmounts()
    {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(double, discount);
        QFETCH(double, amount);
        QFETCH(double, total);
        QFETCH(QString, editor);
        const LineNumbers line { price, quantity, discount };
        QCOMPARE(Brellin::lineAmount(line), amount);
        QCOMPARE(Brellin::lineTotal(line), total);
        QCOMPARE(Brellin::signedNumber(Brellin::editorAmount(line)), editor);
        QVERIFY_THROWS_EXCEPTION(Failure, Brellin::editorAmount({ 1e19, 1, 0 }));
    }

    void orderTotalIsExactToTheFourthDecimal()
    {
        // The order adds the four-decimal totals, 0.1 + 0.2 + 30.0147 = 30.3147; adding the cent
        // amounts would give 30.31.
        const std::vector<LineNumbers> lines { { 0.1, 1, 0 }, { 0.2, 1, 0 }, { 10.0049, 3, 0 } };
        QCOMPARE(Brellin::orderTotal(lines), 30.3147);
        QCOMPARE(Brellin::orderTotal({}), 0.0);
        // 1e300 is a finite double, yet too large for a currency value, so the line must fail
        // instead of returning a number.
        QVERIFY_THROWS_EXCEPTION(Failure, Brellin::lineTotal({ 1e300, 1, 0 }));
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
        // The range is judged after rounding. 32767.5 goes to the even 32768 and is out, while
        // -32768.5 goes to -32768 and is in. The expected 0 in failing rows is a filler that is
        // not compared.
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
        // The optional may be read only when it holds a value; for the other rows the throwing
        // variant must reject the same input.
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
        // 40000 is refused by toInt16 but is a valid order number, so the two conversions cannot
        // be exchanged.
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
            // QCOMPARE wants the same type on both sides, hence the cast to the column's type.
            QCOMPARE(qlonglong(*result), expected);
            return;
        }
        try {
            toOrderNumberOrThrow(value);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            // The message must name both limits; `contains` leaves the wording around them free.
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
        // The sum is 0.30000000000000004 as a double; at 15 significant digits the tail vanishes
        // and trailing zeros are dropped.
        QTest::newRow("binary noise cut at 15 digits") << 0.1 + 0.2 << "0.3";
    }
    // These rows set no locale, so they presuppose a default one for which the decimal separator
    // is a point.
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
        QTest::newRow("arabic digits stay ascii")
            << QLocale(QLocale::Arabic, QLocale::Egypt) << "1863.4";
        QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates) << "1863.4";
    }
    void generalNumberFollowsTheSystemSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        // A default-constructed QLocale copies the current default, which makes it the value to
        // restore.
        const QLocale previous;
        QLocale::setDefault(locale);
        const QString text = Brellin::generalNumber(1863.4);
        // Restored before the comparison, because a failing QCOMPARE leaves the slot at once and
        // later slots, such as the one expecting " 27.5", would inherit the foreign separator.
        QLocale::setDefault(previous);
        QCOMPARE(text, expected);
        QCOMPARE(Brellin::generalNumber(1234567.0), QStringLiteral("1234567"));
    }

    void signedNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // A space stands where a minus would, for zero too, so positive and negative numbers of
        // equal digits have equal width.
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
        // Truth is written as -1 but read as anything nonzero, so test with isTrue instead of
        // comparing with toTruth(true).
        QVERIFY(isTrue(Truth(1)));
        QVERIFY(!isTrue(False));
    }
};

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_NumberRules)
#include "tst_numberrules.moc"
