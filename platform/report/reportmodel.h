#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>

namespace Brellin {

// A colour in the platform's colour format: 0x00BBGGRR for explicit colours, high byte set
// for system colours.
using ReportColor = std::uint32_t;

// The kinds of band, in the order in which a report prints them.
enum class SectionKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};

enum class ControlKind { Label, TextBox, Function, Image, Line, Shape };
enum class TextAlignment { Left, Right, Center };
enum class BorderStyle { Transparent, Solid, Dotted, DashDotDot };
enum class BackStyle { Transparent, Opaque };
enum class SizeMode { Clip, Stretch, Zoom };

// A control's font: face name, size in points and the four style flags.
struct ReportFont {
    QString Name = QStringLiteral("Arial");
    double Size = 8.25;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    friend bool operator==(const ReportFont &, const ReportFont &) = default;
};

// One control of a band: a fixed text, a bound value, a sum, a picture, a rule or a filled
// rectangle. Positions are twips from the top-left corner of its section. The property names
// are those the report designs use.
class ReportControl {
public:
    ReportControl(QString name, ControlKind kind) : Name(std::move(name)), Kind(kind) { }

    QString Name;
    ControlKind Kind;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;

    // Labels, text boxes and functions.
    // Labels: the report engine fills its tokens in every caption (%p the page number, %P the
    // page count, %d today's date); the values of text boxes and functions print as they are.
    QString Caption;
    TextAlignment Alignment = TextAlignment::Left;
    ReportColor ForeColor = 0;
    std::optional<ReportFont> Font; // none: the report's default font
    bool RightToLeft = false;
    bool CanGrow = false;
    QString DataMember; // empty: the top record level
    QString DataField;
    QString DataFormat; // "0%" or empty for the ordinary text form

    // Images.
    QImage Picture;
    SizeMode PictureSizeMode = SizeMode::Clip;

    // Lines and shapes.
    BorderStyle Border = BorderStyle::Solid;
    ReportColor BackColor = 0x00FFFFFF;
    BackStyle Back = BackStyle::Transparent;

    // Loads the picture from a BMP, GIF, JPEG or PNG file; throws Failure when the file cannot
    // be read as a picture, leaving the previous picture in place. Only a regular file of at
    // most kMaxPictureBytes is read.
    void loadPicture(const QString &fileName);
    static constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

    bool isText() const
    {
        return Kind == ControlKind::Label || Kind == ControlKind::TextBox
            || Kind == ControlKind::Function;
    }
};

// One band of a report: its kind, height in twips and its controls in painting order.
class ReportSection {
public:
    ReportSection(QString name, SectionKind kind, int height)
        : Name(std::move(name)), Kind(kind), Height(height)
    {
    }

    QString Name;
    SectionKind Kind;
    int Height = 0;
    bool Visible = true;
    // A group header printed again at the top of each page on which its group continues, so
    // that no page starts with rows of a group it does not name.
    bool RepeatOnEachPage = false;

    ReportControl &addControl(const QString &name, ControlKind kind);
    // The control of that name; throws Failure when the section has none.
    ReportControl &control(const QString &name);
    const ReportControl &control(const QString &name) const;
    ReportControl *findControl(const QString &name);
    const std::deque<ReportControl> &controls() const { return m_controls; }
    std::deque<ReportControl> &controls() { return m_controls; }

private:
    std::deque<ReportControl> m_controls;
};

// Converts a colour of the platform's format to red, green and blue; system colours map to
// the usual window text and face colours.
struct Rgb {
    int r;
    int g;
    int b;
};
Rgb rgbOf(ReportColor color);

} // namespace Brellin
