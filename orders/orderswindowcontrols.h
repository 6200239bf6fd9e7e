#pragma once

#include <array>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace Brellin {

class LineGridModel;

// The controls of the orders window under their design names (each control's objectName is
// its member's name), as OrdersWindowBuilder creates them from the edition's design table.
// The window holds them as a private base, the way a form holds its generated interface.
struct OrdersWindowControls {
    QLabel *lblOrderID = nullptr;
    QLabel *lblAutoNum = nullptr;
    QLabel *lblOrderDate = nullptr;
    QDateEdit *OrdDate = nullptr;
    QLabel *lblRequiredDate = nullptr;
    QDateEdit *WantedDate = nullptr;
    QLabel *lblSalesName = nullptr;
    QComboBox *cmbEmployee = nullptr;
    QFrame *Picture2 = nullptr; // header panel
    QLabel *lblCustomerName = nullptr;
    QComboBox *cmbCustomer = nullptr;
    QLabel *lblCity = nullptr;
    QLabel *tmpCity = nullptr;
    QLabel *lblPhone = nullptr;
    QLabel *tmpPhone = nullptr;
    QFrame *Picture1 = nullptr; // totals panel
    QLabel *lblFreight = nullptr;
    QLineEdit *txtFreight = nullptr;
    QLabel *lblSUbtotal = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *Label1 = nullptr;
    std::array<QLabel *, 10> lblLabels {}; // lblLabels(0) .. lblLabels(9)
    QTableView *datGrid = nullptr;
    QWidget *flxGrid = nullptr; // created by createLineEditor()
    QComboBox *cmbProducts = nullptr;
    QLineEdit *txtCell = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelInvoice = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdDelRow = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdFirst = nullptr;
    QPushButton *cmdPrevious = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdLast = nullptr;
    QFrame *Line1 = nullptr;
    QFrame *Line2 = nullptr;
    QMenu *mnuInvoice = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuCancel = nullptr;
    QAction *mnuDelRow = nullptr;
    LineGridModel *lineGridModel = nullptr; // datGrid's model
};

} // namespace Brellin
