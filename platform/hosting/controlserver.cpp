/*
 * Does the work behind an edition library's entry points: recording its control class in the
 * registry, handing out the class factory and telling whether the library may be unloaded. The
 * edition comes in as a ServerDefinition, whose functions supply the identities, the members and
 * the control. Two counters shared by the whole library track locks, and canUnloadNow adds a count
 * of living widgets to them. Exceptions from registry work, from building a factory and from
 * creating a control end here as a result code or a null pointer.
 */
#include "controlserver.h"

#include "controlregistry.h"

#include <QApplication>
#include <QFileInfo>
#include <QUuid>
#include <QWidget>

#include <dlfcn.h>

namespace Brellin {

namespace {

int g_locks = 0; // live controls and class factories
int g_serverLocks = 0; // lockServer(true) not yet undone

// Any address inside this library, to find it among the loaded objects.
void anchor() { }

// The load address of the object that holds anchor, or null when dladdr finds none;
// liveLibraryWidgets compares class addresses with it.
const void *libraryBase()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<const void *>(&anchor), &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

QString identityText(const NamedIdentity &identity)
{
    return QString::fromLatin1(identity.name) + u' ' + QString::fromLatin1(identity.id);
}

RegistryRecord recordOf(const ServerIdentities &ids)
{
    RegistryRecord record;
    record.key = QString::fromLatin1(ids.controlClass.id);
    auto add = [&](const char *name, const QString &value) {
        record.entries.append({ QString::fromLatin1(name), value });
    };
    add("Control", QString::fromLatin1(ids.controlClass.name));
    add("Library", serverLibraryPath());
    add("TypeLibrary", identityText(ids.typeLibrary));
    add("TypeLibraryVersion",
        QStringLiteral("%1.%2").arg(kTypeLibraryMajorVersion).arg(kTypeLibraryMinorVersion));
    add("TypeLibraryLocale", QString::number(kTypeLibraryLocale));
    add("TypeLibraryDescription", QString::fromUtf8(ids.typeLibraryDescription));
    add("DefaultInterface", identityText(ids.defaultInterface));
    add("EventInterface", identityText(ids.eventInterface));
    // These two names occur twice, so order ties each interface to the page just before it.
    // RegistryRecord::value returns the first match only; the second page is found by walking the
    // entries.
    add("PropertyPage", identityText(ids.invoiceFilePage));
    add("PropertyPageInterface", identityText(ids.invoiceFilePageInterface));
    add("PropertyPage", identityText(ids.invoiceOptionsPage));
    add("PropertyPageInterface", identityText(ids.invoiceOptionsPageInterface));
    return record;
}

// The class object of the control class.
class ControlFactory final : public ClassFactory {
public:
    // Keeps a reference, not a copy: the definition must outlive the factory.
    explicit ControlFactory(const ServerDefinition &server) : m_server(server) { }

    QWidget *createInstance(QWidget *parent) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr; // widgets need a QApplication
        try {
            return m_server.create(parent);
        } catch (...) {
            return nullptr;
        }
    }

    void lockServer(bool lock) override
    {
        // An unlock without a matching lock is ignored. A count of -1 would cancel out a live lock
        // in g_locks when serverLockCount adds the two.
        if (lock)
            ++g_serverLocks;
        else if (g_serverLocks > 0)
            --g_serverLocks;
    }

    int memberCount() const override { return int(m_server.members().size()); }

    BrellinMember member(int index) const override
    {
        const auto members = m_server.members();
        if (index < 0 || index >= int(members.size()))
            return BrellinMember { 0, nullptr, 0, nullptr, nullptr, 0, nullptr };
        return members[std::size_t(index)];
    }

    // There is no reference count: one call deletes the factory, and the pointer is dead
    // afterwards.
    void release() override { delete this; }

private:
    ~ControlFactory() = default;

    const ServerDefinition &m_server;
    // Counts the factory in g_locks until release(), so canUnloadNow answers BRELLIN_S_FALSE
    // meanwhile.
    ServerLock m_lock;
};

} // namespace

ServerLock::ServerLock()
{
    ++g_locks;
}

ServerLock::~ServerLock()
{
    --g_locks;
}

int serverLockCount()
{
    return g_locks + g_serverLocks;
}

int liveLibraryWidgets()
{
    if (!qApp)
        return 0;
    const void *base = libraryBase();
    int count = 0;
    const QWidgetList widgets = QApplication::allWidgets();
    // metaObject() is virtual and its result lies in the library that defines the widget's class.
    // A plain QWidget made here therefore belongs to Qt's library and is not counted.
    for (const QWidget *widget : widgets) {
        Dl_info info {};
        if (dladdr(static_cast<const void *>(widget->metaObject()), &info) != 0
            && info.dli_fbase == base)
            ++count;
    }
    return count;
}

QString serverLibraryPath()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<const void *>(&anchor), &info) == 0 || !info.dli_fname)
        return {};
    // The loader may report a relative path or a link. canonicalFilePath resolves both but is
    // empty when the file is gone, hence the fallback.
    const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

BrellinResult registerServer(const ServerDefinition &server)
{
    try {
        // The entry point hands back a code only; the reason goes to the host's error output
        // (a refused link at the registry's place, a full disk).
        QString error;
        if (writeRegistryRecord(controlRegistryPath(), recordOf(server.identities()), &error))
            return BRELLIN_S_OK;
        qWarning("%s", qPrintable(error));
        return BRELLIN_SELFREG_E_CLASS;
    } catch (...) {
        return BRELLIN_E_FAIL;
    }
}

BrellinResult unregisterServer(const ServerDefinition &server)
{
    try {
        QString error;
        if (removeRegistryRecord(controlRegistryPath(),
                QString::fromLatin1(server.identities().controlClass.id), &error))
            return BRELLIN_S_OK;
        qWarning("%s", qPrintable(error));
        return BRELLIN_SELFREG_E_CLASS;
    } catch (...) {
        return BRELLIN_E_FAIL;
    }
}

BrellinResult getClassObject(const ServerDefinition &server, const char *classId, void **factory)
{
    // Once there is a place for the result it is set to null first, so each failure below leaves a
    // null pointer.
    if (!factory)
        return BRELLIN_E_POINTER;
    *factory = nullptr;
    if (!classId)
        return BRELLIN_E_POINTER;
    // Braces are optional, and comparing QUuid values instead of texts makes the case of the hex
    // digits irrelevant.
    QString text = QString::fromLatin1(classId).trimmed();
    if (!text.startsWith(u'{'))
        text = u'{' + text + u'}';
    const QUuid requested(text);
    if (requested.isNull())
        return BRELLIN_E_INVALIDARG;
    if (requested != QUuid(QString::fromLatin1(server.identities().controlClass.id)))
        return BRELLIN_CLASS_E_CLASSNOTAVAILABLE;
    try {
        *factory = static_cast<ClassFactory *>(new ControlFactory(server));
    } catch (...) {
        return BRELLIN_E_FAIL;
    }
    return BRELLIN_S_OK;
}

BrellinResult canUnloadNow()
{
    // The widget count also catches windows that hold no lock. Unloading with one alive would
    // leave its virtual functions pointing at unmapped code.
    return serverLockCount() == 0 && liveLibraryWidgets() == 0 ? BRELLIN_S_OK : BRELLIN_S_FALSE;
}

} // namespace Brellin
