/*
 * Decides which characters and texts a grid cell may hold, and turns percentage texts into
 * numbers. Single keys are judged against the text already there, while the validator judges the
 * whole resulting text, so pasted input meets a rule too. Passing these checks does not make a
 * text a number: "." is allowed, yet percentValue throws on it.
 */
#include "linekeyrules.h"

#include "platform/core/failure.h"

#include <QKeyEvent>
#include <QLocale>

#include <cmath>
#include <limits>

namespace Brellin {

namespace {

// A text read whole as a number, as the conversion of a cell's text to a number of a type
// reads it: blanks around it allowed, nothing else.
double wholeNumber(const QString &text)
{
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the user's regional settings.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw Failure(QStringLiteral("Type mismatch"));
    return value;
}

} // namespace

namespace LineKeyRules {

bool isNumberColumn(int column)
{
    return column >= LineColumn::UnitPrice && column <= LineColumn::Discount;
}

bool isCellText(const QString &text, int column)
{
    int points = 0, percents = 0;
    for (QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c == u'%')
            ++percents;
        else if (c < u'0' || c > u'9')
            return false;
    }
    // "12.5%" passes in Discount but fails in Unit Price, where no "%" is allowed; an empty text
    // passes everywhere.
    return points <= (column == LineColumn::Quantity ? 0 : 1)
        && percents <= (column == LineColumn::Discount ? 1 : 0);
}

bool acceptsCharacter(QChar c, const QString &text, int column)
{
    return (c >= u'0' && c <= u'9') || c == u'\b'
        || (c == u'.' && !text.contains(u'.') && column != LineColumn::Quantity)
        || (c == u'%' && !text.contains(u'%'));
}

bool deliversCharacter(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c != QChar(0x7f) && c != u'\t';
}

float percentValue(const QString &text)
{
    // "5%" splits into "5" and "", giving 5, not 0.05.
    const QStringList pieces = text.split(u'%');
    for (const QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        const double value = wholeNumber(piece);
        // Checked before narrowing, since a finite double beyond float's range has no defined
        // conversion.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            throw Failure(QStringLiteral("Overflow"));
        return float(value);
    }
    return 0.0f;
}

QString ensurePercentSign(const QString &text)
{
    return text.contains(u'%') ? text : text + u'%';
}

} // namespace LineKeyRules

CellTextValidator::CellTextValidator(QObject *parent, std::function<int()> column)
    : QValidator(parent), m_column(std::move(column))
{
}

QValidator::State CellTextValidator::validate(QString &input, int &) const
{
    // The column is asked for on each call, so one validator follows the editor between columns.
    return LineKeyRules::isCellText(input, m_column()) ? Acceptable : Invalid;
}

} // namespace Brellin
