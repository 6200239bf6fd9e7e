#include "memorypropertybag.h"

#include <QFont>

namespace Brellin {

QVariant MemoryPropertyBag::readProperty(const QString &key, const QVariant &defaultValue) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return defaultValue;
}

void MemoryPropertyBag::writeProperty(const QString &key, const QVariant &value,
                                      const QVariant &defaultValue)
{
    if (sameValue(value, defaultValue)) {
        m_entries.removeIf([&](const Entry &entry) { return entry.first == key; });
        return;
    }
    setValue(key, value);
}

void MemoryPropertyBag::setValue(const QString &key, const QVariant &value)
{
    for (Entry &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

bool MemoryPropertyBag::contains(const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

bool MemoryPropertyBag::sameValue(const QVariant &a, const QVariant &b)
{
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
