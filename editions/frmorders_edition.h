#pragma once

#include "editions/edition.h"

#include <QString>
#include <QStringView>
#include <Qt>

namespace Brellin::OrdersEdition {

// The orders window's design in both editions: its caption and size, each control's place
// (left, top, width, height in twips, within the window or its panel) and caption, the
// browse grid's columns and the status texts.

QString windowCaption();
constexpr int kWindowWidth = 7815;
constexpr int kWindowHeight = 4950;

// The designed place of a control by its name ("cmdFind", "lblLabels(4)", "Line1" ...). A line
// is given by its left end (left, top) and its length (width); its height is 0.
Twips place(QStringView control);
// The designed caption of a control; empty for controls without one.
QString caption(QStringView control);

// What a screen reader calls a control that shows no caption of its own (the navigation
// buttons, the grids, the fields and lists); empty for the others.
QString accessibleName(QStringView control);
// The tool tip of a picture-only control: what it does and its key; empty for the others.
QString toolTip(QStringView control);

// Where texts stand in the labels, text boxes and date pickers: at the reading edge of the
// window (right in the Arabic edition, left in the English one), whatever the text's own
// direction, so that a number, a date or a Latin name sits where an Arabic one would.
Qt::Alignment textAlignment();

// The progress text while the window reads its database.
QString openingText();

// The separator of the position text: " من " or " of ".
QString statusSeparator();
// lblStatus while adding and while editing.
QString addingStatus();
QString editingStatus();

// When another user changed or deleted the invoice since this window loaded it: the
// question a refused save asks (Yes reloads it and discards the edit), the question a refused
// deletion asks (Yes shows the invoice as stored now), and the message of a deletion of an
// invoice another user already deleted.
QString saveChangedByAnotherUserText();
QString saveDeletedByAnotherUserText();
QString deleteChangedByAnotherUserText();
QString deleteDeletedByAnotherUserText();

// The browse grid's columns 1 to 6 (column 0 is hidden): heading and width in twips.
QString lineHeading(int column);
int lineWidth(int column);

} // namespace Brellin::OrdersEdition
