/*
 * Returns the preview window's and export dialog's texts, choosing between an Arabic and an
 * English literal on each call. Except for pageOf(), which fills in numbers, the functions take no
 * input and keep no state.
 */
#include "reportengine_edition.h"

namespace Brellin::ReportEngineEdition {

QString printText()
{
    return EditionText { u"طباعة...", u"Print..." }.value();
}
QString printTip()
{
    return EditionText { u"طباعة التقرير", u"Print the report" }.value();
}
QString exportText()
{
    return EditionText { u"تصدير...", u"Export..." }.value();
}
QString exportTip()
{
    return EditionText { u"تصدير التقرير إلى ملف", u"Export the report to a file" }.value();
}
QString fitWidthText()
{
    return EditionText { u"ملء العرض", u"Fit width" }.value();
}
// The Arabic arrows mirror the English ones: ">|" is first here and last in English. The four
// navigation texts must therefore be changed together.
QString firstText()
{
    return EditionText { u">|", u"|<" }.value();
}
QString previousText()
{
    return EditionText { u">", u"<" }.value();
}
QString nextText()
{
    return EditionText { u"<", u">" }.value();
}
QString lastText()
{
    return EditionText { u"|<", u">|" }.value();
}
QString firstTip()
{
    return EditionText { u"الصفحة الأولى", u"First page" }.value();
}
QString previousTip()
{
    return EditionText { u"الصفحة السابقة", u"Previous page" }.value();
}
QString nextTip()
{
    return EditionText { u"الصفحة التالية", u"Next page" }.value();
}
QString lastTip()
{
    return EditionText { u"الصفحة الأخيرة", u"Last page" }.value();
}
QString layingOutText()
{
    return EditionText { u"جاري إعداد صفحات التقرير...", u"Preparing the report's pages..." }
        .value();
}
QString printingText()
{
    return EditionText { u"جاري طباعة التقرير...", u"Printing the report..." }.value();
}
QString exportingText()
{
    return EditionText { u"جاري تصدير التقرير...", u"Exporting the report..." }.value();
}
QString pageAreaName()
{
    return EditionText { u"صفحة التقرير", u"Report page" }.value();
}
QString zoomName()
{
    return EditionText { u"التكبير", u"Zoom" }.value();
}

// The first arg() fills %1 and the second %2, so 2 and 5 give "Page 2 of 5". A translation may
// move the markers but not renumber them. The numbers are not checked.
QString pageOf(int page, int pageCount)
{
    return EditionText { u"صفحة %1 من %2", u"Page %1 of %2" }.value().arg(page).arg(pageCount);
}

QString exportTitle()
{
    return EditionText { u"تصدير", u"Export" }.value();
}

// The order is fixed as PDF, HTML, text, and a caller can tell the formats apart only by position.
// The names carry no file patterns.
QStringList exportFormatNames()
{
    return { EditionText { u"مستند PDF", u"PDF document" }.value(),
        EditionText { u"صفحة HTML", u"HTML page" }.value(),
        EditionText { u"ملف نصي", u"Text file" }.value() };
}

} // namespace Brellin::ReportEngineEdition
