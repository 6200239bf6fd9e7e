#pragma once

#include <QString>
#include <QStringList>

namespace Brellin::Test {

// The clauses of PDF/A-3 level U that a written file is checked against, read from the file
// itself through qpdf's JSON form and pdffonts (no validator is installed):
//  - the XMP packet (well-formed) names pdfaid:part 3 and pdfaid:conformance U, and its
//    dc:title, xmp:CreatorTool, pdf:Producer, xmp:CreateDate and xmp:ModifyDate equal the
//    information dictionary's Title, Creator, Producer, CreationDate and ModDate;
//  - an output intent GTS_PDFA1 with an embedded RGB ICC profile (and only one profile);
//  - every font embedded (pdffonts) and with a ToUnicode map, and the widths of each CID font
//    equal to the advances of its embedded TrueType program;
//  - a document ID of two parts in the trailer;
//  - no encryption, no JavaScript, no actions that launch or reach outside the file, no
//    external stream data or reference XObjects, and no transparency (soft masks,
//    transparency groups, constant alpha below 1 or blend modes other than Normal);
//  - every embedded file has its MIME subtype, its modification date, /F and /UF, an
//    /AFRelationship, and is listed in the catalog's /AF.
// Returns one line for each clause the file breaks; empty when it keeps them all. Needs qpdf
// and pdffonts (toolsMissing() says which are not installed).
QStringList pdfArchiveFaults(const QString &pdfFile);
QString pdfToolsMissing();

// The bytes of an embedded file of the PDF, by its name (empty when there is none).
QByteArray pdfAttachment(const QString &pdfFile, const QString &name);
// The XMP packet of the PDF's catalog.
QByteArray pdfXmp(const QString &pdfFile);

} // namespace Brellin::Test
