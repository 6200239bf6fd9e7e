/*
 * Builds two content streams for a PDF page, visible glyph outlines and invisible letters that
 * extraction can read, and the objects they draw on. add() and addGlyphs() collect the current
 * page's texts in twips from the paper's top-left corner; takePage() and takeGlyphs() turn them
 * into points from the bottom-left corner and empty the page's lists. The characters seen and the
 * glyph definitions outlive the page, so later pages reuse them and indexes already written stay
 * valid. textLayerFontObjects() writes the font of the invisible letters and needs the characters
 * of all the pages that use it.
 */
#include "pdftextlayer.h"

#include "pdfarchive.h"

#include <QPainterPath>
#include <QRawFont>

#include <cmath>

namespace Brellin {

namespace {

// A number with at most three decimals, as PDF content writes it: no exponent, no trailing
// zeros.
void appendNumber(QByteArray &out, double value)
{
    // Rounding happens once, here, and the rest is integer arithmetic: 12.5 becomes 12500, then
    // whole 12 and fraction 500. A value such as -0.0004 rounds to 0 before the sign is looked at,
    // so it is written 0 and not -0.
    long long thousandths = std::llround(value * 1000.0);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char digits[32];
    char *end = digits + sizeof digits;
    char *at = end;
    long long whole = thousandths / 1000;
    int fraction = int(thousandths % 1000);
    if (fraction) {
        int places = 3;
        // Each zero dropped also takes away a place: 50 thousandths become the fraction 5 with two
        // places. The digits are then written from the right, so the leading zero is kept and the
        // number reads 0.05.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i) {
            *--at = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--at = '.';
    }
    // Runs at least once, so that a value below one still has a 0 before its point.
    do {
        *--at = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    out.append(at, end - at);
}

QByteArray number(double value)
{
    QByteArray text;
    appendNumber(text, value);
    return text;
}

// High byte first, as TrueType stores numbers. The masks keep the low 16 bits, so a negative value
// comes out in two's complement: -200 is written as FF 38.
void put16(QByteArray &out, int value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xFFFF));
}

// Adds up the table's big-endian 32-bit words, wrapping at 32 bits. The padding goes onto a copy,
// so the caller's table keeps its true length for the font directory.
quint32 checksum(const QByteArray &table)
{
    QByteArray padded = table;
    while (padded.size() % 4)
        padded += '\0';
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += (quint32(uchar(padded[i])) << 24) | (quint32(uchar(padded[i + 1])) << 16)
            | (quint32(uchar(padded[i + 2])) << 8) | quint32(uchar(padded[i + 3]));
    return sum;
}

// A TrueType program of two glyphs without outlines (.notdef and the one every character
// shows), each one em wide, the em 1000 units.
QByteArray invisibleFontProgram()
{
    // The tables are added in ascending order of their tags, because a font directory must be
    // sorted that way; a further table has to go in at its alphabetical place.
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    QByteArray cmap; // one format 4 subtable with only its closing segment
    put16(cmap, 0);
    put16(cmap, 1);
    put16(cmap, 3);
    put16(cmap, 1);
    // The subtable starts after the 4 header bytes and the single 8-byte encoding record.
    put32(cmap, 12);
    // Twelve 16-bit values, hence the length 24. The one segment covers just 0xFFFF, and its delta
    // of 1 wraps that to glyph 0. The PDF finds its glyphs through the CID-to-glyph map instead.
    for (int v : { 4, 24, 0, 2, 2, 0, 0, 0xFFFF, 0, 0xFFFF, 1, 0 })
        put16(cmap, v);
    tables.emplace_back("cmap", cmap);
    tables.emplace_back("glyf", QByteArray(4, '\0'));
    QByteArray head;
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0); // checksum adjustment, set below
    put32(head, 0x5F0F3CF5);
    put16(head, 0x000B);
    put16(head, 1000);
    head += QByteArray(16, '\0'); // created, modified
    for (int v : { 0, 0, 0, 0, 0, 8, 2, 0, 0 })
        put16(head, v);
    tables.emplace_back("head", head);
    QByteArray hhea;
    put32(hhea, 0x00010000);
    for (int v : { 800, -200, 0, 1000, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2 })
        put16(hhea, v);
    tables.emplace_back("hhea", hhea);
    QByteArray hmtx;
    for (int v : { 1000, 0, 1000, 0 })
        put16(hmtx, v);
    tables.emplace_back("hmtx", hmtx);
    QByteArray loca;
    // Each glyph runs from its own offset to the next one, so two glyphs need three offsets, and
    // equal neighbours mean an empty outline.
    for (int v : { 0, 0, 0 })
        put16(loca, v);
    tables.emplace_back("loca", loca);
    QByteArray maxp;
    put32(maxp, 0x00010000);
    for (int v : { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0 })
        put16(maxp, v);
    tables.emplace_back("maxp", maxp);
    QByteArray name;
    for (int v : { 0, 0, 6 })
        put16(name, v);
    tables.emplace_back("name", name);
    QByteArray post;
    put32(post, 0x00030000);
    put32(post, 0);
    put16(post, -100);
    put16(post, 50);
    for (int i = 0; i < 5; ++i)
        put32(post, 0);
    tables.emplace_back("post", post);

