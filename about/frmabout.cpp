/*
 * Builds a fixed-size window of labels and one button, with the constructor doing nearly all the
 * work. It takes sizes and places from the edition's layout in twips, draws the two pictures to
 * the size of their labels and sets the longer texts last. The children belong to the window and
 * go with it. The button closes the window, which ends the modal call in showOnce, and showOnce
 * then deletes it.
 */
#include "frmabout.h"

#include "aboutpictures.h"
#include "editions/about_edition.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace Brellin {

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const Twips &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Keeps Qt from guessing the format, so a text with angle brackets shows as written.
    label->setTextFormat(Qt::PlainText);
    placeInTwips(label, place);
    return label;
}

// A label with a single-line border and centred text in the given colours.
void styleBoxedLabel(QLabel *label, const QColor &text, const QColor *background)
{
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    // Without a background the label fills nothing and the window shows through.
    if (background) {
        palette.setColor(QPalette::Window, *background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
}

} // namespace

// The Dialog flag makes this a window of its own even with a parent. CustomizeWindowHint drops the
// default decorations, so the title bar comes without a close button.
FrmAbout::FrmAbout(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    using namespace AboutEdition;
    const AboutLayout &layout = aboutLayout();

    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(aboutTitle());
    setAccessibleName(aboutTitle());
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(twipsToPixels(layout.width, layout.height));
    QFont designedFont = font();
    designedFont.setPointSize(8);
    setFont(designedFont);

    m_picture2 = makeLabel(this, "Picture2", layout.picture2);
    // The label must have its place first, since its size decides how large the picture is drawn.
    m_picture2->setPixmap(requiredTablesPicture(m_picture2->size()));
    m_picture2->setAccessibleName(tableNameHeading() + QStringLiteral(", ") + fieldNameHeading());

    m_lblDemo = makeLabel(this, "lblDemo", layout.lblDemo);
    m_lblDemo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette demoPalette = m_lblDemo->palette();
    demoPalette.setColor(QPalette::WindowText, colorFromPlatform(demoColor));
    m_lblDemo->setPalette(demoPalette);

    m_picture1 = makeLabel(this, "Picture1", layout.picture1);
    m_picture1->setPixmap(controlIconPicture(m_picture1->size()));
    m_picture1->setAccessibleName(QStringLiteral("Brellin"));

    m_lblRem = makeLabel(this, "lblRem", layout.lblRem);
    const QColor white(Qt::white);
    styleBoxedLabel(m_lblRem, colorFromPlatform(remarkColor), &white);

    m_lblAbout = makeLabel(this, "lblAbout", layout.lblAbout);
    styleBoxedLabel(m_lblAbout, Qt::black, nullptr);

    m_cmdOK = new QPushButton(okCaption(), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeInTwips(m_cmdOK, layout.cmdOK);
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QWidget::close);

    // Load: centred on the screen, texts set.
    centerOnScreen(this);
    m_lblDemo->setText(demoText());
    const QStringList remark = remarkLines();
    // The fit starts from the window's 8 points and measures inside the border, so styleBoxedLabel
    // has to run first: a label 102 pixels high leaves 100 for the lines.
    m_lblRem->setFont(
        fontFittingLines(font(), int(remark.size()), m_lblRem->contentsRect().height()));
    m_lblRem->setText(remark.join(QLatin1Char('\n')));
    m_lblAbout->setText(makerLines().join(QLatin1Char('\n')));
}

// Spontaneous show events come from the window system, for example after minimising; they leave
// the window where the user put it.
void FrmAbout::showEvent(QShowEvent *event)
{
    // Centred again once shown, when the size of the window's frame is known.
    if (!event->spontaneous())
        centerOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace Brellin
