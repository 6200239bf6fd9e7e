#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace Brellin {

// The per-user control registry: a text file of records, one per registered control class,
// that tells a host which library serves which class.
//
//   [{599D1511-9919-41A4-893B-4C5DBD478F7D}]
//   Control=Sorvel
//   Library=/home/me/brellin/build/library/libSorvel.so
//   TypeLibrary=Wistrel {F62DB74E-27D6-46CB-92E1-6FE0B9045156}
//   TypeLibraryVersion=1.0
//   TypeLibraryLocale=1033
//   TypeLibraryDescription=Brellin invoice control, English edition (Brellin Software)
//   DefaultInterface=_Sorvel {58F20D10-3D26-46F3-A2D0-A42801FC181B}
//   EventInterface=__Sorvel {C52A5BCD-87A0-4116-AB41-6F75E162B5B9}
//   PropertyPage=InvoiceFile {4BB7EA5A-CCAA-41EE-AC6A-28F32DA6858B}
//   PropertyPageInterface=_InvoiceFile {9002E643-5266-465D-8246-09EACD17F62D}
//   PropertyPage=InvoiceOptions {7AFFAAFB-B60E-41C9-9A6B-92CE267027D1}
//   PropertyPageInterface=_InvoiceOptions {0748D56C-A428-4857-9FCB-4EC949A948AF}
//   <blank line>
//
// A record starts with its key in brackets and runs to the next record; entries are
// "Name=value" lines, with "\\" and "\n" escaped in values. Lines may end in CR LF, and
// blanks around a line are not part of it. Writing or removing one record leaves every other
// record exactly as it was, byte for byte, whatever its encoding.
struct RegistryRecord {
    QString key;
    QList<QPair<QString, QString>> entries;

    QString value(const QString &name) const;
};

// $BRELLIN_CONTROL_REGISTRY when set, else $XDG_DATA_HOME/brellin/controls.registry.
QString controlRegistryPath();

// All records of the registry file (none when it does not exist).
QList<RegistryRecord> readRegistry(const QString &path);
std::optional<RegistryRecord> findRegistryRecord(const QString &path, const QString &key);
// Replaces the record with the same key, or appends it. False with a message on failure.
bool writeRegistryRecord(
    const QString &path, const RegistryRecord &record, QString *error = nullptr);
// Removes the record with that key; true also when there was none.
bool removeRegistryRecord(const QString &path, const QString &key, QString *error = nullptr);

} // namespace Brellin
