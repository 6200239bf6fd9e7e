/*
 * Sets a text with QPainter on a device without pixels and records what the painter sends to its
 * engine. outlineText() hands its result struct to the device, whose engine appends to it by
 * reference while drawText() runs; each text item becomes a run and, when outlines are wanted,
 * comes back from the base class as a path that drawPath() adds. The runs are then sorted from
 * painting order into the order of the text. hasShapedLetters() stands apart and only tests
 * characters.
 */
#include "textoutlines.h"

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace Brellin {

namespace {

// Takes what a painter paints: every path, rectangle and polygon into one outline, every text
// item as a run (and, through the base class, as the outlines of its glyphs).
class OutlineEngine : public QPaintEngine {
public:
    OutlineEngine(OutlinedText &out, bool withOutlines)
        : QPaintEngine(QPaintEngine::AllFeatures), m_out(out), m_withOutlines(withOutlines)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }

    void drawPath(const QPainterPath &path) override
    {
        // The path arrives in the painter's current coordinates and updateState() keeps nothing,
        // so the transform is read from the painter here to bring the path into the device's
        // twips.
        m_out.outline.addPath(painter()->transform().map(path));
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            drawPath(path);
        }
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        drawPath(path);
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        TextRun run;
        run.text = item.text();
        run.rightToLeft = item.renderFlags().testFlag(QTextItem::RightToLeft);
        run.baseline = painter()->transform().map(p);
        run.width = item.width();
        run.ascent = item.ascent();
        run.descent = item.descent();
        if (!run.text.isEmpty())
            m_out.runs.push_back(std::move(run));
        // Skipping the base class leaves the outline without glyphs but the runs complete, which
        // is enough for ShapedLine::runs().
        if (m_withOutlines)
            QPaintEngine::drawTextItem(p, item);
    }

private:
    OutlinedText &m_out;
    bool m_withOutlines;
};

// A device of one dot per twip, as large as any page, painted by the outline engine.
class OutlineDevice : public QPaintDevice {
public:
    OutlineDevice(OutlinedText &out, bool withOutlines) : m_engine(out, withOutlines) { }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1 << 22;
        case PdmWidthMM:
        case PdmHeightMM:
            return int((1 << 22) / 1440.0 * 25.4);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // Font sizes in points come out in twips at this resolution: 8.25 points are 8.25 / 72
            // * 1440 = 165 dots.
            return 1440;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable OutlineEngine m_engine;
};

// The painter sets the runs of a line in visual order; each is put back at the place its
// letters have in the text, the first free one where the same letters stand more than once.
void inLogicalOrder(std::vector<TextRun> &runs, const QString &text)
{
    // One flag per character of the text. With "ab ab" and two runs "ab", the first takes 0 and 1;
    // the second finds 0 taken, searches on from 1 and gets 3.
    std::vector<bool> taken(size_t(text.size()), false);
    std::vector<std::pair<qsizetype, size_t>> order;
    for (size_t r = 0; r < runs.size(); ++r) {
        const QString &letters = runs[r].text;
        qsizetype at = text.indexOf(letters);
        while (at >= 0) {
            bool free = true;
            for (qsizetype i = at; i < at + letters.size() && free; ++i)
                free = !taken[size_t(i)];
            if (free)
                break;
            at = text.indexOf(letters, at + 1);
        }
        // A run with no free place sorts behind those that have one; the pair's second member, the
        // run's index, keeps such runs in painting order.
        if (at < 0)
            at = text.size();
        else
            for (qsizetype i = at; i < at + letters.size(); ++i)
                taken[size_t(i)] = true;
        order.emplace_back(at, r);
    }
    std::stable_sort(order.begin(), order.end());
    std::vector<TextRun> sorted;
    sorted.reserve(runs.size());
    for (const auto &[at, r] : order)
        sorted.push_back(std::move(runs[r]));
    runs = std::move(sorted);
}

} // namespace

OutlinedText outlineText(
    const QFont &font, const QRectF &rect, int flags, const QString &text, bool withOutlines)
{
    OutlinedText out;
    // Where contours that turn the same way overlap, the odd-even rule would leave holes; winding
    // fill keeps them solid.
    out.outline.setFillRule(Qt::WindingFill);
    OutlineDevice device(out, withOutlines);
    QPainter painter(&device);
    painter.setFont(font);
    painter.drawText(rect, flags, text);
    painter.end();
    inLogicalOrder(out.runs, text);
    return out;
}

bool hasShapedLetters(const QString &text)
{
    // One character in these ranges is enough, so mixed text counts as shaped. U+FEFF, the byte
    // order mark, ends the last range but is no letter.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 0x0600 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF)
            || (u >= 0xFE70 && u <= 0xFEFF && u != 0xFEFF))
            return true;
    }
    return false;
}

} // namespace Brellin
