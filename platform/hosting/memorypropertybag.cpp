/*
 * Keeps the entries in a list for their order and a hash from key to list position for lookup. The
 * two must change together: each key in the list has one hash entry holding its current index.
 */
#include "memorypropertybag.h"

#include <QFont>

namespace Brellin {

QVariant MemoryPropertyBag::readProperty(const QString &key, const QVariant &defaultValue) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? defaultValue : m_entries.at(it.value()).second;
}

void MemoryPropertyBag::writeProperty(
    const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    if (sameValue(value, defaultValue)) {
        // Removal moves later entries down: with A, B, C at 0, 1, 2, dropping A puts B at 0 and C
        // at 1, so the index is rebuilt.
        if (m_entries.removeIf([&](const Entry &entry) { return entry.first == key; }) > 0) {
            m_index.clear();
            for (qsizetype i = 0; i < m_entries.size(); ++i)
                m_index.insert(m_entries.at(i).first, i);
        }
        return;
    }
    setValue(key, value);
}

void MemoryPropertyBag::setValue(const QString &key, const QVariant &value)
{
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        m_entries[it.value()].second = value;
        return;
    }
    m_index.insert(key, m_entries.size());
    m_entries.append({ key, value });
}

bool MemoryPropertyBag::contains(const QString &key) const
{
    return m_index.contains(key);
}

bool MemoryPropertyBag::sameValue(const QVariant &a, const QVariant &b)
{
    // Tested first because QVariant's own comparison can convert between numeric types and find an
    // int 5 equal to a 64-bit 5.
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().id() == QMetaType::QFont) {
        const QFont fa = a.value<QFont>();
        const QFont fb = b.value<QFont>();
        return fa.family() == fb.family() && fa.pointSizeF() == fb.pointSizeF()
            && fa.bold() == fb.bold() && fa.italic() == fb.italic()
            && fa.strikeOut() == fb.strikeOut() && fa.underline() == fb.underline();
    }
    return a == b;
}

} // namespace Brellin
