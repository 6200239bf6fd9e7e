#pragma once

#include <QIODevice>
#include <QString>

namespace Brellin {

// A file written so that no one else can turn the write onto another file, and the file it
// replaces keeps its content until the new one is complete. The content goes into a temporary
// file beside the target, created under a random name that must not exist yet (never through
// a link), and takes the target's name in one step on commit(); a write that fails or is not
// committed removes the temporary file and leaves the target as it was. A symbolic link at the
// target is followed only as writeTarget() allows, otherwise open() refuses with a message
// naming the link. A replaced file of the user's keeps its permissions; a new file follows the
// umask.
class SafeSaveFile : public QIODevice {
public:
    // What commit() does when a file has the target's name by then.
    enum class Existing { Replace, Keep };

    explicit SafeSaveFile(QString fileName);
    ~SafeSaveFile() override;

    QString fileName() const { return m_fileName; }

    // Write-only: finds the target and creates the temporary file. False with errorString().
    bool open(OpenMode mode) override;
    // Flushes the content to the disk and gives the temporary file the target's name (with
    // Keep, fails when a file has that name); false with errorString(), the target unchanged.
    bool commit(Existing existing = Existing::Replace);
    // Drops what was written; the target stays as it was.
    void close() override;

    // The temporary file, for a writer that must open it by name itself (a database engine).
    QString temporaryFileName() const { return m_temporary; }
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool flushBuffer();
    bool fail(const QString &cause);
    void discard();

    QString m_fileName;
    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    QByteArray m_buffer;
};

} // namespace Brellin
