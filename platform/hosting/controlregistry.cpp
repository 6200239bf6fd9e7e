#include "controlregistry.h"

#include "platform/core/hostfile.h"
#include "platform/core/safesavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace Brellin {

namespace {

// Far more than any number of registered controls takes.
constexpr qint64 kMaxRegistryBytes = 16 * 1024 * 1024;

QString escaped(const QString &value)
{
    QString out = value;
    out.replace(u'\\', QLatin1String("\\\\"));
    out.replace(u'\n', QLatin1String("\\n"));
    return out;
}

QString unescaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            ++i;
            out += value[i] == u'n' ? QChar(u'\n') : value[i];
        } else {
            out += value[i];
        }
    }
    return out;
}

// A line without the carriage return of a CR LF line end and without the blanks around it.
QByteArrayView lineCore(QByteArrayView line)
{
    return line.trimmed();
}

QString keyOf(QByteArrayView line)
{
    const QByteArrayView core = lineCore(line);
    if (core.size() >= 2 && core.startsWith('[') && core.endsWith(']'))
        return QString::fromUtf8(core.sliced(1, core.size() - 2));
    return {};
}

QString recordText(const RegistryRecord &record)
{
    QString text = u'[' + record.key + QLatin1String("]\n");
    for (const auto &entry : record.entries)
        text += entry.first + u'=' + escaped(entry.second) + u'\n';
    text += u'\n';
    return text;
}

// The file split into chunks, each either the text before the first record or one record's
// text (its bracket line up to the next bracket line), with the key of each chunk. The text
// stays in the file's own bytes, whatever their encoding and line ends.
struct Chunk {
    QString key; // empty for the leading text
    QByteArray text;
};

QList<Chunk> chunksOf(const QByteArray &text)
{
    QList<Chunk> chunks;
    Chunk current;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1; // the line with its line end, if any
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start);
        const QString key = keyOf(line);
        if (!key.isEmpty()) {
            if (!current.key.isEmpty() || !current.text.isEmpty())
                chunks.append(current);
            current = Chunk { key, {} };
        }
        current.text += line;
        start = end;
    }
    if (!current.key.isEmpty() || !current.text.isEmpty())
        chunks.append(current);
    return chunks;
}

bool readText(const QString &path, QByteArray *text, QString *error)
{
    if (!QFileInfo::exists(path)) {
        text->clear();
        return true;
    }
    // Only a regular file of a registry's size: a named pipe in its place must not hold the
    // host that reads it.
    QString cause;
    std::optional<QByteArray> bytes = readRegularFile(path, kMaxRegistryBytes, &cause);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("The control registry cannot be read: ") + cause;
        return false;
    }
    *text = std::move(*bytes);
    return true;
}

bool writeText(const QString &path, const QByteArray &text, QString *error)
{
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("The control registry %1 cannot be written: %2")
                         .arg(path, file.errorString());
        return false;
    }
    return true;
}

// Rewrites the file with the chunk of key replaced by replacement (empty: removed); every
// other chunk is written back byte for byte.
bool updateRecord(
    const QString &path, const QString &key, const QByteArray &replacement, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("The folder of the control registry %1 cannot be created.")
                         .arg(path);
        return false;
    }
    QLockFile lock(path + QLatin1String(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) {
        if (error)
            *error
                = QStringLiteral("The control registry %1 is locked by another process.").arg(path);
        return false;
    }
    QByteArray text;
    if (!readText(path, &text, error))
        return false;
    const QList<Chunk> chunks = chunksOf(text);
    bool replaced = false;
    QByteArray out;
    for (const Chunk &chunk : chunks) {
        if (chunk.key.compare(key, Qt::CaseInsensitive) == 0) {
            if (!replaced)
                out += replacement;
            replaced = true;
            continue;
        }
        out += chunk.text;
    }
    if (!replaced) {
        if (replacement.isEmpty())
            return true; // nothing to remove
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += '\n';
        out += replacement;
    }
    return writeText(path, out, error);
}

} // namespace

QString RegistryRecord::value(const QString &name) const
{
    for (const auto &entry : entries) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}

QString controlRegistryPath()
{
    QString overridden = qEnvironmentVariable("BRELLIN_CONTROL_REGISTRY");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/brellin/controls.registry");
}

QList<RegistryRecord> readRegistry(const QString &path)
{
    QByteArray text;
    if (!readText(path, &text, nullptr))
        return {};
    QList<RegistryRecord> records;
    for (const Chunk &chunk : chunksOf(text)) {
        if (chunk.key.isEmpty())
            continue;
        RegistryRecord record;
        record.key = chunk.key;
        const QList<QByteArray> lines = chunk.text.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString line = QString::fromUtf8(lineCore(lines.at(i)));
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                record.entries.append({ line.left(eq), unescaped(QStringView(line).mid(eq + 1)) });
        }
        records.append(record);
    }
    return records;
}

std::optional<RegistryRecord> findRegistryRecord(const QString &path, const QString &key)
{
    for (const RegistryRecord &record : readRegistry(path)) {
        if (record.key.compare(key, Qt::CaseInsensitive) == 0)
            return record;
    }
    return std::nullopt;
}

bool writeRegistryRecord(const QString &path, const RegistryRecord &record, QString *error)
{
    return updateRecord(path, record.key, recordText(record).toUtf8(), error);
}

bool removeRegistryRecord(const QString &path, const QString &key, QString *error)
{
    return updateRecord(path, key, QByteArray(), error);
}

} // namespace Brellin
