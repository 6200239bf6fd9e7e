/*
 * Measures the named controls of a window and puts each breach of its layout into words.
 * layoutFaults() gathers the visible controls from the window down, checks each against its
 * parent's area and each pair of siblings for overlap, then appends what captionFaults() finds.
 * captionFaults() gathers the controls again itself, so it also works alone, and compares each
 * caption with the room captionRoom() reports. The window is only read, so the result depends on
 * its geometry, fonts and visibility at the moment of the call.
 */
#include "layoutchecks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace Brellin::Test {

namespace {

// The controls of the design: named children, looked into where they are plain holders of
// other controls (frames and group boxes), not into the parts of a list, grid or field.
void collectControls(const QWidget *parent, QList<const QWidget *> *controls)
{
    for (const QObject *child : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        // An unnamed child is skipped together with everything below it, so a named control inside
        // an unnamed holder is not found.
        if (!w || w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
            continue;
        controls->append(w);
        // The class name is compared exactly because labels and item views also derive from
        // QFrame; a cast to QFrame would take them for holders and walk into their parts.
        const char *kind = w->metaObject()->className();
        if (qstrcmp(kind, "QFrame") == 0 || qstrcmp(kind, "QWidget") == 0
            || qobject_cast<const QGroupBox *>(w))
            collectControls(w, controls);
    }
}

QList<const QWidget *> visibleControls(const QWidget *window)
{
    QList<const QWidget *> controls;
    collectControls(window, &controls);
    QList<const QWidget *> visible;
    // Visibility is asked relative to the window, so controls count even while the window itself
    // is not shown.
    for (const QWidget *w : std::as_const(controls))
        if (w->isVisibleTo(window))
            visible.append(w);
    return visible;
}

QString describe(const QWidget *w)
{
    const QRect r = w->geometry();
    return w->objectName()
        + QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A caption as it is shown: without the marks of its access key.
QString shownText(QString text)
{
    // A doubled ampersand stands for a real one and is parked as \x01 while the single marks are
    // removed: "Save && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The caption of a control and the room its box leaves for it; no caption for others.
bool captionRoom(const QWidget *w, QString *text, QRect *room)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        // Rich text is left out, since its markup would be measured as if it were shown.
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return false;
        *text = label->text();
        // A negative indent, QLabel's default, adds nothing: margin 2 with indent -1 takes 2
        // pixels from each side.
        const int margin = label->margin() + (label->indent() > 0 ? label->indent() : 0);
        *room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        return !text->isEmpty();
    }
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    if (!button || button->text().isEmpty())
        return false;
    *text = shownText(button->text());
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    *room = button->style()->subElementRect(contents, &option, button);
    // The contents of a push button hold its icon as well as its text, so the icon and 4 more
    // pixels are taken off: 80 pixels with a 16 pixel icon leave 60.
    if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull())
        room->setWidth(room->width() - button->iconSize().width() - 4);
    return true;
}

} // namespace

QStringList captionFaults(const QWidget *window)
{
    QStringList faults;
    for (const QWidget *w : visibleControls(window)) {
        QString text;
        QRect room;
        if (!captionRoom(w, &text, &room))
            continue;
        const QFontMetrics metrics(w->font());
        const QStringList lines = text.split(u'\n');
        const auto *label = qobject_cast<const QLabel *>(w);
        if (label && label->wordWrap())
            continue; // a wrapping label breaks its lines where its box does
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // One pixel of rounding between the designed twips and the screen's pixels.
        if (widest > room.width() + 1)
            faults.append(describe(w) + QStringLiteral(": \"") + text
                + QStringLiteral("\" needs %1 pixels across, its box leaves %2")
                      .arg(widest)
                      .arg(room.width()));
        // The height is compared with the whole control, not with the room inside it.
        if (lines.size() == 1 && metrics.ascent() + metrics.descent() > w->height() + 1)
            faults.append(describe(w) + QStringLiteral(": \"") + text
                + QStringLiteral("\" needs %1 pixels down")
                      .arg(metrics.ascent() + metrics.descent()));
    }
    return faults;
}

QStringList layoutFaults(const QWidget *window, const QList<StackedPair> &stacked)
{
    QStringList faults;
    const QList<const QWidget *> controls = visibleControls(window);
    for (const QWidget *w : controls) {
        const QWidget *parent = w->parentWidget();
        // Geometry is in the parent's coordinates, as is the parent's rect(), so the two compare
        // directly at any depth.
        if (!parent->rect().contains(w->geometry()))
            faults.append(describe(w) + QStringLiteral(" reaches out of ")
                + (parent == window ? QStringLiteral("the window") : parent->objectName()));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i];
            const QWidget *b = controls[j];
            // Only siblings share a coordinate system, which makes their rectangles comparable.
            if (a->parentWidget() != b->parentWidget())
                continue;
            // Boxes whose edges the design lets share a pixel (a caption touching its field)
            // do not cover each other.
            const QRect common = a->geometry().intersected(b->geometry());
            // A box over columns 0 to 9 and one starting at column 9 share a single column and
            // pass; starting at column 8 they share two, and count as overlapping if they also
            // share two rows.
            if (common.width() <= 1 || common.height() <= 1)
                continue;
            // The pair may be listed in either order.
            const bool designed = stacked.contains(StackedPair(a->objectName(), b->objectName()))
                || stacked.contains(StackedPair(b->objectName(), a->objectName()));
            if (!designed)
                faults.append(describe(a) + QStringLiteral(" overlaps ") + describe(b));
        }
    }
    return faults + captionFaults(window);
}

} // namespace Brellin::Test
