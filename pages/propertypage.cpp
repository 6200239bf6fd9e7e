/*
 * Carries the work common to the property pages: holding the selection, tracking the changed mark,
 * writing properties and fitting captions. A new selection is stored and then announced through
 * selectionChanged; apply calls applyChanges only on a marked page. Derived pages read from
 * firstControl and write through writeProperty, so an installed writer sees those changes.
 */
#include "propertypage.h"

#include "editions/pages_edition.h"
#include "platform/ui/twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMetaProperty>
#include <QStyle>

namespace Brellin {

PropertyPage::PropertyPage(QWidget *parent) : QWidget(parent) { }

void PropertyPage::setSelectedControls(const QList<QObject *> &controls)
{
    // The list is replaced before selectionChanged runs, because the pages read it there through
    // firstControl. It holds QPointers, which turn null when a control is deleted.
    m_controls.clear();
    for (QObject *control : controls)
        m_controls.append(control);
    selectionChanged();
}

void PropertyPage::apply()
{
    if (!m_changed)
        return;
    // The mark is cleared last: if applyChanges throws, the page stays marked and can be applied
    // again.
    applyChanges();
    setChanged(false);
}

QList<QObject *> PropertyPage::selectedControls() const
{
    QList<QObject *> controls;
    for (const QPointer<QObject> &control : m_controls)
        if (control)
            controls.append(control.data());
    return controls;
}

void PropertyPage::setChanged(bool changed)
{
    // Repeated edits stop here, so changedChanged is sent only when the mark really flips.
    if (m_changed == changed)
        return;
    m_changed = changed;
    Q_EMIT changedChanged(changed);
}

QObject *PropertyPage::firstControl() const
{
    // The first one of the selection, as the site gave it; a control that has gone away
    // since is not replaced by the next one.
    return m_controls.isEmpty() ? nullptr : m_controls.first().data();
}

QStringList writableProperties(
    const QObject *control, const std::function<bool(const QMetaProperty &)> &accepts)
{
    QStringList names;
    if (!control)
        return names;
    // Starting at propertyOffset leaves out the properties inherited from base classes such as
    // QWidget.
    const QMetaObject *meta = control->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable() && accepts(property))
            names.append(QString::fromLatin1(property.name()));
    }
    return names;
}

void PropertyPage::writeProperty(QObject *control, const char *name, const QVariant &value) const
{
    if (!control)
        return;
    if (m_writer)
        m_writer(control, name, value);
    else
        control->setProperty(name, value);
}

void PropertyPage::setUpPage(const QString &objectName)
{
    setObjectName(objectName);
    setAccessibleName(caption());
    setLayoutDirection(Qt::LeftToRight);
    setFixedSize(twipsToPixels(PagesEdition::pageWidth, PagesEdition::pageHeight));
}

void PropertyPage::fitFontToCaptions()
{
    QFont pageFont = font();
    // A font set in pixels reports a point size of -1 and cannot be shrunk in points.
    if (pageFont.pointSizeF() <= 0)
        return;
    auto fits = [this](const QFont &candidate) {
        const QFontMetrics metrics(candidate);
        for (const QLabel *label : findChildren<QLabel *>()) {
            if (!label->text().isEmpty()
                && metrics.horizontalAdvance(label->text()) > label->width())
                return false;
        }
        for (const QAbstractButton *button : findChildren<QAbstractButton *>()) {
            // Keeps 8 pixels free for the button's frame; a check box instead loses its indicator,
            // the spacing and 2 pixels.
            int room = button->width() - 8;
            if (qobject_cast<const QCheckBox *>(button))
                room = button->width() - style()->pixelMetric(QStyle::PM_IndicatorWidth)
                    - style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) - 2;
            if (!button->text().isEmpty() && metrics.horizontalAdvance(button->text()) > room)
                return false;
        }
        return true;
    };
    // Starting from 9 points, the loop takes at most six steps and stops at 6, even if a caption
    // is still too wide.
    while (pageFont.pointSizeF() > 6.0 && !fits(pageFont))
        pageFont.setPointSizeF(pageFont.pointSizeF() - 0.5);
    setFont(pageFont);
}

} // namespace Brellin