    const int count = int(tables.size());
    // The directory's search fields need the largest power of two within the table count: nine
    // tables give power 8 and log 3, so the values written are 128, 3 and 144 - 128 = 16.
    int power = 1;
    int log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, power * 16);
    put16(font, log);
    put16(font, count * 16 - power * 16);
    // Table data begins after the 12-byte header and 16 bytes for each directory entry: at 156 for
    // nine tables.
    qsizetype offset = 12 + 16 * count;
    QByteArray body;
    qsizetype headOffset = 0;
    for (const auto &[tag, table] : tables) {
        font += tag;
        put32(font, checksum(table));
        put32(font, quint32(offset + body.size()));
        // The directory takes the length without padding, while the body is padded so that the
        // next table starts on a multiple of four.
        put32(font, quint32(table.size()));
        if (tag == "head")
            headOffset = offset + body.size();
        body += table;
        while (body.size() % 4)
            body += '\0';
    }
    font += body;
    // Must come last: the sum runs over the complete font while the adjustment in head is still
    // zero. The field lies 8 bytes into head, after two 32-bit values, and is replaced by as many
    // bytes, so no offset shifts.
    const quint32 adjustment = 0xB1B0AFBA - checksum(font);
    QByteArray value;
    put32(value, adjustment);
    font.replace(headOffset + 8, 4, value);
    return font;
}

// The dictionary is passed in still open, without its closing >>, because /Length is added here.
// It counts the bytes as stored, so the data must already be compressed if the dictionary names a
// filter.
QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
        + "\nendstream";
}

void appendHex4(QByteArray &out, int value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char text[4] = { digits[(value >> 12) & 0xF], digits[(value >> 8) & 0xF],
        digits[(value >> 4) & 0xF], digits[value & 0xF] };
    out.append(text, 4);
}

QByteArray hex4(int value)
{
    QByteArray text;
    appendHex4(text, value);
    return text;
}

} // namespace

void PdfTextLayer::add(const std::vector<TextRun> &runs)
{
    for (const TextRun &run : runs) {
        const QString &text = run.text;
        const qsizetype n = text.size();
        // Leaves out an empty run, which would divide by zero below, and a run whose width gives
        // no room for slots.
        if (n == 0 || run.width <= 0)
            continue;
        // Each letter takes an equal slot of its run, the first at the run's start: its right
        // end when it reads right to left.
        const double slot = run.width / double(n);
        // Three letters in a run 300 twips wide at x 1000 get slots of 100; the first starts at
        // 1000, or at 1200 when the run reads right to left. Slots count UTF-16 units, not painted
        // glyphs.
        Letters letters { text, run.rightToLeft,
            run.rightToLeft ? run.baseline.x() + run.width - slot : run.baseline.x(),
            run.baseline.y(), slot, run.ascent + run.descent };
        for (QChar &ch : letters.codes) {
            // Each half of a surrogate pair is replaced by itself, so the text keeps its length
            // and still fits the slots computed from it.
            if (ch.isSurrogate())
                ch = QChar(0xFFFD);
            m_characters.insert(ch.unicode());
        }
        m_letters.push_back(std::move(letters));
    }
}

// Looks first for an equal QRawFont, then for the same family, style name, pixel size, weight and
// style. If that key is known, emplace() returns its existing index; otherwise the map's size
// before the insertion becomes the new one. The font is remembered either way, so its next lookup
// ends in the loop.
int PdfTextLayer::fontOf(const QRawFont &font)
{
    for (const auto &[seen, index] : m_fonts)
        if (seen == font)
            return index;
    const QByteArray key = font.familyName().toUtf8() + '|' + font.styleName().toUtf8() + '|'
        + QByteArray::number(font.pixelSize()) + '|' + QByteArray::number(int(font.weight())) + '|'
        + QByteArray::number(int(font.style()));
    const int index = m_fontIndex.emplace(key, int(m_fontIndex.size())).first->second;
    m_fonts.emplace_back(font, index);
    return index;
}

