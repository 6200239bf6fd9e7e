#pragma once

#include "edition.h"

#include <QList>
#include <QString>

namespace Brellin::PagesEdition {

// Captions, texts and layouts of the control's property pages. The pages are the same in
// both editions (English captions included); only the sample invoice pictured on the
// InvoiceFile page speaks the edition's language. Lengths are twips.

constexpr int pageWidth = 5925;
constexpr int pageHeight = 3495;

// One control of a page: its objectName, caption (empty for text boxes and pictures) and
// designed place.
struct PageControl {
    const char *name;
    const char16_t *caption;
    Twips place;
};

// --- InvoiceFile ------------------------------------------------------------------------

QString invoiceFileCaption();
// Picture1, lblInvoiceDatabaseFile, txtInvoiceDatabaseFile, cmdLoadInvFile, Label1,
// txtInvoiceImage, cmdLoadImage, in this order.
const QList<PageControl> &invoiceFileControls();

// The open-file dialog of the Browse buttons. Filters are written as "description|patterns"
// pairs joined by "|", patterns separated by ";".
QString imageDialogTitle();
QString imageDialogFilter();
QString databaseDialogTitle();
// The database filter as the component has always offered it (Access files), and the entry
// for the SQLite files that the component opens, offered first.
QString databaseDialogFilter();
QString sqliteDialogFilter();
// Title of the message that reports a failure of the dialog (for both kinds of file).
QString browseFailureTitle();

// Texts of the sample invoice pictured on the page.
struct SampleInvoiceTexts {
    QString title;
    QString customerCaption;
    QString customer;
    QString dateCaption;
    QString date;
    QList<QString> columns; // product, quantity, price, amount
    QList<QList<QString>> lines;
    QString totalCaption;
    QString total;
};
SampleInvoiceTexts sampleInvoiceTexts();

// --- InvoiceOptions ---------------------------------------------------------------------

QString invoiceOptionsCaption();
// The labels, text boxes and check boxes of the page, in their designed order (from the
// property table, editions/controlproperties.h).
const QList<PageControl> &invoiceOptionsControls();

// A property the page edits and the objectName of its text box or check box.
struct PageProperty {
    const char *property;
    const char *box;
};
// The page's properties in the order of their dispatch identifiers, the order in which the
// page reads and writes them.
const QList<PageProperty> &invoiceOptionsProperties();

// --- EInvoice --------------------------------------------------------------------------
// The page of the e-invoice's seller, currency, payment terms and VAT treatment and of the
// Saudi QR code switch, built as InvoiceOptions is from the property table.

QString eInvoiceCaption();
const QList<PageControl> &eInvoiceControls();
const QList<PageProperty> &eInvoiceProperties();

// --- the page site ----------------------------------------------------------------------

QString siteTitle();
QString fontPageCaption();
QString colorPageCaption();
QString okCaption();
QString cancelCaption();
QString applyCaption();

} // namespace Brellin::PagesEdition
