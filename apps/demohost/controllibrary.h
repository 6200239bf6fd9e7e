#pragma once

#include "brellin/controlserver.h"

#include <QLibrary>
#include <QString>

class QWidget;

// An edition library loaded at run time, reached only through its four entry points.
class ControlLibrary {
public:
    // Loads the library; false with errorString() when it or an entry point is missing.
    bool load(const QString &path);
    // Loads a library that the control registry names, which anyone able to write the
    // registry or the file could have put there: only a regular file owned by the user or by
    // root that no one else may write. False with errorString() otherwise.
    bool loadRegistered(const QString &path);
    QString errorString() const { return m_error; }
    QString fileName() const { return m_library.fileName(); }

    BrellinResult registerServer();
    BrellinResult unregisterServer();
    // A control of the class, as a child of parent; null with errorString() on failure.
    QWidget *createControl(const char *classId, QWidget *parent);

private:
    QLibrary m_library;
    QString m_error;
    BrellinRegisterServerFunction m_register = nullptr;
    BrellinUnregisterServerFunction m_unregister = nullptr;
    BrellinGetClassObjectFunction m_getClassObject = nullptr;
    BrellinCanUnloadNowFunction m_canUnloadNow = nullptr;
};
