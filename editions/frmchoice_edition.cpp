/*
 * Picks the captions and twip places of the invoice choice dialog for the current edition. The two
 * option captions also depend on the output kind, looked up through captionsOf().
 */
#include "frmchoice_edition.h"

namespace Brellin::ChoiceEdition {

namespace {

// The two option captions of the choice dialog for one kind of output.
struct KindCaptions {
    EditionText current;
    EditionText customer;
};

// Rows stand in the order of the output kind: 1 previews, 2 prints, 3 exports.
const KindCaptions kCaptions[] = {
    { { u"عـرض الفاتورة الحالية", u"Preview current invoice." },
        { u"عـرض كل الفواتير للعميل الحالى", u"Preview all invoices of current customer." } },
    { { u"طباعة الفاتورة الحالية", u"Print current invoice." },
        { u"طباعة كل الفواتير للعميل الحالى", u"Print all invoices of current customer." } },
    { { u"تصـدير الفاتورة الحالية", u"Export current invoice." },
        { u"تصـدير كل الفواتير للعميل الحالى", u"Export all invoices of current customer." } },
};

const KindCaptions *captionsOf(int outputKind)
{
    // Kind 2 reads kCaptions[1]. A kind outside 1 to 3 gives null, which both caption functions
    // turn into an empty string.
    if (outputKind < 1 || outputKind > 3)
        return nullptr;
    return &kCaptions[outputKind - 1];
}

} // namespace

QString windowCaption()
{
    return EditionText { u"طباعة فاتورة...", u"Print Invoice..." }.value();
}
Twips currentInvoicePlace()
{
    // value() refers into a temporary, so the place must be returned by copy.
    return EditionTwips { { 360, 240, 3135, 255 }, { 240, 240, 3375, 255 } }.value();
}
Twips customerPlace()
{
    return EditionTwips { { 360, 720, 3135, 255 }, { 240, 720, 3375, 255 } }.value();
}
Twips okPlace()
{
    // OK stands right of Cancel in Arabic (1200 against 240) and left of it in English (1680
    // against 2640).
    return EditionTwips { { 1200, 1200, 855, 315 }, { 1680, 1200, 855, 315 } }.value();
}
Twips cancelPlace()
{
    return EditionTwips { { 240, 1200, 855, 315 }, { 2640, 1200, 855, 315 } }.value();
}
QString okCaption()
{
    return EditionText { u"موافــق", u"OK" }.value();
}
QString cancelCaption()
{
    return EditionText { u"إلغــــاء", u"Cancel" }.value();
}

QString currentInvoiceCaption(int outputKind)
{
    const KindCaptions *c = captionsOf(outputKind);
    return c ? c->current.value() : QString();
}

QString customerCaption(int outputKind)
{
    const KindCaptions *c = captionsOf(outputKind);
    return c ? c->customer.value() : QString();
}

} // namespace Brellin::ChoiceEdition
