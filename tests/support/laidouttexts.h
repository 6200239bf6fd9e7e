#pragma once

#include "platform/report/reportlayout.h"

#include <QStringList>

namespace Brellin::Test {

// The texts a laid-out report shows for one control of one section, page after page, so
// tests compare what the reader sees.
inline QStringList textsOf(
    const LaidOutReport &laid, const QString &section, const QString &control)
{
    QStringList texts;
    for (const auto &[page, placed] : laid.findAll(section, control))
        texts.append(placed->text);
    return texts;
}

} // namespace Brellin::Test
