/*
 * Checks a PDF against a set of archive rules by reading it back through two command-line
 * programs, and pulls out single streams for tests. The public functions load the file into a
 * PdfObjects, which holds qpdf's JSON of it, and the check functions look values up there by
 * following references. Each check appends one text line per broken rule to a shared list and does
 * not stop the others. XMP, TrueType and /W data are parsed here by small readers that give back
 * an empty result on unusable input, which the checks then report. Both programs must be installed
 * beforehand.
 */
#include "pdfarchivechecks.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <functional>
#include <map>

namespace Brellin::Test {

namespace {

// Runs a program to its end and returns its standard output. A program that cannot be started or
// that exceeds the time limit gives empty bytes, so callers see both as no data. The exit code
// plays no part: output written before an error exit is still returned.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(program), arguments);
    // The limit is in milliseconds, so two minutes. On a timeout the QProcess goes out of scope
    // here, and its destructor kills the program that is still running.
    if (!p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput();
}

// The file's objects as qpdf gives them, with their stream data, and its trailer.
class PdfObjects {
public:
    explicit PdfObjects(const QString &file)
    {
        // Inline stream data puts every stream into the JSON as base64, so one run of qpdf serves
        // all checks. The generalized decode level undoes general filters such as Flate, which
        // lets data() hand out plain XML, font and profile bytes.
        const QJsonDocument doc = QJsonDocument::fromJson(run(QStringLiteral("qpdf"),
            { QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
                QStringLiteral("--json-stream-data=inline"),
                QStringLiteral("--decode-level=generalized"), file }));
        // The qpdf value is an array of two: a header first, then the map of objects, hence index
        // 1. When the output is empty or not JSON, each step yields an empty value and both
        // members stay empty.
        const QJsonObject objects = doc.object().value(u"qpdf").toArray().at(1).toObject();
        // Object keys read "obj:12 0 R"; cutting four characters leaves "12 0 R", exactly the text
        // by which other values refer to the object, so a reference can be used as a map key
        // unchanged.
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (it.key() == u"trailer")
                m_trailer = it.value().toObject().value(u"value").toObject();
            else
                m_objects.insert(it.key().mid(4), it.value().toObject());
    }

    // A failed qpdf run leaves the trailer empty, which is how a failed load is recognised. Ask
    // this before drawing conclusions from missing values.
    bool isValid() const { return !m_trailer.isEmpty(); }
    const QJsonObject &trailer() const { return m_trailer; }
    const QMap<QString, QJsonObject> &all() const { return m_objects; }

    // A value with its indirect reference followed; a stream gives its dictionary.
    QJsonValue resolve(const QJsonValue &value) const
    {
        // Direct values pass through, so callers need not know whether the writer stored a value
        // inline or as its own object. A single reference is followed; references inside the
        // result stay as text and need their own resolve().
        if (!isReference(value))
            return value;
        // A reference to an object that is not in the map gives an empty object here and an
        // undefined value below, which dict() turns into an empty dictionary.
        const QJsonObject o = m_objects.value(value.toString());
        if (o.contains(u"stream"))
            return o.value(u"stream").toObject().value(u"dict");
        return o.value(u"value");
    }
    QJsonObject dict(const QJsonValue &value) const { return resolve(value).toObject(); }
    // The decoded data of a referenced stream.
    QByteArray data(const QJsonValue &reference) const
    {
        // Looks the reference up directly instead of through resolve(), which would give the
        // stream's dictionary and not its data. Anything that is not a reference to a stream ends
        // as empty bytes.
        const QJsonObject stream
            = m_objects.value(reference.toString()).value(u"stream").toObject();
        return QByteArray::fromBase64(stream.value(u"data").toString().toLatin1());
    }

