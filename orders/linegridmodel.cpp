/*
 * Presents the lines of an order to a Qt table view, one recordset row to a model row. setLines
 * and clear swap the recordset inside a model reset, so that views drop their old indexes and read
 * the counts again. A view then asks data, which gets display text from text(), and that moves the
 * recordset to the wanted row and formats its value. Reading a cell therefore moves the current
 * row of m_lines, though text() is const.
 */
#include "linegridmodel.h"

#include "editions/frmorders_edition.h"
#include "platform/core/numberrules.h"

#include <cmath>

namespace Brellin {

namespace {
constexpr int kDiscountColumn = 5;
constexpr int kNameColumn = 2;
} // namespace

QString percentText(double fraction)
{
    // Hundredths of a per cent, as the percent format keeps them; no trailing zeros.
    const double percent = std::round(fraction * 100.0 * 100.0) / 100.0;
    // A tiny negative fraction such as -0.00001 rounds to -0.0, which equals 0.0; the test
    // replaces it so that no minus sign can be shown.
    return generalNumber(percent == 0.0 ? 0.0 : percent) + u'%';
}

LineGridModel::LineGridModel(QObject *parent) : QAbstractTableModel(parent) { }

void LineGridModel::setLines(const Recordset &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

void LineGridModel::clear()
{
    beginResetModel();
    m_lines = Recordset();
    endResetModel();
}

int LineGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_lines.isOpen() ? 0 : m_lines.recordCount();
}

int LineGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QString LineGridModel::text(int row, int column) const
{
    if (!m_lines.isOpen() || row < 0 || row >= m_lines.recordCount() || column < 0
        || column >= kColumns)
        return {};
    // Bookmarks count from 1 and model rows from 0: row 0 is bookmark 1.
    m_lines.moveToBookmark(row + 1);
    const QVariant v = m_lines.value(column);
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return column == kDiscountColumn ? percentText(v.toDouble()) : generalNumber(v.toDouble());
    default:
        // A discount that arrives as text is still shown as a percentage when it spells a number,
        // "0.05" as 5%; other text is shown unchanged.
        if (column == kDiscountColumn) {
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            if (ok)
                return percentText(d);
        }
        return v.toString();
    }
}

QVariant LineGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter
            | (index.column() == kNameColumn ? Qt::AlignLeading : Qt::AlignTrailing));
    return {};
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return OrdersEdition::lineHeading(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace Brellin
