/*
 * Gives the find dialog its captions and control rectangles, each written as an Arabic value
 * followed by its English one. value() picks the current edition's on the call, so nothing is
 * cached here and the calls can come in any order.
 */
#include "frmfind_edition.h"

namespace Brellin::FindEdition {

QString windowCaption()
{
    return EditionText { u"بحث عن فاتورة...", u"Find Invoice..." }.value();
}

Twips byOrderPlace()
{
    return EditionTwips { { 360, 240, 3135, 255 }, { 360, 240, 2175, 255 } }.value();
}
Twips byCustomerPlace()
{
    return EditionTwips { { 360, 720, 3135, 255 }, { 360, 720, 2775, 255 } }.value();
}
Twips okPlace()
{
    return EditionTwips { { 1200, 1200, 855, 315 }, { 1680, 1200, 855, 315 } }.value();
}
// The buttons swap sides: Arabic Cancel ends at 240 + 855 = 1095, left of OK at 1200.
Twips cancelPlace()
{
    return EditionTwips { { 240, 1200, 855, 315 }, { 2640, 1200, 855, 315 } }.value();
}

QString byOrderCaption()
{
    return EditionText { u"البحث عن الفاتورة برقم الطلب", u"Find invoice by order." }.value();
}

QString byCustomerCaption()
{
    return EditionText { u"البحث عن الفاتورة بإسم العميل", u"Find invoice by customer name." }
        .value();
}

QString okCaption()
{
    return EditionText { u"موافــق", u"OK" }.value();
}
QString cancelCaption()
{
    return EditionText { u"إلغــــاء", u"Cancel" }.value();
}

} // namespace Brellin::FindEdition
