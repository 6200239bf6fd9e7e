// Where the glyphs of the two invoice reports stand on the exported PDF pages, read back from
// the file by MuPDF (the glyph origins and outlines of `mutool draw -F svg`), in both editions
// and at the faces the packages install: every caption's baseline meets its value's, and the
// column headings stand inside their band, uncut, clear of the first line below them, on the
// first page and on a continued one; and the export as written for the user, whose shaped
// letters are outlines under a layer of the letters as typed, draws each text as the one read.

#include "editions/edition.h"
#include "platform/data/connection.h"
#include "platform/report/reportexport.h"
#include "reports/invoicesources.h"
#include "reports/rptinvoice.h"
#include "reports/rptorderinvoice.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Brellin;

namespace {

// One glyph as MuPDF draws it: its origin on the baseline and the box of its outline, in
// twips from the paper's top-left corner (as the laid-out report places its controls).
struct Glyph {
    QPointF origin;
    QRectF ink;
};

// The box of an outline's points, in the glyph's own units (an em, y up). The points of a
// curve's control polygon hold the curve, so the box holds the outline.
QRectF outlineBox(const QString &path)
{
    static const QRegularExpression token(
        QStringLiteral(R"([A-Za-z]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    static const QHash<QChar, int> arity = { { u'M', 2 }, { u'L', 2 }, { u'T', 2 }, { u'C', 6 },
        { u'S', 4 }, { u'Q', 4 }, { u'H', 1 }, { u'V', 1 }, { u'Z', 0 } };
    QList<QString> tokens;
    for (auto it = token.globalMatch(path); it.hasNext();)
        tokens.append(it.next().captured());
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    double x = 0, y = 0;
    QChar command = u'M';
    auto take = [&](double px, double py) {
        x = px;
        y = py;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (qsizetype i = 0; i < tokens.size();) {
        if (tokens[i].front().isLetter())
            command = tokens[i++].front().toUpper();
        const int n = arity.value(command, -1);
        if (n <= 0) {
            if (n < 0)
                return {}; // relative commands: MuPDF writes none
            continue;
        }
        if (i + n > tokens.size())
            break;
        QList<double> v;
        for (int k = 0; k < n; ++k)
            v.append(tokens[i + k].toDouble());
        i += n;
        if (command == u'H')
            take(v[0], y);
        else if (command == u'V')
            take(x, v[0]);
        else
            for (int k = 0; k < n; k += 2)
                take(v[k], v[k + 1]);
    }
    if (minX > maxX)
        return {};
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

// The glyphs of one page of MuPDF's drawing of it as SVG: each glyph is a <use> of its
// outline, with the matrix (size, 0, 0, -size, x, y) that puts its origin at (x, y) points.
QList<Glyph> glyphsOfSvg(const QByteArray &svg)
{
    QHash<QString, QRectF> outlines;
    struct Use {
        QString outline;
        QList<double> matrix;
    };
    QList<Use> uses;
    QXmlStreamReader xml(svg);
    static const QRegularExpression number(
        QStringLiteral(R"(-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attrs = xml.attributes();
        if (xml.name() == u"path" && attrs.hasAttribute(QStringLiteral("id"))) {
            outlines.insert(attrs.value(QStringLiteral("id")).toString(),
                outlineBox(attrs.value(QStringLiteral("d")).toString()));
        } else if (xml.name() == u"use" && attrs.hasAttribute(QStringLiteral("data-text"))) {
            Use use;
            use.outline = attrs.value(QStringLiteral("xlink:href")).toString().mid(1);
            const QString transform = attrs.value(QStringLiteral("transform")).toString();
            for (auto it = number.globalMatch(transform); it.hasNext();)
                use.matrix.append(it.next().captured().toDouble());
            if (use.matrix.size() == 6)
                uses.append(use);
        }
    }
    QList<Glyph> glyphs;
    for (const Use &use : uses) {
        const QList<double> &m = use.matrix;
        Glyph g;
        g.origin = QPointF(m[4] * 20.0, m[5] * 20.0);
        const QRectF box = outlines.value(use.outline);
        if (!box.isNull()) {
            // x' = a x + e, y' = d y + f, with d negative (the em's y runs up).
            const QPointF p1(m[0] * box.left() + m[4], m[3] * box.top() + m[5]);
            const QPointF p2(m[0] * box.right() + m[4], m[3] * box.bottom() + m[5]);
            g.ink = QRectF(p1 * 20.0, p2 * 20.0).normalized();
        }
        glyphs.append(g);
    }
    return glyphs;
}

// Every page's glyphs of an exported PDF file, page by page; empty with a message on failure.
QList<QList<Glyph>> glyphsOfPdf(const QString &pdf, int pages, QString *error)
{
    QTemporaryDir out;
    QProcess mutool;
    mutool.start(QStringLiteral("mutool"),
        { QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("svg"),
            QStringLiteral("-o"), out.filePath(QStringLiteral("page%d.svg")), pdf });
    if (!mutool.waitForFinished(120000) || mutool.exitStatus() != QProcess::NormalExit
        || mutool.exitCode() != 0) {
        mutool.kill();
        *error = QStringLiteral("mutool draw failed: ")
            + QString::fromLocal8Bit(mutool.readAllStandardError());
        return {};
    }
    QList<QList<Glyph>> result;
    for (int p = 1; p <= pages; ++p) {
        QFile file(out.filePath(QStringLiteral("page%1.svg").arg(p)));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("mutool wrote no drawing of page %1").arg(p);
            return {};
        }
        result.append(glyphsOfSvg(file.readAll()));
    }
    return result;
}

constexpr int kDrawnDpi = 300;

// Every page of a PDF file drawn in grey by MuPDF at kDrawnDpi; empty with a message on failure.
QList<QImage> pagesDrawn(const QString &pdf, int pages, QString *error)
{
    QTemporaryDir out;
    QProcess mutool;
    mutool.start(QStringLiteral("mutool"),
        { QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
            QString::number(kDrawnDpi), QStringLiteral("-c"), QStringLiteral("gray"),
            QStringLiteral("-o"), out.filePath(QStringLiteral("page%d.png")), pdf });
    if (!mutool.waitForFinished(120000) || mutool.exitStatus() != QProcess::NormalExit
        || mutool.exitCode() != 0) {
        mutool.kill();
        *error = QStringLiteral("mutool draw failed: ")
            + QString::fromLocal8Bit(mutool.readAllStandardError());
        return {};
    }
    QList<QImage> result;
    for (int p = 1; p <= pages; ++p) {
        QImage page(out.filePath(QStringLiteral("page%1.png").arg(p)));
        if (page.isNull()) {
            *error = QStringLiteral("mutool drew no page %1").arg(p);
            return {};
        }
        result.append(page.convertToFormat(QImage::Format_Grayscale8));
    }
    return result;
}

// The ink of a drawing of a page inside a box (in pixels): how much there is, and where its
// middle lies (weighted by darkness).
struct Ink {
    double amount = 0;
    QPointF middle;
};

Ink inkIn(const QImage &page, const QRect &box)
{
    Ink ink;
    double x = 0;
    double y = 0;
    const QRect area = box.intersected(page.rect());
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const uchar *line = page.constScanLine(row);
        for (int col = area.left(); col <= area.right(); ++col) {
            const double dark = 255 - line[col];
            ink.amount += dark;
            x += dark * col;
            y += dark * row;
        }
    }
    if (ink.amount > 0)
        ink.middle = QPointF(x / ink.amount, y / ink.amount);
    return ink;
}

// The glyphs whose origins lie in a control's box (its width and its height as placed).
QList<Glyph> glyphsIn(const QList<Glyph> &glyphs, const QRect &box)
{
    QList<Glyph> inside;
    const QRectF area = QRectF(box).adjusted(-1, 0, 1, 0);
    for (const Glyph &g : glyphs)
        if (g.origin.x() >= area.left() && g.origin.x() <= area.right()
            && g.origin.y() >= area.top() && g.origin.y() <= area.bottom())
            inside.append(g);
    return inside;
}

// The baseline of a control's first line: the highest origin of its glyphs.
double firstBaseline(const QList<Glyph> &glyphs)
{
    double y = std::numeric_limits<double>::max();
    for (const Glyph &g : glyphs)
        y = std::min(y, g.origin.y());
    return y;
}

QRectF inkOf(const QList<Glyph> &glyphs)
{
    QRectF ink;
    for (const Glyph &g : glyphs)
        ink |= g.ink;
    return ink;
}

// Each field and total caption with the value it names, in both reports.
const QList<QPair<QString, QString>> &captionsAndValues()
{
    static const QList<QPair<QString, QString>> pairs = {
        { QStringLiteral("Label7"), QStringLiteral("CustID") },
        { QStringLiteral("Label8"), QStringLiteral("CustName") },
        { QStringLiteral("Label9"), QStringLiteral("CustCity") },
        { QStringLiteral("Label10"), QStringLiteral("CustPhone") },
        { QStringLiteral("Label11"), QStringLiteral("OrdID") },
        { QStringLiteral("Label12"), QStringLiteral("OrdDate") },
        { QStringLiteral("Label13"), QStringLiteral("EmpName") },
        { QStringLiteral("Label14"), QStringLiteral("InvSubTotal") },
        { QStringLiteral("Label15"), QStringLiteral("txtFreight") },
        { QStringLiteral("Label16"), QStringLiteral("InvoiceTotal") },
        { QStringLiteral("Label16"), QStringLiteral("TotalPrice") },
        { QStringLiteral("Label17"), QStringLiteral("TotalFreight") },
    };
    return pairs;
}

bool isHeading(const QString &name)
{
    static const QRegularExpression heading(QStringLiteral("^Label[1-6]$"));
    return heading.match(name).hasMatch();
}

} // namespace

class TestPrintedGlyphs : public QObject {
    Q_OBJECT

    Test::ScriptedInteraction *m_ui = nullptr;

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }

    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
            QSKIP("mutool is not installed (mupdf-tools): the exported pages cannot be read back");
    }

