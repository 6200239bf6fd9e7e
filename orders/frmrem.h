#pragma once

#include <QWidget>

namespace Brellin {

// frmRem, the auto-fill tip: a small window without caption that tells the user, while an
// invoice is edited, that the field just clicked is filled in automatically. It places
// itself centred on the orders window, 60 twips below its top edge.
class frmRem : public QWidget {
    Q_OBJECT

public:
    // The one tip window, created (and placed over the given orders window) when there is none.
    static frmRem *instance(QWidget *ordersWindow);
    static frmRem *current();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit frmRem(QWidget *ordersWindow);
};

} // namespace Brellin
