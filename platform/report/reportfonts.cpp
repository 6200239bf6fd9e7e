#include "reportfonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>

#include <cmath>

namespace Brellin {

namespace {

// Free faces with the metrics of the faces that the designs name.
struct Substitute {
    const char *family;
    QStringList substitutes;
};

const QList<Substitute> &substitutes()
{
    static const QList<Substitute> list = {
        { "Arial", { QStringLiteral("Liberation Sans"), QStringLiteral("Arimo") } },
        { "Tahoma", { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") } },
        { "Times New Roman", { QStringLiteral("Liberation Serif"), QStringLiteral("Tinos") } },
        { "Courier New", { QStringLiteral("Liberation Mono"), QStringLiteral("Cousine") } },
        { "MS Sans Serif", { QStringLiteral("Liberation Sans") } },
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

// The installed face for a design's face name: itself, or its metric-compatible stand-in.
QString resolvedFamily(const QString &name)
{
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return it.value();
    QString family = name;
    if (!QFontDatabase::hasFamily(name)) {
        for (const Substitute &s : substitutes())
            if (name.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
                for (const QString &candidate : s.substitutes)
                    if (QFontDatabase::hasFamily(candidate)) {
                        family = candidate;
                        break;
                    }
    }
    cache.insert(name, family);
    return family;
}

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
    // Arabic text in a face without Arabic letters (Arial's free stand-in has none) falls
    // back to a Naskh face: Arial's own Arabic letters are Naskh letters of about that width,
    // so the captions and headings the designs size for them fit their boxes. Tahoma's wider
    // letters come next, when no Naskh face is installed.
    const QString family = resolvedFamily(font.Name);
    if (family.compare(u"Tahoma", Qt::CaseInsensitive) != 0)
        f.setFamilies({ family, QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Tahoma") });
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