    // Tells a reference such as "12 0 R" from other strings. Text cannot be mistaken for one,
    // since qpdf marks strings with a "u:" or "b:" prefix and names start with a slash.
    static bool isReference(const QJsonValue &value)
    {
        static const QRegularExpression re(QStringLiteral("^\\d+ \\d+ R$"));
        return value.isString() && re.match(value.toString()).hasMatch();
    }

private:
    QJsonObject m_trailer;
    QMap<QString, QJsonObject> m_objects;
};

// Strips the "u:" mark that qpdf puts before Unicode strings, so that "u:Invoice" compares equal
// to the XMP text "Invoice". A missing value becomes an empty string.
QString text(const QJsonValue &value)
{
    const QString s = value.toString();
    return s.startsWith(u"u:") ? s.mid(2) : s;
}

// Turns a PDF date into UTC, so that it can be compared with an XMP date written in another zone.
// D:20240102030405+01'00' gives an offset of 3600 seconds and the result 02:04:05 UTC. Text that
// does not match gives an invalid date.
QDateTime pdfDate(const QString &value)
{
    static const QRegularExpression re(
        QStringLiteral("^D:(\\d{14})(Z|([+-])(\\d\\d)'(\\d\\d)'?)?"));
    const QRegularExpressionMatch m = re.match(value);
    if (!m.hasMatch())
        return {};
    QDateTime local = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    // Stays 0 for a date that ends in Z or names no zone; both are read as UTC.
    int offset = 0;
    if (!m.captured(3).isEmpty())
        offset = (m.captured(4).toInt() * 3600 + m.captured(5).toInt() * 60)
            * (m.captured(3) == u"-" ? -1 : 1);
    // Keeps the clock reading and only attaches the offset; the conversion on the next line is
    // what shifts the hours.
    local.setTimeZone(QTimeZone(offset));
    return local.toUTC();
}

// The properties of the XMP packet by their prefixed names (element or attribute form), the
// alternatives of dc:title by their first item; empty when the packet is not well-formed.
std::map<QString, QString> xmpProperties(const QByteArray &xmp)
{
    std::map<QString, QString> props;
    QXmlStreamReader xml(xmp);
    // The qualified names of the open elements, outermost first. Each start appends and each end
    // removes one, so the last entry is the element the reader is in.
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path.append(xml.qualifiedName().toString());
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.prefix() != u"rdf" && a.prefix() != u"xmlns" && a.prefix() != u"xml")
                    props.emplace(a.qualifiedName().toString(), a.value().toString());
        } else if (xml.isEndElement()) {
            path.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // The property is the innermost element outside rdf's own.
            for (qsizetype i = path.size() - 1; i >= 0; --i)
                if (!path[i].startsWith(u"rdf:") && !path[i].startsWith(u"x:")) {
                    // For dc:title/rdf:Alt/rdf:li the walk back skips the two rdf names and stores
                    // the text under dc:title. Since emplace keeps an existing entry, later
                    // language alternatives do not replace the first.
                    props.emplace(path[i], xml.text().toString());
                    break;
                }
        }
    }
    // Properties gathered before an XML error are dropped, so a damaged packet cannot pass on its
    // readable beginning.
    if (xml.hasError())
        return {};
    return props;
}

// The advance widths of a TrueType program's glyphs, in thousandths of its em.
std::vector<double> trueTypeWidths(const QByteArray &font)
{
    // Reads a big-endian 16-bit number, and 0 past the end of the data, so a truncated or empty
    // font cannot lead to a read out of bounds.
    const auto u16 = [&](qsizetype at) {
        return at + 2 <= font.size() ? (uchar(font[at]) << 8) | uchar(font[at + 1]) : 0;
    };
    const auto u32 = [&](qsizetype at) { return (quint32(u16(at)) << 16) | quint32(u16(at + 2)); };
    // The table count is at byte 4 and the directory starts at byte 12 with 16 bytes per table: a
    // four-letter tag, then the table's offset at byte 8 of the entry. An empty font counts 0
    // tables and returns at the check below.
    const int tables = u16(4);
    std::map<QByteArray, qsizetype> offsets;
    for (int t = 0; t < tables; ++t)
        offsets[font.mid(12 + t * 16, 4)] = qsizetype(u32(12 + t * 16 + 8));
    if (!offsets.count("head") || !offsets.count("hhea") || !offsets.count("hmtx")
        || !offsets.count("maxp"))
        return {};
    const int unitsPerEm = u16(offsets["head"] + 18);
    // The number of glyphs with an advance of their own in hmtx, which can be smaller than the
    // glyph count in maxp.
    const int metrics = u16(offsets["hhea"] + 34);
    const int glyphs = u16(offsets["maxp"] + 4);
    std::vector<double> widths;
    int last = 0;
    for (int g = 0; g < glyphs; ++g) {
        // Glyphs from this count on repeat the last advance read, as the format lays down for
        // fonts with many equal widths. Each full hmtx entry takes four bytes, the advance in the
        // first two.
        if (g < metrics)
            last = u16(offsets["hmtx"] + g * 4);
        // Scaling to thousandths matches the unit of /W: an advance of 1024 in an em of 2048 units
        // becomes 500.
        widths.push_back(unitsPerEm > 0 ? last * 1000.0 / unitsPerEm : 0.0);
    }
    return widths;
}

