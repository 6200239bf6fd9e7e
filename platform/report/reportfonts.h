#pragma once

#include "reportmodel.h"

#include <QFont>

namespace Brellin {

// Makes the faces that the report designs name available: Arial resolves to an installed
// metric-compatible face (Liberation Sans), with a Naskh face for its Arabic letters, Tahoma to
// the free Tahoma when fontconfig does not list it itself. Runs once per process; needs a
// running QGuiApplication.
void ensureReportFonts();

// The Qt font for a report font, sized in twips: its pixel size is the point size times 20,
// so that one pixel of it is one twip. Painted under a transform of device dots per twip.
QFont reportQFont(const ReportFont &font);

} // namespace Brellin
