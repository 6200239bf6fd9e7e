/*
 * Runs two outside judges over a folder of XML files and keeps what they say for the caller to
 * read. A run empties the old results, lists the files, puts CII files through xmllint, and then
 * has Saxon apply the rules to the folder for either syntax. Both steps fill the shared members,
 * from which the valid files are counted afterwards. A false result means that a tool could not do
 * its work, while refused files are findings of a successful run.
 */
#include "einvoicevalidation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Brellin::Test {

namespace {

const QString kSaxon = QStringLiteral("/usr/share/java/Saxon-HE.jar");

QString validationFile(const QString &relative)
{
    return QStringLiteral(EINVOICE_VALIDATION) + u'/' + relative;
}

QString ciiSchema()
{
    return validationFile(
        QStringLiteral("cii/schema/D16B SCRDM (Subset)/uncoupled clm/CII/"
                       "uncefact/data/standard/CrossIndustryInvoice_100pD16B.xsd"));
}

QString rulesOf(EInvoiceValidation::Syntax syntax)
{
    return validationFile(syntax == EInvoiceValidation::Cii
            ? QStringLiteral("cii/xslt/EN16931-CII-validation.xslt")
            : QStringLiteral("ubl/xslt/EN16931-UBL-validation.xslt"));
}

} // namespace

QString EInvoiceValidation::unavailableReason()
{
    // An empty folder macro is tested by itself, since validationFile() would turn it into a path
    // from the root.
    if (QStringLiteral(EINVOICE_VALIDATION).isEmpty() || !QFile::exists(rulesOf(Cii))
        || !QFile::exists(rulesOf(Ubl)) || !QFile::exists(ciiSchema()))
        return QStringLiteral("the EN 16931 validation files (shared/einvoice beside the "
                              "checkout) are not there");
    if (QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty())
        return QStringLiteral("java is not installed (default-jre-headless)");
    if (!QFile::exists(kSaxon))
        return QStringLiteral("Saxon-HE is not installed (libsaxonhe-java)");
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return QStringLiteral("xmllint is not installed (libxml2-utils)");
    return {};
}

bool EInvoiceValidation::run(const QString &folder, Syntax syntax)
{
    m_error.clear();
    m_fatal.clear();
    m_rules.clear();
    m_schemaErrors.clear();
    QStringList files;
    for (const QFileInfo &info :
        QDir(folder).entryInfoList({ QStringLiteral("*.xml") }, QDir::Files, QDir::Name))
        files.append(info.absoluteFilePath());
    if (files.isEmpty()) {
        m_error = QStringLiteral("no XML file in ") + folder;
        return false;
    }
    // UBL is judged by the rules alone, so its list of schema errors stays empty.
    if (syntax == Cii && !runSchema(files))
        return false;
    return runRules(folder, syntax);
}

bool EInvoiceValidation::runSchema(const QStringList &files)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
        QStringList { QStringLiteral("--noout"), QStringLiteral("--schema"), ciiSchema() } + files);
    // The exit code is not asked for, because xmllint also ends with an error code when a file is
    // invalid, which is a finding here.
    if (!xmllint.waitForFinished(600000)) {
        m_error = QStringLiteral("xmllint did not finish: ") + xmllint.errorString();
        return false;
    }
    // "FILE validates" for each valid file; the errors name the file first.
    const QStringList lines = QString::fromUtf8(xmllint.readAllStandardError()).split(u'\n');
    // Any other line counts as an error, so one refused file can add several entries.
    for (const QString &line : lines) {
        if (line.isEmpty() || line.endsWith(QStringLiteral(" validates")))
            continue;
        m_schemaErrors.append(line);
    }
    return true;
}

bool EInvoiceValidation::runRules(const QString &folder, Syntax syntax)
{
    QProcess saxon;
    saxon.start(QStringLiteral("java"),
        { QStringLiteral("-jar"), kSaxon, QStringLiteral("-it:main"),
            QStringLiteral("-xsl:") + QStringLiteral(VALIDATE_FOLDER_XSL),
            QStringLiteral("rules=") + rulesOf(syntax),
            QStringLiteral("folder=") + QDir(folder).absolutePath() });
    // Unlike xmllint, Saxon has to end with 0: refused files are reported in its output.
    if (!saxon.waitForFinished(600000) || saxon.exitCode() != 0) {
        m_error
            = QStringLiteral("Saxon failed: ") + QString::fromUtf8(saxon.readAllStandardError());
        return false;
    }
    for (const QString &line : QString::fromUtf8(saxon.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        // A line holds file name, count and perhaps rule ids, separated by tabs; the empty piece
        // after the last line break is skipped here.
        if (fields.size() < 2)
            continue;
        m_fatal.insert(fields[0], fields[1].toInt());
        if (fields.size() > 2)
            m_rules.insert(fields[0], fields[2]);
    }
    return true;
}

int EInvoiceValidation::validCount() const
{
    int valid = 0;
    for (auto it = m_fatal.cbegin(); it != m_fatal.cend(); ++it) {
        if (it.value() != 0)
            continue;
        bool schemaError = false;
        // The slash makes the whole file name match: without it an error in 11.xml would also
        // count against 1.xml.
        for (const QString &e : m_schemaErrors)
            schemaError = schemaError || e.contains(u'/' + it.key());
        valid += schemaError ? 0 : 1;
    }
    return valid;
}

} // namespace Brellin::Test