    void init()
    {
        Test::selectRowEdition();
        InvoiceSettings() = InvoiceSettingsRecord();
        InvoiceSettings().HeadlinesBackground = True;
        InvoiceSettings().InvoiceTitle = QStringLiteral("Invoice");
        InvoiceSettings().InvoicePageNumber = QStringLiteral("Page");
        InvoiceSettings().InvoicesNumber = QStringLiteral("Invoices");
        InvoiceSettings().InvoiceDate = True;
        ProcessState().OrderTotal = 1234.5;
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        m_ui = new Test::ScriptedInteraction;
    }

    void cleanup()
    {
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        delete m_ui;
        m_ui = nullptr;
    }

    void captionsMeetTheirValuesAndHeadingsStayInTheirBand_data()
    {
        QTest::addColumn<bool>("customerReport");
        QTest::newRow("single invoice") << false;
        QTest::newRow("customer invoices") << true;
    }

    void captionsMeetTheirValuesAndHeadingsStayInTheirBand()
    {
        QFETCH(bool, customerReport);
        const bool arabic = currentEdition() == EditionId::Arabic;
        if (arabic && !QFontDatabase::hasFamily(QStringLiteral("Noto Naskh Arabic")))
            QSKIP("the Naskh face for Arial's Arabic letters is not installed (fonts-noto-core)");

        // A customer whose first invoice runs on over a second page, and a short second one;
        // names in the edition's own script, so the values print with its letters.
        Test::TestDatabase db;
        db.addStandardRows();
        const QString company = arabic ? QStringLiteral("شركة الخليج للتجارة")
                                       : QStringLiteral("Gulf Trading Company");
        db.addCustomer(QStringLiteral("GULFT"), company,
            arabic ? QStringLiteral("الكويت") : QStringLiteral("Kuwait"),
            QStringLiteral("(965) 555-0101"));
        db.addProduct(80, arabic ? QStringLiteral("شاي أخضر ممتاز") : QStringLiteral("Green Tea"));
        db.addProduct(81, arabic ? QStringLiteral("قهوة عربية") : QStringLiteral("Arabic Coffee"));
        const int first = db.addOrder(QStringLiteral("GULFT"), 1, QStringLiteral("1996-08-11"),
            QStringLiteral("1996-09-08"), 32.38);
        const int second = db.addOrder(QStringLiteral("GULFT"), 2, QStringLiteral("1996-08-12"),
            QStringLiteral("1996-09-09"), 11.5);
        db.db().transaction();
        for (int i = 0; i < 70; ++i)
            db.addLine(first, i % 2 ? 80 : 81, 12.5 + i, i + 1, i % 3 ? 0.0 : 0.05);
        db.addLine(second, 80, 7.0, 2);
        db.db().commit();

        Connection connection;
        connection.open(db.path());
        const LaidOutReport *laid = nullptr;
        Recordset set = customerReport ? openCustomerInvoicesSource(connection, company)
                                       : openSingleInvoiceSource(connection, first);
        RecordsetRows rows(set, customerReport ? QString() : QStringLiteral("ParentCMD"));
        if (customerReport) {
            RptInvoice &report = fetchCustomerInvoicesReport();
            report.setDataSource(&rows);
            report.report().setPageSize(QPageSize(QPageSize::A4));
            laid = &report.report().pages();
        } else {
            RptOrderInvoice &report = fetchOrderInvoiceReport();
            report.setDataSource(&rows);
            report.report().setPageSize(QPageSize(QPageSize::A4));
            laid = &report.report().pages();
        }
        set.close();
        QVERIFY(laid->pageCount() >= 2);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
        // The glyphs are read back as the painted glyphs of fonts: the searchable export paints
        // Arabic texts as outlines of the same glyphs at the same places, so this one paints
        // them as text.
        PdfArchiveInfo glyphsAsText;
        glyphsAsText.searchableShapedText = false;
        exportReportToFile(*laid, ExportFormat::Pdf, pdf, glyphsAsText);
        QString error;
        const QList<QList<Glyph>> pages = glyphsOfPdf(pdf, laid->pageCount(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QStringList faults;
        int pairs = 0;
        int bands = 0;
        for (int p = 0; p < laid->pageCount(); ++p) {
            const QList<Glyph> &glyphs = pages[p];
            const LaidOutPage &page = laid->pages[size_t(p)];
            const QString where = QStringLiteral("page %1: ").arg(p + 1);
            // Each caption with its value, in the same band on the page.
            for (const PlacedControl &caption : page.controls) {
                for (const auto &[captionName, valueName] : captionsAndValues()) {
                    if (caption.control->Name != captionName)
                        continue;
                    for (const PlacedControl &value : page.controls) {
                        if (value.control->Name != valueName || value.section != caption.section
                            || std::abs(value.rect.top() - caption.rect.top()) > 240)
                            continue;
                        const QList<Glyph> c = glyphsIn(glyphs, caption.rect);
                        const QList<Glyph> v = glyphsIn(glyphs, value.rect);
                        if (c.isEmpty() || v.isEmpty())
                            continue;
                        ++pairs;
                        const double apart = (firstBaseline(c) - firstBaseline(v)) / 20.0;
                        if (std::abs(apart) > 0.5)
                            faults.append(where + captionName + u' ' + caption.text
                                + QStringLiteral(" stands %1 pt below ").arg(apart, 0, 'f', 2)
                                + valueName + u' ' + value.text);
                    }
                }
            }
            // Each heading band: the headings' outlines inside it and inside their own boxes
            // (where the painter would cut them), and at least a point above the first line.
            for (const PlacedControl &band : page.controls) {
                if (band.control->Name != u"ProductShape")
                    continue;
                ++bands;
                QRectF headingInk;
                for (const PlacedControl &heading : page.controls) {
                    if (heading.section != band.section || !isHeading(heading.control->Name)
                        || !heading.rect.intersects(band.rect))
                        continue;
                    const QRectF ink = inkOf(glyphsIn(glyphs, heading.rect));
                    if (ink.isNull()) {
                        faults.append(where + heading.control->Name + u" printed no glyph");
                        continue;
                    }
                    headingInk |= ink;
                    auto outside = [&](const QRect &r, const QString &what) {
                        if (ink.top() < r.top() || ink.bottom() > r.top() + r.height())
                            faults.append(where + heading.control->Name + u' ' + heading.text
                                + QStringLiteral(" reaches from %1 to %2 pt, past ")
                                      .arg(ink.top() / 20.0, 0, 'f', 2)
                                      .arg(ink.bottom() / 20.0, 0, 'f', 2)
                                + what
                                + QStringLiteral(" from %1 to %2 pt")
                                      .arg(r.top() / 20.0, 0, 'f', 2)
                                      .arg((r.top() + r.height()) / 20.0, 0, 'f', 2));
                    };
                    outside(band.rect, QStringLiteral("its band"));
                    outside(heading.rect, QStringLiteral("its own box"));
                }
                // The first line: the detail band placed next below the band.
                const PlacedSection *firstLine = nullptr;
                for (const PlacedSection &s : page.sections)
                    if (s.section->Kind == SectionKind::Detail && s.top >= band.rect.top()
                        && (!firstLine || s.top < firstLine->top))
                        firstLine = &s;
                if (!firstLine || headingInk.isNull())
                    continue;
                QRectF lineInk;
                for (const PlacedControl &c : page.controls)
                    if (c.section == firstLine->section && c.rect.top() >= firstLine->top
                        && c.rect.top() < firstLine->top + firstLine->height)
                        lineInk |= inkOf(glyphsIn(glyphs, c.rect));
                const double clearance = (lineInk.top() - headingInk.bottom()) / 20.0;
                if (clearance < 1.0)
                    faults.append(where
                        + QStringLiteral("the headings end %1 pt above the first line")
                              .arg(clearance, 0, 'f', 2));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Both rules were met on every page: the customer block, the order row and the
        // totals on the first page, the headings on the continued one too.
        QVERIFY(pairs >= (customerReport ? 11 : 10));
        QVERIFY(bands >= (customerReport ? 3 : 2));

        // The export as it is written for the user (its shaped letters drawn as the outlines
        // of their glyphs, under the layer of the letters as typed) draws every page as the
        // one read above does: the same glyphs at the same places.
        const QString searchable = dir.filePath(QStringLiteral("searchable.pdf"));
        exportReportToFile(*laid, ExportFormat::Pdf, searchable, PdfArchiveInfo());
        const QList<QImage> asText = pagesDrawn(pdf, laid->pageCount(), &error);
        const QList<QImage> asWritten = pagesDrawn(searchable, laid->pageCount(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Each text's ink, measured in both: as much of it, and its middle at the same place
        // (MuPDF sets a font's glyphs on whole pixels, outlines where they are: a quarter of
        // a point covers that at this resolution).
        const double pixelsPerTwip = kDrawnDpi / 1440.0;
        QStringList moved;
        int texts = 0;
        for (int p = 0; p < laid->pageCount(); ++p) {
            QVERIFY(asText[p].size() == asWritten[p].size());
            for (const PlacedControl &placed : laid->pages[size_t(p)].controls) {
                if (placed.text.trimmed().isEmpty())
                    continue;
                const QRect box(QPoint(int(placed.rect.left() * pixelsPerTwip),
                                    int(placed.rect.top() * pixelsPerTwip)),
                    QPoint(int((placed.rect.left() + placed.rect.width()) * pixelsPerTwip),
                        int((placed.rect.top() + placed.rect.height()) * pixelsPerTwip)));
                const Ink a = inkIn(asText[p], box);
                const Ink b = inkIn(asWritten[p], box);
                if (a.amount == 0 && b.amount == 0)
                    continue;
                ++texts;
                const QPointF apart = (b.middle - a.middle) / pixelsPerTwip / 20.0; // points
                if (std::abs(b.amount - a.amount) > 0.15 * a.amount
                    || std::hypot(apart.x(), apart.y()) > 0.25)
                    moved.append(QStringLiteral("page %1: %2 %3: ink %4 against %5, %6 pt apart")
                                     .arg(p + 1)
                                     .arg(placed.control->Name, placed.text)
                                     .arg(b.amount, 0, 'f', 0)
                                     .arg(a.amount, 0, 'f', 0)
                                     .arg(std::hypot(apart.x(), apart.y()), 0, 'f', 2));
            }
        }
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(u'\n')));
        QVERIFY(texts > 50);
    }
};

QTEST_MAIN(TestPrintedGlyphs)
#include "tst_printedglyphs.moc"
