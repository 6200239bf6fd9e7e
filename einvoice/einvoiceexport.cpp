#include "einvoiceexport.h"

#include "ciiwriter.h"
#include "einvoicemodel.h"
#include "orderfigures.h"
#include "ublwriter.h"

#include "platform/core/failure.h"

#include <QDir>
#include <QSaveFile>

namespace Brellin {

EInvoice orderEInvoice(Connection &connection, OrderNumber orderId, const EInvoiceTerms &terms)
{
    OrderFigures figures;
    try {
        figures = readOrderFigures(connection, orderId);
    } catch (const Failure &failure) {
        // The source computes the line amounts in the currency type, which has a range.
        if (failure.description() == u"Overflow")
            throw Failure(refusalPrefix(orderId)
                + QStringLiteral("its amounts are beyond the range of an amount."));
        throw;
    }
    return makeEInvoice(figures, terms);
}

QByteArray eInvoiceXml(const EInvoice &invoice, EInvoiceSyntax syntax)
{
    return syntax == EInvoiceSyntax::Cii ? ciiXml(invoice) : ublXml(invoice);
}

void writeWholeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("Cannot write the file '") + fileName + QStringLiteral("': ")
            + file.errorString());
}

EInvoiceFiles writeCustomerEInvoices(Connection &connection, const QString &companyName,
    const EInvoiceTerms &terms, EInvoiceSyntax syntax, const QString &folder)
{
    std::vector<std::pair<QString, QByteArray>> made;
    for (const OrderNumber orderId : customerOrderNumbers(connection, companyName))
        made.emplace_back(QDir(folder).filePath(QString::number(orderId) + QStringLiteral(".xml")),
            eInvoiceXml(orderEInvoice(connection, orderId, terms), syntax));
    EInvoiceFiles files;
    for (const auto &[name, bytes] : made) {
        writeWholeFile(name, bytes);
        files.files.push_back(name);
    }
    return files;
}

} // namespace Brellin
