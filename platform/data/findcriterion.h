#pragma once

#include <QString>
#include <QVariant>

namespace Brellin {

// What a forward find in a recordset looks for: a field equal to a value, or a text field
// matching a LIKE pattern. The value or pattern is data, never part of a statement.
class FindCriterion {
public:
    enum class Kind { Equals, Like };

    // field = value: numbers compare as numbers, texts as texts.
    static FindCriterion equals(const QString &field, const QVariant &value)
    {
        return FindCriterion(Kind::Equals, field, value);
    }
    // field LIKE pattern, as SQLite's LIKE compares: "%" any run of characters, "_" one
    // character, letter case ignored for the ASCII letters only, no escape character.
    static FindCriterion like(const QString &field, const QString &pattern)
    {
        return FindCriterion(Kind::Like, field, pattern);
    }

    Kind kind() const { return m_kind; }
    const QString &field() const { return m_field; }
    const QVariant &value() const { return m_value; }

private:
    FindCriterion(Kind kind, QString field, QVariant value)
        : m_kind(kind), m_field(std::move(field)), m_value(std::move(value))
    {
    }
    Kind m_kind;
    QString m_field;
    QVariant m_value;
};

// SQLite's LIKE on UTF-8 texts: "%" matches any run, "_" one character (not one byte), ASCII
// letters compare without case.
bool likeMatches(
    const char *text, qsizetype textLength, const char *pattern, qsizetype patternLength);

} // namespace Brellin