// A CID font's widths by CID, from its /W array.
std::map<int, double> cidWidths(const PdfObjects &pdf, const QJsonArray &w)
{
    std::map<int, double> widths;
    // /W mixes two forms, told apart by the second element. [3 [500 600] 10 12 250] gives CID 3
    // width 500, CID 4 width 600, and CIDs 10 to 12 width 250.
    for (qsizetype i = 0; i + 1 < w.size();) {
        const int first = w[i].toInt();
        const QJsonValue next = pdf.resolve(w[i + 1]);
        if (next.isArray()) {
            const QJsonArray list = next.toArray();
            for (qsizetype k = 0; k < list.size(); ++k)
                widths[first + int(k)] = pdf.resolve(list[k]).toDouble();
            i += 2;
        } else if (i + 2 < w.size()) {
            for (int c = first; c <= next.toInt(); ++c)
                widths[c] = pdf.resolve(w[i + 2]).toDouble();
            i += 3;
        } else {
            // A range without its width ends the reading; the widths found so far are kept.
            break;
        }
    }
    return widths;
}

// The CID-to-glyph map of a CID font: identity, or the two-byte entries of its stream.
std::function<int(int)> glyphOfCid(const PdfObjects &pdf, const QJsonValue &map)
{
    // A name such as /Identity, or no entry at all, is not a reference and means that the glyph
    // number equals the CID.
    if (!PdfObjects::isReference(map))
        return [](int cid) { return cid; };
    const QByteArray bytes = pdf.data(map);
    // The bytes are captured by value because the function outlives this call. CID 5 is read from
    // bytes 10 and 11; a CID beyond the map gives glyph 0.
    return [bytes](int cid) {
        return 2 * cid + 1 < bytes.size() ? (uchar(bytes[2 * cid]) << 8) | uchar(bytes[2 * cid + 1])
                                          : 0;
    };
}

void checkMetadata(const PdfObjects &pdf, QStringList &faults)
{
    const QJsonObject catalog = pdf.dict(pdf.trailer().value(u"/Root"));
    const QJsonObject info = pdf.dict(pdf.trailer().value(u"/Info"));
    const std::map<QString, QString> xmp = xmpProperties(pdf.data(catalog.value(u"/Metadata")));
    // Returning here keeps one missing packet from being reported again by each comparison below.
    if (xmp.empty()) {
        faults << QStringLiteral("6.6.2: no well-formed XMP packet in the catalog");
        return;
    }
    const auto prop = [&](const char *name) {
        const auto it = xmp.find(QString::fromLatin1(name));
        return it == xmp.end() ? QString() : it->second;
    };
    if (prop("pdfaid:part") != u"3")
        faults << QStringLiteral("6.6.4: pdfaid:part is '%1', not 3").arg(prop("pdfaid:part"));
    if (prop("pdfaid:conformance") != u"U")
        faults << QStringLiteral("6.6.4: pdfaid:conformance is '%1', not U")
                      .arg(prop("pdfaid:conformance"));
    const std::pair<const char *, const char *> texts[]
        = { { "/Title", "dc:title" }, { "/Creator", "xmp:CreatorTool" },
              { "/Producer", "pdf:Producer" }, { "/Subject", "dc:description" } };
    // A text absent from both places compares as empty on both sides and passes; one present in
    // only one place is a fault.
    for (const auto &[key, name] : texts) {
        const QString value = text(info.value(QString::fromLatin1(key)));
        if (value != prop(name))
            faults << QStringLiteral("6.6.3: %1 '%2' differs from %3 '%4'")
                          .arg(QString::fromLatin1(key), value, QString::fromLatin1(name),
                              prop(name));
    }
    const std::pair<const char *, const char *> dates[]
        = { { "/CreationDate", "xmp:CreateDate" }, { "/ModDate", "xmp:ModifyDate" } };
    // Unlike the texts, both dates are required, since an unreadable or absent date is invalid.
    // Valid ones are compared as moments in time, so 03:04:05+01:00 equals 02:04:05Z.
    for (const auto &[key, name] : dates) {
        const QDateTime value = pdfDate(text(info.value(QString::fromLatin1(key))));
        const QDateTime inXmp = QDateTime::fromString(prop(name), Qt::ISODate);
        if (!value.isValid() || value != inXmp)
            faults << QStringLiteral("6.6.3: %1 differs from %2 '%3'")
                          .arg(QString::fromLatin1(key), QString::fromLatin1(name), prop(name));
    }
}

