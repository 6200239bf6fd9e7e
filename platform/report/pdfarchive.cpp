#include "pdfarchive.h"

#include "pdftextlayer.h"

#include "platform/core/failure.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Brellin {

namespace {

constexpr qsizetype kTailBytes = 4096;
constexpr qsizetype kLongestKeptObject = 64 * 1024;

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A text string of the PDF: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray pdfText(const QString &text)
{
    QByteArray out = "<FEFF";
    for (const QChar ch : text)
        out += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

// A byte string of the PDF for a file name: its ASCII letters as they are, parentheses and
// backslashes escaped, anything else as "_" (the text string beside it keeps the name).
QByteArray pdfFileName(const QString &name)
{
    QByteArray out = "(";
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        if (u == u'(' || u == u')' || u == u'\\')
            out += '\\';
        out += u >= 0x20 && u < 0x7F ? char(u) : '_';
    }
    return out + ')';
}

// A name of the PDF (after the slash): every byte outside the regular characters written as
// #xx.
QByteArray pdfName(const QString &name)
{
    QByteArray out;
    for (const char c : name.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-'
            || u == '.' || u == '_')
            out += c;
        else
            out += '#' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QDateTime wholeSecondsUtc(const QDateTime &when)
{
    const QDateTime utc = when.toUTC();
    return QDateTime::fromSecsSinceEpoch(utc.toSecsSinceEpoch(), Qt::UTC);
}

QByteArray pdfDate(const QDateTime &when)
{
    return "(D:" + wholeSecondsUtc(when).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
        + "+00'00')";
}

QString xmpDate(const QDateTime &when)
{
    return wholeSecondsUtc(when).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u"+00:00";
}

int referenceAfter(const QByteArray &text, const char *key)
{
    const QRegularExpression re(QString::fromLatin1(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

[[noreturn]] void notAsWritten()
{
    throw Failure(QStringLiteral(
        "Cannot finish the PDF document: the PDF writer did not write it as expected."));
}

// The objects and cross-reference section of one incremental update, written to the target
// as they are added: the update is never held whole.
class Update {
public:
    Update(QIODevice *target, qint64 start) : m_target(target), m_offset(start) { }

    void add(int number, const QByteArray &body)
    {
        m_offsets.emplace_back(number, m_offset);
        write(QByteArray::number(number) + " 0 obj\n");
        write(body);
        write("\nendobj\n");
    }

    void addStream(int number, QByteArray dictionary, const QByteArray &data)
    {
        m_offsets.emplace_back(number, m_offset);
        write(QByteArray::number(number) + " 0 obj\n" + dictionary + " /Length "
            + QByteArray::number(data.size()) + " >>\nstream\n");
        write(data);
        write("\nendstream\nendobj\n");
    }

    // The cross-reference section, trailer and end of file, after the objects.
    void finish(const QByteArray &trailer)
    {
        std::sort(m_offsets.begin(), m_offsets.end());
        QByteArray xref = "xref\n0 1\n0000000000 65535 f \n";
        size_t i = 0;
        while (i < m_offsets.size()) {
            size_t end = i + 1;
            while (end < m_offsets.size() && m_offsets[end].first == m_offsets[end - 1].first + 1)
                ++end;
            xref += QByteArray::number(m_offsets[i].first) + ' ' + QByteArray::number(end - i)
                + '\n';
            for (size_t k = i; k < end; ++k)
                xref += QByteArray::number(m_offsets[k].second).rightJustified(10, '0')
                    + " 00000 n \n";
            i = end;
        }
        const qint64 start = m_offset;
        write(xref + "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(start)
            + "\n%%EOF\n");
    }

private:
    void write(const QByteArray &bytes)
    {
        if (m_target->write(bytes) != bytes.size())
            throw Failure(m_target->errorString());
        m_offset += bytes.size();
    }

    QIODevice *m_target;
    qint64 m_offset;
    std::vector<std::pair<int, qint64>> m_offsets;
};

} // namespace

namespace {

// A compressor kept for the streams of a thread, reset between streams: setting one up anew
// takes longer than compressing a glyph's outline, and a document has one for each glyph.
// Its window and match table are sized to the streams it takes (bits of the window, the
// table a quarter of it at memory level 1 << (level + 7)).
class Deflater {
public:
    Deflater(int windowBits, int memoryLevel)
    {
        m_ready
            = deflateInit2(&m_stream, 6, Z_DEFLATED, windowBits, memoryLevel, Z_DEFAULT_STRATEGY)
            == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The data compressed at level 6; false when zlib fails.
    bool deflated(const QByteArray &data, QByteArray &out)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return false;
        out = QByteArray(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return false;
        out.truncate(qsizetype(m_stream.total_out));
        return true;
    }

private:
    z_stream m_stream {};
    bool m_ready = false;
};

// Streams up to this size (a glyph's outline) are compressed in a window that holds them
// whole, which finds every match a larger one would.
constexpr int kSmallWindowBits = 12;

} // namespace

QByteArray pdfDeflated(const QByteArray &data)
{
    thread_local Deflater small(kSmallWindowBits, kSmallWindowBits - 8);
    thread_local Deflater large(MAX_WBITS, 8);
    Deflater &deflater = data.size() <= (1 << kSmallWindowBits) ? small : large;
    QByteArray out;
    if (!deflater.deflated(data, out))
        throw Failure(QStringLiteral("Cannot compress the PDF document's contents."));
    // Kept until the document ends (a page's text layer): no room beyond the bytes.
    out.squeeze();
    return out;
}

QString pdfProducer()
{
    return QStringLiteral("Brellin report engine (Qt ") + QString::fromLatin1(qVersion()) + u')';
}

QByteArray pdfArchiveXmp(const PdfArchiveInfo &info, const QDateTime &created)
{
    QString x;
    x += QStringLiteral("<?xpacket begin=\"\xFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
    x += QStringLiteral("<rdf:Description rdf:about=\"\" "
                        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                        "<dc:format>application/pdf</dc:format>\n"
                        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">")
        + xmlEscaped(info.title) + QStringLiteral("</rdf:li></rdf:Alt></dc:title>\n");
    if (!info.subject.isEmpty())
        x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">")
            + xmlEscaped(info.subject) + QStringLiteral("</rdf:li></rdf:Alt></dc:description>\n");
    x += QStringLiteral(
             "</rdf:Description>\n"
             "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
             "<xmp:CreatorTool>")
        + xmlEscaped(info.creator) + QStringLiteral("</xmp:CreatorTool>\n<xmp:CreateDate>")
        + xmpDate(created) + QStringLiteral("</xmp:CreateDate>\n<xmp:ModifyDate>")
        + xmpDate(created) + QStringLiteral("</xmp:ModifyDate>\n<xmp:MetadataDate>")
        + xmpDate(created) + QStringLiteral("</xmp:MetadataDate>\n</rdf:Description>\n");
    x += QStringLiteral(
             "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
             "<pdf:Producer>")
        + xmlEscaped(pdfProducer()) + QStringLiteral("</pdf:Producer>\n</rdf:Description>\n");
    x += QStringLiteral(
        "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
        "<pdfaid:part>3</pdfaid:part>\n<pdfaid:conformance>U</pdfaid:conformance>\n"
        "</rdf:Description>\n");
    for (const QString &description : info.xmpDescriptions)
        x += description + u'\n';
    x += QStringLiteral("</rdf:RDF>\n</x:xmpmeta>\n");
    // Room to edit the packet in place, as XMP writers leave it.
    for (int i = 0; i < 20; ++i)
        x += QString(99, u' ') + u'\n';
    x += QStringLiteral("<?xpacket end=\"w\"?>");
    return x.toUtf8();
}

PdfArchiveDevice::PdfArchiveDevice(QIODevice *target, PdfArchiveInfo info)
    : m_target(target), m_info(std::move(info))
{
    if (!m_info.created.isValid())
        m_info.created = QDateTime::currentDateTimeUtc();
}

PdfArchiveDevice::~PdfArchiveDevice() = default;

qint64 PdfArchiveDevice::writeData(const char *data, qint64 length)
{
    const qint64 written = m_target->write(data, length);
    if (written != length) {
        m_failed = true;
        return -1;
    }
    scan(data, length);
    m_written += length;
    m_tail.append(data, qsizetype(length));
    if (m_tail.size() > 2 * kTailBytes)
        m_tail.remove(0, m_tail.size() - kTailBytes);
    return length;
}

// Follows the objects as they pass, line by line outside streams; inside a stream only its
// end is looked for.
void PdfArchiveDevice::scan(const char *data, qint64 length)
{
    static const QByteArray endstream = "endstream";
    qint64 i = 0;
    while (i < length) {
        if (m_inStream) {
            // The stream ends at "endstream"; the bytes of it seen so far are in m_line.
            const char c = data[i++];
            if (c == endstream[m_line.size()]) {
                m_line += c;
                if (m_line.size() == endstream.size()) {
                    m_inStream = false;
                    m_line.clear();
                }
            } else {
                m_line = c == 'e' ? QByteArray("e") : QByteArray();
            }
            continue;
        }
        const char *newline = static_cast<const char *>(memchr(data + i, '\n', size_t(length - i)));
        const qint64 end = newline ? newline - data : length;
        m_line.append(data + i, qsizetype(end - i));
        i = end;
        if (newline) {
            ++i;
            const QByteArray line = m_line;
            m_line.clear();
            takeLine(line);
        }
    }
}

void PdfArchiveDevice::takeLine(const QByteArray &line)
{
    if (m_object < 0) {
        if (line.endsWith(" 0 obj")) {
            bool ok = false;
            m_object = line.left(line.size() - 6).toInt(&ok);
            if (!ok)
                m_object = -1;
            m_objectText.clear();
            m_keepObject = true;
        }
        return;
    }
    if (line == "stream") {
        // A stream object is never kept; its data passes unread.
        m_inStream = true;
        m_keepObject = false;
        m_objectText.clear();
        return;
    }
    if (line == "endobj" || line.endsWith("endobj")) {
        endObject();
        return;
    }
    if (m_keepObject) {
        m_objectText += line;
        m_objectText += '\n';
        if (m_objectText.size() > kLongestKeptObject) {
            m_keepObject = false;
            m_objectText.clear();
        }
    }
}

void PdfArchiveDevice::addTextLayer(int page, const QByteArray &content,
    const std::set<char16_t> &characters, const std::set<int> &glyphs)
{
    Layer &layer = m_layers[page];
    layer.content = m_layerContents.add(pdfDeflated(content));
    const std::vector<int> numbers(glyphs.begin(), glyphs.end());
    layer.glyphs = m_layerContents.add(QByteArray(
        reinterpret_cast<const char *>(numbers.data()), qsizetype(numbers.size() * sizeof(int))));
    m_glyphs.insert(glyphs.begin(), glyphs.end());
    m_characters.insert(characters.begin(), characters.end());
}

std::vector<int> PdfArchiveDevice::layerGlyphs(const Layer &layer)
{
    const QByteArray bytes = m_layerContents.take(layer.glyphs);
    std::vector<int> numbers(size_t(bytes.size()) / sizeof(int));
    std::memcpy(numbers.data(), bytes.constData(), numbers.size() * sizeof(int));
    return numbers;
}

void PdfArchiveDevice::endObject()
{
    if (m_keepObject && m_objectText.contains("/Type /Catalog"))
        m_kept[m_object] = m_objectText;
    if (m_keepObject && m_objectText.contains("\n/Type /Page\n")) {
        // The pages come in their order; a layered one is kept with its resources.
        const auto layer = m_layers.find(m_pagesSeen++);
        if (layer != m_layers.end()) {
            layer->second.pageText = m_layerContents.add(m_objectText);
            layer->second.pageObject = m_object;
            const int resources = referenceAfter(m_objectText, "/Resources");
            layer->second.resourcesObject = resources;
            m_resourcesWanted[resources] = layer->first;
        }
    }
    const auto wanted = m_resourcesWanted.find(m_object);
    if (m_keepObject && wanted != m_resourcesWanted.end()) {
        m_layers[wanted->second].resourcesText = m_layerContents.add(m_objectText);
        m_resourcesWanted.erase(wanted);
    }
    m_object = -1;
    m_objectText.clear();
    m_keepObject = false;
}

void PdfArchiveDevice::finish()
{
    if (m_failed)
        throw Failure(m_target->errorString());
    // The trailer Qt wrote: the catalog, the information dictionary, the document ID and
    // where its cross-reference table starts.
    const qsizetype at = m_tail.lastIndexOf("trailer");
    const qsizetype startAt = m_tail.lastIndexOf("startxref");
    if (at < 0 || startAt < at)
        notAsWritten();
    const QByteArray trailer = m_tail.mid(at, startAt - at);
    const QByteArray previous = m_tail.mid(startAt + 9).trimmed().split('\n').value(0).trimmed();
    const int root = referenceAfter(trailer, "/Root");
    const int infoObject = referenceAfter(trailer, "/Info");
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(trailer));
    const QRegularExpressionMatch id
        = QRegularExpression(QStringLiteral("/ID\\s*\\[\\s*<([0-9A-Fa-f]+)>"))
              .match(QString::fromLatin1(trailer));
    const auto catalogIt = m_kept.find(root);
    if (root < 0 || infoObject < 0 || !size.hasMatch() || catalogIt == m_kept.end()
        || previous.isEmpty())
        notAsWritten();
    QByteArray catalog = catalogIt->second.trimmed();
    const int metadata = referenceAfter(catalog, "/Metadata");
    if (metadata < 0 || !catalog.endsWith(">>") || catalog.contains("/Names")
        || catalog.contains("/AF "))
        notAsWritten();
    int next = size.captured(1).toInt();

    Update update(m_target, m_written);
    const QDateTime created = m_info.created;
    QByteArray info = "<< /Title " + pdfText(m_info.title) + " /Creator " + pdfText(m_info.creator)
        + " /Producer " + pdfText(pdfProducer()) + " /CreationDate " + pdfDate(created)
        + " /ModDate " + pdfDate(created);
    if (!m_info.subject.isEmpty())
        info += " /Subject " + pdfText(m_info.subject);
    info += " >>";
    update.add(infoObject, info);
    update.addStream(metadata, "<< /Type /Metadata /Subtype /XML", pdfArchiveXmp(m_info, created));

    // Each attachment: its embedded file stream and its file entry (Filespec), named in the
    // catalog's associated files and, sorted by name, in its embedded files tree.
    QByteArray associated;
    std::vector<std::pair<QByteArray, int>> names;
    for (const PdfAttachment &file : m_info.attachments) {
        const int stream = next++;
        const int entryObject = next++;
        const QDateTime modified = file.modified.isValid() ? file.modified : created;
        update.addStream(stream,
            "<< /Type /EmbeddedFile /Subtype /" + pdfName(file.mimeType) + " /Params << /ModDate "
                + pdfDate(modified) + " /Size " + QByteArray::number(file.data.size())
                + " >> /Filter /FlateDecode",
            pdfDeflated(file.data));
        QByteArray fileEntry = "<< /Type /Filespec /F " + pdfFileName(file.fileName) + " /UF "
            + pdfText(file.fileName) + " /EF << /F " + QByteArray::number(stream) + " 0 R /UF "
            + QByteArray::number(stream) + " 0 R >> /AFRelationship /" + pdfName(file.relationship);
        if (!file.description.isEmpty())
            fileEntry += " /Desc " + pdfText(file.description);
        update.add(entryObject, fileEntry + " >>");
        associated += ' ' + QByteArray::number(entryObject) + " 0 R";
        names.emplace_back(pdfFileName(file.fileName), entryObject);
    }
    // The text layers: each drawn first on its page, in the layer font.
    if (!m_layers.empty()) {
        const int font = next;
        const std::vector<QByteArray> fontObjects = textLayerFontObjects(font, m_characters);
        next += int(fontObjects.size());
        for (size_t i = 0; i < fontObjects.size(); ++i)
            update.add(font + int(i), fontObjects[i]);
        const QByteArray fontEntry = "/BrT " + QByteArray::number(font) + " 0 R\n";
        // The glyphs drawn, each once; and the two streams that keep the page's own painting
        // in a saved state of its own, so that the layer drawn after it starts afresh.
        std::map<int, int> glyphObjects;
        for (const int g : m_glyphs)
            glyphObjects.emplace(g, 0);
        for (auto &[g, object] : glyphObjects) {
            if (g < 0 || size_t(g) >= m_glyphDefinitions.size())
                notAsWritten();
            object = next++;
            update.add(object, m_glyphDefinitions[size_t(g)]);
        }
        // One dictionary of every glyph, which the pages whose own one is empty share.
        QByteArray sharedGlyphs;
        if (!glyphObjects.empty()) {
            QByteArray entries = "<<\n";
            for (const auto &[g, object] : glyphObjects)
                entries
                    += "/G" + QByteArray::number(g) + ' ' + QByteArray::number(object) + " 0 R\n";
            const int dictionary = next++;
            update.add(dictionary, entries + ">>");
            sharedGlyphs = "/XObject " + QByteArray::number(dictionary) + " 0 R";
        }
        const int save = next++;
        const int restore = next++;
        update.addStream(save, "<<", "q");
        update.addStream(restore, "<<", "Q");
        for (const auto &[page, layer] : m_layers) {
            if (layer.pageObject < 0 || layer.resourcesObject < 0 || layer.pageText.size == 0
                || layer.resourcesText.size == 0)
                notAsWritten();
            const int content = next++;
            update.addStream(
                content, "<< /Filter /FlateDecode", m_layerContents.take(layer.content));
            QByteArray pageDict = m_layerContents.take(layer.pageText);
            const QRegularExpression contents(QStringLiteral("/Contents\\s+(\\d+\\s+0\\s+R)"));
            const QRegularExpressionMatch m = contents.match(QString::fromLatin1(pageDict));
            if (!m.hasMatch())
                notAsWritten();
            const QByteArray both = "/Contents [" + QByteArray::number(save) + " 0 R "
                + m.captured(1).toLatin1() + ' ' + QByteArray::number(restore) + " 0 R "
                + QByteArray::number(content) + " 0 R]";
            pageDict.replace(m.capturedStart(), m.capturedLength(), both);
            update.add(layer.pageObject, pageDict.trimmed());
            QByteArray res = m_layerContents.take(layer.resourcesText).trimmed();
            const qsizetype fonts = res.indexOf("/Font <<");
            if (fonts >= 0)
                res.insert(fonts + 8, "\n" + fontEntry);
            else if (res.endsWith(">>"))
                res.insert(res.size() - 2, "/Font << " + fontEntry + ">>\n");
            else
                notAsWritten();
            // The page's glyphs: the shared dictionary in place of an empty or missing one of
            // its own, else each glyph it draws added to its own (which names its pictures).
            const qsizetype xobjects = res.indexOf("/XObject <<");
            const qsizetype ownEnd = xobjects >= 0 ? res.indexOf(">>", xobjects + 11) : -1;
            const bool ownIsEmpty = xobjects < 0
                || (ownEnd >= 0
                    && res.mid(xobjects + 11, ownEnd - xobjects - 11).trimmed().isEmpty());
            const std::vector<int> glyphs = layerGlyphs(layer);
            if (!glyphs.empty() && ownIsEmpty) {
                if (xobjects >= 0)
                    res.replace(xobjects, ownEnd + 2 - xobjects, sharedGlyphs);
                else
                    res.insert(res.size() - 2, sharedGlyphs + '\n');
            } else if (!glyphs.empty()) {
                QByteArray entries = "\n";
                for (const int g : glyphs)
                    entries += "/G" + QByteArray::number(g) + ' '
                        + QByteArray::number(glyphObjects[g]) + " 0 R\n";
                res.insert(xobjects + 11, entries);
            }
            update.add(layer.resourcesObject, res);
        }
    }
    catalog.chop(2);
    catalog += "/Version /1.7\n";
    if (!names.empty()) {
        std::sort(names.begin(), names.end());
        QByteArray tree;
        for (const auto &[name, entryObject] : names)
            tree += ' ' + name + ' ' + QByteArray::number(entryObject) + " 0 R";
        catalog += "/AF [" + associated + " ]\n/Names << /EmbeddedFiles << /Names [" + tree
            + " ] >> >>\n/PageMode /UseAttachments\n";
    }
    catalog += ">>";
    update.add(root, catalog);

    // The document ID keeps its first part and changes its second, as for any update.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(catalog);
    hash.addData(info);
    hash.addData(QByteArray::number(m_written));
    const QByteArray original = id.hasMatch() ? id.captured(1).toLatin1() : hash.result().toHex();
    const QByteArray trailerOut = "<< /Size " + QByteArray::number(next) + " /Root "
        + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(infoObject) + " 0 R /ID [<"
        + original + "> <" + hash.result().toHex() + ">] /Prev " + previous + " >>";
    update.finish(trailerOut);
}

} // namespace Brellin
