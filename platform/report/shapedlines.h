#pragma once

#include "textoutlines.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace Brellin {

// One text set as a single unbroken line in a font, in a direction, from the left end of the
// line's top: its shaped glyphs and its measures, as QTextLayout sets it.
struct ShapedLine {
    QList<QGlyphRun> glyphs;
    qreal naturalWidth = 0;
    qreal advance = 0;
    qreal height = 0;
    // Asked for by some callers only, so made on the first asking.
    mutable std::optional<QRectF> ink; // the box of the glyphs' outlines
    mutable std::optional<std::vector<TextRun>> letters; // the runs, as outlineText gives them

    // The box of the glyphs' outlines about the line's origin.
    const QRectF &inkBox() const;
    // The runs of the line in the order they were typed, their baselines about the line's
    // origin, as drawText sets the text at the left of a box there.
    const std::vector<TextRun> &runs(
        const QFont &font, const QString &text, Qt::LayoutDirection direction) const;
};

// The lines a report has set, kept for the texts it sets again: the same captions, names and
// figures come back on every page, and the layout, which measures a text, and the painting,
// which draws it, share one shaping of it. Lines are kept per control (whose font they are
// set in), text and direction; as the kept lines grow past a bound, those not set for the
// longest time are forgotten, so the memory stays the same however many pages are set.
class ShapedLines {
public:
    // The line of the text in the control's font; valid until the next call.
    const ShapedLine &line(
        const void *control, const QFont &font, const QString &text, Qt::LayoutDirection direction);

private:
    struct Key {
        const void *control;
        QString text;
        Qt::LayoutDirection direction;
        bool operator==(const Key &other) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed)
    {
        return qHashMulti(seed, key.control, key.text, int(key.direction));
    }

    // The lines set lately, and those set before them: a line found among the older ones
    // moves to the recent ones; when the recent ones are full, the older ones are forgotten.
    QHash<Key, ShapedLine> m_recent;
    QHash<Key, ShapedLine> m_older;
};

} // namespace Brellin
