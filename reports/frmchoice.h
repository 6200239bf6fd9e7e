#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace Brellin {

// frmChoice: asks whether to output the current invoice or all invoices of the current
// customer. Its OK button puts 1 or 2 into ProcessState.ChoiceResult; Cancel and the close box
// leave it as it was (-1). The option captions follow ProcessState.OutputKind.
class frmChoice : public QDialog {
    Q_OBJECT
public:
    explicit frmChoice(QWidget *parent = nullptr);

    void cmdPrint_Click();
    void cmdCancel_Click();

    QRadioButton *Option1_0 = nullptr; // Option1(0)
    QRadioButton *Option1_1 = nullptr; // Option1(1)
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// Sets ProcessState.ChoiceResult to -1, shows a fresh frmChoice modally and returns the
// choice it left there (-1 when cancelled).
int askOutputChoice(QWidget *parent);

} // namespace Brellin
