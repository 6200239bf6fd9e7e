#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Brellin {

class Report;

// The styling and binding steps shared by both invoice reports: each reads InvoiceSettings (and the
// invoice count in ProcessState) and styles one part of a report. A step throws Failure when
// one of its items cannot be applied; the set-up then goes on with the next step.

// Logo, title, subtitles and date line of the report header Section4.
void styleHeader(Report &report);
// The page-number line lblPageNum of the page footer Section3.
void stylePageNumber(Report &report);
// The invoice-count line lblRecCount of the report footer Section5.
void styleCountLine(Report &report);
// The font of every label lblTitle of the report header.
void applyTitleFont(Report &report);

// Binds the product-line controls of the detail Section1 to the line fields of a member.
void bindProductLines(Report &report, const QString &dataMember);

// Shows or hides a shaded headline band by InvoiceSettings.HeadlinesBackground.
void styleBand(Report &report, const QString &section, const QString &band);
// Gives the controls of a section one colour.
void colourControls(
    Report &report, const QString &section, const QStringList &controls, std::uint32_t color);

} // namespace Brellin
