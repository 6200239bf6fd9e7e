#pragma once

#include <QString>

#include <optional>

namespace Brellin {

// Where a file written under a path lands, decided as a careful program decides it in a folder
// that others may write to. A symbolic link at the path is followed only when it belongs to
// the user (or to root) and its folder is not writable by everyone; a link that someone else
// may have planted there is not followed, so a write can never be turned onto another file of
// the user's. The rule is applied at every link of a chain.
//
// The file the write replaces: the path itself, or the file its trusted links lead to (which
// need not exist yet). Empty with a sentence naming the refused link otherwise.
std::optional<QString> writeTarget(const QString &path, QString *refusal = nullptr);

} // namespace Brellin
