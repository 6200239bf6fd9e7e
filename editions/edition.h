#pragma once

#include <QRect>
#include <QString>

namespace Brellin {

// Which edition this library is: the Arabic edition (Tarvel, right to left) or the English
// edition (Sorvel, left to right). Everything that differs between the two is data picked
// through editionValue(); the logic never asks which edition it is.
enum class EditionId { Arabic, English };

EditionId currentEdition();
// Chosen once by the edition library when it loads; tests switch between editions with it.
void selectEdition(EditionId edition);

// The edition's value among the two given.
template <typename T> const T &editionValue(const T &arabic, const T &english)
{
    return currentEdition() == EditionId::Arabic ? arabic : english;
}

// Short language tag of the edition ("ar" or "en").
QString editionTag();
bool editionIsRightToLeft();

// A designed place in twips: left, top, width, height.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    constexpr QRect rect() const { return QRect(left, top, width, height); }
    friend constexpr bool operator==(const Twips &, const Twips &) = default;
};

// A designed place that differs by edition.
struct EditionTwips {
    Twips arabic;
    Twips english;
    const Twips &value() const { return editionValue(arabic, english); }
};

// A text that differs by edition.
struct EditionText {
    const char16_t *arabic;
    const char16_t *english;
    QString value() const { return QString::fromUtf16(editionValue(arabic, english)); }
};

} // namespace Brellin
