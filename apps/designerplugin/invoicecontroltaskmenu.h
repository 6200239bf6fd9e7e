#pragma once

#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

#include <QPointer>

class QAction;

namespace Brellin {

class InvoiceControl;

// The control's entry in Designer's context menu: "Property Pages..." opens the control's
// property pages, and every applied value is set through the form's cursor, so the form
// records it (undo, property editor, saved .ui) and is marked modified.
class InvoiceControlTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    InvoiceControlTaskMenu(InvoiceControl *control, QObject *parent);

    QAction *preferredEditAction() const override;
    QList<QAction *> taskActions() const override;

private:
    void showPropertyPages();

    QPointer<InvoiceControl> m_control;
    QAction *m_propertyPages;
};

// Hands Designer the task menu for this edition's controls.
class InvoiceControlTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT

public:
    explicit InvoiceControlTaskMenuFactory(QExtensionManager *parent);

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};

} // namespace Brellin
