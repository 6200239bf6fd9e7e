#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace Brellin {

class LaidOutReport;

enum class ExportFormat { Pdf, Html, Text };

// The formats offered in the export dialog, as file dialog filters, in ExportFormat order.
QStringList exportFilters();
// The format a file name's extension names, or the fallback.
ExportFormat exportFormatOfFile(const QString &fileName, ExportFormat fallback);
// The format named by a short name ("pdf", "html", "txt"); false when there is none.
bool exportFormatOfName(const QString &name, ExportFormat *format);

// Writes every page of a laid-out report to the device: PDF through the painting routine,
// HTML with every control at its place, plain text line by line with a form feed between
// pages. Throws Failure when the device cannot be written.
void exportReport(const LaidOutReport &report, ExportFormat format, QIODevice *device);
// As above into a file, replacing an existing one.
void exportReportToFile(const LaidOutReport &report, ExportFormat format, const QString &fileName);

// The plain-text form of one page (what the text export writes for it).
QString pageText(const LaidOutReport &report, int page);

} // namespace Brellin
