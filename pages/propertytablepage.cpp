#include "propertytablepage.h"

#include "editions/pages_edition.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>

namespace Brellin {

namespace {

// A box is checked when the property's value has its lowest bit set (true, or the truth
// value -1); unchecked otherwise.
Qt::CheckState checkStateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    return (value.toLongLong() & 1) ? Qt::Checked : Qt::Unchecked;
}

// Only a checked box gives true; unchecked and greyed both give false. A property held as
// a number takes the truth values -1 and 0.
QVariant valueOf(const QCheckBox *box, const QObject *control, const char *name)
{
    const bool checked = box->checkState() == Qt::Checked;
    const QMetaObject *meta = control ? control->metaObject() : nullptr;
    const int index = meta ? meta->indexOfProperty(name) : -1;
    if (index >= 0 && meta->property(index).typeId() != QMetaType::Bool)
        return QVariant(checked ? -1 : 0);
    return QVariant(checked);
}

} // namespace

PropertyTablePage::PropertyTablePage(const QString &objectName, const QString &caption,
    const QList<PagesEdition::PageControl> &controls,
    const QList<PagesEdition::PageProperty> &properties, QWidget *parent)
    : PropertyPage(parent), m_caption(caption), m_properties(properties)
{
    using namespace PagesEdition;
    setUpPage(objectName);

    QLabel *lastLabel = nullptr;
    for (const PageControl &control : controls) {
        const QString name = QLatin1String(control.name);
        const QString caption = QString::fromUtf16(control.caption);
        QWidget *widget = nullptr;
        if (name.startsWith(QLatin1String("lbl"))) {
            lastLabel = new QLabel(caption, this);
            widget = lastLabel;
        } else if (name.startsWith(QLatin1String("chk"))) {
            auto *box = new QCheckBox(caption, this);
            // A click or an assignment marks the page changed.
            connect(box, &QCheckBox::stateChanged, this, [this] { setChanged(true); });
            widget = box;
        } else {
            auto *text = new QLineEdit(this);
            connect(text, &QLineEdit::textChanged, this, [this] { setChanged(true); });
            if (lastLabel) {
                lastLabel->setBuddy(text);
                text->setAccessibleName(lastLabel->text());
            }
            widget = text;
        }
        widget->setObjectName(name);
        placeInTwips(widget, control.place);
    }
    fitFontToCaptions();
}

QString PropertyTablePage::caption() const
{
    return m_caption;
}

void PropertyTablePage::selectionChanged()
{
    if (QObject *control = firstControl()) {
        for (const PagesEdition::PageProperty &edited : m_properties) {
            const QVariant value = control->property(edited.property);
            if (auto *box = findChild<QCheckBox *>(QLatin1String(edited.box)))
                box->setCheckState(checkStateOf(value));
            else if (auto *text = findChild<QLineEdit *>(QLatin1String(edited.box)))
                text->setText(value.toString());
        }
    }
    // Filling raised the boxes' change notifications; the page itself has not changed.
    setChanged(false);
}

void PropertyTablePage::applyChanges()
{
    QObject *control = firstControl();
    if (!control)
        return;
    // Texts exactly as typed; an empty text hides its line on the reports.
    for (const PagesEdition::PageProperty &edited : m_properties) {
        if (const auto *box = findChild<QCheckBox *>(QLatin1String(edited.box)))
            writeProperty(control, edited.property, valueOf(box, control, edited.property));
        else if (const auto *text = findChild<QLineEdit *>(QLatin1String(edited.box)))
            writeProperty(control, edited.property, text->text());
    }
}

InvoiceOptionsPage::InvoiceOptionsPage(QWidget *parent)
    : PropertyTablePage(QStringLiteral("InvoiceOptions"), PagesEdition::invoiceOptionsCaption(),
        PagesEdition::invoiceOptionsControls(), PagesEdition::invoiceOptionsProperties(), parent)
{
}

EInvoicePage::EInvoicePage(QWidget *parent)
    : PropertyTablePage(QStringLiteral("EInvoice"), PagesEdition::eInvoiceCaption(),
        PagesEdition::eInvoiceControls(), PagesEdition::eInvoiceProperties(), parent)
{
}

} // namespace Brellin
