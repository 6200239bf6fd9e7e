#pragma once

#include "brellin/controlserver.h"
#include "serveridentities.h"

#include <QString>

#include <span>

namespace Brellin {

// The identities, type information and property defaults of the control class, which differ
// by edition: the Arabic edition's Tarvel and the English edition's Sorvel.

using ControlIdentities = ServerIdentities;

const ControlIdentities &controlIdentities();

// The slots of the control's default interface in order (38 of them).
std::span<const BrellinMember> controlMembers();

// Defaults of the two captions a new control starts with.
QString defaultInvoicePageNumber();
// The default of InvoiceQrCode: on in the Arabic edition, off in the English one.
bool defaultInvoiceQrCode();
QString defaultInvoicesNumber();

// The property page that a property's browse button in the host's property list opens
// ("InvoiceFile" or "InvoiceOptions"), or empty when the property is edited in place.
QString propertyBrowsePage(const QString &propertyName);

// The property pages attached to the class, in order.
std::span<const char *const> controlPropertyPages();

} // namespace Brellin
