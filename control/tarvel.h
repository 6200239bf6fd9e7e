#pragma once

#include "control/invoicecontrol.h"

// The invoice control of the Arabic edition, as the host knows it by its class name.
class Tarvel final : public Brellin::InvoiceControl {
    Q_OBJECT

public:
    explicit Tarvel(QWidget *parent = nullptr);
};
