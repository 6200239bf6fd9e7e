/*
 * Keeps at most one tip window alive and paints its text directly. instance() builds it on demand
 * and the constructor sizes and places it once. Closing deletes it, which empties the shared
 * pointer, so the next instance() call builds a fresh one.
 */
#include "frmrem.h"

#include "designfont.h"
#include "editions/edition.h"
#include "editions/frmrem_edition.h"
#include "platform/core/numberrules.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"

#include <QPainter>
#include <QPointer>

namespace Brellin {

namespace {
QPointer<frmRem> g_tip;
}

frmRem *frmRem::instance(QWidget *ordersWindow)
{
    // An existing tip is returned where it stands; ordersWindow is then ignored.
    if (!g_tip)
        g_tip = new frmRem(ordersWindow);
    return g_tip;
}

frmRem *frmRem::current()
{
    // Null while no tip exists.
    return g_tip;
}

frmRem::frmRem(QWidget *ordersWindow) : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmRem"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing the tip leaves the keyboard focus where the user is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(p);
    setAutoFillBackground(true);
    setFont(designedFont(font()));
    // Must precede the placement below, which reads this width.
    setFixedSize(twipsToPixels(TipEdition::kWindowWidth, TipEdition::kWindowHeight));

    // Centred on the orders window, 60 twips below its top edge.
    if (ordersWindow) {
        const int width = int(roundHalfEven(double(widthInTwips(this))));
        // Orders window at 600, 9000 wide, tip 3000 wide: 600 + 6000 / 2 = 3600.
        const int left = leftInTwips(ordersWindow) + (widthInTwips(ordersWindow) - width) / 2;
        const int top = topInTwips(ordersWindow) + 60;
        moveInTwips(this, left, top);
    }
}

void frmRem::paintEvent(QPaintEvent *)
{
    // Drawn on every paint, so the text survives being covered and uncovered.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // drawRect's outline extends one pixel past the given size, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter, TipEdition::text());
}

} // namespace Brellin
