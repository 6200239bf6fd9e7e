#pragma once

/*
 * Brellin edition library loader: a host includes this header to load an edition library
 * (libSorvel.so.1, English; libTarvel.so.1, Arabic) at run time and create a control through
 * its entry points, with every failure handed back as a value.
 *
 *   auto library = Brellin::EditionLibrary::open(Brellin::Edition::Sorvel);
 *   if (!library)
 *       return report(library.error().text);
 *   auto control = library->createControl(form);     // initialised as newly placed
 *   if (!control)
 *       return report(control.error().text);
 *   (*control)->setProperty("InvoiceTitle", QStringLiteral("Invoices"));
 *   ...
 *   delete *control;
 *   library->canUnloadNow();                          // true once nothing of it is alive
 *
 * A path that others could have changed (from a registry or a setting) is loaded with
 * LibraryCheck::Trusted: EditionLibrary::open(edition, path, Brellin::LibraryCheck::Trusted).
 *
 * The header needs nothing but Qt Widgets and the system's dynamic loader; the libraries
 * themselves export only their four entry points (controlserver.h). A library stays loaded
 * for the life of the process unless unload() is called after canUnloadNow() said yes.
 */

#include "brellin/controlserver.h"
#include "brellin/propertybag.h"
#include "brellin/trustedlibrary.h"

#include <QString>
#include <QWidget>

#include <utility>
#include <variant>

#include <dlfcn.h>

namespace Brellin {

// The two editions and how their libraries and control classes are named.
enum class Edition { Sorvel, Tarvel };

// The library's file name as the dynamic loader finds it on its search path (the SONAME).
inline const char *editionFileName(Edition edition)
{
    return edition == Edition::Sorvel ? "libSorvel.so.1" : "libTarvel.so.1";
}

inline const char *editionClassId(Edition edition)
{
    return edition == Edition::Sorvel ? BRELLIN_CLSID_SORVEL : BRELLIN_CLSID_TARVEL;
}

// What went wrong while loading a library or creating a control.
enum class LoadErrorKind {
    LibraryMissing, // the file is not there or cannot be loaded
    NotAControlLibrary, // the file lacks an entry point
    ClassNotAvailable, // the library serves no such control class
    NoControl, // the class factory made no control
    Untrusted // the file or a folder above it could have been changed by someone else
};

// Whether open() checks the file before loading it.
enum class LibraryCheck {
    None, // the file as the host names it (a path of its own installation)
    Trusted // a path from elsewhere (a registry, a setting): see trustedlibrary.h
};

struct LoadError {
    LoadErrorKind kind;
    QString text; // a sentence for the user
    BrellinResult code = BRELLIN_E_FAIL;
};

// A value or the error that kept it from being made.
template <typename T> class LoadResult {
public:
    LoadResult(T value) : m_state(std::move(value)) { }
    LoadResult(LoadError error) : m_state(std::move(error)) { }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<T>(m_state); }
    const T &value() const { return std::get<T>(m_state); }
    T &operator*() { return value(); }
    T *operator->() { return &value(); }
    const LoadError &error() const { return std::get<LoadError>(m_state); }

private:
    std::variant<T, LoadError> m_state;
};

// One loaded edition library, reached only through its four entry points.
class EditionLibrary {
public:
    // Loads the edition's library from the loader's search path.
    static LoadResult<EditionLibrary> open(Edition edition)
    {
        return open(edition, QString::fromLatin1(editionFileName(edition)));
    }

