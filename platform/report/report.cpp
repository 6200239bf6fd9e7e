/*
 * Holds a report's sections, data and paper, and lays them out, shows, prints or exports them. The
 * laid-out pages are a cache in m_pages: changes made through the methods here drop it, and
 * pages() fills it again when needed. Printing to paper paints from that cache, while writing a
 * file uses it if present and otherwise lays out page by page. printReport(), exportReport() and
 * show() turn failures and cancellation into reported errors or outcomes; printTo() and
 * exportToFile() let them pass to the caller.
 */
#include "report.h"

#include "reportpainter.h"
#include "reportpreview.h"

#include "editions/reportengine_edition.h"
#include "platform/core/failure.h"
#include "platform/core/hostfile.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progressscope.h"

#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace Brellin {

Report::Report() : m_pageSize(systemPageSize()) { }

Report::~Report() = default;

ReportSection &Report::addSection(const QString &name, SectionKind kind, int height)
{
    m_pages.reset();
    return m_sections.emplace_back(name, kind, height);
}

// Names are compared without regard to case, and the first match wins, so a later section whose
// name differs only in case can't be reached here.
ReportSection &Report::section(const QString &name)
{
    for (ReportSection &s : m_sections)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    throw Failure(QStringLiteral("Section '") + name + QStringLiteral("' not found"));
}

ReportControl &Report::control(const QString &sectionName, const QString &controlName)
{
    return section(sectionName).control(controlName);
}

// A null source leaves the report without data. The pages are dropped either way, since they were
// laid out from the earlier rows.
void Report::setDataSource(const ReportRows *source)
{
    m_pages.reset();
    m_data = source ? ReportDataSet::copyOf(*source) : nullptr;
}

void Report::setPageSize(const QPageSize &size)
{
    // An equivalent size keeps the pages, so printing on the paper already laid out for does not
    // lay out again.
    if (size.isValid() && !size.isEquivalentTo(m_pageSize)) {
        m_pageSize = size;
        m_pages.reset();
    }
}

QPageSize Report::systemPageSize()
{
    // Worked out once and kept for the life of the program, so a later change of the default
    // printer is not seen.
    static const QPageSize size = [] {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (!printer.isNull() && printer.defaultPageSize().isValid())
            return printer.defaultPageSize();
        return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
            ? QPageSize(QPageSize::Letter)
            : QPageSize(QPageSize::A4);
    }();
    return size;
}

void Report::refresh()
{
    const ProgressScope progress(nullptr, Caption, ReportEngineEdition::layingOutText());
    // If the layout throws, the assignment doesn't happen and m_pages stays as it was.
    m_pages = layoutReport(m_sections, DefaultFont, m_data.get(), m_pageSize, Geometry);
}

void Report::invalidate()
{
    m_pages.reset();
}

// The reference points into m_pages, so it holds only until the next call that resets or refreshes
// the pages.
const LaidOutReport &Report::pages()
{
    if (!m_pages)
        refresh();
    return *m_pages;
}

void Report::reportError(const QString &description)
{
    if (onError)
        onError(description);
}

