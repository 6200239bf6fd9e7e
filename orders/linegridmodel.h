#pragma once

#include "platform/data/recordset.h"

#include <QAbstractTableModel>

namespace Brellin {

// The lines of the shown order as the browse grid datGrid shows them: the columns of the
// browse set's chapter (OrderID, ProductID, ProductName, UnitPrice, Quantity, Discount,
// Amount) with the edition's headings, numbers in the general number form and the discount
// in the "Percent" format (0.05 reads 5%).
class LineGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 7;

    explicit LineGridModel(QObject *parent = nullptr);

    // Shows these lines (a chapter of the browse set); an empty Recordset shows none.
    void setLines(const Recordset &lines);
    void clear();

    // The text a cell shows.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    mutable Recordset m_lines;
};

// The "Percent" format: the value times 100, kept to two decimals, in the general number form
// and followed by "%" (0.05 -> "5%", 0.125 -> "12.5%", 0.0500000007 -> "5%").
QString percentText(double fraction);

} // namespace Brellin
