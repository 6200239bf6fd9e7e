#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace Brellin {

// frmFind: asks whether to find an invoice by its order number or by its customer's name.
// OK sets ProcessState().FindChoice to 1 or 2; Cancel (or the close box) leaves it as it was.
class frmFind : public QDialog {
    Q_OBJECT

public:
    explicit frmFind(QWidget *parent = nullptr);

    QRadioButton *option(int index) const { return index == 0 ? m_byOrder : m_byCustomer; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void cmdFind_Click();
    void cmdCancel_Click();

    QRadioButton *m_byOrder;
    QRadioButton *m_byCustomer;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace Brellin
