/*
 * Scales lengths by the primary screen's logical DPI, separately for each axis, and rounds to the
 * nearest whole unit. The DPI is read anew on every call, so a changed screen setting takes effect
 * at the next conversion. Without a screen, 96 DPI and 1024 by 768 pixels stand in, which gives
 * 15360 by 11520 twips.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Brellin {

namespace {

constexpr double kTwipsPerInch = 1440.0;

QSizeF logicalDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return { screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY() };
    return { 96.0, 96.0 };
}

int toPixels(int twips, double dpi)
{
    // Halves round away from zero. At 96 DPI, 1000 twips are 66.67 and become 67 pixels, which
    // convert back to 1005 twips, so a round trip may shift a length.
    return int(std::lround(twips * dpi / kTwipsPerInch));
}

int toTwips(int pixels, double dpi)
{
    return int(std::lround(pixels * kTwipsPerInch / dpi));
}

} // namespace

int twipsToPixelsX(int twips)
{
    return toPixels(twips, logicalDpi().width());
}
int twipsToPixelsY(int twips)
{
    return toPixels(twips, logicalDpi().height());
}
int pixelsToTwipsX(int pixels)
{
    return toTwips(pixels, logicalDpi().width());
}
int pixelsToTwipsY(int pixels)
{
    return toTwips(pixels, logicalDpi().height());
}

QRect twipsToPixels(const Twips &t)
{
    return { twipsToPixelsX(t.left), twipsToPixelsY(t.top), twipsToPixelsX(t.width),
        twipsToPixelsY(t.height) };
}

QSize twipsToPixels(int width, int height)
{
    return { twipsToPixelsX(width), twipsToPixelsY(height) };
}

void placeInTwips(QWidget *widget, const Twips &twips)
{
    widget->setGeometry(twipsToPixels(twips));
}

void sizeInTwips(QWidget *window, int width, int height)
{
    window->resize(twipsToPixels(width, height));
}

QSize screenSizeInTwips()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize px = screen->geometry().size();
        return { pixelsToTwipsX(px.width()), pixelsToTwipsY(px.height()) };
    }
    return { pixelsToTwipsX(1024), pixelsToTwipsY(768) };
}

} // namespace Brellin
