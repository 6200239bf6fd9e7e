#include "shapedlines.h"

#include <QRawFont>
#include <QTextLayout>

namespace Brellin {

namespace {

// Lines kept among the recent ones before the older ones are forgotten: more than the texts
// of a few pages, so that a page's texts are set once in its layout and found when it is
// painted, and the captions and names every page repeats stay.
constexpr qsizetype kRecentLines = 2048;

ShapedLine shape(const QFont &font, const QString &text, Qt::LayoutDirection direction)
{
    ShapedLine shaped;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return shaped;
    }
    line.setLineWidth(0x01000000); // one unbroken line, from the layout's left edge
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // The line's runs in the order its painting draws them, each script and direction apart.
    shaped.glyphs = line.glyphRuns();
    shaped.naturalWidth = line.naturalTextWidth();
    shaped.advance = line.horizontalAdvance();
    shaped.height = line.height();
    return shaped;
}

} // namespace

const QRectF &ShapedLine::inkBox() const
{
    if (!ink) {
        QRectF box;
        for (const QGlyphRun &run : glyphs) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
                box |= raw.boundingRect(indexes[i]).translated(positions[i]);
        }
        ink = box;
    }
    return *ink;
}

const std::vector<TextRun> &ShapedLine::runs(
    const QFont &font, const QString &text, Qt::LayoutDirection direction) const
{
    if (!letters) {
        const int flags = int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop) | Qt::TextDontClip
            | (direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        letters = outlineText(font, QRectF(0, 0, advance, height), flags, text, false).runs;
    }
    return *letters;
}

const ShapedLine &ShapedLines::line(
    const void *control, const QFont &font, const QString &text, Qt::LayoutDirection direction)
{
    Key key { control, text, direction };
    const auto recent = m_recent.constFind(key);
    if (recent != m_recent.constEnd())
        return recent.value();
    ShapedLine shaped;
    const auto older = m_older.find(key);
    if (older != m_older.end()) {
        shaped = std::move(older.value());
        m_older.erase(older);
    } else {
        shaped = shape(font, text, direction);
    }
    if (m_recent.size() >= kRecentLines) {
        m_older = std::move(m_recent);
        m_recent = QHash<Key, ShapedLine>();
    }
    return m_recent.insert(std::move(key), std::move(shaped)).value();
}

} // namespace Brellin
