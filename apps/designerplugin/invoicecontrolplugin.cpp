/*
 * Describes one invoice control to Qt Designer and creates its instances. The build's edition
 * macro picks the control class, its names and its edition id together, so one library serves one
 * edition. That edition is selected while the library's static initialisers run, before Designer
 * asks the plugin for anything. Designer then calls initialize, which registers the context menu
 * factory, and createWidget for each control it needs.
 */
#include "invoicecontrolplugin.h"

#include "about/aboutpictures.h"
#include "editions/edition.h"
#include "invoicecontroltaskmenu.h"
#include "platform/core/coredumps.h"

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

#include <QIcon>

#if defined(BRELLIN_DESIGNER_EDITION_Tarvel)
#include "control/tarvel.h"
using EditionControl = Tarvel;
// These are string literals, not bare names, because toolTip and domXml join them to neighbouring
// literals at compile time.
#define BRELLIN_EDITION_CLASS "Tarvel"
#define BRELLIN_EDITION_HEADER "tarvel.h"
#define BRELLIN_EDITION_NAME "Arabic edition"
constexpr Brellin::EditionId kEdition = Brellin::EditionId::Arabic;
#else
#include "control/sorvel.h"
using EditionControl = Sorvel;
#define BRELLIN_EDITION_CLASS "Sorvel"
#define BRELLIN_EDITION_HEADER "sorvel.h"
#define BRELLIN_EDITION_NAME "English edition"
constexpr Brellin::EditionId kEdition = Brellin::EditionId::English;
#endif

namespace Brellin {

namespace {

// Everything in this plugin speaks its edition.
[[maybe_unused]] const bool g_editionSelected = (selectEdition(kEdition), true);

} // namespace

InvoiceControlPlugin::InvoiceControlPlugin(QObject *parent) : QObject(parent)
{
    // Designer holds the addresses typed into the control's properties, passwords included.
    Brellin::keepMemoryOutOfCoreFiles();
}

// Also false for a null object, as qobject_cast then gives null.
bool InvoiceControlPlugin::isOwnControl(const QObject *object)
{
    return qobject_cast<const EditionControl *>(object) != nullptr;
}

QString InvoiceControlPlugin::name() const
{
    // Must stay equal to the widget class in domXml, since Designer matches the two.
    return QStringLiteral(BRELLIN_EDITION_CLASS);
}

QString InvoiceControlPlugin::group() const
{
    return QStringLiteral("Brellin");
}

QString InvoiceControlPlugin::toolTip() const
{
    return QStringLiteral("Brellin invoice control (" BRELLIN_EDITION_NAME ")");
}

QString InvoiceControlPlugin::whatsThis() const
{
    return QStringLiteral("Opens the orders window over an order-entry database and previews, "
                          "prints or exports its invoices.");
}

QString InvoiceControlPlugin::includeFile() const
{
    return QStringLiteral(BRELLIN_EDITION_HEADER);
}

QIcon InvoiceControlPlugin::icon() const
{
    QIcon icon;
    // One picture per size lets QIcon pick a fitting one instead of scaling a single picture.
    for (int size : { 16, 22, 32, 48 })
        icon.addPixmap(controlIconPicture(QSize(size, size)));
    return icon;
}

bool InvoiceControlPlugin::isContainer() const
{
    return false;
}

QWidget *InvoiceControlPlugin::createWidget(QWidget *parent)
{
    auto *control = new EditionControl(parent);
    // A control placed on a form starts from its defaults; a form that is opened sets its
    // saved properties afterwards.
    control->initNew();
    return control;
}

bool InvoiceControlPlugin::isInitialized() const
{
    return m_initialized;
}

void InvoiceControlPlugin::initialize(QDesignerFormEditorInterface *core)
{
    if (m_initialized)
        return;
    // Set before the null check, so a call without a core still counts as the initialisation and
    // later calls do nothing.
    m_initialized = true;
    if (!core)
        return;
    // The manager is the factory's parent and deletes it with itself.
    if (QExtensionManager *manager = core->extensionManager())
        manager->registerExtensions(
            new InvoiceControlTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
}

QString InvoiceControlPlugin::domXml() const
{
    // %1 becomes the class name in lower case, the object name a newly dropped control starts
    // from.
    return QStringLiteral("<ui language=\"c++\" displayname=\"" BRELLIN_EDITION_CLASS "\">\n"
                          " <widget class=\"" BRELLIN_EDITION_CLASS "\" name=\"%1\"/>\n"
                          "</ui>\n")
        .arg(QStringLiteral(BRELLIN_EDITION_CLASS).toLower());
}

} // namespace Brellin
