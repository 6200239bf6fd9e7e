#include "reportmodel.h"

#include "platform/core/failure.h"
#include "platform/core/hostfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace Brellin {

void ReportControl::loadPicture(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        throw Failure(QStringLiteral("File not found: '") + fileName + u'\'');
    // Only a regular file of a picture's size is read: a named pipe or a device would hold
    // the output for ever.
    QString error;
    std::optional<QByteArray> bytes = readRegularFile(fileName, kMaxPictureBytes, &error);
    if (!bytes)
        throw Failure(QStringLiteral("Invalid picture: ") + error);
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw Failure(QStringLiteral("Invalid picture: '") + fileName + QStringLiteral("' (")
            + reader.errorString() + u')');
    Picture = std::move(image);
}

ReportControl &ReportSection::addControl(const QString &name, ControlKind kind)
{
    return m_controls.emplace_back(name, kind);
}

ReportControl *ReportSection::findControl(const QString &name)
{
    for (ReportControl &c : m_controls)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

ReportControl &ReportSection::control(const QString &name)
{
    if (ReportControl *c = findControl(name))
        return *c;
    throw Failure(QStringLiteral("Control '") + name + QStringLiteral("' not found in section '")
        + Name + u'\'');
}

const ReportControl &ReportSection::control(const QString &name) const
{
    return const_cast<ReportSection *>(this)->control(name);
}

Rgb rgbOf(ReportColor color)
{
    if (color & 0xFF000000u) {
        // System colours by their index: the usual light face, window and text colours.
        switch (color & 0xFFu) {
        case 5:
            return { 255, 255, 255 }; // window background
        case 15:
            return { 240, 240, 240 }; // button face
        case 16:
            return { 160, 160, 160 }; // button shadow
        case 17:
            return { 109, 109, 109 }; // grey text
        case 20:
            return { 255, 255, 255 }; // button highlight
        case 13:
            return { 0, 120, 215 }; // highlight
        case 14:
            return { 255, 255, 255 }; // highlighted text
        default:
            return { 0, 0, 0 }; // window text, button text and the rest
        }
    }
    return { int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu) };
}

} // namespace Brellin