void checkOutputIntent(const PdfObjects &pdf, QStringList &faults)
{
    const QJsonObject catalog = pdf.dict(pdf.trailer().value(u"/Root"));
    const QJsonArray intents = pdf.resolve(catalog.value(u"/OutputIntents")).toArray();
    // Holds the references of the profiles, so several intents that share one profile object count
    // once.
    QSet<QString> profiles;
    for (const QJsonValue &ref : intents) {
        const QJsonObject intent = pdf.dict(ref);
        if (intent.value(u"/S").toString() != u"/GTS_PDFA1")
            continue;
        const QJsonValue profile = intent.value(u"/DestOutputProfile");
        const QByteArray icc = pdf.data(profile);
        // An ICC header has its signature at byte 36 and its colour space at byte 16. The stream's
        // /N must agree with three components.
        if (icc.mid(36, 4) != "acsp" || icc.mid(16, 4) != "RGB "
            || pdf.dict(profile).value(u"/N").toInt() != 3)
            faults << QStringLiteral(
                "6.2.3: the output intent's profile is not an RGB ICC profile");
        profiles.insert(profile.toString());
    }
    if (profiles.isEmpty())
        faults << QStringLiteral("6.2.3: no GTS_PDFA1 output intent with an embedded profile");
    if (profiles.size() > 1)
        faults << QStringLiteral("6.2.3: more than one output profile");
}

void checkFonts(const PdfObjects &pdf, const QString &file, QStringList &faults)
{
    // pdffonts: every font embedded.
    const QStringList lines = QString::fromUtf8(run(QStringLiteral("pdffonts"), { file }))
                                  .split(u'\n', Qt::SkipEmptyParts);
    // The first two lines are the column titles and a rule of dashes.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // Font types may contain spaces, so the embedded flag is counted from the right, where
        // five columns are fixed: emb, sub, uni and the two numbers of the object. "Sans CID
        // TrueType Identity-H yes yes yes 7 0" has nine parts, and index 4 is the flag.
        const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (columns.size() >= 6 && columns[columns.size() - 5] != u"yes")
            faults << QStringLiteral("6.2.11.4: font not embedded: ") + lines[i];
    }
    for (auto it = pdf.all().begin(); it != pdf.all().end(); ++it) {
        const QJsonObject font = it.value().value(u"value").toObject();
        if (font.value(u"/Type").toString() != u"/Font")
            continue;
        const QString subtype = font.value(u"/Subtype").toString();
        // A composite font carries the ToUnicode map, while the widths and the font program belong
        // to its descendant, which comes up in this loop as an object of its own.
        if (subtype == u"/Type0") {
            if (!font.contains(u"/ToUnicode"))
                faults << QStringLiteral("6.2.11.7: font %1 has no ToUnicode map").arg(it.key());
            continue;
        }
        if (subtype != u"/CIDFontType2")
            continue;
        const QJsonObject descriptor = pdf.dict(font.value(u"/FontDescriptor"));
        const QByteArray program = pdf.data(descriptor.value(u"/FontFile2"));
        const std::vector<double> advances = trueTypeWidths(program);
        if (advances.empty()) {
            faults << QStringLiteral("6.2.11.4: font %1 has no TrueType program").arg(it.key());
            continue;
        }
        const auto glyph = glyphOfCid(pdf, font.value(u"/CIDToGIDMap"));
        // Used in place of an advance when the mapped glyph number lies beyond the glyphs of the
        // program.
        const double fallback = font.contains(u"/DW") ? font.value(u"/DW").toDouble() : 1000.0;
        for (const auto &[cid, width] : cidWidths(pdf, pdf.resolve(font.value(u"/W")).toArray())) {
            const int g = glyph(cid);
            const double advance = g < int(advances.size()) ? advances[size_t(g)] : fallback;
            // One thousandth of an em is allowed for rounding: an advance of 1139 in 2048 units is
            // 556.15 and agrees with a written width of 556.
            if (std::abs(advance - width) > 1.0) {
                faults << QStringLiteral("6.2.11.5: font %1 CID %2 width %3, program %4")
                              .arg(it.key())
                              .arg(cid)
                              .arg(width)
                              .arg(advance);
                // One differing width is enough to report the font; going on could add a line for
                // each character.
                break;
            }
        }
    }
}

