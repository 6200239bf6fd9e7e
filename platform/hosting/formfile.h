#pragma once

#include "memorypropertybag.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Brellin {

// One control saved with a form: its class, its name on the form and its property bag.
struct FormControl {
    QString className;
    QString name;
    MemoryPropertyBag bag;
};

// The text file in which a host keeps a form's controls and their property bags.
//
//   Brellin Form 1
//   Begin Sorvel Sorvel1
//      InvoiceTitle = "Northwind \"Traders\""
//      TitleForeColor = 255
//      HeadlinesBackground = False
//      BeginProperty TitleFont
//         Name = "DejaVu Sans"
//         Size = 10.5
//         Bold = True
//         Italic = False
//         Strikethrough = False
//         Underline = False
//      EndProperty
//   End
//
// UTF-8, lines ending in "\n", three spaces of indentation per level. Texts are quoted with
// \" \\ \n \r \t and \uXXXX escapes for other control characters; 32-bit integers are
// decimal; booleans True or False; a font is a BeginProperty block with its six attributes,
// the size written as the shortest decimal that reads back as the same number. Keys keep
// the order of the bag, so reading a file and writing it again gives the same bytes.
QByteArray writeForm(const QList<FormControl> &controls);
// The controls of a form file, or empty with a message naming the line at fault.
std::optional<QList<FormControl>> readForm(const QByteArray &text, QString *error = nullptr);

// Writes the file atomically (the old file stays whole until the new one is complete).
bool saveFormFile(
    const QString &path, const QList<FormControl> &controls, QString *error = nullptr);
// Reads only a regular file of at most kMaxFormFileBytes.
std::optional<QList<FormControl>> loadFormFile(const QString &path, QString *error = nullptr);
inline constexpr qint64 kMaxFormFileBytes = 64 * 1024 * 1024;

} // namespace Brellin
