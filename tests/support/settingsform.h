#pragma once

#include "platform/hosting/formfile.h"

#include <QList>
#include <QString>

#include <utility>

namespace Brellin::Test {

// A form file "host.frm" in the folder holding one Sorvel control with the property values
// given, in their order, for the tools that read their settings from a saved form; its path,
// or empty when it could not be written.
inline QString saveSettingsForm(
    const QString &dir, const QList<std::pair<QString, QString>> &values)
{
    FormControl control;
    control.className = QStringLiteral("Sorvel");
    control.name = QStringLiteral("Sorvel1");
    for (const auto &[key, value] : values)
        control.bag.setValue(key, value);
    const QString form = dir + QStringLiteral("/host.frm");
    return saveFormFile(form, { control }) ? form : QString();
}

} // namespace Brellin::Test
