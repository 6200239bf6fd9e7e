#pragma once

#include "textoutlines.h"

#include <QByteArray>
#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>

#include <map>
#include <optional>

#include <set>
#include <vector>

namespace Brellin {

// The invisible text of a PDF page: the letters of the texts painted as outlines, in the
// order they were typed, each in a slot of its run at the place its glyphs are painted, in
// text rendering mode 3 (neither filled nor stroked). Text extraction and search read these
// letters, so an Arabic text comes back as typed: its own letters rather than presentation
// forms, its marks in their words, a lam-alef as lam then alef.
//
// The letters are shown in the font /BrT, one glyph without outline for every character,
// whose ToUnicode map gives each character code back as the character itself.
class PdfTextLayer {
public:
    // Takes the runs of a text painted on the current page (twips from the paper's top-left
    // corner).
    void add(const std::vector<TextRun> &runs);
    // Paints the glyphs of a text at origin (twips) in the colour, cut to the clip when
    // there is one. Each glyph's outline is defined once in the document, as a form XObject
    // named /Gn (glyphDefinitions()), and drawn where it stands.
    void addGlyphs(const QList<QGlyphRun> &runs, QPointF origin, const QColor &color,
        const std::optional<QRectF> &clip);
    bool isEmpty() const { return m_letters.empty() && m_glyphs.empty(); }
    // The page's layer as a content stream (points from the bottom-left corner of a paper
    // the given height in twips); the layer starts again empty.
    QByteArray takePage(int paperHeightTwips);
    // The page's painted glyphs as a content stream, drawn over the page's painting, and
    // the glyph definitions it uses; both start again empty.
    QByteArray takeGlyphs(int paperHeightTwips, std::set<int> *used);
    // The characters shown so far.
    const std::set<char16_t> &characters() const { return m_characters; }
    // The body of each glyph's form XObject, in the order of their names /G0, /G1, ...
    const std::vector<QByteArray> &glyphDefinitions() const { return m_definitions; }

private:
    // The letters of one run, each in a slot of the run's width, the first at its start.
    struct Letters {
        QString codes;
        bool rightToLeft;
        double x, y, slot, size; // twips: the first letter's slot's left end
    };
    // The glyphs of one text, drawn in one colour and cut by one clip.
    struct Glyphs {
        QPointF origin; // twips
        QColor color;
        std::optional<QRectF> clip;
        std::vector<std::pair<int, QPointF>> glyphs; // definition, position about the origin
    };
    int fontOf(const QRawFont &font);
    int definitionOf(const QRawFont &font, int fontIndex, quint32 glyph);

    std::vector<Letters> m_letters;
    std::set<char16_t> m_characters;
    std::vector<Glyphs> m_glyphs;
    // The faces seen so far, each by its engine and by its name and size, so that the same
    // face reached through two fonts shares its glyphs' definitions.
    std::vector<std::pair<QRawFont, int>> m_fonts;
    std::map<QByteArray, int> m_fontIndex;
    QHash<quint64, int> m_definitionIndex; // face << 32 | glyph: definition
    std::vector<QByteArray> m_definitions;
};

// The objects of the font /BrT, numbered from first on: the Type0 font (number first), its
// CID font, descriptor, font program, ToUnicode map and CID-to-glyph map. The ToUnicode map
// covers the given characters.
std::vector<QByteArray> textLayerFontObjects(int first, const std::set<char16_t> &characters);

} // namespace Brellin
