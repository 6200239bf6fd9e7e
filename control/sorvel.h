#pragma once

#include "control/invoicecontrol.h"

// The invoice control of the English edition, as the host knows it by its class name.
class Sorvel final : public Brellin::InvoiceControl {
    Q_OBJECT

public:
    explicit Sorvel(QWidget *parent = nullptr);
};
