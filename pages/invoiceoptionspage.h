#pragma once

#include "propertypage.h"

namespace Brellin {

// InvoiceOptions: the property page of the report texts (title, three subtitles, the
// page-number and invoice-count captions) and the two report switches (date line, headline
// background). Its boxes and the properties they edit come from the property table.
class InvoiceOptionsPage final : public PropertyPage {
    Q_OBJECT

public:
    explicit InvoiceOptionsPage(QWidget *parent = nullptr);

    QString caption() const override;

protected:
    void selectionChanged() override;
    void applyChanges() override;
};

} // namespace Brellin
