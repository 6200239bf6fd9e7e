/*
 * Appends pieces of bytes to one growing store and hands each back by its offset and size. The
 * store is a byte array until a piece would take it past kInMemory, then a temporary file; the
 * array is written to the file's start, so offsets given out earlier still hold.
 */
#include "spooledbytes.h"

#include "platform/core/failure.h"

namespace Brellin {

namespace {

// Kept in memory up to this many bytes: the layers of some hundreds of pages.
constexpr qsizetype kInMemory = 2 * 1024 * 1024;

[[noreturn]] void cannotKeep(const QString &reason)
{
    throw Failure(
        QStringLiteral("Cannot keep the PDF document's contents in a temporary file: ") + reason);
}

} // namespace

SpooledBytes::Piece SpooledBytes::add(const QByteArray &bytes)
{
    const Piece piece { m_size, bytes.size() };
    if (!m_file && m_memory.size() + bytes.size() > kInMemory) {
        m_file = std::make_unique<QTemporaryFile>();
        if (!m_file->open())
            cannotKeep(m_file->errorString());
        if (m_file->write(m_memory) != m_memory.size())
            cannotKeep(m_file->errorString());
        m_memory = QByteArray();
    }
    if (m_file) {
        // take() moves the file position, so each append first seeks to the end of the kept bytes.
        if (!m_file->seek(m_size) || m_file->write(bytes) != bytes.size())
            cannotKeep(m_file->errorString());
    } else {
        m_memory += bytes;
    }
    m_size += bytes.size();
    return piece;
}

QByteArray SpooledBytes::take(const Piece &piece)
{
    if (!m_file)
        return m_memory.mid(piece.offset, piece.size);
    if (!m_file->seek(piece.offset))
        cannotKeep(m_file->errorString());
    QByteArray bytes = m_file->read(piece.size);
    if (bytes.size() != piece.size)
        cannotKeep(m_file->errorString());
    return bytes;
}

} // namespace Brellin
