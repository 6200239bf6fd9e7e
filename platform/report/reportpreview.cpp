/*
 * Shows a laid-out report one page at a time in a window with a tool bar. The page buttons and
 * keys go through setPage and the zoom box through setZoom; both store their value and call
 * updatePage, which works out the scale, hands page and scale to the page widget and refreshes the
 * label and buttons. The widget fetches the laid-out pages from the report again on each paint, so
 * the report, which the window does not own, has to outlive it.
 */
#include "reportpreview.h"

#include "report.h"
#include "reportpainter.h"

#include "editions/edition.h"
#include "editions/reportengine_edition.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Brellin {

// One page of the report drawn at the preview's zoom.
class ReportPageView : public QWidget {
public:
    ReportPageView(Report *report, QWidget *parent) : QWidget(parent), m_report(report) { }

    // Takes a zero-based page and a real zoom factor; the 0 that means fit width has to be
    // resolved by the caller, as it would give a sheet of no size. A sheet of 816 by 1056 pixels
    // at zoom 0.5 becomes 408 by 528, with fractions cut off.
    void show(int page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const QSize paper = m_report->pages().paperTwips;
        const QSize pixels = twipsToPixels(paper.width(), paper.height());
        setFixedSize(QSize(int(pixels.width() * zoom), int(pixels.height() * zoom)));
        // Another page at the same zoom leaves the size unchanged, so the repaint has to be asked
        // for.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QSize paper = m_report->pages().paperTwips;
        // Paper without a size would make the scale below divide by zero; the sheet then stays
        // white.
        if (paper.isEmpty())
            return;
        // The scale comes from the widget's actual size, not from the zoom, so the whole paper
        // fits even after fractions of a pixel were cut off. Paper 12240 twips wide on 408 pixels
        // gives 1/30 pixel per twip, so 1440 twips cover 48 pixels.
        painter.scale(double(width()) / paper.width(), double(height()) / paper.height());
        paintReportPage(painter, m_report->pages(), m_page);
    }

private:
    Report *m_report;
    int m_page = 0;
    double m_zoom = 1.0;
};

namespace {

// The parent owns the button, so the returned pointer is good only as long as the parent lives.
QToolButton *toolButton(
    QWidget *parent, const QString &name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    // The caption is a picture of arrows or a short word; the tip says what the button does.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ReportPreview::ReportPreview(Report *report, QWidget *parent)
    : QWidget(parent, Qt::Window), m_report(report)
{
    setObjectName(report->Name.isEmpty() ? QStringLiteral("DataReport") : report->Name);
    setWindowTitle(report->Caption);
    // The Arabic tool bar reads right to left; the page itself is painted as laid out.
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    auto *print = toolButton(bar, QStringLiteral("cmdPrint"), ReportEngineEdition::printText(),
        ReportEngineEdition::printTip());
    auto *exportButton = toolButton(bar, QStringLiteral("cmdExport"),
        ReportEngineEdition::exportText(), ReportEngineEdition::exportTip());
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    m_zoomBox->setAccessibleName(ReportEngineEdition::zoomName());
    // Each factor travels as its entry's item data, and 0.0 stands for fit width.
    const QList<std::pair<QString, double>> zooms
        = { { ReportEngineEdition::fitWidthText(), 0.0 }, { QStringLiteral("50%"), 0.5 },
              { QStringLiteral("75%"), 0.75 }, { QStringLiteral("100%"), 1.0 },
              { QStringLiteral("150%"), 1.5 }, { QStringLiteral("200%"), 2.0 } };
    for (const auto &[text, factor] : zooms)
        m_zoomBox->addItem(text, factor);
    // Index 3 is the 100% entry and has to agree with the initial m_zoom of 1.0. The box is filled
    // and set before its signal is connected, because the handler ends in updatePage, which needs
    // the scroll area, page view and buttons created further down.
    m_zoomBox->setCurrentIndex(3);
    m_first = toolButton(bar, QStringLiteral("cmdFirst"), ReportEngineEdition::firstText(),
        ReportEngineEdition::firstTip());
    m_previous = toolButton(bar, QStringLiteral("cmdPrevious"), ReportEngineEdition::previousText(),
        ReportEngineEdition::previousTip());
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_next = toolButton(bar, QStringLiteral("cmdNext"), ReportEngineEdition::nextText(),
        ReportEngineEdition::nextTip());
    m_last = toolButton(bar, QStringLiteral("cmdLast"), ReportEngineEdition::lastText(),
        ReportEngineEdition::lastTip());
    barLayout->addWidget(print);
    barLayout->addWidget(exportButton);
    barLayout->addSpacing(12);
    barLayout->addWidget(m_zoomBox);
    barLayout->addSpacing(12);
    barLayout->addWidget(m_first);
    barLayout->addWidget(m_previous);
    barLayout->addWidget(m_pageLabel);
    barLayout->addWidget(m_next);
    barLayout->addWidget(m_last);
    barLayout->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAccessibleName(ReportEngineEdition::pageAreaName());
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(report, m_scroll);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_scroll->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(pageCount() - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
        [this](int index) { setZoom(m_zoomBox->itemData(index).toDouble()); });
    connect(print, &QToolButton::clicked, this, [this] { m_report->printReport(true, this); });
    connect(exportButton, &QToolButton::clicked, this, [this] { m_report->exportReport(this); });

    sizeInTwips(this, report->WindowWidth, report->WindowHeight);
    moveInTwips(this, report->WindowLeft, report->WindowTop);
    // Gives the page view its first size and the label its first text; nothing before this has
    // done so.
    updatePage();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_report->pages().pageCount();
}

void ReportPreview::setPage(int page)
{
    // Callers may pass a page one step outside the range: with 3 pages, -1 becomes 0 and 3 becomes
    // 2. The inner max keeps the upper bound at 0 for a report without pages, since clamp needs
    // bounds in order.
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    updatePage();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = zoom;
    updatePage();
}

void ReportPreview::updatePage()
{
    // Fit width is resolved into this local only; m_zoom keeps its 0 so that resizeEvent knows to
    // work it out again.
    double factor = m_zoom;
    if (factor <= 0.0) {
        const QSize paper = m_report->pages().paperTwips;
        const int pagePixels = twipsToPixelsX(paper.width());
        // The 16 pixels leave a margin beside the page. A viewport of 628 leaves 612, which for a
        // page of 816 pixels gives 0.75. In a very narrow window the room can turn negative, and
        // the floor of 0.1 keeps the page visible.
        const int room = m_scroll->viewport()->width() - 16;
        factor = pagePixels > 0 ? std::max(0.1, double(room) / pagePixels) : 1.0;
    }
    m_view->show(m_page, factor);
    const int count = pageCount();
    m_pageLabel->setText(ReportEngineEdition::pageOf(m_page + 1, count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    // On the last of 3 pages m_page is 2, and 3 < 3 turns both forward buttons off. With no pages
    // all four buttons are off.
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A fixed zoom does not depend on the window's size, so only fit width is worked out again.
    if (m_zoom <= 0.0)
        updatePage();
}

// Keys arrive here only when the child with the focus has not used them itself. Steps past either
// end are left to setPage to clamp.
void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        setPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        setPage(m_page - 1);
        return;
    case Qt::Key_Home:
        setPage(0);
        return;
    case Qt::Key_End:
        setPage(pageCount() - 1);
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace Brellin
