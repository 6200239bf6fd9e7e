/*
 * Shows a QObject's writable properties as table rows and writes edits back through the Qt
 * property system. The position of a name in m_names is its row number, and both are rebuilt
 * together in setControl. Filling a cell raises the same itemChanged signal as a user's edit, so
 * refresh and refreshProperty hold m_filling while fillRow runs and commit returns at once when it
 * is set. After an edit the row is read back from the control, so the table shows what the setter
 * kept and not what was typed.
 */
#include "propertylist.h"

#include <QFontDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QMetaProperty>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWidget>

namespace {

enum Column { NameColumn, ValueColumn, BrowseColumn };

// Draws each text in its own direction: a path or a Latin name in a right-to-left form reads
// left to right (its leading "/" stays in front), in the place the form's direction gives it.
class TextDirectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class must fill the option first, because the text, icon and direction tested here
    // come from it. For a path such as "/home/a.pdf" in a right-to-left form, the leading
    // alignment resolves to the right edge and the direction then becomes left to right.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Qt::LayoutDirection own
            = option->text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        // Rows with a swatch or a check box keep the form's order of picture and text.
        const bool pictured = !option->icon.isNull()
            || (option->features & QStyleOptionViewItem::HasCheckIndicator);
        if (option->text.isEmpty() || own == option->direction || pictured)
            return;
        // Resolved against the form's direction, so this has to come before option->direction is
        // overwritten.
        const Qt::Alignment place
            = QStyle::visualAlignment(option->direction, option->displayAlignment);
        option->direction = own;
        // AlignAbsolute keeps the style from mirroring the resolved side again for the new
        // direction.
        option->displayAlignment = place | Qt::AlignAbsolute;
    }
};

// For display only: font rows are not editable, so this text is never parsed back. A 12 point bold
// italic font of family Sans gives "Sans, 12 pt, bold, italic".
QString fontText(const QFont &font)
{
    QStringList parts { font.family(), QStringLiteral("%1 pt").arg(font.pointSizeF()) };
    if (font.bold())
        parts << QStringLiteral("bold");
    if (font.italic())
        parts << QStringLiteral("italic");
    if (font.strikeOut())
        parts << QStringLiteral("strikethrough");
    if (font.underline())
        parts << QStringLiteral("underline");
    return parts.join(QStringLiteral(", "));
}

// The Qt colour of a platform colour value 0x00BBGGRR (system colours: none).
QColor swatch(uint colour)
{
    // A set top byte gives an invalid QColor, which fillRow tests before it draws a square.
    // 0x000080FF becomes red 255, green 128, blue 0.
    if (colour & 0xFF000000u)
        return {};
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace

PropertyList::PropertyList(QWidget *parent) : QTableWidget(0, 3, parent)
{
    setObjectName(QStringLiteral("lstProperties"));
    setAccessibleName(QStringLiteral("Properties"));
    setHorizontalHeaderLabels({ QStringLiteral("Property"), QStringLiteral("Value"), QString() });
    horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(BrowseColumn, QHeaderView::ResizeToContents);
    setItemDelegate(new TextDirectionDelegate(this));
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrow keys move between properties; Tab goes on to the form's buttons.
    setTabKeyNavigation(false);
    // A single click only selects. Check boxes toggle without an editor, and font rows open their
    // dialog from the double-click handler below.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemChanged, this, &PropertyList::commit);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (m_control
            && m_control->metaObject()
                    ->property(m_control->metaObject()->indexOfProperty(m_names.value(row)))
                    .metaType()
                    .id()
                == QMetaType::QFont)
            editFont(row);
    });
}

void PropertyList::setControl(QObject *control)
{
    m_control = control;
    m_names.clear();
    if (control) {
        const QMetaObject *meta = control->metaObject();
        // Inherited properties come first in a meta-object, so starting at QWidget's count leaves
        // only those declared by classes derived from QWidget. The control must therefore be a
        // widget, or null to empty the table.
        for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            if (meta->property(i).isWritable())
                m_names << meta->property(i).name();
        }
    }
    refresh();
}

void PropertyList::refresh()
{
    m_filling = true;
    setRowCount(int(m_names.size()));
    for (int row = 0; row < m_names.size(); ++row)
        fillRow(row);
    resizeColumnToContents(NameColumn);
    m_filling = false;
}

void PropertyList::refreshProperty(const QString &name)
{
    // A name without a row, such as a read-only or inherited property, is ignored.
    const qsizetype row = m_names.indexOf(name.toLatin1());
    if (row < 0)
        return;
    m_filling = true;
    fillRow(int(row));
    m_filling = false;
}

