#pragma once

#include <QFont>
#include <QStringList>

namespace Brellin {

// The font the orders window and its dialogs were laid out in: 8 points of the designer's
// sans serif, or a face with its widths (Liberation Sans and Arimo have Arial's), so that the
// captions fit their designed places. Arabic letters, which those faces lack, come from a
// Naskh face narrow enough for the Arabic captions, else from Tahoma, else from the system.
inline QFont designedFont(QFont font)
{
    QStringList families { QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"), QStringLiteral("Arial"), QStringLiteral("Noto Naskh Arabic"),
        QStringLiteral("Tahoma") };
    families.append(font.families().isEmpty() ? QStringList { font.family() } : font.families());
    font.setFamilies(families);
    font.setPointSize(8);
    return font;
}

} // namespace Brellin
