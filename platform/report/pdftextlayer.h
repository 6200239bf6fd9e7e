#pragma once

#include "textoutlines.h"

#include <QByteArray>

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
    bool isEmpty() const { return m_letters.empty(); }
    // The page's layer as a content stream (points from the bottom-left corner of a paper
    // the given height in twips); the layer starts again empty.
    QByteArray takePage(int paperHeightTwips);
    // The characters shown so far.
    const std::set<char16_t> &characters() const { return m_characters; }

private:
    struct Letter {
        char16_t code;
        double x, y, width, size; // twips
    };
    std::vector<Letter> m_letters;
    std::set<char16_t> m_characters;
};

// The objects of the font /BrT, numbered from first on: the Type0 font (number first), its
// CID font, descriptor, font program, ToUnicode map and CID-to-glyph map. The ToUnicode map
// covers the given characters.
std::vector<QByteArray> textLayerFontObjects(int first, const std::set<char16_t> &characters);

} // namespace Brellin
