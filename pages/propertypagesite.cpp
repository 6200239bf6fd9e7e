/*
 * Builds a tabbed dialog over the pages, runs it modally and deletes it afterwards. The
 * showPropertyPageSite overloads all end in showSite, which checks the selection, creates the
 * window and brings a requested page to the front. Edits stay in the pages until OK or Apply calls
 * applyChanges, which walks m_pages in tab order. In the other direction, a page's changedChanged
 * signal leads to updateApplyButton, which reads the marks again, so the site keeps no changed
 * state of its own.
 */
#include "propertypagesite.h"

#include "editions/pages_edition.h"
#include "invoicefilepage.h"
#include "platform/core/failure.h"
#include "platform/ui/interaction.h"
#include "propertytablepage.h"
#include "standardcolorpage.h"
#include "standardfontpage.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Brellin {

PropertyPageSite::PropertyPageSite(
    const QList<QObject *> &controls, const PropertyWriter &writer, QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_controls(controls)
{
    using namespace PagesEdition;
    setObjectName(QStringLiteral("PropertyPageSite"));
    setWindowTitle(siteTitle());
    setAccessibleName(siteTitle());
    setLayoutDirection(Qt::LeftToRight);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabPages"));
    m_tabs->setAccessibleName(siteTitle());
    // The pages start without a parent; addTab hands each one to the tab widget, which then
    // destroys it. The order here is also the order of applying.
    m_pages = { new InvoiceFilePage, new InvoiceOptionsPage, new EInvoicePage, new StandardFontPage,
        new StandardColorPage };
    for (PropertyPage *page : m_pages) {
        page->setPropertyWriter(writer);
        m_tabs->addTab(page, page->caption());
        // The slot uses m_cmdApply, which does not exist yet, so no page's mark may change until
        // the buttons are made; the selection is therefore set last.
        connect(page, &PropertyPage::changedChanged, this, &PropertyPageSite::updateApplyButton);
    }

    auto *buttons = new QDialogButtonBox(this);
    m_cmdOK = buttons->addButton(okCaption(), QDialogButtonBox::AcceptRole);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = buttons->addButton(cancelCaption(), QDialogButtonBox::RejectRole);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdApply = buttons->addButton(applyCaption(), QDialogButtonBox::ApplyRole);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    connect(m_cmdOK, &QPushButton::clicked, this, &PropertyPageSite::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &PropertyPageSite::reject);
    connect(m_cmdApply, &QPushButton::clicked, this, &PropertyPageSite::applyChanges);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every page is told the selection as the site opens, so each one shows and applies the
    // same control whichever tabs the developer visits.
    for (PropertyPage *page : m_pages)
        page->setSelectedControls(m_controls);
    // The button starts enabled, and no signal comes if filling changes no page's mark, so its
    // state is set once here.
    updateApplyButton();
}

PropertyPage *PropertyPageSite::page(const QString &objectName) const
{
    for (PropertyPage *page : m_pages)
        if (page->objectName() == objectName)
            return page;
    return nullptr;
}

bool PropertyPageSite::showPage(const QString &objectName)
{
    PropertyPage *shown = page(objectName);
    if (shown)
        m_tabs->setCurrentWidget(shown);
    return shown != nullptr;
}

void PropertyPageSite::updateApplyButton()
{
    bool anyChanged = false;
    for (const PropertyPage *page : m_pages)
        anyChanged = anyChanged || page->changed();
    m_cmdApply->setEnabled(anyChanged);
}

bool PropertyPageSite::applyChanges()
{
    // Stops at the first refusal: if the third page fails, the first two have already been applied
    // and the last two are not tried.
    for (PropertyPage *page : m_pages) {
        // An exception must not pass through Qt's signal delivery, so it ends here. Failure
        // derives from std::exception, so its handler has to come first.
        try {
            page->apply();
        } catch (const Failure &failure) {
            showMessage(this, failure.description());
            return false;
        } catch (const std::exception &failure) {
            showMessage(this, QString::fromLocal8Bit(failure.what()));
            return false;
        }
    }
    return true;
}

void PropertyPageSite::accept()
{
    if (applyChanges())
        close();
}

void PropertyPageSite::reject()
{
    close();
}

namespace {

void showSite(const QList<QObject *> &controls, QWidget *parent, const PropertyWriter &writer,
    const QString &firstPage)
{
    if (controls.isEmpty() || !controls.first())
        return;
    // The site may be destroyed together with its parent during the modal run; the pointer then
    // reads null and the delete does nothing.
    const QPointer<PropertyPageSite> site = new PropertyPageSite(controls, writer, parent);
    if (!firstPage.isEmpty())
        site->showPage(firstPage);
    interaction().showModal(site.data());
    delete site.data();
}

} // namespace

void showPropertyPageSite(const QList<QObject *> &controls, QWidget *parent)
{
    showSite(controls, parent, {}, {});
}

void showPropertyPageSite(
    const QList<QObject *> &controls, QWidget *parent, const PropertyWriter &writer)
{
    showSite(controls, parent, writer, {});
}

void showPropertyPageSite(
    const QList<QObject *> &controls, QWidget *parent, const QString &firstPage)
{
    showSite(controls, parent, {}, firstPage);
}

} // namespace Brellin