// Walks every value of the file, calling the visitor with each dictionary.
void eachDictionary(const QJsonValue &value, const std::function<void(const QJsonObject &)> &visit)
{
    // References are plain strings here and are not followed, so the walk ends even when objects
    // refer to each other in a circle. Objects of their own are reached by the caller's loop over
    // all().
    if (value.isObject()) {
        visit(value.toObject());
        for (const QJsonValue &v : value.toObject())
            eachDictionary(v, visit);
    } else if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            eachDictionary(v, visit);
    }
}

void checkForbidden(const PdfObjects &pdf, QStringList &faults)
{
    if (pdf.trailer().contains(u"/Encrypt"))
        faults << QStringLiteral("6.1.3: the file is encrypted");
    const QJsonArray id = pdf.trailer().value(u"/ID").toArray();
    // The lengths include qpdf's two-character prefix, so each part needs at least two characters
    // after it, which is one byte in the hexadecimal "b:" form.
    if (id.size() != 2 || id[0].toString().size() < 4 || id[1].toString().size() < 4)
        faults << QStringLiteral("6.1.3: no document ID in the trailer");
    // A set, so that a finding repeated in many objects gives one line. Its order is not defined,
    // so tests should not rely on the order of these lines.
    QSet<QString> found;
    for (auto it = pdf.all().begin(); it != pdf.all().end(); ++it) {
        eachDictionary(it.value().value(u"value"), [&](const QJsonObject &d) {
            const QString s = d.value(u"/S").toString();
            if (s == u"/JavaScript" || d.contains(u"/JS") || d.contains(u"/JavaScript"))
                found << QStringLiteral("6.6.1: JavaScript");
            if (s == u"/Launch" || s == u"/GoToR" || s == u"/ImportData" || s == u"/Sound"
                || s == u"/Movie" || s == u"/ResetForm" || s == u"/Hide")
                found << QStringLiteral("6.6.1: a forbidden action ") + s;
            if (s == u"/Transparency" && d.value(u"/Type").toString() == u"/Group")
                found << QStringLiteral("6.4: a transparency group");
            // Graphics states (whether or not they name their type).
            for (const char *key : { "/CA", "/ca" })
                if (d.value(QString::fromLatin1(key)).isDouble()
                    && d.value(QString::fromLatin1(key)).toDouble() < 1.0)
                    found << QStringLiteral("6.4: constant alpha below 1");
            if (d.value(u"/Type").toString() == u"/ExtGState" || d.contains(u"/SMask")) {
                const QString bm = d.value(u"/BM").toString();
                if (!bm.isEmpty() && bm != u"/Normal" && bm != u"/Compatible")
                    found << QStringLiteral("6.4: blend mode ") + bm;
                // /None switches a mask off and is therefore allowed.
                if (d.contains(u"/SMask") && d.value(u"/SMask").toString() != u"/None")
                    found << QStringLiteral("6.4: a soft mask");
                if (d.contains(u"/TR") || d.contains(u"/TR2"))
                    found << QStringLiteral("6.2.5: a transfer function");
            }
            if (d.value(u"/Type").toString() == u"/Filespec" && !d.contains(u"/EF"))
                found << QStringLiteral("6.1.7: a reference to a file outside the PDF");
        });
        // Stream objects keep their dictionary under "stream" and not under "value", so the
        // visitor above does not see it and its keys are tested here.
        const QJsonObject stream = it.value().value(u"stream").toObject().value(u"dict").toObject();
        if (stream.contains(u"/F") || stream.contains(u"/FFilter"))
            found << QStringLiteral("6.1.7: stream data outside the file");
        if (stream.value(u"/Subtype").toString() == u"/Image" && stream.contains(u"/SMask"))
            found << QStringLiteral("6.4: an image with a soft mask");
        if (stream.value(u"/Subtype").toString() == u"/Form" && stream.contains(u"/Ref"))
            found << QStringLiteral("6.2.9: a reference XObject");
        if (stream.contains(u"/OPI"))
            found << QStringLiteral("6.2.9: OPI");
        // Only a group written inside the stream's dictionary is handled here; one stored as a
        // separate object has already been met by the visitor.
        if (stream.value(u"/Group").isObject()
            && stream.value(u"/Group").toObject().value(u"/S").toString() == u"/Transparency")
            found << QStringLiteral("6.4: a transparency group");
        if (stream.value(u"/Subtype").toString() == u"/JavaScript")
            found << QStringLiteral("6.6.1: JavaScript");
    }
    const QJsonObject catalog = pdf.dict(pdf.trailer().value(u"/Root"));
    if (catalog.contains(u"/AA") || catalog.contains(u"/OpenAction"))
        found << QStringLiteral("6.6.1: document actions");
    faults << found.values();
}

