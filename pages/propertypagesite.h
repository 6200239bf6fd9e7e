#pragma once

#include "propertypage.h"

#include <QList>
#include <QWidget>

class QObject;
class QPushButton;
class QTabWidget;

namespace Brellin {

// Shows the property page site for the selected controls (first one first): the InvoiceFile
// and InvoiceOptions pages, the standard font page and the standard colour page, with OK,
// Cancel and Apply. Every applied value goes through the controls' property setters.
// Returns when the site is closed.
void showPropertyPageSite(const QList<QObject *> &controls, QWidget *parent);
// The same, writing every applied value through the given writer (a form designer records
// the change with its form that way).
void showPropertyPageSite(
    const QList<QObject *> &controls, QWidget *parent, const PropertyWriter &writer);
// The same, opened on the page of that objectName ("InvoiceFile", "InvoiceOptions", ...): the
// page a property's browse button in a host's property list opens.
void showPropertyPageSite(
    const QList<QObject *> &controls, QWidget *parent, const QString &firstPage);

// The window that holds the control's pages in their order, one tab each. Every page is told
// the selection when the site opens; OK and Apply apply every page that is marked changed,
// Cancel and the title-bar close button leave the controls as they are.
class PropertyPageSite : public QWidget {
    Q_OBJECT

public:
    PropertyPageSite(
        const QList<QObject *> &controls, const PropertyWriter &writer, QWidget *parent = nullptr);

    QList<PropertyPage *> pages() const { return m_pages; }
    PropertyPage *page(const QString &objectName) const;
    // Brings the page of that objectName to the front; false when there is none.
    bool showPage(const QString &objectName);

    // The buttons' actions. Applying returns false when a control refused a value (the
    // failure was shown).
    bool applyChanges();
    void accept();
    void reject();

private:
    void updateApplyButton();

    QList<QObject *> m_controls;
    QList<PropertyPage *> m_pages;
    QTabWidget *m_tabs;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    QPushButton *m_cmdApply;
};

} // namespace Brellin
