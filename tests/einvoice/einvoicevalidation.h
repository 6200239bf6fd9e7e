#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace Brellin::Test {

// The European standard's judges of an e-invoice, run over a whole folder of XML files at
// once: the CII schema through xmllint (one process for all files) and the business rules of
// CII or UBL through Saxon-HE (one JVM for all files, tests/einvoice/validatefolder.xsl).
class EInvoiceValidation {
public:
    enum Syntax { Cii, Ubl };

    // Why the validation cannot run here (no validation files, no java, xmllint or Saxon);
    // empty when it can.
    static QString unavailableReason();

    // Validates every *.xml of the folder. False when a tool could not run (error() says why).
    bool run(const QString &folder, Syntax syntax);

    QString error() const { return m_error; }
    // Per file name: the fatal failed assertions of the business rules, and their rule ids.
    QMap<QString, int> fatalCounts() const { return m_fatal; }
    QString failedRules(const QString &file) const { return m_rules.value(file); }
    // Files the schema refused, with xmllint's words.
    QStringList schemaErrors() const { return m_schemaErrors; }
    // Files that passed both the schema (CII) and the business rules.
    int validCount() const;

private:
    bool runSchema(const QStringList &files);
    bool runRules(const QString &folder, Syntax syntax);

    QString m_error;
    QMap<QString, int> m_fatal;
    QMap<QString, QString> m_rules;
    QStringList m_schemaErrors;
};

} // namespace Brellin::Test
