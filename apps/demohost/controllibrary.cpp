/*
 * Loads a shared library at run time, looks up its four entry points by name and creates controls
 * through the class factory it hands out. Loading comes first, since registration and control
 * creation work through the function pointers it stores. A path taken from the registry passes
 * checks on the file before it reaches the ordinary load. Loading and creation leave the cause of
 * a failure in one shared error text, while the registration calls report by result code alone.
 */
#include "controllibrary.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

bool ControlLibrary::load(const QString &path)
{
    m_library.setFileName(path);
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    // resolve() gives null for a symbol the library does not export, so the four lookups need no
    // checks of their own; the test after them catches a missing one.
    m_register
        = reinterpret_cast<BrellinRegisterServerFunction>(m_library.resolve("DllRegisterServer"));
    m_unregister = reinterpret_cast<BrellinUnregisterServerFunction>(
        m_library.resolve("DllUnregisterServer"));
    m_getClassObject
        = reinterpret_cast<BrellinGetClassObjectFunction>(m_library.resolve("DllGetClassObject"));
    m_canUnloadNow
        = reinterpret_cast<BrellinCanUnloadNowFunction>(m_library.resolve("DllCanUnloadNow"));
    if (!m_register || !m_unregister || !m_getClassObject || !m_canUnloadNow) {
        m_error = QStringLiteral("%1 is not a Brellin control library: an entry point is missing.")
                      .arg(path);
        return false;
    }
    return true;
}

// The checks run from the path to the file's owner and mode, and the first that fails sets the
// error text. Only a file that passes them all is loaded, as loading already runs the library's
// initialisers.
bool ControlLibrary::loadRegistered(const QString &path)
{
    const auto refuse = [&](const QString &cause) {
        m_error = QStringLiteral("The control registry names ") + path
            + QStringLiteral(" as the control library, but ") + cause
            + QStringLiteral(" It is not loaded.");
        return false;
    };
    // A name without its folders would be looked for by the loader in the system's library
    // folders, not where it was checked.
    if (!QDir::isAbsolutePath(path))
        return refuse(QStringLiteral("it is not a full path."));
    // stat() follows symbolic links, so type, owner and mode are those of the file a link points
    // to, not of the link.
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return refuse(QStringLiteral("there is no such file."));
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("it is not a regular file."));
    if (info.st_uid != ::getuid() && info.st_uid != 0)
        return refuse(QStringLiteral("it belongs neither to you nor to root."));
    // Either write bit is enough to refuse: mode 0755 passes, while 0775 (group) and 0757 (others)
    // do not.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return refuse(QStringLiteral("others than its owner may write it."));
    return load(path);
}

// Without a resolved entry point the answer is BRELLIN_E_FAIL, and errorString() is left as it
// was.
BrellinResult ControlLibrary::registerServer()
{
    return m_register ? m_register() : BRELLIN_E_FAIL;
}

BrellinResult ControlLibrary::unregisterServer()
{
    return m_unregister ? m_unregister() : BRELLIN_E_FAIL;
}

QWidget *ControlLibrary::createControl(const char *classId, QWidget *parent)
{
    if (!m_getClassObject) {
        m_error = QStringLiteral("No control library is loaded.");
        return nullptr;
    }
    void *object = nullptr;
    const BrellinResult result = m_getClassObject(classId, &object);
    // A success code with a null object counts as a failure too. The code is shown as eight hex
    // digits, so a result of 1 reads 0x00000001.
    if (result != BRELLIN_S_OK || !object) {
        // One substitution for all: the library's path may itself hold "%1".
        m_error = QStringLiteral("%1 does not serve the class %2 (code 0x%3).")
                      .arg(fileName(), QString::fromLatin1(classId),
                          QStringLiteral("%1").arg(quint32(result), 8, 16, QLatin1Char('0')));
        return nullptr;
    }
    auto *factory = static_cast<Brellin::ClassFactory *>(object);
    QWidget *control = factory->createInstance(parent);
    // The factory is needed for one call only and is released whether or not it made a control; it
    // must not be used after this.
    factory->release();
    if (!control)
        m_error = QStringLiteral("The class factory of %1 made no control.").arg(fileName());
    return control;
}
