#pragma once

#include "brellin/propertybag.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace Brellin {

// A property bag held in memory, keeping its keys in the order they were first written.
// Like the host's bag of a saved form, it stores nothing for a value equal to its default.
class MemoryPropertyBag final : public PropertyBag {
public:
    QVariant readProperty(const QString &key, const QVariant &defaultValue) const override;
    void writeProperty(
        const QString &key, const QVariant &value, const QVariant &defaultValue) override;

    // Stores a value regardless of its default (used when reading a form file). Finding a
    // key takes the same time however many the bag holds.
    void setValue(const QString &key, const QVariant &value);
    bool contains(const QString &key) const;
    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    using Entry = QPair<QString, QVariant>;
    const QList<Entry> &entries() const { return m_entries; }

    // Whether two bag values are the same: fonts by face, size, bold, italic, strikethrough
    // and underline; everything else by type and value.
    static bool sameValue(const QVariant &a, const QVariant &b);

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // key: its place in m_entries
};

} // namespace Brellin
