#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace Brellin {

class Report;
class ReportPageView;

// The preview window of a report: its pages one at a time, with page navigation, zoom, and
// print and export of the whole report. Placed and sized as the report's settings say.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(Report *report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int currentPage() const { return m_page; }
    int pageCount() const;
    void setPage(int page);
    // Zoom factor against the page's real size; 0 fits the page's width into the window.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updatePage();

    Report *m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
};

} // namespace Brellin
