#include "pdftextlayer.h"

#include "pdfarchive.h"

#include <QPainterPath>
#include <QRawFont>

namespace Brellin {

namespace {

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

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
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    QByteArray cmap; // one format 4 subtable with only its closing segment
    put16(cmap, 0);
    put16(cmap, 1);
    put16(cmap, 3);
    put16(cmap, 1);
    put32(cmap, 12);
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
    qsizetype offset = 12 + 16 * count;
    QByteArray body;
    qsizetype headOffset = 0;
    for (const auto &[tag, table] : tables) {
        font += tag;
        put32(font, checksum(table));
        put32(font, quint32(offset + body.size()));
        put32(font, quint32(table.size()));
        if (tag == "head")
            headOffset = offset + body.size();
        body += table;
        while (body.size() % 4)
            body += '\0';
    }
    font += body;
    const quint32 adjustment = 0xB1B0AFBA - checksum(font);
    QByteArray value;
    put32(value, adjustment);
    font.replace(headOffset + 8, 4, value);
    return font;
}

QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
        + "\nendstream";
}

QByteArray hex4(int value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

} // namespace

void PdfTextLayer::add(const std::vector<TextRun> &runs)
{
    for (const TextRun &run : runs) {
        const QString &text = run.text;
        const qsizetype n = text.size();
        if (n == 0 || run.width <= 0)
            continue;
        // Each letter takes an equal slot of its run, the first at the run's start: its right
        // end when it reads right to left.
        const double slot = run.width / double(n);
        const double size = run.ascent + run.descent;
        for (qsizetype i = 0; i < n; ++i) {
            char16_t code = text[i].unicode();
            if (QChar::isSurrogate(code))
                code = 0xFFFD;
            const double x = run.rightToLeft ? run.baseline.x() + run.width - double(i + 1) * slot
                                             : run.baseline.x() + double(i) * slot;
            m_letters.push_back({ code, x, run.baseline.y(), slot, size });
            m_characters.insert(code);
        }
    }
}

int PdfTextLayer::definitionOf(const QRawFont &font, quint32 glyph)
{
    const QByteArray key = font.familyName().toUtf8() + '|' + font.styleName().toUtf8() + '|'
        + QByteArray::number(font.pixelSize()) + '|' + QByteArray::number(int(font.weight())) + '|'
        + QByteArray::number(int(font.style())) + '|' + QByteArray::number(glyph);
    const auto it = m_definitionIndex.find(key);
    if (it != m_definitionIndex.end())
        return it->second;
    // The outline in twips about the glyph's origin, y down, filled by the winding rule.
    const QPainterPath path = font.pathForGlyph(glyph);
    QByteArray ops;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            ops += number(e.x) + ' ' + number(e.y) + " m\n";
        } else if (e.isLineTo()) {
            ops += number(e.x) + ' ' + number(e.y) + " l\n";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element to = path.elementAt(i + 2);
            ops += number(e.x) + ' ' + number(e.y) + ' ' + number(c2.x) + ' ' + number(c2.y) + ' '
                + number(to.x) + ' ' + number(to.y) + " c\n";
            i += 2;
        }
    }
    ops += "f\n";
    const QRectF box = path.boundingRect().adjusted(-1, -1, 1, 1);
    const QByteArray body = stream("<< /Type /XObject /Subtype /Form /BBox [" + number(box.left())
            + ' ' + number(box.top()) + ' ' + number(box.right()) + ' ' + number(box.bottom())
            + "] /Resources << >> /Filter /FlateDecode",
        pdfDeflated(ops));
    const int index = int(m_definitions.size());
    m_definitions.push_back(body);
    m_definitionIndex.emplace(key, index);
    return index;
}

void PdfTextLayer::addGlyphs(const QList<QGlyphRun> &runs, QPointF origin, const QColor &color,
    const std::optional<QRectF> &clip)
{
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            m_glyphs.push_back(
                { definitionOf(font, glyphs[i]), origin + positions[i], color, clip });
    }
}

QByteArray PdfTextLayer::takeGlyphs(int paperHeightTwips, std::set<int> *used)
{
    QByteArray content;
    const double height = paperHeightTwips / 20.0;
    for (const Glyph &g : m_glyphs) {
        content += "q " + number(g.color.redF()) + ' ' + number(g.color.greenF()) + ' '
            + number(g.color.blueF()) + " rg ";
        if (g.clip)
            content += number(g.clip->left() / 20.0) + ' '
                + number(height - g.clip->bottom() / 20.0) + ' ' + number(g.clip->width() / 20.0)
                + ' ' + number(g.clip->height() / 20.0) + " re W n ";
        content += "0.05 0 0 -0.05 " + number(g.at.x() / 20.0) + ' '
            + number(height - g.at.y() / 20.0) + " cm /G" + QByteArray::number(g.definition)
            + " Do Q\n";
        used->insert(g.definition);
    }
    m_glyphs.clear();
    return content;
}

QByteArray PdfTextLayer::takePage(int paperHeightTwips)
{
    QByteArray content = "q BT 3 Tr /BrT 1 Tf\n";
    const double height = paperHeightTwips / 20.0;
    for (const Letter &l : m_letters)
        content += number(l.width / 20.0) + " 0 0 " + number(l.size / 20.0) + ' '
            + number(l.x / 20.0) + ' ' + number(height - l.y / 20.0) + " Tm <" + hex4(l.code)
            + "> Tj\n";
    content += "ET Q\n";
    m_letters.clear();
    return content;
}

std::vector<QByteArray> textLayerFontObjects(int first, const std::set<char16_t> &characters)
{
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
    objects.push_back(
        stream("<< /Length1 " + QByteArray::number(program.size()) + " /Filter /FlateDecode",
            pdfDeflated(program)));
    // Each character code is the character: one range for every block of 256 codes in use.
    std::set<int> blocks;
    for (const char16_t c : characters)
        blocks.insert(c >> 8);
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<int> list(blocks.begin(), blocks.end());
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
    for (int i = 0; i < 65536; ++i)
        put16(map, 1);
    objects.push_back(stream("<< /Filter /FlateDecode", pdfDeflated(map)));
    return objects;
}

} // namespace Brellin
