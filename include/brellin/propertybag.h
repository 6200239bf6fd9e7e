#pragma once

#include <QString>
#include <QVariant>
#include <QtPlugin>

namespace Brellin {

// The host's store of one control's saved properties, one value per key. Values are QString
// (text), qint32 (32-bit integer), bool (boolean) or QFont (font object: face, size, bold,
// italic, strikethrough and underline).
class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The value stored under key, or defaultValue when the bag holds none.
    virtual QVariant readProperty(const QString &key, const QVariant &defaultValue) const = 0;
    // Stores value under key. A value equal to its default need not be stored: reading it
    // back with the same default gives it again.
    virtual void writeProperty(
        const QString &key, const QVariant &value, const QVariant &defaultValue)
        = 0;
};

// How a host initialises, loads and saves a control's properties. A control created by a
// class factory gets exactly one of initNew() (placed new on a form) or load() (its form
// was opened), then any number of save() calls when the host saves the form.
// Reach it with qobject_cast<Brellin::PersistPropertyBag *>(control).
class PersistPropertyBag {
public:
    virtual ~PersistPropertyBag() = default;
    virtual void initNew() = 0;
    virtual void load(const PropertyBag &bag) = 0;
    virtual void save(PropertyBag &bag) = 0;
};

} // namespace Brellin

Q_DECLARE_INTERFACE(Brellin::PersistPropertyBag, "org.brellin.PersistPropertyBag/1.0")
