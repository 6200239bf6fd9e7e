#pragma once

#include <QByteArray>
#include <QImage>

namespace Brellin {

// The QR code of the data (error correction level M, 8-bit mode) as a black-on-white picture
// with its quiet zone, each module a square of modulePixels; throws Failure when the data
// does not fit a QR code.
QImage qrCodeImage(const QByteArray &data, int modulePixels = 8);

} // namespace Brellin
