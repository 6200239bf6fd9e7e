/*
 * Builds the page that edits two file paths and moves them between its text boxes and the first
 * selected control. Selecting a control fills the boxes; applying writes their texts back through
 * the base class's writer. Each Browse button goes through browse, which notes the kind of file,
 * runs the dialog and, for a database, may swap an Access file for its converted copy. A chosen
 * path only reaches the text box, so the control sees it when the page is applied.
 */
#include "invoicefilepage.h"

#include "accessconversion.h"
#include "editions/pages_edition.h"
#include "filedialogfilter.h"
#include "platform/core/failure.h"
#include "platform/hosting/controlserver.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"
#include "sampleinvoicepicture.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <type_traits>

namespace Brellin {

namespace {

template <typename Widget>
Widget *makeControl(QWidget *page, const PagesEdition::PageControl &control)
{
    // The page is the parent and deletes the widget, so callers keep plain pointers.
    auto *widget = new Widget(page);
    widget->setObjectName(QLatin1String(control.name));
    placeInTwips(widget, control.place);
    // A line edit's text is the property's value, not a caption, so it is left empty here.
    if constexpr (std::is_same_v<Widget, QLabel> || std::is_same_v<Widget, QPushButton>)
        widget->setText(QString::fromUtf16(control.caption));
    return widget;
}

// The folder that holds the component's own library file.
QString libraryFolder()
{
    // The empty path is caught first, because absolutePath of an empty name would give the current
    // directory.
    const QString library = serverLibraryPath();
    return library.isEmpty() ? QString() : QFileInfo(library).absolutePath();
}

} // namespace

InvoiceFilePage::InvoiceFilePage(QWidget *parent) : PropertyPage(parent)
{
    using namespace PagesEdition;
    setUpPage(QStringLiteral("InvoiceFile"));

    // The controls are taken by position, so the table's order must match the indexes 0 to 6
    // below. Creating them in this order also sets the tab order.
    const QList<PageControl> &controls = invoiceFileControls();
    m_picture1 = makeControl<QLabel>(this, controls.at(0));
    // The picture is made to the label's size, which makeControl has already set from the design
    // table.
    m_picture1->setPixmap(sampleInvoicePicture(m_picture1->size()));
    m_picture1->setAccessibleName(sampleInvoiceTexts().title);
    auto *lblInvoiceDatabaseFile = makeControl<QLabel>(this, controls.at(1));
    m_txtInvoiceDatabaseFile = makeControl<QLineEdit>(this, controls.at(2));
    m_cmdLoadInvFile = makeControl<QPushButton>(this, controls.at(3));
    auto *label1 = makeControl<QLabel>(this, controls.at(4));
    m_txtInvoiceImage = makeControl<QLineEdit>(this, controls.at(5));
    m_cmdLoadImage = makeControl<QPushButton>(this, controls.at(6));
    lblInvoiceDatabaseFile->setBuddy(m_txtInvoiceDatabaseFile);
    label1->setBuddy(m_txtInvoiceImage);
    m_txtInvoiceDatabaseFile->setAccessibleName(lblInvoiceDatabaseFile->text());
    m_txtInvoiceImage->setAccessibleName(label1->text());
    // Must come after the last caption and place are set, since it measures both.
    fitFontToCaptions();

    // Any change of a text, typed or assigned, marks the page changed.
    connect(m_txtInvoiceDatabaseFile, &QLineEdit::textChanged, this, [this] { setChanged(true); });
    // These connections are made after the boxes exist and are still empty, so building the page
    // does not mark it changed.
    connect(m_txtInvoiceImage, &QLineEdit::textChanged, this, [this] { setChanged(true); });
    connect(m_cmdLoadInvFile, &QPushButton::clicked, this,
        [this] { browse(BrowseKind::Database, m_txtInvoiceDatabaseFile); });
    connect(m_cmdLoadImage, &QPushButton::clicked, this,
        [this] { browse(BrowseKind::Image, m_txtInvoiceImage); });
}

QString InvoiceFilePage::caption() const
{
    return PagesEdition::invoiceFileCaption();
}

void InvoiceFilePage::selectionChanged()
{
    // Without a control the boxes keep the texts they have.
    QObject *control = firstControl();
    if (!control)
        return;
    // Filling a box counts as an edit: a non-empty path leaves the page marked changed.
    m_txtInvoiceDatabaseFile->setText(control->property("InvoiceDatabaseFile").toString());
    m_txtInvoiceImage->setText(control->property("InvoiceImage").toString());
}

void InvoiceFilePage::applyChanges()
{
    // May be null when the control has gone; writeProperty then does nothing.
    QObject *control = firstControl();
    // Exactly as typed: no trimming, and no check that the files exist.
    writeProperty(control, "InvoiceDatabaseFile", m_txtInvoiceDatabaseFile->text());
    writeProperty(control, "InvoiceImage", m_txtInvoiceImage->text());
}

void InvoiceFilePage::browse(BrowseKind kind, QLineEdit *target)
{
    // BrowseForFile takes no argument and reads the kind from this member, so it must be set
    // before the call.
    m_browseKind = kind;
    QString chosen = BrowseForFile();
    // An Access database is offered for conversion; the new SQLite file is put in its place.
    if (kind == BrowseKind::Database && isAccessDatabaseFile(chosen)) {
        // An empty answer, from a refusal, a cancel or a failed conversion, leaves chosen as the
        // Access path, and that goes into the box.
        if (const QString converted = offerAccessConversion(this, chosen); !converted.isEmpty())
            chosen = converted;
    }
    // A cancelled or failed dialog leaves the text, and with it the changed mark, as it was.
    if (!chosen.isEmpty())
        target->setText(chosen);
}

QString InvoiceFilePage::BrowseForFile()
{
    using namespace PagesEdition;
    QString result;
    try {
        FileRequest request;
        request.fileName.clear();
        if (m_browseKind == BrowseKind::Image) {
            request.title = imageDialogTitle();
            request.filters = fileDialogFilters(imageDialogFilter());
        } else {
            request.title = databaseDialogTitle();
            // The SQLite files that the component opens come first and are selected.
            request.filters = fileDialogFilters(sqliteDialogFilter())
                + fileDialogFilters(databaseDialogFilter());
        }
        // Index 0 is the first entry of the list, which for a database is the first SQLite filter.
        request.filterIndex = 0;
        request.directory = libraryFolder();
        // An open dialog: the chosen file must exist.
        if (const auto answer = interaction().openFile(this, request))
            result = answer->fileName;
    } catch (const Failure &failure) {
        // Errors are shown here and end as an empty path, which browse treats like a cancel.
        showMessage(this, failure.description(), browseFailureTitle());
        result.clear();
    } catch (const std::exception &failure) {
        showMessage(this, QString::fromLocal8Bit(failure.what()), browseFailureTitle());
        result.clear();
    }
    return result;
}

} // namespace Brellin
