/*
 * Writes and reads form files: UTF-8 text with a header line, then one Begin ... End block per
 * control, with fonts nested as BeginProperty ... EndProperty. Saving runs from saveFormFile,
 * which checks the names, through writeForm to writeValue. Loading runs from loadFormFile through
 * readForm, which cuts the bytes into lines, to Reader and parseValue. readForm, readControl and
 * readFont share the reader's index: an inner call starts on the opening line and, on success,
 * leaves the index on the closing line, so the caller's own increment moves past it. The first
 * fault ends the reading, and no controls are returned.
 */
#include "formfile.h"

#include "platform/core/hostfile.h"
#include "platform/core/safesavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QStringDecoder>

namespace Brellin {

namespace {

const QByteArray kHeader = "Brellin Form 1";
const QString kIndent = QStringLiteral("   ");

// Escapes what parseValue decodes and keeps the value on one line: a raw line feed would end the
// line for the reader, a raw quote the value.
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate without its partner has no UTF-8 form: written as an escape, it reads
        // back as it was.
        const bool paired
            = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            || (c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate());
        if (c.isSurrogate() && !paired) {
            out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            continue;
        }
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

QString truthText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString sizeText(double size)
{
    return QString::number(size, 'g', QLocale::FloatingPointShortest);
}

// The variant's type picks the form, and parseValue tells the forms apart again: True without
// quotes is a bool, with quotes a string.
void writeValue(QString &out, const QString &indent, const QString &key, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QFont: {
        const QFont font = value.value<QFont>();
        const QString inner = indent + kIndent;
        out += indent + QLatin1String("BeginProperty ") + key + u'\n';
        out += inner + QLatin1String("Name = ") + quoted(font.family()) + u'\n';
        out += inner + QLatin1String("Size = ") + sizeText(font.pointSizeF()) + u'\n';
        out += inner + QLatin1String("Bold = ") + truthText(font.bold()) + u'\n';
        out += inner + QLatin1String("Italic = ") + truthText(font.italic()) + u'\n';
        out += inner + QLatin1String("Strikethrough = ") + truthText(font.strikeOut()) + u'\n';
        out += inner + QLatin1String("Underline = ") + truthText(font.underline()) + u'\n';
        out += indent + QLatin1String("EndProperty\n");
        return;
    }
    case QMetaType::Bool:
        out += indent + key + QLatin1String(" = ") + truthText(value.toBool()) + u'\n';
        return;
    // The unsigned 2147483653 (0x80000005) is written as -2147483643. Unconverted it would exceed
    // the qint32 range, and parseValue would refuse it.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Stored as a 32-bit integer: colours with their high byte set come out negative.
        out += indent + key + QLatin1String(" = ")
            + QString::number(qint32(quint32(value.toLongLong()))) + u'\n';
        return;
    // Types without a case above, a double among them, are stored as text and come back as a
    // string.
    default:
        out += indent + key + QLatin1String(" = ") + quoted(value.toString()) + u'\n';
    }
}

// Used for saving and reading alike. Without blanks and "=" in names, "Key = value" and "Begin
// Class Name" split in one way only. Letters need not be ASCII, but each UTF-16 unit is tested
// alone, so a letter made of a surrogate pair is refused.
bool isName(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}

// Reads a value text: a quoted text, True/False or a 32-bit integer.
std::optional<QVariant> parseValue(const QString &text)
{
    if (text == QLatin1String("True"))
        return QVariant(true);
    if (text == QLatin1String("False"))
        return QVariant(false);
    if (text.startsWith(u'"')) {
        QString out;
        // Starts behind the opening quote. The loop stops on the first unescaped quote and leaves
        // i there for the check below.
        int i = 1;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'"')
                break;
            if (c != u'\\') {
                out += c;
                continue;
            }
            // Steps onto the escaped character; a text that ends with the backslash is refused, as
            // is an unknown escape.
            if (++i >= text.size())
                return std::nullopt;
            switch (text.at(i).unicode()) {
            case '"':
                out += u'"';
                break;
            case '\\':
                out += u'\\';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                if (i + 4 >= text.size())
                    return std::nullopt;
                bool ok = false;
                const uint code = QStringView(text).mid(i + 1, 4).toUInt(&ok, 16);
                if (!ok)
                    return std::nullopt;
                // One UTF-16 unit, which may be half a pair, so a lone surrogate escaped by
                // quoted() is restored.
                out += QChar(char16_t(code));
                i += 4;
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // For "a"b, i is 2 but the last index is 3; without a closing quote i equals the size.
        if (i != text.size() - 1) // no closing quote, or something after it
            return std::nullopt;
        return QVariant(out);
    }
    bool ok = false;
    const qint32 number = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return QVariant(number);
}

// Reads a form file line by line, telling the first fault with its line number.
struct Reader {
    QStringList lines;
    int index = 0;
    QString *error = nullptr;

