#pragma once

#include <QString>

class QWidget;

namespace Brellin {

// Offering to bring an Access database over: where the component is given an Access file
// (.mdb, or .accdb of the later versions), it asks once whether to convert it into a SQLite
// database beside it, shows the progress of the conversion and then works on the new file. The
// Access file is only read.

// True for an existing file named as an Access database (.mdb or .accdb) that is not a SQLite
// database under that name.
bool isAccessDatabaseFile(const QString &path);

// The SQLite file a conversion of the Access file writes: beside it, of the same name with
// ".db", or "name-2.db", "name-3.db" ... when that file already exists.
QString convertedDatabasePath(const QString &accessFile);

// Asks whether to convert the Access file and converts it on Yes, with progress and Cancel.
// Returns the new SQLite database's path; empty when the user declined or cancelled, or when
// the conversion failed, which was reported in a message box. Nothing is written then.
QString offerAccessConversion(QWidget *parent, const QString &accessFile);

} // namespace Brellin