// Needs a control and a valid row. With a null control m_names is empty, so refresh never gets
// here. Callers set m_filling around it.
void PropertyList::fillRow(int row)
{
    const QByteArray &name = m_names.at(row);
    // Items are updated in place: this also runs from their own change notification.
    QTableWidgetItem *nameItem = item(row, NameColumn);
    if (!nameItem) {
        nameItem = new QTableWidgetItem;
        setItem(row, NameColumn, nameItem);
    }
    nameItem->setText(QString::fromLatin1(name));
    nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);

    const QVariant value = m_control->property(name);
    QTableWidgetItem *valueItem = item(row, ValueColumn);
    if (!valueItem) {
        valueItem = new QTableWidgetItem;
        setItem(row, ValueColumn, valueItem);
    }
    // Icon, tip and check state are cleared first because the row may have shown a property of
    // another type before.
    valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    valueItem->setIcon(QIcon());
    valueItem->setToolTip(QString());
    // An invalid variant removes the check box; an unchecked state would still draw an empty one.
    valueItem->setData(Qt::CheckStateRole, QVariant());
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        valueItem->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
        valueItem->setText(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        break;
    // Every unsigned property is shown as a colour.
    case QMetaType::UInt: {
        valueItem->setText(colourText(value.toUInt()));
        const QColor colour = swatch(value.toUInt());
        if (colour.isValid()) {
            QPixmap square(12, 12);
            square.fill(colour);
            valueItem->setIcon(QIcon(square));
        }
        break;
    }
    case QMetaType::QFont:
        valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        valueItem->setText(fontText(value.value<QFont>()));
        valueItem->setToolTip(QStringLiteral("Double-click to choose the font"));
        break;
    default:
        valueItem->setText(value.toString());
    }

    // The browse button of a property edited on one of the control's property pages.
    QString page;
    // If the control has no such invokable method, page stays empty and the row gets no button.
    QMetaObject::invokeMethod(m_control, "PropertyPageOf", Q_RETURN_ARG(QString, page),
        Q_ARG(QString, QString::fromLatin1(name)));
    if (page.isEmpty()) {
        removeCellWidget(row, BrowseColumn);
    } else if (!cellWidget(row, BrowseColumn)) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("cmdBrowse") + QString::fromLatin1(name));
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Opens the %1 page").arg(page));
        button->setAccessibleName(QString::fromLatin1(name) + QStringLiteral(" ..."));
        connect(button, &QToolButton::clicked, this,
            [this, name] { browse(int(m_names.indexOf(name))); });
        setCellWidget(row, BrowseColumn, button);
    }
}

void PropertyList::browse(int row)
{
    if (!m_control || row < 0)
        return;
    QString page;
    QMetaObject::invokeMethod(m_control, "PropertyPageOf", Q_RETURN_ARG(QString, page),
        Q_ARG(QString, QString::fromLatin1(m_names.value(row))));
    if (page.isEmpty())
        return;
    QMetaObject::invokeMethod(m_control, "ShowPropertyPage", Q_ARG(QString, page));
    // A page can change several properties, so all rows are read again.
    refresh();
}

QString PropertyList::colourText(uint colour)
{
    // Padded to eight digits: 255 gives &H000000FF&, which parseColour reads back as 255.
    return QStringLiteral("&H%1&").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

// Takes "&HFF&", "&HFF", "0xFF" and "255" alike as 255, with spaces around them allowed. On
// failure *colour keeps its value and the result is false.
bool PropertyList::parseColour(const QString &text, uint *colour)
{
    QString digits = text.trimmed();
    int base = 10;
    if (digits.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        if (digits.endsWith(u'&'))
            digits.chop(1);
        base = 16;
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, base);
    if (ok)
        *colour = value;
    return ok;
}

void PropertyList::commit(QTableWidgetItem *item)
{
    if (m_filling || !m_control || item->column() != ValueColumn)
        return;
    const QByteArray name = m_names.value(item->row());
    // The type of the current value, not the typed text, decides how the cell is read.
    const QVariant current = m_control->property(name);
    QVariant value;
    switch (current.metaType().id()) {
    case QMetaType::Bool:
        value = item->checkState() == Qt::Checked;
        break;
    case QMetaType::UInt: {
        uint colour = 0;
        if (!parseColour(item->text(), &colour)) {
            QMessageBox::warning(this, QStringLiteral("Invalid property value"),
                QStringLiteral(
                    "A colour is written &H00BBGGRR&, 0x00BBGGRR or as a decimal number."));
            // Puts the control's present value back in place of the rejected text.
            refreshProperty(QString::fromLatin1(name));
            return;
        }
        value = colour;
        break;
    }
    default:
        value = item->text();
    }
    // Text is converted by setProperty to the property's type; if that fails, the refresh below
    // restores the old value.
    m_control->setProperty(name, value);
    refreshProperty(QString::fromLatin1(name));
}

void PropertyList::editFont(int row)
{
    const QByteArray name = m_names.value(row);
    bool ok = false;
    const QFont font = QFontDialog::getFont(
        &ok, m_control->property(name).value<QFont>(), this, QString::fromLatin1(name));
    // A cancelled dialog leaves the property untouched.
    if (!ok)
        return;
    m_control->setProperty(name, font);
    refreshProperty(QString::fromLatin1(name));
}