    // Loads the edition's library from the given file. With LibraryCheck::Trusted only a file
    // of the user's or root's that no one else may write, in folders no one else may change,
    // opened once and loaded from what was checked; otherwise an Untrusted error.
    static LoadResult<EditionLibrary> open(
        Edition edition, const QString &path, LibraryCheck check = LibraryCheck::None)
    {
        int fd = -1;
        void *handle = nullptr;
        if (check == LibraryCheck::Trusted) {
            QString cause;
            handle = loadTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL, &fd, &cause);
            if (!handle)
                return LoadError { LoadErrorKind::Untrusted,
                    QStringLiteral("The control library %1 is not loaded: %2").arg(path, cause),
                    BRELLIN_E_FAIL };
        } else {
            handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle) {
            const char *reason = dlerror();
            return LoadError { LoadErrorKind::LibraryMissing,
                QStringLiteral("The control library %1 cannot be loaded: %2")
                    .arg(path, QString::fromLocal8Bit(reason ? reason : "")),
                BRELLIN_E_FAIL };
        }
        EditionLibrary library;
        library.m_edition = edition;
        library.m_path = path;
        library.m_handle = handle;
        library.m_fd = fd;
        library.m_register
            = reinterpret_cast<BrellinRegisterServerFunction>(dlsym(handle, "DllRegisterServer"));
        library.m_unregister = reinterpret_cast<BrellinUnregisterServerFunction>(
            dlsym(handle, "DllUnregisterServer"));
        library.m_getClassObject
            = reinterpret_cast<BrellinGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
        library.m_canUnloadNow
            = reinterpret_cast<BrellinCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
        if (!library.m_register || !library.m_unregister || !library.m_getClassObject
            || !library.m_canUnloadNow) {
            dlclose(handle);
            if (fd >= 0)
                ::close(fd);
            return LoadError { LoadErrorKind::NotAControlLibrary,
                QStringLiteral("%1 is not a Brellin control library: an entry "
                               "point is missing.")
                    .arg(path),
                BRELLIN_E_FAIL };
        }
        return library;
    }

    Edition edition() const { return m_edition; }
    QString path() const { return m_path; }

    // A control of the edition's class as a child of parent (which may be null), owned by the
    // caller. Without saved properties it is initialised as newly placed on a form; with them
    // it loads them. The factory is given back before this returns.
    LoadResult<QWidget *> createControl(QWidget *parent, const PropertyBag *saved = nullptr) const
    {
        void *object = nullptr;
        const BrellinResult result = m_getClassObject(editionClassId(m_edition), &object);
        if (result != BRELLIN_S_OK || !object) {
            return LoadError { LoadErrorKind::ClassNotAvailable,
                QStringLiteral("%1 does not serve the control class %2.")
                    .arg(m_path, QString::fromLatin1(editionClassId(m_edition))),
                result };
        }
        auto *factory = static_cast<ClassFactory *>(object);
        QWidget *control = factory->createInstance(parent);
        factory->release();
        if (!control) {
            return LoadError { LoadErrorKind::NoControl,
                QStringLiteral("The class factory of %1 made no control.").arg(m_path),
                BRELLIN_E_FAIL };
        }
        if (auto *persist = qobject_cast<PersistPropertyBag *>(control)) {
            if (saved)
                persist->load(*saved);
            else
                persist->initNew();
        }
        return control;
    }

    // Writes or removes the library's record in the control registry.
    BrellinResult registerServer() const { return m_register(); }
    BrellinResult unregisterServer() const { return m_unregister(); }

    // True while no control, window or class factory of the library is alive.
    bool canUnloadNow() const { return m_canUnloadNow() == BRELLIN_S_OK; }

    // Unloads the library when nothing of it is alive; false (and still loaded) otherwise.
    // Every copy of this object is unusable afterwards.
    bool unload()
    {
        if (!m_handle || !canUnloadNow())
            return false;
        dlclose(std::exchange(m_handle, nullptr));
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
        return true;
    }

private:
    EditionLibrary() = default;

    Edition m_edition = Edition::Sorvel;
    QString m_path;
    void *m_handle = nullptr;
    int m_fd = -1; // the checked file a trusted library was loaded from, open while loaded
    BrellinRegisterServerFunction m_register = nullptr;
    BrellinUnregisterServerFunction m_unregister = nullptr;
    BrellinGetClassObjectFunction m_getClassObject = nullptr;
    BrellinCanUnloadNowFunction m_canUnloadNow = nullptr;
};

} // namespace Brellin
