/*
 * Recognises an Access file, picks a free name beside it for the SQLite database and runs the
 * import behind a question and a progress display. offerAccessConversion settles the target once,
 * so the path the user agrees to is the one passed to the import and returned. The import reports
 * through two callbacks, which return false once the user cancels; cancellation and failure arrive
 * as exceptions and both give an empty path.
 */
#include "accessconversion.h"

#include "platform/core/failure.h"
#include "platform/import/accessimport.h"
#include "platform/ui/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Brellin {

namespace {

// The texts are the same in both editions, as the component's other messages.
QString questionText(const QString &accessFile, const QString &target)
{
    return QStringLiteral("'%1' is a Microsoft Access database. Convert it into the SQLite "
                          "database '%2' beside it and use that? The Access file is only read.")
        .arg(accessFile, target);
}

const QString kProgressTitle = QStringLiteral("Convert Access Database");

QString progressText(const AccessImportProgress &p)
{
    return QStringLiteral("Converting table %1 of %2: %3")
        .arg(p.tableIndex + 1)
        .arg(p.tableCount)
        .arg(p.table);
}

} // namespace

bool isAccessDatabaseFile(const QString &path)
{
    if (!path.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive)
        && !path.endsWith(QStringLiteral(".accdb"), Qt::CaseInsensitive))
        return false;
    // The header compared below is 15 characters and a closing zero byte, hence the explicit
    // length of 16. A shorter or empty file differs from it and so counts as Access.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // A SQLite database that merely carries the name is opened as it is.
    return file.read(16) != QByteArray("SQLite format 3", 16);
}

QString convertedDatabasePath(const QString &accessFile)
{
    // Only the last extension is dropped: "shop.old.mdb" gives "shop.old.db", and if that exists,
    // "shop.old-2.db", then "shop.old-3.db".
    const QFileInfo info(accessFile);
    const QString base = info.absoluteDir().filePath(info.completeBaseName());
    QString path = base + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + u'-' + QString::number(n) + QStringLiteral(".db");
    return path;
}

QString offerAccessConversion(QWidget *parent, const QString &accessFile)
{
    const QString target = convertedDatabasePath(accessFile);
    if (!confirm(parent, questionText(accessFile, target)))
        return {};

    const std::unique_ptr<Progress> progress
        = interaction().progress(parent, { progressText({}), kProgressTitle, 0 });
    int shownTable = -1;
    int shownValue = 0;
    try {
        importAccessToSqlite(
            accessFile, target, false,
            [&](const AccessImportProgress &p) {
                // Starting at -1, shownTable makes the first table set its text and range too. Row
                // counts are 64-bit and the progress range is int, so both are capped at 2^30.
                if (p.tableIndex != shownTable) {
                    shownTable = p.tableIndex;
                    progress->setText(progressText(p));
                    progress->setRange(0, int(qMin<qint64>(p.tableRows, 1 << 30)));
                }
                // A value per row would make the window's work outweigh the import's.
                if (p.row % 50 == 0 || p.row == p.tableRows) {
                    shownValue = int(qMin<qint64>(p.row, 1 << 30));
                    progress->setValue(shownValue);
                }
                return !progress->wasCanceled();
            },
            [&]() {
                // The same value again lets the window's events run while the reader works.
                progress->setValue(shownValue);
                return !progress->wasCanceled();
            });
    } catch (const ImportCancelled &) {
        return {};
    } catch (const Failure &failure) {
        showMessage(parent, failure.description());
        return {};
    }
    return target;
}

} // namespace Brellin
