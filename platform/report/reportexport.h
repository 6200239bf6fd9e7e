#pragma once

#include "pdfarchive.h"

#include <QPageSize>
#include <QString>
#include <QStringList>

#include <deque>

class QIODevice;

namespace Brellin {

class LaidOutReport;
class ReportDataSet;
class ReportSection;
struct ReportFont;
struct ReportGeometry;

enum class ExportFormat { Pdf, Html, Text };

// The formats offered in the export dialog, as file dialog filters, in ExportFormat order.
QStringList exportFilters();
// The format a file name's extension names, or the fallback.
ExportFormat exportFormatOfFile(const QString &fileName, ExportFormat fallback);
// The format named by a short name ("pdf", "html", "txt"); false when there is none.
bool exportFormatOfName(const QString &name, ExportFormat *format);

// Writes every page of a laid-out report to the device: PDF (PDF/A-3u, described and carrying
// the attachments as pdf says) through the painting routine, HTML with every control at its
// place, plain text line by line with a form feed between pages. Throws Failure when the
// device cannot be written. Only the pages from firstPage to lastPage (0-based; -1: the last)
// are written.
void exportReport(const LaidOutReport &report, ExportFormat format, QIODevice *device,
    const PdfArchiveInfo &pdf = {}, int firstPage = 0, int lastPage = -1);
// As above into a file, replacing an existing one.
void exportReportToFile(const LaidOutReport &report, ExportFormat format, const QString &fileName,
    const PdfArchiveInfo &pdf = {}, int firstPage = 0, int lastPage = -1);

// What a report is laid out from: its design, default font, data, paper and margins.
struct ReportLayoutInput {
    const std::deque<ReportSection> &sections;
    const ReportFont &defaultFont;
    const ReportDataSet *data;
    const QPageSize &pageSize;
    const ReportGeometry &geometry;
};

// As exportReport, laying the report out page by page as it writes (layoutReportPageByPage):
// no more than one laid-out page is held at a time. Returns the report's page count.
int exportPageByPage(const ReportLayoutInput &input, ExportFormat format, QIODevice *device,
    const PdfArchiveInfo &pdf = {}, int firstPage = 0, int lastPage = -1);
int exportPageByPageToFile(const ReportLayoutInput &input, ExportFormat format,
    const QString &fileName, const PdfArchiveInfo &pdf = {}, int firstPage = 0, int lastPage = -1);

// The plain-text form of one page (what the text export writes for it).
QString pageText(const LaidOutReport &report, int page);

} // namespace Brellin
