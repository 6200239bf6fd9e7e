#pragma once

#include "reportdata.h"
#include "reportexport.h"
#include "reportlayout.h"
#include "reportmodel.h"

#include <QPageSize>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QPrinter;

namespace Brellin {

// A banded report: its design (sections and controls), its report-level settings, the copy
// of the data it is bound to, and its outputs: a modal preview window, printing through the
// print dialog and export to a file the user picks. Errors met while producing an output are
// reported through onError (the report's error event).
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Report-level settings, in twips.
    QString Name; // the preview window's object name
    QString Caption = QStringLiteral("DataReport1"); // the preview window's caption
    int WindowLeft = 0;
    int WindowTop = 0;
    int WindowWidth = 11600;
    int WindowHeight = 9000;
    ReportGeometry Geometry;
    ReportFont DefaultFont;
    // The files the report is made from (its database, its pictures): an export never writes
    // over one of them, whatever path or link names it.
    QStringList InputFiles;
    // What every PDF of the report says about itself and carries (title, attachments, XMP
    // properties); a PDF with no title of its own takes the caption. The print dialog's PDF
    // printer writes the same PDF as the export.
    PdfArchiveInfo Pdf;
    // Further choices of the export dialog, after the report's own formats: each its filter
    // ("Name (*.ext)"), the extension a name without one gets, and what writes the file
    // (throwing Failure, which the report shows as its error).
    struct ExtraExport {
        QString filter;
        QString suffix;
        std::function<void(const QString &fileName)> write;
    };
    std::vector<ExtraExport> ExtraExports;

    ReportSection &addSection(const QString &name, SectionKind kind, int height);
    // The section of that name; throws Failure when there is none.
    ReportSection &section(const QString &name);
    // The control of a section; throws Failure when either is missing.
    ReportControl &control(const QString &section, const QString &control);
    std::deque<ReportSection> &sections() { return m_sections; }
    const std::deque<ReportSection> &sections() const { return m_sections; }

    // Binds the report to a record set: copies every level of it now, so the source may be
    // closed as soon as this returns. nullptr unbinds.
    void setDataSource(const ReportRows *source);
    const ReportDataSet *data() const { return m_data.get(); }

    // The paper the pages are laid out on: the default printer's, else the locale's.
    void setPageSize(const QPageSize &size);
    QPageSize pageSize() const { return m_pageSize; }
    static QPageSize systemPageSize();

    // Lays the pages out again from the current design and data. Laying out, printing and
    // exporting show progress with Cancel (ProgressScope); a cancelled print or export ends as
    // Cancelled and leaves no file, and refresh(), pages(), printTo() and exportToFile() then
    // throw ProgressCancelled.
    void refresh();
    // Forgets the laid-out pages, so that the next use lays them out again (after the
    // design's controls were changed).
    void invalidate();
    // The laid-out pages: laid out first when none are held (after binding data, changing
    // the paper or invalidate()); a design change alone keeps the pages until then.
    const LaidOutReport &pages();

    enum class Outcome { Done, Cancelled, Failed };

    // Shows the preview window modally; returns when the user closed it.
    void show(QWidget *parent = nullptr);
    // Prints every page; with the print dialog first when asked (a cancelled dialog prints
    // nothing and gives Cancelled).
    Outcome printReport(bool showDialog, QWidget *parent = nullptr);
    // Asks for the format and file in the export dialog and writes every page there,
    // replacing an existing file.
    Outcome exportReport(QWidget *parent = nullptr);
    // Writes every page to the file in the format, replacing an existing file; throws Failure,
    // also when the file is one of InputFiles. Unless the pages are held already (refresh(),
    // pages(), a preview), they are laid out page by page as they are written and not kept,
    // so the memory an export takes does not grow with its pages.
    void exportToFile(const QString &fileName, ExportFormat format);
    // Prints every page on an already set-up printer; throws Failure, also when the printer
    // prints to a file that is one of InputFiles.
    void printTo(QPrinter &printer);

    // The error event: called with the description of an error met while producing output.
    std::function<void(const QString &description)> onError;

private:
    PdfArchiveInfo pdfInfo() const;
    // Writes the pages first to last (0-based; -1: the last) to the file in the format.
    void writeToFile(const QString &fileName, ExportFormat format, int first, int last);
    void reportError(const QString &description);
    // Throws Failure when the file is one of InputFiles, whatever path or link names it; the
    // output (exported, printed) that would have written over it is named in the message.
    void refuseInputFile(const QString &fileName, const QString &output) const;

    std::deque<ReportSection> m_sections;
    std::unique_ptr<ReportDataSet> m_data;
    QPageSize m_pageSize;
    std::unique_ptr<LaidOutReport> m_pages;
};

} // namespace Brellin
