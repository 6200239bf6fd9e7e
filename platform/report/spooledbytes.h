#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <memory>

namespace Brellin {

// Pieces of bytes kept for later in the order they come: in memory while they are few, then
// in a temporary file of their own (a random name, made exclusively, removed at the end), so
// that what a long document keeps until its end does not grow its memory.
class SpooledBytes {
public:
    struct Piece {
        qint64 offset = 0;
        qint64 size = 0;
    };

    // Keeps the bytes; throws Failure when the temporary file cannot take them.
    Piece add(const QByteArray &bytes);
    // The bytes of a piece kept before; throws Failure when they cannot be read back.
    QByteArray take(const Piece &piece);

private:
    QByteArray m_memory;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_size = 0;
};

} // namespace Brellin