void checkAttachments(const PdfObjects &pdf, QStringList &faults)
{
    const QJsonObject catalog = pdf.dict(pdf.trailer().value(u"/Root"));
    // Kept as reference text, so an attachment counts as associated when /AF points to the same
    // object as the name tree does.
    QSet<QString> associated;
    for (const QJsonValue &ref : pdf.resolve(catalog.value(u"/AF")).toArray())
        associated.insert(ref.toString());
    const QJsonObject names = pdf.dict(catalog.value(u"/Names"));
    const QJsonArray tree = pdf.dict(names.value(u"/EmbeddedFiles")).value(u"/Names").toArray();
    // The array alternates names and file entries, so entries sit at odd indexes with their name
    // just before them. A name left without an entry at the end is not visited.
    for (qsizetype i = 1; i < tree.size(); i += 2) {
        const QJsonObject fileEntry = pdf.dict(tree[i]);
        const QString name = text(tree[i - 1]);
        if (!associated.contains(tree[i].toString()))
            faults << QStringLiteral("6.8: embedded file %1 not in the catalog's /AF").arg(name);
        if (!fileEntry.contains(u"/F") || !fileEntry.contains(u"/UF"))
            faults << QStringLiteral("6.8: embedded file %1 without /F and /UF").arg(name);
        if (!fileEntry.contains(u"/AFRelationship"))
            faults << QStringLiteral("6.8: embedded file %1 without /AFRelationship").arg(name);
        const QJsonObject ef = pdf.dict(fileEntry.value(u"/EF"));
        // The /F inside /EF refers to the embedded stream, unlike the /F of the file entry, which
        // holds a file name. dict() gives the stream's dictionary, where the type and /Params are.
        const QJsonObject stream = pdf.dict(ef.value(u"/F"));
        if (!stream.value(u"/Subtype").toString().startsWith(u'/'))
            faults << QStringLiteral("6.8: embedded file %1 without its MIME type").arg(name);
        if (!pdf.dict(stream.value(u"/Params")).contains(u"/ModDate"))
            faults << QStringLiteral("6.8: embedded file %1 without /ModDate").arg(name);
    }
}

} // namespace

// Gives the missing programs as "qpdf, pdffonts", or an empty string when both are found. Ask it
// first: without pdffonts the embedding check gets no lines to judge.
QString pdfToolsMissing()
{
    QStringList missing;
    for (const char *tool : { "qpdf", "pdffonts" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    return missing.join(u", ");
}

QStringList pdfArchiveFaults(const QString &pdfFile)
{
    QStringList faults;
    const PdfObjects pdf(pdfFile);
    // Stops with a single line, since every check would otherwise report the empty trailer in its
    // own words.
    if (!pdf.isValid())
        return { QStringLiteral("qpdf cannot read the file") };
    checkMetadata(pdf, faults);
    checkOutputIntent(pdf, faults);
    checkFonts(pdf, pdfFile, faults);
    checkForbidden(pdf, faults);
    checkAttachments(pdf, faults);
    return faults;
}

QByteArray pdfAttachment(const QString &pdfFile, const QString &name)
{
    return run(QStringLiteral("qpdf"), { QStringLiteral("--show-attachment=") + name, pdfFile });
}

// Each step from trailer to catalog to stream gives an empty value when something is absent, so an
// unreadable file or one without a packet returns empty bytes.
QByteArray pdfXmp(const QString &pdfFile)
{
    const PdfObjects pdf(pdfFile);
    return pdf.data(pdf.dict(pdf.trailer().value(u"/Root")).value(u"/Metadata"));
}

} // namespace Brellin::Test
