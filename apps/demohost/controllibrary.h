#pragma once

#include "brellin/controlserver.h"

#include <QString>

class QWidget;

// An edition library loaded at run time, reached only through its four entry points. It stays
// loaded for the life of the process.
class ControlLibrary {
public:
    ControlLibrary() = default;
    ControlLibrary(const ControlLibrary &) = delete;
    ControlLibrary &operator=(const ControlLibrary &) = delete;

    // Loads the library; false with errorString() when it or an entry point is missing.
    bool load(const QString &path);
    // Loads a library that the control registry names, which anyone able to write the
    // registry or the file could have put there: only a regular file owned by the user or by
    // root that no one else may write, in folders that no one else may change, opened once
    // and loaded from what was checked (trustedlibrary.h). False with errorString() otherwise.
    bool loadRegistered(const QString &path);
    QString errorString() const { return m_error; }
    QString fileName() const { return m_path; }

    BrellinResult registerServer();
    BrellinResult unregisterServer();
    // A control of the class, as a child of parent; null with errorString() on failure.
    QWidget *createControl(const char *classId, QWidget *parent);

private:
    // Takes the entry points of the loaded library.
    bool resolveEntryPoints();

    void *m_handle = nullptr;
    int m_fd = -1; // the checked file a registered library was loaded from
    QString m_path;
    QString m_error;
    BrellinRegisterServerFunction m_register = nullptr;
    BrellinUnregisterServerFunction m_unregister = nullptr;
    BrellinGetClassObjectFunction m_getClassObject = nullptr;
    BrellinCanUnloadNowFunction m_canUnloadNow = nullptr;
};