    // The result is false in every case, so a reader can report and give up in one statement.
    bool fail(const QString &what)
    {
        if (error)
            *error = QStringLiteral("Line %1 of the form file: %2").arg(index + 1).arg(what);
        return false;
    }

    // Splits "Key = value" (after the indentation).
    static bool splitAssignment(const QString &line, QString *key, QString *value)
    {
        // The first " = " splits, so a value may hold another: Caption = "a = b" gives the key
        // Caption and the rest, quotes included, as the value.
        const qsizetype eq = line.indexOf(QLatin1String(" = "));
        if (eq <= 0)
            return false;
        *key = line.left(eq);
        *value = line.mid(eq + 3);
        return isName(*key);
    }

    // Takes the attributes in any order; a repeated one keeps its later value. The caller's font
    // is assigned only at EndProperty, so a failure leaves it as it was.
    bool readFont(QFont *font)
    {
        QString name;
        double size = 0;
        bool bold = false, italic = false, strike = false, underline = false;
        // One bit per attribute: Name 1, Size 2, Bold 4, Italic 8, Strikethrough 16, Underline 32.
        // Together they make 63, the 0x3f checked at EndProperty.
        int seen = 0;
        for (++index; index < lines.size(); ++index) {
            const QString line = lines.at(index).trimmed();
            if (line == QLatin1String("EndProperty")) {
                if (seen != 0x3f)
                    return fail(QStringLiteral("the font lacks one of Name, Size, Bold, Italic, "
                                               "Strikethrough, Underline"));
                QFont f(name);
                f.setPointSizeF(size);
                f.setBold(bold);
                f.setItalic(italic);
                f.setStrikeOut(strike);
                f.setUnderline(underline);
                *font = f;
                return true;
            }
            QString key, text;
            if (!splitAssignment(line, &key, &text))
                return fail(QStringLiteral("expected \"Key = value\" or EndProperty"));
            // Read ahead of parseValue, which knows integers only and would refuse 8.25.
            if (key == QLatin1String("Size")) {
                bool ok = false;
                size = text.toDouble(&ok);
                // The negated comparison also refuses NaN, which a test for size <= 0 would let
                // through.
                if (!ok || !(size > 0))
                    return fail(QStringLiteral("the font size is not a positive number"));
                seen |= 2;
                continue;
            }
            const std::optional<QVariant> value = parseValue(text);
            if (!value)
                return fail(QStringLiteral("the value of %1 cannot be read").arg(key));
            // Name and kind must both fit: Bold = 1 reads as an integer and ends in the last
            // branch, like an unknown attribute.
            const bool isBool = value->metaType().id() == QMetaType::Bool;
            if (key == QLatin1String("Name") && value->metaType().id() == QMetaType::QString) {
                name = value->toString();
                seen |= 1;
            } else if (key == QLatin1String("Bold") && isBool) {
                bold = value->toBool();
                seen |= 4;
            } else if (key == QLatin1String("Italic") && isBool) {
                italic = value->toBool();
                seen |= 8;
            } else if (key == QLatin1String("Strikethrough") && isBool) {
                strike = value->toBool();
                seen |= 16;
            } else if (key == QLatin1String("Underline") && isBool) {
                underline = value->toBool();
                seen |= 32;
            } else {
                return fail(QStringLiteral("the font has no attribute %1 of that kind").arg(key));
            }
        }
        return fail(QStringLiteral("the font ends without EndProperty"));
    }

