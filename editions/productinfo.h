#pragma once

#include "edition.h"

#include <QString>
#include <QStringList>

namespace Brellin {

// Who makes the component and on what terms it may be used: the product's name, its maker
// and contact address, and the usage notice that the notice window shows before every
// report output. One record for both editions; the texts that differ are picked per edition.
struct ProductInfo {
    QString productName; // "Brellin", the same in both editions
    EditionText makerName; // Arabic and English spelling of the maker's name
    QString contactAddress; // the same in both editions
    QStringList usageNoticeArabic;
    QStringList usageNoticeEnglish;

    // The edition's five lines of usage notice.
    QStringList usageNotice() const { return editionValue(usageNoticeArabic, usageNoticeEnglish); }
};

const ProductInfo &productInfo();

} // namespace Brellin
