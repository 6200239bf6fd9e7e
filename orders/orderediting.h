#pragma once

#include "orders/invoicewriter.h"
#include "platform/core/numberrules.h"

#include <QDate>
#include <QString>

namespace Brellin {

class Connection;
class EditedInvoice;
struct EditedHeader;

// The header of an invoice as the user entered it in the window's inputs.
struct HeaderEntry {
    QString customerName;
    QString salesName; // the whole name the list shows: first name, one space, last name
    QDate orderDate; // invalid: no date
    QDate requiredDate; // invalid: no date
    QString freight; // as typed, "." as its decimal point
};

// The decisions of saving and deleting an invoice of the edit model, apart from any widget:
// the header the user entered taken into the model (the customer and the sales person found
// by the names shown), a new invoice inserted or a loaded one updated, and what the user is
// told when another user changed or deleted the invoice first.
class OrderEditing {
public:
    enum class Mode { Adding, Editing };

    // What follows a refused write: either a question whether to show the invoice as stored
    // now (then nothing else happens), or a message after which the orders are read anew.
    struct ConflictReply {
        QString text;
        bool asksToReload = true;
    };

    explicit OrderEditing(Connection &connection);

    // Takes the entry into header. A name the user did not change keeps the stored key; an
    // empty date writes no date; an empty freight is 0. Throws Failure when no customer or
    // sales person has the name shown, or when the freight or the sales person's key is
    // beyond the range of its type.
    void takeHeader(EditedHeader &header, const HeaderEntry &entry) const;
    // Writes the invoice in one transaction: a new one (Adding) under the number the database
    // assigns, which it returns; an edited one (Editing) with exactly what the user changed,
    // returning shownNumber. Throws InvoiceConflict or Failure, having written nothing.
    OrderNumber save(Mode mode, const EditedInvoice &invoice, OrderNumber shownNumber) const;
    // Deletes the invoice as it was loaded; throws as save does.
    void remove(const EditedInvoice &loaded) const;

    static ConflictReply saveConflict(InvoiceConflict::Kind kind);
    static ConflictReply deleteConflict(InvoiceConflict::Kind kind);

private:
    Connection &m_connection;
};

} // namespace Brellin
