/*
 * Loads an edition library with dlopen and turns its four exported functions into calls the demo
 * host can make. One of the two load functions has to succeed first; both end in
 * resolveEntryPoints(), which leaves either all four pointers set or none. The other calls test
 * the pointer they need and answer with a failure code or null without it. Nothing here closes the
 * library again.
 */
#include "controllibrary.h"

#include "brellin/trustedlibrary.h"

#include <QFile>
#include <QWidget>

#include <dlfcn.h>

bool ControlLibrary::load(const QString &path)
{
    m_path = path;
    // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first
    // call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror() forgets its message once read, so it is called a single time and the result
        // kept.
        const char *reason = dlerror();
        m_error = QStringLiteral("The control library %1 cannot be loaded: %2")
                      .arg(path, QString::fromLocal8Bit(reason ? reason : ""));
        return false;
    }
    return resolveEntryPoints();
}

bool ControlLibrary::loadRegistered(const QString &path)
{
    m_path = path;
    QString cause;
    m_handle = Brellin::loadTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL, &m_fd, &cause);
    if (!m_handle) {
        m_error = QStringLiteral("The control registry names ") + path
            + QStringLiteral(" as the control library, but ") + cause
            + QStringLiteral(" It is not loaded.");
        return false;
    }
    return resolveEntryPoints();
}

bool ControlLibrary::resolveEntryPoints()
{
    m_register
        = reinterpret_cast<BrellinRegisterServerFunction>(dlsym(m_handle, "DllRegisterServer"));
    m_unregister
        = reinterpret_cast<BrellinUnregisterServerFunction>(dlsym(m_handle, "DllUnregisterServer"));
    m_getClassObject
        = reinterpret_cast<BrellinGetClassObjectFunction>(dlsym(m_handle, "DllGetClassObject"));
    m_canUnloadNow
        = reinterpret_cast<BrellinCanUnloadNowFunction>(dlsym(m_handle, "DllCanUnloadNow"));
    // One missing entry point clears the others too, so a half-matching library cannot be used
    // through those it has.
    if (!m_register || !m_unregister || !m_getClassObject || !m_canUnloadNow) {
        m_register = nullptr;
        m_unregister = nullptr;
        m_getClassObject = nullptr;
        m_canUnloadNow = nullptr;
        m_error = QStringLiteral("%1 is not a Brellin control library: an entry point is missing.")
                      .arg(m_path);
        return false;
    }
    return true;
}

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
    // A success code with a null object counts as a failure too. The code is printed as eight hex
    // digits: 5 gives 0x00000005.
    if (result != BRELLIN_S_OK || !object) {
        // One substitution for all: the library's path may itself hold "%1".
        m_error = QStringLiteral("%1 does not serve the class %2 (code 0x%3).")
                      .arg(fileName(), QString::fromLatin1(classId),
                          QStringLiteral("%1").arg(quint32(result), 8, 16, QLatin1Char('0')));
        return nullptr;
    }
    auto *factory = static_cast<Brellin::ClassFactory *>(object);
    QWidget *control = factory->createInstance(parent);
    // The factory is given back whether or not it made a control, so it must not be used below.
    factory->release();
    if (!control)
        m_error = QStringLiteral("The class factory of %1 made no control.").arg(fileName());
    return control;
}
