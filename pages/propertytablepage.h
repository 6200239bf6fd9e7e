#pragma once

#include "propertypage.h"

#include "editions/pages_edition.h"

#include <QList>

namespace Brellin {

// A property page built from the property table: a check box for each switch, a caption above
// a text box for each text, read from the first selected control when the selection changes
// and written back through its setters when the page applies.
class PropertyTablePage : public PropertyPage {
    Q_OBJECT

public:
    PropertyTablePage(const QString &objectName, const QString &caption,
        const QList<PagesEdition::PageControl> &controls,
        const QList<PagesEdition::PageProperty> &properties, QWidget *parent = nullptr);

    QString caption() const override;

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    QString m_caption;
    QList<PagesEdition::PageProperty> m_properties;
};

// InvoiceOptions: the report texts (title, three subtitles, the page-number and invoice-count
// captions) and the two report switches (date line, headline background).
class InvoiceOptionsPage final : public PropertyTablePage {
    Q_OBJECT

public:
    explicit InvoiceOptionsPage(QWidget *parent = nullptr);
};

// EInvoice: the e-invoice's seller, currency, payment terms and VAT treatment, and the switch
// of the Saudi QR code.
class EInvoicePage final : public PropertyTablePage {
    Q_OBJECT

public:
    explicit EInvoicePage(QWidget *parent = nullptr);
};

} // namespace Brellin
