/*
 * Builds the one product record on the first call and returns the same constant object from then
 * on. It holds the notices of both editions, and usageNotice() chooses between them when asked.
 * The values are matched by position, so they must follow the order of the members in ProductInfo.
 */
#include "productinfo.h"

namespace Brellin {

const ProductInfo &productInfo()
{
    static const ProductInfo info {
        QStringLiteral("Brellin"),
        { u"برلين للبرمجيات", u"Brellin Software" },
        QStringLiteral("info@brellin.example"),
        {
            QStringLiteral("يمكنك استخدام هذه الأداة"),
            QStringLiteral("في مشروعاتك الخاصة فقط،"),
            QStringLiteral("وبدون إذن بتوزيعها"),
            QStringLiteral("لا يحق لك استخدامها فى برامج"),
            QStringLiteral("يتم توزيعها أو بيعها."),
        },
        {
            QStringLiteral("You may use this control"),
            QStringLiteral("in your own projects only."),
            QStringLiteral("Without a permission to distribute it"),
            QStringLiteral("you are not authorised to use it in"),
            QStringLiteral("applications that are distributed or sold."),
        },
    };
    return info;
}

} // namespace Brellin
