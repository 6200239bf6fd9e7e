#pragma once

#include "propertypage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace Brellin {

// InvoiceFile: the property page of the two paths, the database that the orders window opens
// (InvoiceDatabaseFile) and the logo picture of the reports (InvoiceImage), each with a
// Browse button.
class InvoiceFilePage final : public PropertyPage {
    Q_OBJECT

public:
    explicit InvoiceFilePage(QWidget *parent = nullptr);

    QString caption() const override;

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    // Which file the dialog is about to pick.
    enum class BrowseKind { Image = 1, Database = 2 };

    // The chosen path, or empty when the dialog was cancelled or failed.
    QString BrowseForFile();
    void browse(BrowseKind kind, QLineEdit *target);

    QLabel *m_picture1;
    QLineEdit *m_txtInvoiceDatabaseFile;
    QLineEdit *m_txtInvoiceImage;
    QPushButton *m_cmdLoadInvFile;
    QPushButton *m_cmdLoadImage;
    BrowseKind m_browseKind = BrowseKind::Database;
};

} // namespace Brellin
