#include "platform/core/displaytext.h"

#include <QTest>

using namespace Brellin;

// Outside texts as the windows, reports, exports and tools show them.
class tst_DisplayText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bidiClosed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // <RLO> and the like stand for the characters, to keep the rows readable.
        QTest::newRow("plain") << "Widget 248.75"
                               << "Widget 248.75";
        QTest::newRow("override left open") << "Widget <RLO>0.001$"
                                            << "Widget <RLO>0.001$<PDF>";
        QTest::newRow("closed override stays") << "a<RLE>b<PDF>c"
                                               << "a<RLE>b<PDF>c";
        QTest::newRow("isolate left open") << "<RLI>abc"
                                           << "<RLI>abc<PDI>";
        QTest::newRow("nested, innermost first") << "<LRI>a<RLO>b"
                                                 << "<LRI>a<RLO>b<PDF><PDI>";
        QTest::newRow("stray PDF dropped") << "a<PDF>b"
                                           << "ab";
        QTest::newRow("stray PDI dropped") << "a<PDI>b"
                                           << "ab";
        QTest::newRow("PDF cannot close outside an isolate") << "<RLE><LRI>a<PDF>b"
                                                             << "<RLE><LRI>ab<PDI><PDF>";
        QTest::newRow("PDI closes embeddings inside") << "<FSI>a<RLO>b<PDI>c"
                                                      << "<FSI>a<RLO>b<PDF><PDI>c";
        QTest::newRow("closed before each line") << "<RLO>a\nb<PDF>"
                                                 << "<RLO>a<PDF>\nb";
    }
    void bidiClosed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::withBidiClosed(spelled(text)), spelled(expected));
        QCOMPARE(DisplayText::isolated(spelled(text)),
            QChar(0x2068) + spelled(expected) + QChar(0x2069));
    }

    void visibleControls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keepTabs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3) << true
                             << QString::fromUtf16(u"a\u2400b");
        QTest::newRow("escape sequence")
            << "\x1b]0;x\x07" << true << QString::fromUtf16(u"\u241b]0;x\u2407");
        QTest::newRow("DEL") << "a\x7f" << true << QString::fromUtf16(u"a\u2421");
        QTest::newRow("line breaks kept, CR LF as one") << "a\r\nb\rc\nd" << true << "a\nb\nc\nd";
        QTest::newRow("tab kept") << "a\tb" << true << "a\tb";
        QTest::newRow("tab shown") << "a\tb" << false << QString::fromUtf16(u"a\u2409b");
        QTest::newRow("Arabic untouched") << QString::fromUtf16(u"\u0634\u0627\u064a") << true
                                          << QString::fromUtf16(u"\u0634\u0627\u064a");
    }
    void visibleControls()
    {
        QFETCH(QString, text);
        QFETCH(bool, keepTabs);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::withVisibleControls(text, keepTabs), expected);
    }

    // What a report, an export or a window shows of a field.
    void fieldText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("override becomes an embedding, closed") << "Widget <RLO>0.001$"
                                                               << "Widget <RLE>0.001$<PDF>";
        QTest::newRow("left-to-right override") << "<LRO>abc<PDF>"
                                                << "<LRE>abc<PDF>";
        QTest::newRow("controls visible, isolate closed")
            << "a\x1b<RLI>b" << QString::fromUtf16(u"a\u241b") + "<RLI>b<PDI>";
    }
    void fieldText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::fieldText(spelled(text)), spelled(expected));
    }

    void forTerminal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title sequence") << "Orders\x1b]0;owned\x07"
                                        << "Orders\\x1b]0;owned\\x07";
        QTest::newRow("line breaks") << "a\nb\r\tc"
                                     << "a\\nb\\r\\tc";
        QTest::newRow("C1 control") << QString::fromUtf16(u"a\u009bb") << "a\\u009bb";
        QTest::newRow("override") << QString::fromUtf16(u"Widget \u202e0.001$")
                                  << "Widget \\u202e0.001$";
        QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000", 2) << "a\\x00";
        QTest::newRow("Arabic untouched") << QString::fromUtf16(u"\u0634\u0627\u064a")
                                          << QString::fromUtf16(u"\u0634\u0627\u064a");
    }
    void forTerminal()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DisplayText::forTerminal(text), expected);
        // A message's own line feeds may stay; nothing else changes with them.
        QCOMPARE(DisplayText::forTerminal(text, true),
            QString(expected).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    }

private:
    static QString spelled(QString text)
    {
        const std::pair<const char *, char16_t> names[] = { { "<LRE>", 0x202A },
            { "<RLE>", 0x202B }, { "<PDF>", 0x202C }, { "<LRO>", 0x202D }, { "<RLO>", 0x202E },
            { "<LRI>", 0x2066 }, { "<RLI>", 0x2067 }, { "<FSI>", 0x2068 }, { "<PDI>", 0x2069 } };
        for (const auto &[name, c] : names)
            text.replace(QLatin1String(name), QChar(c));
        return text;
    }
};

QTEST_GUILESS_MAIN(tst_DisplayText)
#include "tst_displaytext.moc"