    // Fills the bag up to the End line. A blank line inside the block is a fault, as it is no
    // assignment; readForm skips blank lines only between controls.
    bool readControl(FormControl *control)
    {
        for (++index; index < lines.size(); ++index) {
            const QString line = lines.at(index).trimmed();
            if (line == QLatin1String("End"))
                return true;
            if (line.startsWith(QLatin1String("BeginProperty "))) {
                // 14 is the length of "BeginProperty " with its blank.
                const QString key = line.mid(14);
                if (!isName(key))
                    return fail(QStringLiteral("the property name is not valid"));
                QFont font;
                // readFont has already reported the fault; a second fail() would overwrite its
                // message.
                if (!readFont(&font))
                    return false;
                control->bag.setValue(key, font);
                continue;
            }
            QString key, text;
            if (!splitAssignment(line, &key, &text))
                return fail(QStringLiteral("expected \"Key = value\", BeginProperty or End"));
            const std::optional<QVariant> value = parseValue(text);
            if (!value)
                return fail(QStringLiteral("the value of %1 cannot be read").arg(key));
            control->bag.setValue(key, *value);
        }
        return fail(QStringLiteral("the control ends without End"));
    }
};

} // namespace

// Names are not checked here, so a direct caller must pass valid ones. An empty list gives the
// header alone, which readForm reads as an empty list, not as a failure.
QByteArray writeForm(const QList<FormControl> &controls)
{
    QString out = QString::fromLatin1(kHeader) + u'\n';
    for (const FormControl &control : controls) {
        out += QLatin1String("Begin ") + control.className + u' ' + control.name + u'\n';
        for (const MemoryPropertyBag::Entry &entry : control.bag.entries())
            writeValue(out, kIndent, entry.first, entry.second);
        out += QLatin1String("End\n");
    }
    return out.toUtf8();
}

std::optional<QList<FormControl>> readForm(const QByteArray &text, QString *error)
{
    Reader reader;
    reader.error = error;
    // Line by line, so that a line that is not UTF-8 (a lone surrogate among them) is
    // refused with its number instead of being read with replacement characters.
    QByteArrayView bytes(text);
    // Without this the final line end would add an empty line.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // A stateless decoder for each line reports a character cut off at the line's end as an
        // error instead of carrying its bytes over. Splitting at the line feed byte first cannot
        // cut a character, since UTF-8 never uses that byte inside a longer one.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(bytes.sliced(start, end - start));
        if (utf8.hasError()) {
            reader.index = int(reader.lines.size());
            reader.fail(QStringLiteral("the line is not UTF-8 text"));
            return std::nullopt;
        }
        reader.lines.append(std::move(line));
        start = end + 1;
    }
    // trimmed() also drops the carriage return of a CR LF line end, here and on the lines below.
    if (reader.lines.isEmpty() || reader.lines.first().trimmed() != QString::fromLatin1(kHeader)) {
        reader.fail(QStringLiteral("not a Brellin form file"));
        return std::nullopt;
    }
    QList<FormControl> controls;
    for (reader.index = 1; reader.index < reader.lines.size(); ++reader.index) {
        const QString line = reader.lines.at(reader.index).trimmed();
        if (line.isEmpty())
            continue;
        // Several blanks in a row count as one.
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 3 || words.at(0) != QLatin1String("Begin") || !isName(words.at(1))
            || !isName(words.at(2))) {
            reader.fail(QStringLiteral("expected \"Begin Class Name\""));
            return std::nullopt;
        }
        FormControl control;
        control.className = words.at(1);
        control.name = words.at(2);
        if (!reader.readControl(&control))
            return std::nullopt;
        controls.append(control);
    }
    return controls;
}

bool saveFormFile(const QString &path, const QList<FormControl> &controls, QString *error)
{
    // Only what reads back is written.
    for (const FormControl &control : controls) {
        // These names go into the file without quotes, so a blank or "=" in one would change how
        // the line splits. Checking them before the disk is touched means a bad name leaves an
        // existing file alone.
        QStringList names { control.className, control.name };
        for (const MemoryPropertyBag::Entry &entry : control.bag.entries())
            names << entry.first;
        for (const QString &name : names) {
            if (!isName(name)) {
                if (error)
                    *error = QStringLiteral("\"%1\" cannot be saved in a form file: names are "
                                            "letters, digits and \"_\".")
                                 .arg(name);
                return false;
            }
        }
    }
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("The folder of %1 cannot be created.").arg(path);
        return false;
    }
    SafeSaveFile file(path);
    // Evaluated left to right: commit() runs only after open and write have succeeded.
    if (!file.open(QIODevice::WriteOnly) || file.write(writeForm(controls)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<QList<FormControl>> loadFormFile(const QString &path, QString *error)
{
    // Only a regular file of a form's size: a named pipe or a device would hold the host.
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxFormFileBytes, error);
    if (!bytes)
        return std::nullopt;
    // Faults found from here on are told with their line number.
    return readForm(*bytes, error);
}

} // namespace Brellin
