#pragma once

/*
 * Brellin control server: the four entry points of an edition library (libTarvel.so.1, the
 * Arabic edition, and libSorvel.so.1, the English edition), and the class factory they hand
 * out. editionlibrary.h loads a library and creates a control through them.
 *
 * A host loads an edition library at run time (dlopen or QLibrary), looks the entry points
 * up by name and calls them with C linkage. The library exports nothing else, so a host may
 * load both editions into one process; each keeps its own settings, state and windows.
 *
 *   DllRegisterServer()    writes the library's record into the per-user control registry:
 *                          the control's name and class identity, its default and event
 *                          interfaces, the type library (identity, version 1.0, locale 1033,
 *                          description), both property page classes with their interfaces,
 *                          and the library's absolute path. Writing it again replaces it.
 *   DllUnregisterServer()  removes exactly that record and leaves every other record as it is.
 *   DllGetClassObject(id, &factory)
 *                          for the control class identity of this library: a class factory
 *                          (Brellin::ClassFactory) that creates controls as QWidgets with a
 *                          parent. Any other identity: BRELLIN_CLASS_E_CLASSNOTAVAILABLE and
 *                          *factory is set to null.
 *   DllCanUnloadNow()      BRELLIN_S_OK only while no control, window or class factory of
 *                          the library is alive and the server is not locked; otherwise
 *                          BRELLIN_S_FALSE.
 *
 * The control registry is a text file, by default $XDG_DATA_HOME/brellin/controls.registry
 * (~/.local/share/brellin/controls.registry). The environment variable
 * BRELLIN_CONTROL_REGISTRY names another file (tests use this). Its format is described in
 * platform/hosting/controlregistry.h.
 *
 * Identities are written in the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
 * DllGetClassObject compares them without regard to case and accepts them without braces.
 *
 * Every entry point must be called on the host's user-interface thread; DllGetClassObject and
 * the factory's createInstance need a QApplication.
 */

#include <stdint.h>

#ifdef __cplusplus
#define BRELLIN_ENTRY_POINT extern "C" __attribute__((visibility("default")))
#else
#define BRELLIN_ENTRY_POINT __attribute__((visibility("default")))
#endif

typedef int32_t BrellinResult;

#define BRELLIN_S_OK ((BrellinResult)0)
#define BRELLIN_S_FALSE ((BrellinResult)1)
#define BRELLIN_E_POINTER ((BrellinResult)0x80004003)
#define BRELLIN_E_INVALIDARG ((BrellinResult)0x80070057)
#define BRELLIN_E_FAIL ((BrellinResult)0x80004005)
#define BRELLIN_CLASS_E_CLASSNOTAVAILABLE ((BrellinResult)0x80040111)
#define BRELLIN_SELFREG_E_CLASS ((BrellinResult)0x80040201)

/* Control class identities of the two editions. */
#define BRELLIN_CLSID_TARVEL "{DD49D7D9-BC8D-46A3-AB60-5F9ACC09C397}"
#define BRELLIN_CLSID_SORVEL "{599D1511-9919-41A4-893B-4C5DBD478F7D}"

/* The kind of one slot of the control's default interface. */
enum BrellinMemberKind {
    BRELLIN_MEMBER_GET = 1, /* property getter */
    BRELLIN_MEMBER_PUT = 2, /* property setter */
    BRELLIN_MEMBER_PUTREF = 4, /* property setter by reference (the font) */
    BRELLIN_MEMBER_METHOD = 8 /* method without arguments */
};

/* One slot of the control's default interface, in slot order. Getter and setter of a
 * property share their dispatch identifier. Texts are UTF-8 and live as long as the library
 * stays loaded. */
struct BrellinMember {
    int position; /* 1-based slot position */
    const char *name; /* property or method name, e.g. "InvoiceTitle" */
    int kind; /* one BrellinMemberKind */
    const char *valueType; /* "boolean", "text", "colour", "font"; "" for methods */
    const char *setterParameter; /* name of the setter's value parameter; "" otherwise */
    int32_t dispatchId;
    const char *description; /* "" unless the member has one */
};

/* Property types as a host sees them through Qt's meta-object system: text properties are
 * QString, booleans bool, colours uint (0x00BBGGRR, high byte set for system colours) and
 * the title font a QFont. Setting a property by name (QObject::setProperty) goes through
 * its setter; after every setter the control emits propertyChanged(QString) with the
 * property's name. ViewInvoice, AboutBox and ShowPropertyPages are invokable by name
 * (QMetaObject::invokeMethod). A host's property list asks PropertyPageOf(QString name) which
 * page a property's browse button opens ("InvoiceFile", "InvoiceOptions", or "" for a
 * property edited in place) and opens it with ShowPropertyPage(QString page). */

#ifdef __cplusplus
class QWidget;

namespace Brellin {

// The class object DllGetClassObject hands out for the control class.
class ClassFactory {
public:
    // A new control as a child of parent (which may be null), or null when it cannot be made.
    // The control starts with no properties: the host then either initialises a new control
    // or loads saved ones through its Brellin::PersistPropertyBag interface (propertybag.h).
    // The host owns the control (or its parent does) and deletes it.
    virtual QWidget *createInstance(QWidget *parent) = 0;
    // While locked, DllCanUnloadNow says no. Each lock needs its own unlock, through this or
    // any later factory of the library; releasing the factory does not unlock.
    virtual void lockServer(bool lock) = 0;
    // The members of the control's default interface in slot order (type information).
    virtual int memberCount() const = 0;
    // The member at 0-based index; a member with position 0 and null texts when out of range.
    virtual BrellinMember member(int index) const = 0;
    // Gives the factory back; the host must not use it afterwards.
    virtual void release() = 0;

protected:
    ~ClassFactory() = default;
};

} // namespace Brellin
#endif

BRELLIN_ENTRY_POINT BrellinResult DllRegisterServer(void);
BRELLIN_ENTRY_POINT BrellinResult DllUnregisterServer(void);
/* classId: the control class identity; factory: receives a Brellin::ClassFactory *. */
BRELLIN_ENTRY_POINT BrellinResult DllGetClassObject(const char *classId, void **factory);
BRELLIN_ENTRY_POINT BrellinResult DllCanUnloadNow(void);

/* Entry point types, for hosts that look them up by name. */
typedef BrellinResult (*BrellinRegisterServerFunction)(void);
typedef BrellinResult (*BrellinUnregisterServerFunction)(void);
typedef BrellinResult (*BrellinGetClassObjectFunction)(const char *, void **);
typedef BrellinResult (*BrellinCanUnloadNowFunction)(void);
