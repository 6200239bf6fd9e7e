#include "frmmoving.h"

#include "aboutpictures.h"
#include "editions/about_edition.h"
#include "platform/ui/interaction.h"
#include "platform/ui/pause.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>

namespace Brellin {

namespace {

constexpr int kTickMilliseconds = 30;
constexpr int kStepTwips = 30; // moved per tick
constexpr int kStartAboveBottom = 900; // the top edge starts this far above the screen's bottom
constexpr int kBottomMargin = 480;
constexpr double kRestSeconds = 2.0;
constexpr double kRestSlice = 0.02; // how often the rest looks whether the window closed

} // namespace

FrmMoving::FrmMoving(QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    using namespace AboutEdition;
    setObjectName(QStringLiteral("frmMoving"));
    setWindowTitle(movingTitle());
    setAccessibleName(movingTitle());
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(twipsToPixels(movingLayout().width, movingLayout().height));
    QFont designedFont = font();
    designedFont.setPointSize(8);
    setFont(designedFont);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::WindowText, colorFromPlatform(movingForeColor));
    setPalette(windowPalette);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(kTickMilliseconds);
    connect(m_timer1, &QTimer::timeout, this, &FrmMoving::timerTick);

    // Load: rising, the credits drawn once, placed at the bottom right corner, timer started.
    m_rising = true;
    drawCredits();
    m_top = screenSizeInTwips().height() - kStartAboveBottom;
    placeAtRightEdge();
    m_timer1->start();
}

void FrmMoving::drawCredits()
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    m_canvas = QPixmap(size() * ratio);
    m_canvas.setDevicePixelRatio(ratio);
    m_canvas.fill(palette().color(QPalette::Window));

    QPainter painter(&m_canvas);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // The first line starts at a fifth of the inner height; each line is centred.
    int y = height() / 5;
    for (const QString &line : AboutEdition::movingLines()) {
        const int x = (width() - metrics.horizontalAdvance(line)) / 2;
        painter.drawText(x, y + metrics.ascent(), line);
        y += metrics.height();
    }
}

void FrmMoving::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_canvas);
}

void FrmMoving::placeAtRightEdge()
{
    moveInTwips(this, screenSizeInTwips().width() - widthInTwips(this), m_top);
}

void FrmMoving::showEvent(QShowEvent *event)
{
    // The window's frame is known once it is shown; its right edge goes on the screen's.
    if (!event->spontaneous())
        placeAtRightEdge();
    QWidget::showEvent(event);
}

void FrmMoving::moveToTop(int top)
{
    m_top = top;
    moveInTwips(this, leftInTwips(this), top);
}

void FrmMoving::timerTick()
{
    // A tick that pumps events must not start another tick inside it.
    if (m_inTick || m_closed)
        return;
    QScopedValueRollback inTick(m_inTick, true);
    const int screenHeight = screenSizeInTwips().height();
    if (m_rising) {
        if (screenHeight - heightInTwips(this) - kBottomMargin > m_top) {
            m_rising = false; // risen far enough
            rest(kRestSeconds);
        } else {
            moveToTop(m_top - kStepTwips);
            interaction().processEvents();
        }
    } else {
        if (m_top > screenHeight - kBottomMargin) {
            close();
        } else {
            moveToTop(m_top + kStepTwips);
            interaction().processEvents();
        }
    }
}

void FrmMoving::rest(double seconds)
{
    QElapsedTimer clock; // monotonic
    clock.start();
    const auto duration = qint64(seconds * 1000.0);
    while (!m_closed && clock.elapsed() < duration)
        pauseSeconds(qMin(kRestSlice, double(duration - clock.elapsed()) / 1000.0));
}

void FrmMoving::closeEvent(QCloseEvent *event)
{
    m_timer1->stop();
    m_closed = true;
    event->accept();
}

} // namespace Brellin
