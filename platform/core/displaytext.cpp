/*
 * Rewrites text character by character for display, in functions that hold no state and return new
 * strings. withBidiClosed walks the text with a stack of what is open: openers push, matching
 * closers pop, unmatched closers are dropped, and closeOpen empties the stack at paragraph ends
 * and at the end of the text. isolated and fieldText build on it, while forTerminal works alone
 * and spells directional characters out instead of balancing them.
 */
#include "displaytext.h"

#include <QList>

namespace Brellin::DisplayText {

namespace {

constexpr char16_t kLre = 0x202A, kRle = 0x202B, kPdf = 0x202C, kLro = 0x202D, kRlo = 0x202E;
constexpr char16_t kLri = 0x2066, kRli = 0x2067, kFsi = 0x2068, kPdi = 0x2069;

bool opensEmbedding(char16_t c)
{
    return c == kLre || c == kRle || c == kLro || c == kRlo;
}

bool opensIsolate(char16_t c)
{
    return c == kLri || c == kRli || c == kFsi;
}

// Characters that end a paragraph for the bidirectional algorithm: every open embedding and
// isolate ends there, so they are closed before it.
bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x1C || c == 0x1D || c == 0x1E || c == 0x85
        || c == 0x2029;
}

// The closers of what is still open, innermost first.
void closeOpen(QString &out, QList<bool> &openIsolates)
{
    // RLE followed by LRI leaves false, true, which comes out as PDI, then PDF. The list is empty
    // afterwards, so a closer in the next paragraph finds nothing to match.
    while (!openIsolates.isEmpty())
        out += openIsolates.takeLast() ? QChar(kPdi) : QChar(kPdf);
}

} // namespace

bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E
        || c == 0x200F || c == 0x061C;
}

QString withBidiClosed(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    // What is open, innermost last: true for an isolate, false for an embedding or override.
    QList<bool> open;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (opensEmbedding(c) || opensIsolate(c)) {
            open.append(opensIsolate(c));
            out += ch;
        } else if (c == kPdf) {
            // A PDF closes the innermost embedding, and never one outside an open isolate.
            if (open.isEmpty() || open.last())
                continue;
            open.removeLast();
            out += ch;
        } else if (c == kPdi) {
            // A PDI closes the innermost open isolate and the embeddings opened within it.
            if (!open.contains(true))
                continue;
            // With LRI and then RLE open, the list is true, false: the PDI first writes a PDF for
            // the RLE, then closes the LRI. The check above guarantees that the loop meets an
            // isolate before the list runs out.
            while (!open.last()) {
                open.removeLast();
                out += QChar(kPdf);
            }
            open.removeLast();
            out += ch;
        } else {
            if (endsParagraph(c))
                closeOpen(out, open);
            out += ch;
        }
    }
    closeOpen(out, open);
    return out;
}

QString isolated(const QString &text)
{
    // An unmatched PDI inside the text would end the outer isolate early, so the text is closed
    // before it is wrapped.
    return QChar(kFsi) + withBidiClosed(text) + QChar(kPdi);
}

QString withVisibleControls(const QString &text, bool keepTabs)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || (c == u'\t' && keepTabs)) {
            out += QChar(c);
        } else if (c < 0x20) {
            // ESC, 0x1B, becomes U+241B; DEL lies outside this run and needs its own branch below.
            out += QChar(char16_t(0x2400 + c));
        } else if (c == 0x7F) {
            out += QChar(char16_t(0x2421));
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString withoutOverrides(const QString &text)
{
    QString out = text;
    out.replace(QChar(kLro), QChar(kLre));
    out.replace(QChar(kRlo), QChar(kRle));
    return out;
}

QString fieldText(const QString &text)
{
    // Controls go first: 0x1C to 0x1E are pictures by then and no longer end a paragraph, so
    // formatting is not closed in front of them.
    return withBidiClosed(withoutOverrides(withVisibleControls(text)));
}

QString forTerminal(const QString &text, bool keepLineFeeds)
{
    QString out;
    out.reserve(text.size());
    // Taken as whole code points, so a surrogate pair stays one character.
    for (const char32_t c : text.toUcs4()) {
        if (c == u'\n' && keepLineFeeds)
            out += u'\n';
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c < 0x20 || c == 0x7F)
            out += QStringLiteral("\\x") + QString::number(uint(c), 16).rightJustified(2, u'0');
        else if ((c >= 0x80 && c < 0xA0) || isBidiControl(c) || c == 0x2028 || c == 0x2029
            || c == 0xFEFF)
            out += QStringLiteral("\\u") + QString::number(uint(c), 16).rightJustified(4, u'0');
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace Brellin::DisplayText
