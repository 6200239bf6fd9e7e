#include "findcriterion.h"

#include <algorithm>
#include <cstring>

namespace Brellin {

namespace {

inline int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

inline unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

} // namespace

bool likeMatches(
    const char *text, qsizetype textLength, const char *pattern, qsizetype patternLength)
{
    const auto *t = reinterpret_cast<const unsigned char *>(text);
    const auto *p = reinterpret_cast<const unsigned char *>(pattern);
    qsizetype ti = 0, pi = 0;
    qsizetype starP = -1, starT = 0;
    while (ti < textLength) {
        if (pi < patternLength && p[pi] == '%') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < patternLength) {
            const int tl = std::min<qsizetype>(utf8Length(t[ti]), textLength - ti);
            if (p[pi] == '_') {
                ti += tl;
                pi += 1;
                continue;
            }
            const int pl = std::min<qsizetype>(utf8Length(p[pi]), patternLength - pi);
            bool same = false;
            if (tl == 1 && pl == 1)
                same = foldAscii(t[ti]) == foldAscii(p[pi]);
            else
                same = tl == pl && std::memcmp(t + ti, p + pi, std::size_t(tl)) == 0;
            if (same) {
                ti += tl;
                pi += pl;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // Let the last "%" take one more character and try again from there.
        starT += std::min<qsizetype>(utf8Length(t[starT]), textLength - starT);
        ti = starT;
        pi = starP;
    }
    while (pi < patternLength && p[pi] == '%')
        ++pi;
    return pi == patternLength;
}

} // namespace Brellin
