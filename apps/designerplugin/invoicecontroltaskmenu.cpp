/*
 * Adds a property pages command to the control's menu in Qt Designer and carries the values set
 * there into the form being edited. Designer asks the factory for an extension on an object, and
 * the factory answers with a menu object only for controls of its own edition. Triggering the
 * action opens the pages with a writer function, which decides for each value whether it goes
 * through the form or straight to the control.
 */
#include "invoicecontroltaskmenu.h"

#include "control/invoicecontrol.h"
#include "invoicecontrolplugin.h"
#include "pages/propertypagesite.h"

#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>

#include <QAction>

namespace Brellin {

InvoiceControlTaskMenu::InvoiceControlTaskMenu(InvoiceControl *control, QObject *parent)
    : QObject(parent), m_control(control),
      m_propertyPages(new QAction(QStringLiteral("Property Pages..."), this))
{
    m_propertyPages->setObjectName(QStringLiteral("actionPropertyPages"));
    connect(m_propertyPages, &QAction::triggered, this, &InvoiceControlTaskMenu::showPropertyPages);
}

// The same action as in the menu, which Designer runs as the default edit, for instance on a
// double-click.
QAction *InvoiceControlTaskMenu::preferredEditAction() const
{
    return m_propertyPages;
}

QList<QAction *> InvoiceControlTaskMenu::taskActions() const
{
    return { m_propertyPages };
}

void InvoiceControlTaskMenu::showPropertyPages()
{
    // The guarded pointer turns null if the control is deleted while this menu object lives on.
    if (!m_control)
        return;
    // The writer keeps its own copy of this guarded pointer, so a form deleted in the meantime
    // reads as null at the next write instead of dangling.
    const QPointer<QDesignerFormWindowInterface> form
        = QDesignerFormWindowInterface::findFormWindow(m_control.data());
    const PropertyWriter writer
        = [form](QObject *control, const char *name, const QVariant &value) {
              auto *widget = qobject_cast<QWidget *>(control);
              if (form && widget && form->cursor()) {
                  // Through the form: the control's setter runs, the change can be undone, the
                  // property editor shows it and the form is marked modified.
                  form->cursor()->setWidgetProperty(widget, QString::fromLatin1(name), value);
                  form->setDirty(true);
              } else {
                  // Without a form or its cursor the value is set directly, and Designer records
                  // no undo step.
                  control->setProperty(name, value);
              }
          };
    QWidget *parent = form ? static_cast<QWidget *>(form.data()) : m_control->window();
    showPropertyPageSite({ m_control.data() }, parent, writer);
}

InvoiceControlTaskMenuFactory::InvoiceControlTaskMenuFactory(QExtensionManager *parent)
    : QExtensionFactory(parent)
{
}

QObject *InvoiceControlTaskMenuFactory::createExtension(
    QObject *object, const QString &iid, QObject *parent) const
{
    // Designer may ask for other kinds of extension on the same object; null means there is none
    // here.
    if (iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension)))
        return nullptr;
    // Only the controls this plugin made: the other edition's plugin serves its own.
    auto *control = qobject_cast<InvoiceControl *>(object);
    if (!control || !InvoiceControlPlugin::isOwnControl(control))
        return nullptr;
    return new InvoiceControlTaskMenu(control, parent);
}

} // namespace Brellin