void Report::show(QWidget *parent)
{
    try {
        // Laying out before the window exists lets a failure be reported, or a cancellation end
        // quietly, without showing an empty preview.
        pages();
    } catch (const Failure &failure) {
        reportError(failure.description());
        return;
    } catch (const ProgressCancelled &) {
        return;
    }
    auto *window = new ReportPreview(this, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    interaction().showModal(window);
}

namespace {

// Paints the pages first to last (from 1) onto a printer or a PDF file, each on its own page.
void paintPages(
    QPainter &painter, QPagedPaintDevice &device, const LaidOutReport &laid, int first, int last)
{
    for (int p = first; p <= last; ++p) {
        // Progress counts from zero within the range: pages 3 to 5 report 0, 1 and 2 of 3.
        ProgressScope::step(p - first, last - first + 1);
        // Beginning to paint already opens the first page, so a new one is asked for only from the
        // second on.
        if (p > first)
            device.newPage();
        // Saved and restored around each page, so that the scaling to twips does not build up from
        // page to page.
        painter.save();
        scalePainterToTwips(painter, device.logicalDpiX(), device.logicalDpiY());
        paintReportPage(painter, laid, p - 1);
        painter.restore();
    }
}

} // namespace

PdfArchiveInfo Report::pdfInfo() const
{
    PdfArchiveInfo info = Pdf;
    if (info.title.isEmpty())
        info.title = Caption;
    return info;
}

void Report::printTo(QPrinter &printer)
{
    // A print to a file (the print dialog's PDF printer) must not write over an input either.
    const bool toPdfFile
        = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    // Checked before anything is laid out or opened, so an input file is still intact when this
    // throws.
    if (toPdfFile)
        refuseInputFile(printer.outputFileName(), QStringLiteral("printed"));
    // Lay out on the paper the printer uses, then paint from the paper's corner.
    printer.setFullPage(true);
    const ProgressScope progress(nullptr, Caption, ReportEngineEdition::printingText());
    // Must come before pages() and writeToFile(): a different paper drops the old layout, and both
    // then use the printer's size.
    setPageSize(printer.pageLayout().pageSize());
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    // A PDF file is written as the export writes it, archival, with the pages asked for.
    if (toPdfFile) {
        // writeToFile() counts pages from 0 and takes -1 as the end of the report: printer pages 3
        // to 5 become 2 to 4, and an unset last page becomes -1. It is called directly because the
        // input check and the progress scope are already in place.
        writeToFile(printer.outputFileName(), ExportFormat::Pdf,
            range ? std::max(1, printer.fromPage()) - 1 : 0,
            range && printer.toPage() > 0 ? printer.toPage() - 1 : -1);
        return;
    }
    const LaidOutReport &laid = pages();
    int first = 1;
    int last = laid.pageCount();
    if (range) {
        first = std::max(1, printer.fromPage());
        // A last page beyond the report is cut to its end: 9 in a report of 5 pages prints up to
        // 5.
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(QStringLiteral("The printer could not be started."));
    try {
        paintPages(painter, printer, laid, first, last);
    } catch (const ProgressCancelled &) {
        // Nothing of a cancelled print reaches the printer.
        printer.abort();
        throw;
    }
    painter.end();
}

Report::Outcome Report::printReport(bool showDialog, QWidget *parent)
{
    try {
        // The pages are laid out before the dialog opens, because their count sets the range it
        // offers; an empty report still offers page 1.
        const int count = pages().pageCount();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(m_pageSize);
        printer.setFullPage(true);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(1, std::max(1, count));
        printer.setDocName(Caption);
        if (showDialog && !interaction().printDialog(parent, &printer))
            return Outcome::Cancelled;
        BusyPointer busy;
        printTo(printer);
        return Outcome::Done;
    } catch (const Failure &failure) {
        reportError(failure.description());
        return Outcome::Failed;
    } catch (const ProgressCancelled &) {
        return Outcome::Cancelled;
    }
}

Report::Outcome Report::exportReport(QWidget *parent)
{
    FileRequest request;
    request.title = ReportEngineEdition::exportTitle();
    request.filters = exportFilters();
    const int ownFormats = int(request.filters.size());
    // The extra formats follow the report's own filters, so an answer's index tells the two apart:
    // with three own filters, index 4 means ExtraExports[1].
    for (const ExtraExport &extra : ExtraExports)
        request.filters.append(extra.filter);
    request.filterIndex = 0;
    const std::optional<FileAnswer> answer = interaction().saveFile(parent, request);
    if (!answer || answer->fileName.isEmpty())
        return Outcome::Cancelled;
    const int index = answer->filterIndex;
    if (index >= ownFormats && index - ownFormats < int(ExtraExports.size())) {
        const ExtraExport &extra = ExtraExports[std::size_t(index - ownFormats)];
        QString fileName = answer->fileName;
        // The suffix is added before the input check, so the check sees the name that will be
        // written.
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += u'.' + extra.suffix;
        try {
            BusyPointer busy;
            refuseInputFile(fileName, QStringLiteral("exported"));
            extra.write(fileName);
            return Outcome::Done;
        } catch (const Failure &failure) {
            reportError(failure.description());
            return Outcome::Failed;
        } catch (const ProgressCancelled &) {
            return Outcome::Cancelled;
        }
    }
    // Any index other than 1 or 2 falls back to PDF, so the order of the own filters has to agree
    // with this choice.
    const ExportFormat chosen = index == 1 ? ExportFormat::Html
        : index == 2                       ? ExportFormat::Text
                                           : ExportFormat::Pdf;
    // A file name with a known extension decides; otherwise the chosen filter does.
    const ExportFormat format = exportFormatOfFile(answer->fileName, chosen);
    QString fileName = answer->fileName;
    // A name without any extension gets the format's own.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += format == ExportFormat::Pdf ? QStringLiteral(".pdf")
            : format == ExportFormat::Html      ? QStringLiteral(".html")
                                                : QStringLiteral(".txt");
    try {
        BusyPointer busy;
        exportToFile(fileName, format);
        return Outcome::Done;
    } catch (const Failure &failure) {
        reportError(failure.description());
        return Outcome::Failed;
    } catch (const ProgressCancelled &) {
        return Outcome::Cancelled;
    }
}

// Throws at the first input that is the same file as the output; with no inputs listed it refuses
// nothing.
void Report::refuseInputFile(const QString &fileName, const QString &output) const
{
    for (const QString &input : std::as_const(InputFiles))
        if (isSameFile(fileName, input))
            throw Failure(QStringLiteral("The report cannot be ") + output + QStringLiteral(" to '")
                + fileName
                + QStringLiteral("': the report is made from that file, and the output would "
                                 "destroy it. Choose another file."));
}

void Report::exportToFile(const QString &fileName, ExportFormat format)
{
    refuseInputFile(fileName, QStringLiteral("exported"));
    const ProgressScope progress(nullptr, Caption, ReportEngineEdition::exportingText());
    writeToFile(fileName, format, 0, -1);
}

void Report::writeToFile(const QString &fileName, ExportFormat format, int first, int last)
{
    // Pages already laid out are written as they are; otherwise the report is laid out page
    // by page as it is written, holding one page at a time.
    if (m_pages) {
        exportReportToFile(*m_pages, format, fileName, pdfInfo(), first, last);
        return;
    }
    // This path leaves m_pages unset, so a later preview or print lays the report out anew.
    const ReportLayoutInput input { m_sections, DefaultFont, m_data.get(), m_pageSize, Geometry };
    exportPageByPageToFile(input, format, fileName, pdfInfo(), first, last);
}

} // namespace Brellin