int PdfTextLayer::definitionOf(const QRawFont &font, int fontIndex, quint32 glyph)
{
    // The face fills the upper 32 bits and the glyph the lower, so no two pairs share a key.
    const quint64 key = (quint64(fontIndex) << 32) | glyph;
    const auto it = m_definitionIndex.constFind(key);
    if (it != m_definitionIndex.constEnd())
        return it.value();
    // The outline in twips about the glyph's origin, y down, filled by the winding rule.
    const QPainterPath path = font.pathForGlyph(glyph);
    QByteArray ops;
    const auto point = [&ops](const QPainterPath::Element &e) {
        appendNumber(ops, e.x);
        ops += ' ';
        appendNumber(ops, e.y);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            point(e);
            ops += " m\n";
        } else if (e.isLineTo()) {
            point(e);
            ops += " l\n";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // QPainterPath keeps a cubic curve as three consecutive elements: the first control
            // point, marked as the curve, then the second control point and the end point. All
            // three are written as one operator, and the two data elements are skipped.
            point(e);
            ops += ' ';
            point(path.elementAt(i + 1));
            ops += ' ';
            point(path.elementAt(i + 2));
            ops += " c\n";
            i += 2;
        }
    }
    // The fill operator closes open subpaths itself, so the loop writes no closing operator.
    ops += "f\n";
    // A form is clipped to its BBox; the margin of one unit on each side leaves room for rounded
    // coordinates and for the edges.
    const QRectF box = path.boundingRect().adjusted(-1, -1, 1, 1);
    const QByteArray body = stream("<< /Type /XObject /Subtype /Form /BBox [" + number(box.left())
            + ' ' + number(box.top()) + ' ' + number(box.right()) + ' ' + number(box.bottom())
            + "] /Resources << >> /Filter /FlateDecode",
        pdfDeflated(ops));
    // The index is both the place in m_definitions and the number in the name /Gn, so entries may
    // be appended but not removed or reordered once a page has used them.
    const int index = int(m_definitions.size());
    m_definitions.push_back(body);
    m_definitionIndex.insert(key, index);
    return index;
}

void PdfTextLayer::addGlyphs(const QList<QGlyphRun> &runs, QPointF origin, const QColor &color,
    const std::optional<QRectF> &clip)
{
    Glyphs text { origin, color, clip, {} };
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const int face = fontOf(font);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            text.glyphs.emplace_back(definitionOf(font, face, glyphs[i]), positions[i]);
    }
    // takeGlyphs() reads the first glyph of each text without a check, so a text without glyphs
    // must not be stored.
    if (!text.glyphs.empty())
        m_glyphs.push_back(std::move(text));
}

QByteArray PdfTextLayer::takeGlyphs(int paperHeightTwips, std::set<int> *used)
{
    // Each text in a saved state of its own, with its colour and its cut; its first glyph
    // placed on the page and each further one moved from the one before (glyph space is
    // twips, y down).
    QByteArray content;
    size_t glyphs = 0;
    for (const Glyphs &text : m_glyphs)
        glyphs += text.glyphs.size();
    content.reserve(qsizetype(m_glyphs.size() * 80 + glyphs * 32));
    const double height = paperHeightTwips / 20.0;
    for (const Glyphs &text : m_glyphs) {
        content += "q ";
        appendNumber(content, text.color.redF());
        content += ' ';
        appendNumber(content, text.color.greenF());
        content += ' ';
        appendNumber(content, text.color.blueF());
        content += " rg ";
        // The clip is set before the matrix below, while the units are still points. A PDF
        // rectangle starts at its lower edge: on paper 16840 twips (842 points) high, a clip from
        // 200 to 600 twips down gets y 842 - 30 = 812 and height 20.
        if (text.clip) {
            appendNumber(content, text.clip->left() / 20.0);
            content += ' ';
            appendNumber(content, height - text.clip->bottom() / 20.0);
            content += ' ';
            appendNumber(content, text.clip->width() / 20.0);
            content += ' ';
            appendNumber(content, text.clip->height() / 20.0);
            content += " re W n ";
        }
        QPointF at = text.glyphs.front().second;
        // 0.05 turns twips into points, and the minus sign turns y, which runs down in the
        // outlines, to PDF's upward y.
        content += "0.05 0 0 -0.05 ";
        appendNumber(content, (text.origin.x() + at.x()) / 20.0);
        content += ' ';
        appendNumber(content, height - (text.origin.y() + at.y()) / 20.0);
        content += " cm";
        bool first = true;
        for (const auto &[definition, position] : text.glyphs) {
            if (!first) {
                // Each cm multiplies onto the matrix in force, so the moves add up and each must
                // be the distance from the glyph before: x positions 0, 120 and 250 give moves of
                // 120 and 130.
                content += "\n1 0 0 1 ";
                appendNumber(content, position.x() - at.x());
                content += ' ';
                appendNumber(content, position.y() - at.y());
                content += " cm";
                at = position;
            }
            first = false;
            content += " /G";
            appendNumber(content, definition);
            content += " Do";
            // The set is only added to, never cleared here, and the pointer must not be null.
            used->insert(definition);
        }
        content += " Q\n";
    }
    m_glyphs.clear();
    return content;
}

