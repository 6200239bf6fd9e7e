#pragma once

#include "propertypage.h"

class QCheckBox;
class QLineEdit;

namespace Brellin {

// InvoiceOptions: the property page of the report texts (title, three subtitles, the
// page-number and invoice-count captions) and the two report switches (date line, headline
// background).
class InvoiceOptionsPage final : public PropertyPage
{
    Q_OBJECT

public:
    explicit InvoiceOptionsPage(QWidget *parent = nullptr);

    QString caption() const override;

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    QLineEdit *m_txtInvoiceTitle = nullptr;
    QLineEdit *m_txtInvoiceSubTitle1 = nullptr;
    QLineEdit *m_txtInvoiceSubTitle2 = nullptr;
    QLineEdit *m_txtInvoiceSubTitle3 = nullptr;
    QLineEdit *m_txtInvoicePageNumber = nullptr;
    QLineEdit *m_txtInvoicesNumber = nullptr;
    QCheckBox *m_chkShowInvoiceDate = nullptr;
    QCheckBox *m_chkHeadlinesBackground = nullptr;
};

} // namespace Brellin
