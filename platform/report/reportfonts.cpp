#include "reportfonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>

#include <cmath>

namespace Brellin {

namespace {

// Free faces with the metrics of the faces that the designs name.
struct Substitute
{
    const char *family;
    QStringList substitutes;
};

const QList<Substitute> &substitutes()
{
    static const QList<Substitute> list = {
        {"Arial", {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}},
        {"Tahoma", {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
        {"Times New Roman", {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")}},
        {"Courier New", {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")}},
        {"MS Sans Serif", {QStringLiteral("Liberation Sans")}},
    };
    return list;
}

// Tahoma comes with the Windows-compatible fonts package outside fontconfig's folders.
const char *const kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/fonts/truetype/wine/tahoma.ttf",
    "/usr/share/fonts/truetype/wine/tahomabd.ttf",
};

} // namespace

void ensureReportFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        for (const char *file : kTahomaFiles)
            if (QFile::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    for (const Substitute &s : substitutes()) {
        const QString family = QString::fromLatin1(s.family);
        if (!QFontDatabase::hasFamily(family))
            QFont::insertSubstitutions(family, s.substitutes);
    }
}

QFont reportQFont(const ReportFont &font)
{
    ensureReportFonts();
    QFont f(font.Name);
    f.setPixelSize(std::max(1, int(std::lround(font.Size * 20.0))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.Strikethrough);
    // Laid out once in twips and painted at any resolution: outline metrics keep the two equal.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

} // namespace Brellin
