#pragma once

#include <QString>

namespace Brellin::StorageEdition {

// What the component says when the database fails under a statement: the disk, the file, the
// server connection; each a sentence of its own, the engine's text going into the box's detail.
QString diskFullText();
QString readOnlyText();
QString damagedText();
QString diskFailedText();
// The server connection closed under a statement (the server restarted, or ended the session).
QString connectionLostText(const QString &server);
// A lost connection that could not be opened again.
QString stillAwayText(const QString &server);
// The connection opened again on a server that now holds another database.
QString otherDatabaseText(const QString &server);

// What follows the cause when a save or a deletion failed.
QString nothingSavedText();
QString nothingDeletedText();
// What follows the cause when an action found the server away.
QString nothingChangedText();

} // namespace Brellin::StorageEdition
