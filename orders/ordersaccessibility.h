#pragma once

#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Brellin {

class FlexGrid;
struct OrdersWindowControls;

// Ties each caption of the orders window to the control that shows its value, so that a
// screen reader reads the value with its caption ("Customer Name: ..."): the caption's buddy
// is the display label in browse mode and the edit control in its place while editing.
void tieCaptionsToValues(const OrdersWindowControls &w, bool browsing);

// Keeps a screen reader on the user's place in the line grid. While the cell editor or the
// product list is open over a cell, it is named by the heading of that cell's column and
// shows the cell's text (a list is read with its label, so the product list has one of its
// own, never shown, holding the heading); when the grid takes the focus back, its current
// cell is reported as focused, not the grid as a whole.
class LineGridAccessibility final : public QObject {
public:
    LineGridAccessibility(FlexGrid *grid, QLineEdit *cellEditor, QComboBox *productList);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportCurrentCell();

    FlexGrid *m_grid;
    QWidget *m_table = nullptr;
    QLabel *m_listLabel = nullptr;
};

} // namespace Brellin
