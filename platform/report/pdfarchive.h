#pragma once

#include "spooledbytes.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace Brellin {

// A file carried inside an archival PDF as one of its associated files: listed in the
// document catalog's /AF array and in its /Names /EmbeddedFiles tree, with its MIME type and
// modification date, and the relationship it has to the document.
//
// An e-invoice rides in the PDF this way: its XML as data, fileName "factur-x.xml",
// mimeType "text/xml", relationship "Alternative" (the XML says what the pages say).
struct PdfAttachment {
    QString fileName; // the name a reader shows and saves the file under
    QByteArray data;
    QString mimeType = QStringLiteral("application/octet-stream");
    QString description;
    // /AFRelationship: "Source", "Data", "Alternative", "Supplement" or "Unspecified".
    QString relationship = QStringLiteral("Unspecified");
    QDateTime modified; // invalid: the moment the PDF is written
};

// What an archival PDF says about itself besides its pages. Every PDF the report engine
// writes is PDF/A-3 level U: the information dictionary and the XMP packet carry the same
// title, creator tool, producer and dates, and pdfaid:part 3 / pdfaid:conformance U.
//
// xmpDescriptions are further rdf:Description elements placed into the XMP packet's
// rdf:RDF element as they stand, each a complete element with its own namespaces: the
// properties of an e-invoice standard, and the PDF/A extension schema (pdfaExtension:schemas)
// that declares them, as PDF/A requires for any property outside the predefined schemas.
struct PdfArchiveInfo {
    QString title; // empty: the report's caption
    QString creator = QStringLiteral("Brellin invoice reports"); // the creating application
    QString subject;
    QDateTime created; // invalid: the moment the PDF is written
    std::vector<PdfAttachment> attachments;
    QStringList xmpDescriptions;
    // Texts of shaped letters (Arabic) are painted as the outlines of their glyphs under an
    // invisible layer of the letters as typed, so that they are found and copied as typed.
    // False paints them as text, as on screen, whose glyphs extract as presentation forms.
    bool searchableShapedText = true;
};

// The data compressed for a stream with /Filter /FlateDecode; throws Failure.
QByteArray pdfDeflated(const QByteArray &data);

// The producer named in every PDF the engine writes.
QString pdfProducer();

// The XMP packet of an archival PDF (UTF-8, not compressed), with its dates as given.
QByteArray pdfArchiveXmp(const PdfArchiveInfo &info, const QDateTime &created);

// Sits between Qt's PDF writer (set to PDF/A-1b, which embeds every font, writes an sRGB
// output intent with its ICC profile and a document ID, and paints without transparency)
// and the file, passing every byte through. It keeps the few objects the finishing step
// rewrites as they pass: the document catalog and, for the pages given a text layer, their
// page and resource dictionaries. finish() then appends one incremental update that makes
// the file PDF/A-3u: an information dictionary and an XMP packet that agree, the attachments
// with their file entries (Filespec), the catalog that lists them, the pages' text layers with
// their font, and a trailer with the document ID.
class PdfArchiveDevice : public QIODevice {
public:
    PdfArchiveDevice(QIODevice *target, PdfArchiveInfo info);
    ~PdfArchiveDevice() override;

    // Gives the page (0-based, in the order the writer emits its pages) a text layer
    // (PdfTextLayer's content: invisible letters showing the given characters in the font
    // /BrT, and the glyphs it names drawn as form XObjects), drawn over the page's own
    // painting. Call before the next page is started.
    void addTextLayer(int page, const QByteArray &content, const std::set<char16_t> &characters,
        const std::set<int> &glyphs = {});
    // The glyph outlines the layers draw as form XObjects /G0, /G1, ... (PdfTextLayer's
    // definitions); the layers of pages name the ones they draw. Call before finish().
    void setGlyphDefinitions(const std::vector<QByteArray> &definitions)
    {
        m_glyphDefinitions = definitions;
    }
    // Appends the update; throws Failure when the written PDF is not as Qt's writer makes it
    // or the target refused bytes.
    void finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    void scan(const char *data, qint64 length);
    void takeLine(const QByteArray &line);
    void endObject();

    QIODevice *m_target;
    PdfArchiveInfo m_info;
    qint64 m_written = 0;
    // The scan of the passing bytes: the line being read, whether inside a stream, and the
    // object being kept.
    QByteArray m_line;
    bool m_inStream = false;
    int m_object = -1;
    qint64 m_objectOffset = 0;
    QByteArray m_objectText;
    bool m_keepObject = false;
    QByteArray m_tail; // the last bytes written: the trailer
    // Kept objects by number: the catalogs (the layered pages and their resources are kept
    // with their layers).
    std::map<int, QByteArray> m_kept;
    bool m_failed = false;
    int m_pagesSeen = 0;
    // Layered pages by page index: their content stream (compressed), the glyphs they draw,
    // and the numbers and texts of their page and resource dictionaries, once seen. The bytes
    // are kept in m_layerContents, so that a report of many pages does not hold them all.
    struct Layer {
        SpooledBytes::Piece content;
        SpooledBytes::Piece glyphs; // the glyph numbers, as ints
        SpooledBytes::Piece pageText;
        SpooledBytes::Piece resourcesText;
        int pageObject = -1;
        int resourcesObject = -1;
    };
    std::vector<int> layerGlyphs(const Layer &layer);
    std::set<int> m_glyphs; // every layer's
    std::vector<QByteArray> m_glyphDefinitions;
    std::map<int, Layer> m_layers;
    SpooledBytes m_layerContents;
    std::map<int, int> m_resourcesWanted; // resource dictionary's number: page index
    std::set<char16_t> m_characters;
};

} // namespace Brellin
