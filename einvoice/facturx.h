#pragma once

#include <QByteArray>
#include <QStringList>

namespace Brellin {

struct PdfArchiveInfo;

// Factur-X (ZUGFeRD) of the EN 16931 profile: a PDF/A-3 invoice carrying its CII XML.

// The name the CII XML is attached under.
inline constexpr const char *kFacturXFileName = "factur-x.xml";

// The XMP properties of a Factur-X PDF (namespace
// urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#: DocumentType INVOICE,
// DocumentFileName, Version 1.0, ConformanceLevel EN 16931) and the PDF/A extension schema
// that declares them.
QStringList facturXXmpDescriptions();

// Makes the PDF a Factur-X invoice: the CII attached as factur-x.xml (text/xml, relationship
// Alternative) and the XMP properties above.
void makeFacturX(PdfArchiveInfo &pdf, const QByteArray &cii);

} // namespace Brellin
