/*
 * Shows two texts one after the other in a single label, with one button that moves from the first
 * to the second and then closes the window. The constructor sets up the window, fits the font to
 * the notice and shows it. Both texts pass through setLabelText, which sizes the label anew and
 * centres it across the window but leaves its top to the caller.
 */
#include "frmmyabout.h"

#include "aboutpictures.h"
#include "editions/about_edition.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace Brellin {

FrmMyAbout::FrmMyAbout(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    using namespace AboutEdition;
    const NoticeLayout &layout = noticeLayout();

    setObjectName(QStringLiteral("frmMyAbout"));
    setWindowTitle(noticeTitle());
    setAccessibleName(noticeTitle());
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(twipsToPixels(layout.width, layout.height));
    QFont designedFont = font();
    designedFont.setPointSize(8);
    setFont(designedFont);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::WindowText, colorFromPlatform(noticeForeColor));
    setPalette(windowPalette);

    // Transparent, in the system's window-text colour, centred text.
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    placeInTwips(m_label1, layout.label1);
    m_label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label1->setAutoFillBackground(false);
    QPalette labelPalette = m_label1->palette();
    // The label would inherit the window's own text colour set above, so it takes the application
    // palette's colour instead. The active colour is set for all states and stays the same when
    // the window loses focus.
    labelPalette.setColor(
        QPalette::WindowText, QPalette().color(QPalette::Active, QPalette::WindowText));
    m_label1->setPalette(labelPalette);

    m_command1 = new QPushButton(this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setAccessibleName(okCaption());
    m_command1->setToolTip(okCaption());
    placeInTwips(m_command1, layout.command1);
    // Leaves 4 pixels free at the left and right and 3 above and below: a button of 80 by 30 gets
    // a face of 72 by 24.
    const QSize face = m_command1->size() - QSize(8, 6);
    m_command1->setIcon(QIcon(okPicture(face)));
    m_command1->setIconSize(face);
    m_command1->setDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &FrmMyAbout::command1Clicked);

    // Load: centred on the screen, credits not shown yet, the usage notice.
    centerOnScreen(this);
    m_creditsShown = false;
    const QStringList notice = noticeLines();
    // The room for the notice runs from the label's top to the button's top: tops at 20 and 140
    // give 120 pixels. The label inherits the font from the window, and setLabelText measures with
    // it, so this comes first.
    setFont(fontFittingLines(font(), int(notice.size()), m_command1->y() - m_label1->y()));
    setLabelText(notice.join(QLatin1Char('\n')));
}

void FrmMyAbout::command1Clicked()
{
    if (m_creditsShown) {
        close();
        return;
    }
    // The label's new top centres its current (notice) height in the window; the credits
    // text then grows down from there.
    const int top = centredOffset(heightInTwips(this), pixelsToTwipsY(m_label1->height()));
    // Must precede setLabelText, which changes the height measured here but keeps the top.
    m_label1->move(m_label1->x(), twipsToPixelsY(top));
    setLabelText(AboutEdition::creditLines().join(QLatin1Char('\n')));
    m_creditsShown = true;
}

void FrmMyAbout::setLabelText(const QString &text)
{
    m_label1->setText(text);
    // The new width is needed before centring: a label 260 wide in a window 400 wide starts at 70,
    // and one 460 wide at -30, cut equally at both sides.
    m_label1->resize(m_label1->sizeHint());
    m_label1->move((width() - m_label1->width()) / 2, m_label1->y());
}

void FrmMyAbout::showEvent(QShowEvent *event)
{
    // Centred again once shown, when the size of the window's frame is known.
    if (!event->spontaneous())
        centerOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace Brellin
