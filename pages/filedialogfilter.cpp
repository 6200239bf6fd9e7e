/*
 * Turns a "|"-separated filter into dialog entries by walking its parts in pairs, description then
 * patterns. For example, "Pictures (*.BMP)|*.bmp;*.gif" becomes the single entry "Pictures (*.bmp
 * *.gif)".
 */
#include "filedialogfilter.h"

namespace Brellin {

QStringList fileDialogFilters(const QString &filter)
{
    QStringList entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A last description without a pattern part is dropped, and an empty filter gives no entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        // "BMP (*.BMP)": the patterns in parentheses come from the pattern part below.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            // A description that is nothing but parentheses is kept, so the entry still has a
            // name.
            if (open > 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        entries.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
            + QLatin1Char(')'));
    }
    return entries;
}

} // namespace Brellin
