/*
 * Turns the PDF data of an invoice into that of a Factur-X file by adding one attachment and two
 * XMP blocks. The first block states the document's properties, the second declares them for
 * PDF/A, and both name the same namespace. No PDF is written here: the data is only prepared for
 * the export that follows.
 */
#include "facturx.h"

#include "platform/report/pdfarchive.h"

namespace Brellin {

namespace {

// One property of the extension schema's description.
QString schemaProperty(const char *name, const char *description)
{
    // Both places are filled by one arg call, so a percent sign in a name is not taken for the
    // next place. The texts go in unescaped and must hold no XML markup characters.
    return QStringLiteral("            <rdf:li rdf:parseType=\"Resource\">\n"
                          "              <pdfaProperty:name>%1</pdfaProperty:name>\n"
                          "              <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
                          "              <pdfaProperty:category>external</pdfaProperty:category>\n"
                          "              <pdfaProperty:description>%2</pdfaProperty:description>\n"
                          "            </rdf:li>\n")
        .arg(QLatin1StringView(name), QLatin1StringView(description));
}

// Shared by both blocks, since PDF/A allows a property outside the predefined schemas only when an
// extension schema declares its exact namespace.
const QString kNamespace = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");

} // namespace

QStringList facturXXmpDescriptions()
{
    const QString properties
        = QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:fx=\"%1\">\n"
                         "  <fx:DocumentType>INVOICE</fx:DocumentType>\n"
                         "  <fx:DocumentFileName>%2</fx:DocumentFileName>\n"
                         "  <fx:Version>1.0</fx:Version>\n"
                         "  <fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>\n"
                         "</rdf:Description>\n")
              .arg(kNamespace, QLatin1StringView(kFacturXFileName));
    // Declares the four properties written above; a property added there needs its schemaProperty
    // line here.
    const QString schema
        = QStringLiteral(
              "<rdf:Description rdf:about=\"\"\n"
              "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
              "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
              "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
              "  <pdfaExtension:schemas>\n"
              "    <rdf:Bag>\n"
              "      <rdf:li rdf:parseType=\"Resource\">\n"
              "        <pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
              "        <pdfaSchema:namespaceURI>%1</pdfaSchema:namespaceURI>\n"
              "        <pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
              "        <pdfaSchema:property>\n"
              "          <rdf:Seq>\n")
              .arg(kNamespace)
        + schemaProperty("DocumentFileName", "name of the embedded XML invoice file")
        + schemaProperty("DocumentType", "INVOICE")
        + schemaProperty("Version", "The actual version of the Factur-X XML schema")
        + schemaProperty("ConformanceLevel", "The conformance level of the embedded Factur-X data")
        + QStringLiteral("          </rdf:Seq>\n"
                         "        </pdfaSchema:property>\n"
                         "      </rdf:li>\n"
                         "    </rdf:Bag>\n"
                         "  </pdfaExtension:schemas>\n"
                         "</rdf:Description>\n");
    return { properties, schema };
}

void makeFacturX(PdfArchiveInfo &pdf, const QByteArray &cii)
{
    PdfAttachment attachment;
    attachment.fileName = QLatin1StringView(kFacturXFileName);
    attachment.data = cii;
    attachment.mimeType = QStringLiteral("text/xml");
    attachment.description = QStringLiteral("Factur-X invoice (EN 16931)");
    // Tells a PDF/A-3 reader that the XML is another form of the same invoice, so its figures have
    // to match the pages.
    attachment.relationship = QStringLiteral("Alternative");
    // Appended, not replaced: a second call on the same pdf would attach the XML twice, so callers
    // keep a copy of the PdfArchiveInfo and put it back.
    pdf.attachments.push_back(attachment);
    pdf.xmpDescriptions += facturXXmpDescriptions();
}

} // namespace Brellin
