#pragma once

#include "editions/edition.h"

#include <QString>
#include <QStringList>

namespace Brellin::ReportEngineEdition {

// The texts of the report engine's own windows and dialogs: the preview window's tool bar and
// the export dialog, per edition. The Arabic tool bar reads right to left.

QString printText();
QString printTip();
QString exportText();
QString exportTip();
QString fitWidthText();
// The page navigation buttons: arrows that point the way the pages turn in the edition's
// reading order (to the right for the first and previous pages in the Arabic edition).
QString firstText();
QString firstTip();
QString previousText();
QString previousTip();
QString nextText();
QString nextTip();
QString lastText();
QString lastTip();
// The texts of the progress of a long report: laying out its pages, printing and exporting.
QString layingOutText();
QString printingText();
QString exportingText();
// What a screen reader calls the page shown and the zoom list.
QString pageAreaName();
QString zoomName();
// "Page 2 of 5": the shown page and the page count.
QString pageOf(int page, int pageCount);

QString exportTitle();
// The descriptions of the export formats in the export dialog's filters (PDF, HTML, text).
QStringList exportFormatNames();

} // namespace Brellin::ReportEngineEdition
