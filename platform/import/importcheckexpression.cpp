/*
 * Scans a condition once from left to right, cutting it into words, quoted names, texts, numbers
 * and operators. Each piece is checked and written again into a list, which is joined at the end;
 * no syntax tree is built. The first piece that is not recognised ends the scan through refuse(),
 * which stores the reason and gives the empty result. Column names and texts pass through the two
 * quoting functions given to the constructor.
 */
#include "importcheckexpression.h"

#include <QSet>

namespace Brellin {

namespace {

const QSet<QString> &keywords()
{
    static const QSet<QString> words { QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("NULL"),
        QStringLiteral("BETWEEN"), QStringLiteral("IN"), QStringLiteral("LIKE"),
        QStringLiteral("TRUE"), QStringLiteral("FALSE") };
    return words;
}

const QSet<QString> &functions()
{
    static const QSet<QString> names { QStringLiteral("LENGTH"), QStringLiteral("LOWER"),
        QStringLiteral("UPPER"), QStringLiteral("ABS"), QStringLiteral("TRIM") };
    return names;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

ImportCheckExpression::ImportCheckExpression(QStringList columns, Quote quoteName, Quote quoteText)
    : m_columns(std::move(columns)), m_quoteName(std::move(quoteName)),
      m_quoteText(std::move(quoteText))
{
}

// Callers return this result directly, so the reason and the empty string are set together.
QString ImportCheckExpression::refuse(const QString &why)
{
    m_refusal = why;
    return {};
}

QString ImportCheckExpression::translated(const QString &condition)
{
    // A reason left by an earlier call would otherwise outlast a successful one.
    m_refusal.clear();
    QStringList out;
    int depth = 0;
    const QString &s = condition;
    // Gives the column as the table spells it, not as the condition does: PRICE finds Price and is
    // quoted as Price, which matters where quoted names are case-sensitive. An empty result means
    // no such column, so the quoting function must not return an empty string for a real one.
    const auto column = [&](const QString &name) -> QString {
        for (const QString &c : std::as_const(m_columns)) {
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                return m_quoteName(c);
        }
        return {};
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (isNameStart(c)) {
            qsizetype j = i;
            while (j < s.size() && isNamePart(s[j]))
                ++j;
            const QString word = s.mid(i, j - i);
            const QString upper = word.toUpper();
            // k only looks ahead past spaces, so that "length (x)" counts as a call too. The scan
            // goes on from j, and the parenthesis is read as an operator in a later pass.
            qsizetype k = j;
            while (k < s.size() && s[k].isSpace())
                ++k;
            // Keywords come before the test for a call, or "IN (1, 2)" would be refused as a
            // function. A column named like a keyword is therefore found only when it is quoted.
            if (keywords().contains(upper)) {
                out << upper;
            } else if (k < s.size() && s[k] == u'(') {
                if (!functions().contains(upper))
                    return refuse(QStringLiteral("it calls %1()").arg(word));
                out << upper.toLower();
            } else if (const QString name = column(word); !name.isEmpty()) {
                out << name;
            } else {
                // Words such as SELECT are in neither set and end here, unless the table has a
                // column of that name.
                return refuse(QStringLiteral("'%1' is no column of the table").arg(word));
            }
            i = j;
            continue;
        }
        if (c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            QString name;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= s.size())
                    return refuse(QStringLiteral("a name is not closed"));
                if (s[j] == close) {
                    // A doubled quote stands for one character of the name, so "a""b" is read as
                    // a"b. A bracketed name has no such form and ends at its first closing
                    // bracket.
                    if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
                        name += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                name += s[j];
            }
            const QString quoted = column(name);
            if (quoted.isEmpty())
                return refuse(QStringLiteral("'%1' is no column of the table").arg(name));
            out << quoted;
            i = j + 1;
            continue;
        }
        if (c == u'\'') {
            QString text;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= s.size())
                    return refuse(QStringLiteral("a text is not closed"));
                if (s[j] == u'\'') {
                    // The text is collected without its quoting: 'it''s' becomes it's, and
                    // m_quoteText must put the target's quotes around it.
                    if (j + 1 < s.size() && s[j + 1] == u'\'') {
                        text += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                text += s[j];
            }
            out << m_quoteText(text);
            i = j + 1;
            continue;
        }
        // A point with no digit after it is not a number; it falls through to the operators, which
        // do not include it, and is refused.
        if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < s.size() && s[j].isDigit())
                ++j;
            if (j < s.size() && s[j] == u'.') {
                ++j;
                while (j < s.size() && s[j].isDigit())
                    ++j;
            }
            if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype e = j + 1;
                if (e < s.size() && (s[e] == u'+' || s[e] == u'-'))
                    ++e;
                // An exponent needs at least one digit, so "1e" and "1e+" are refused.
                if (e >= s.size() || !s[e].isDigit())
                    return refuse(QStringLiteral("a number is malformed"));
                while (e < s.size() && s[e].isDigit())
                    ++e;
                j = e;
            }
            // Without this test "12abc" would be split into a number and a word; "0x1F" stops here
            // as well.
            if (j < s.size() && isNamePart(s[j]))
                return refuse(QStringLiteral("a number is malformed"));
            out << s.mid(i, j - i);
            i = j;
            continue;
        }
        // Operators, longest first.
        static const QStringList operators { QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("=="), QStringLiteral("||"),
            QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("="), QStringLiteral("+"),
            QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("%"),
            QStringLiteral("("), QStringLiteral(")"), QStringLiteral(",") };
        bool matched = false;
        // The first match wins, so the order of the list keeps "<=" from being read as "<" and
        // "=".
        for (const QString &op : operators) {
            if (QStringView(s).mid(i).startsWith(op)) {
                if (op == u"(")
                    ++depth;
                // Checked at each closing parenthesis, since ")(" would balance by the end. One
                // left open is caught after the loop.
                if (op == u")" && --depth < 0)
                    return refuse(QStringLiteral("its parentheses do not match"));
                // A comment starts with "--" or "/*": neither is part of a condition.
                if ((op == u"-" || op == u"/") && i + 1 < s.size()
                    && (s[i + 1] == u'-' || s[i + 1] == u'*'))
                    return refuse(QStringLiteral("it holds a comment"));
                // Both are rewritten to the standard SQL spelling, whichever the source used.
                out << (op == u"=="   ? QStringLiteral("=")
                        : op == u"!=" ? QStringLiteral("<>")
                                      : op);
                i += op.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            return refuse(QStringLiteral("it holds '%1'").arg(c));
    }
    if (depth != 0)
        return refuse(QStringLiteral("its parentheses do not match"));
    // Refusing an empty condition keeps the empty string free to mean a refusal.
    if (out.isEmpty())
        return refuse(QStringLiteral("it is empty"));
    // The spaces keep neighbouring pieces apart: "a - -1" becomes two separate minus signs, never
    // the "--" that starts a comment.
    return out.join(u' ');
}

} // namespace Brellin
