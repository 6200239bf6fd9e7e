#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QFont;

namespace Brellin {

// One run of a set text: letters of one direction and script, in the order they were typed,
// and where the run stands (its baseline's left end, twips).
struct TextRun {
    QString text;
    bool rightToLeft = false;
    QPointF baseline;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

// A text as QPainter::drawText sets it in a box: the outlines of its shaped glyphs (and of
// its underline or strike-out), and its runs.
struct OutlinedText {
    QPainterPath outline;
    std::vector<TextRun> runs;
};

// Sets the text exactly as drawText(rect, flags, text) would with the font, on a device of
// one dot per twip, and hands back what it painted (its runs alone unless withOutlines).
OutlinedText outlineText(const QFont &font, const QRectF &rect, int flags, const QString &text,
    bool withOutlines = true);

// Whether a text has letters that are joined or shaped by their neighbours (Arabic), whose
// glyphs do not map back to the letters typed.
bool hasShapedLetters(const QString &text);

} // namespace Brellin
