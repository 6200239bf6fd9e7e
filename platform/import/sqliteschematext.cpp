/*
 * Splits SQLite's schema text into tokens that keep their offsets, so that words inside comments
 * or quoted texts are not taken for keywords. The CHECK and AUTOINCREMENT lookups walk those
 * tokens, and a condition is cut from the original statement by offset, keeping its spelling and
 * spacing. Defaults skip the tokens: the whole expression is matched against a few literal forms,
 * and whatever fits none of them gives nothing.
 */
#include "sqliteschematext.h"

#include <QRegularExpression>

#include <QStringList>
#include <algorithm>

namespace Brellin::SqliteSchemaText {

namespace {

// One token of SQLite's SQL: a word or quoted name (name set), a text, or one other character.
struct Token {
    // Without its quotes; begin and end are offsets into the source that include them, end being
    // one past the last character.
    QString text;
    qsizetype begin = 0;
    qsizetype end = 0;
    bool name = false;
};

QList<Token> tokens(const QString &s)
{
    QList<Token> out;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
            while (i < s.size() && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment that is never closed runs to the end of the text.
            i = close < 0 ? s.size() : close + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            QString inner;
            qsizetype j = i + 1;
            for (; j < s.size(); ++j) {
                if (s[j] == close) {
                    // A doubled quote stands for one quote and does not close the name or text;
                    // brackets have no such escape, so the first ] closes.
                    if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
                        inner += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                inner += s[j];
            }
            // For an unclosed quote j stops at the size of the text, so the end is capped there.
            out.append({ inner, i, qMin(j + 1, s.size()), c != u'\'' });
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == u'_') {
            qsizetype j = i;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$'))
                ++j;
            out.append({ s.mid(i, j - i), i, j, true });
            i = j;
        } else {
            out.append({ QString(c), i, i + 1, false });
            ++i;
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<ImportCheck> checksOf(const QString &createStatement)
{
    QList<ImportCheck> checks;
    const QList<Token> t = tokens(createStatement);
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (!isWord(t[i], "CHECK") || t[i + 1].text != u"(" || t[i + 1].name)
            continue;
        int depth = 0;
        qsizetype j = i + 1;
        for (; j < t.size(); ++j) {
            // Names are skipped so that one quoted as "(" does not change the depth.
            if (t[j].name)
                continue;
            if (t[j].text == u"(")
                ++depth;
            else if (t[j].text == u")" && --depth == 0)
                break;
        }
        // The parentheses never balance: the checks found so far are still returned.
        if (j >= t.size())
            break;
        ImportCheck check;
        // In CONSTRAINT positive CHECK (qty > 0) the tokens 3 and 7 are the parentheses, which
        // leaves "qty > 0"; the name is token 1.
        check.condition = createStatement.mid(t[i + 1].end, t[j].begin - t[i + 1].end).trimmed();
        if (i >= 2 && isWord(t[i - 2], "CONSTRAINT"))
            check.name = t[i - 1].text;
        checks.append(check);
        // Goes on after the closing parenthesis, so the condition's own tokens are not searched.
        i = j;
    }
    return checks;
}

bool numbersWithAutoincrement(const QString &createStatement)
{
    const QList<Token> t = tokens(createStatement);
    return std::any_of(
        t.begin(), t.end(), [](const Token &token) { return isWord(token, "AUTOINCREMENT"); });
}

std::optional<ImportDefault> defaultOf(const QString &expression)
{
    QString e = expression.trimmed();
    // "((5))" becomes "5"; "(1)+(2)" becomes "1)+(2", which matches no form below and gives
    // nothing.
    while (e.startsWith(u'(') && e.endsWith(u')'))
        e = e.mid(1, e.size() - 2).trimmed();
    ImportDefault value;
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    if (number.match(e).hasMatch()) {
        value.kind = ImportDefault::Kind::Number;
        value.value = e.startsWith(u'+') ? e.mid(1) : e;
        return value;
    }
    // 'it''s' gives it's, while 'a' || 'b' also begins and ends with a quote but has single ones
    // left inside, so it gives nothing.
    if (e.size() >= 2 && e.startsWith(u'\'') && e.endsWith(u'\'')) {
        const QString inner = e.mid(1, e.size() - 2);
        // One text: every quote inside is a doubled one.
        if (QString(inner).replace(QStringLiteral("''"), QString()).contains(u'\''))
            return std::nullopt;
        value.kind = ImportDefault::Kind::Text;
        value.value = QString(inner).replace(QStringLiteral("''"), QStringLiteral("'"));
        return value;
    }
    const QString word = e.toUpper();
    if (word == u"NULL") {
        value.kind = ImportDefault::Kind::Null;
    } else if (word == u"TRUE" || word == u"FALSE") {
        value.kind = ImportDefault::Kind::Number;
        value.value = word == u"TRUE" ? QStringLiteral("1") : QStringLiteral("0");
    } else if (word == u"CURRENT_TIMESTAMP") {
        value.kind = ImportDefault::Kind::CurrentTimestamp;
    } else if (word == u"CURRENT_DATE") {
        value.kind = ImportDefault::Kind::CurrentDate;
    } else if (word == u"CURRENT_TIME") {
        value.kind = ImportDefault::Kind::CurrentTime;
    } else {
        return std::nullopt;
    }
    return value;
}

} // namespace Brellin::SqliteSchemaText
