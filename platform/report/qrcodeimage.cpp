/*
 * Encodes bytes with libqrencode and paints each dark module as a filled square on a white
 * picture, inside a white border.
 */
#include "qrcodeimage.h"

#include "platform/core/failure.h"

#include <QPainter>

#include <memory>

#include <qrencode.h>

namespace Brellin {

QImage qrCodeImage(const QByteArray &data, int modulePixels)
{
    // Version 0 lets the library pick the size. It returns null on failure, which is checked
    // before use.
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(data.size()),
            reinterpret_cast<const unsigned char *>(data.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code)
        throw Failure(QStringLiteral("The QR code cannot hold %1 bytes.").arg(data.size()));
    constexpr int kQuietZone = 4; // modules of white around the code
    // A code 21 modules wide becomes 29 with both borders, or 232 pixels at 8 per module.
    const int modules = code->width + 2 * kQuietZone;
    QImage image(modules * modulePixels, modules * modulePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit tells dark from light; the others describe the module's role.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietZone) * modulePixels, (y + kQuietZone) * modulePixels,
                    modulePixels, modulePixels, Qt::black);
        }
    }
    return image;
}

} // namespace Brellin