QByteArray PdfTextLayer::takePage(int paperHeightTwips)
{
    // Each run in one text matrix whose unit is a slot: a letter's advance (one em) moves to
    // the next slot; right to left, an adjustment of two ems moves back to the slot before.
    QByteArray content = "q BT 3 Tr /BrT 1 Tf\n";
    size_t letters = 0;
    for (const Letters &run : m_letters)
        letters += size_t(run.codes.size());
    content.reserve(qsizetype(m_letters.size() * 48 + letters * 12 + 16));
    const double height = paperHeightTwips / 20.0;
    for (const Letters &run : m_letters) {
        // At font size 1 the matrix makes the one-em advance a slot wide: a slot of 100 twips
        // gives 5 points. Right to left, the pen stands 5 points past the letter's start, and the
        // adjustment of 2000 thousandths takes it back 10, to the slot on the left.
        appendNumber(content, run.slot / 20.0);
        content += " 0 0 ";
        appendNumber(content, run.size / 20.0);
        content += ' ';
        appendNumber(content, run.x / 20.0);
        content += ' ';
        appendNumber(content, height - run.y / 20.0);
        content += run.rightToLeft ? " Tm [" : " Tm <";
        for (qsizetype i = 0; i < run.codes.size(); ++i) {
            if (run.rightToLeft)
                content += i == 0 ? "<" : " 2000 <";
            appendHex4(content, run.codes[i].unicode());
            if (run.rightToLeft)
                content += '>';
        }
        content += run.rightToLeft ? "] TJ\n" : "> Tj\n";
    }
    content += "ET Q\n";
    // m_characters is kept, since the ToUnicode map has to cover the letters of earlier pages too.
    m_letters.clear();
    return content;
}

std::vector<QByteArray> textLayerFontObjects(int first, const std::set<char16_t> &characters)
{
    // An object's number is first plus its place in the list, so the order of the push_back()
    // calls below must match these references: with first 10, the font program is 13, the
    // ToUnicode map 14 and the CID-to-glyph map 15.
    const auto ref
        = [first](int index) -> QByteArray { return QByteArray::number(first + index) + " 0 R"; };
    std::vector<QByteArray> objects;
    objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /BrellinText /Encoding "
                      "/Identity-H /DescendantFonts ["
        + ref(1) + "] /ToUnicode " + ref(4) + " >>");
    objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /BrellinText "
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                      "/FontDescriptor "
        + ref(2) + " /DW 1000 /CIDToGIDMap " + ref(5) + " >>");
    objects.push_back("<< /Type /FontDescriptor /FontName /BrellinText /Flags 4 /FontBBox [0 -200 "
                      "1000 800] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 800 /StemV 50 "
                      "/FontFile2 "
        + ref(3) + " >>");
    const QByteArray program = invisibleFontProgram();
    // /Length1 is the size of the font program before compression; stream() adds the compressed
    // size as /Length.
    objects.push_back(
        stream("<< /Length1 " + QByteArray::number(program.size()) + " /Filter /FlateDecode",
            pdfDeflated(program)));
    // Each character code is the character: one range for every block of 256 codes in use.
    std::set<int> blocks;
    // The high byte names the block: U+0627 falls in block 6, which is later written as the range
    // <0600> <06FF> mapped from <0600>. Whole blocks suit the format, where a range may vary only
    // in its last byte.
    for (const char16_t c : characters)
        blocks.insert(c >> 8);
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<int> list(blocks.begin(), blocks.end());
    // A bfrange section may hold at most 100 entries, so 250 blocks would be written as sections
    // of 100, 100 and 50.
    for (size_t i = 0; i < list.size(); i += 100) {
        const size_t end = std::min(list.size(), i + 100);
        cmap += QByteArray::number(int(end - i)) + " beginbfrange\n";
        for (size_t k = i; k < end; ++k)
            cmap += '<' + hex4(list[k] << 8) + "> <" + hex4((list[k] << 8) | 0xFF) + "> <"
                + hex4(list[k] << 8) + ">\n";
        cmap += "endbfrange\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    objects.push_back(stream("<< /Filter /FlateDecode", pdfDeflated(cmap)));
    // Every character code shows glyph 1.
    QByteArray map;
    map.reserve(2 * 65536);
    // The map has two bytes for each possible code, high byte first, 131072 bytes before
    // compression. Glyph 0 would be .notdef.
    for (int i = 0; i < 65536; ++i)
        put16(map, 1);
    objects.push_back(stream("<< /Filter /FlateDecode", pdfDeflated(map)));
    return objects;
}

} // namespace Brellin
