/*
 * Loads the Tarvel and Sorvel libraries side by side and checks registration, class objects,
 * member tables, separate settings and the answer to whether a library may unload. initTestCase
 * opens both once, and most tests work on these shared handles through function pointers found by
 * name. A class object from getClassObject is a factory that the caller must release, and a
 * control it creates can outlive it. References, controls, windows and locks count for a whole
 * library, so a test that left one behind would spoil the later checks that expect a library to be
 * free. The last test opens copies through EditionLibrary instead.
 */
#include "brellin/controlserver.h"
#include "brellin/editionlibrary.h"
#include "brellin/propertybag.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "tests/support/testdatabase.h"
#include "tests/support/toolrun.h"

#include <functional>

#include <dlfcn.h>

using Brellin::Test::fileContents;

// Both edition libraries loaded into one process, reached only through their entry points.
class tst_EditionLibraries : public QObject {
    Q_OBJECT

    // One loaded edition library and its four entry points.
    struct Library {
        // Kept as given to open. The registry tests compare its canonical form, in which links are
        // resolved.
        QString path;
        // The function pointers below point into the loaded library, so they are valid only while
        // this handle stays open.
        void *handle = nullptr;
        BrellinRegisterServerFunction registerServer = nullptr;
        BrellinUnregisterServerFunction unregisterServer = nullptr;
        BrellinGetClassObjectFunction getClassObject = nullptr;
        BrellinCanUnloadNowFunction canUnloadNow = nullptr;
    };

    QTemporaryDir m_dir;
    // The registry file inside m_dir, empty until initTestCase sets it.
    QString m_registry;
    Library m_tarvel;
    Library m_sorvel;

    // Fills in the library and returns true only if it loaded and all four entry points were
    // found.
    static bool open(Library &library, const char *path)
    {
        library.path = QString::fromLocal8Bit(path);
        // RTLD_LOCAL keeps the symbols of one library from serving the other, which matters as
        // both are built from classes of the same names. RTLD_NOW resolves the functions at once,
        // so an unresolved one fails here and not in the middle of a test.
        library.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!library.handle) {
            qWarning("%s", dlerror());
            return false;
        }
        // dlsym returns an untyped pointer, so nothing checks that the function has the signature
        // it is cast to. The types must match the library's own declarations.
        library.registerServer = reinterpret_cast<BrellinRegisterServerFunction>(
            dlsym(library.handle, "DllRegisterServer"));
        library.unregisterServer = reinterpret_cast<BrellinUnregisterServerFunction>(
            dlsym(library.handle, "DllUnregisterServer"));
        library.getClassObject = reinterpret_cast<BrellinGetClassObjectFunction>(
            dlsym(library.handle, "DllGetClassObject"));
        library.canUnloadNow = reinterpret_cast<BrellinCanUnloadNowFunction>(
            dlsym(library.handle, "DllCanUnloadNow"));
        return library.registerServer && library.unregisterServer && library.getClassObject
            && library.canUnloadNow;
    }

    // Returns a factory that the caller must release, or null for any code other than success.
    // While it is out, the library reports that it cannot unload.
    static Brellin::ClassFactory *factoryOf(const Library &library, const char *classId)
    {
        void *object = nullptr;
        if (library.getClassObject(classId, &object) != BRELLIN_S_OK)
            return nullptr;
        // The void pointer carries no type, so the cast relies on the library having stored a
        // ClassFactory pointer in it.
        return static_cast<Brellin::ClassFactory *>(object);
    }

    // A control of the library, initialised as newly placed on the form.
    static QWidget *newControl(const Library &library, const char *classId, QWidget *form)
    {
        Brellin::ClassFactory *factory = factoryOf(library, classId);
        if (!factory)
            return nullptr;
        QWidget *control = factory->createInstance(form);
        // The control does not need its factory any longer. Releasing it here leaves the control
        // as the thing that keeps the library in use.
        factory->release();
        // The cast gives null for a null control too, so a failed createInstance comes out as null
        // without a separate check.
        if (auto *persist = qobject_cast<Brellin::PersistPropertyBag *>(control))
            persist->initNew();
        return control;
    }

    QByteArray registryText() const { return fileContents(m_registry); }

private Q_SLOTS:
    void initTestCase()
    {
        // The variable is set before a library is opened or registers anything, so the records go
        // to the temporary folder and not to the user's own registry.
        m_registry = m_dir.filePath(QStringLiteral("controls.registry"));
        qputenv("BRELLIN_CONTROL_REGISTRY", m_registry.toLocal8Bit());
        QVERIFY(open(m_tarvel, TARVEL_LIBRARY));
        QVERIFY(open(m_sorvel, SORVEL_LIBRARY));
    }

    // The libraries export their entry points only.
    void internalsAreHidden()
    {
        // The lookups use mangled C++ names, since a plain name would not be found even if the
        // function were exported. A renamed function or changed parameters give another mangled
        // name, and the check would then pass without testing anything.
        for (const Library *library : { &m_tarvel, &m_sorvel }) {
            QVERIFY(!dlsym(library->handle, "_ZN7Brellin15InvoiceSettingsEv"));
            QVERIFY(!dlsym(library->handle, "_ZN7Brellin12ProcessStateEv"));
            QVERIFY(!dlsym(library->handle, "_ZN7Brellin14currentEditionEv"));
        }
    }

    void registerAndUnregister()
    {
        QCOMPARE(m_tarvel.registerServer(), BRELLIN_S_OK);
        QCOMPARE(m_sorvel.registerServer(), BRELLIN_S_OK);
        QCOMPARE(m_sorvel.registerServer(), BRELLIN_S_OK); // again: replaced, not doubled
        const QString text = QString::fromUtf8(registryText());
        // Each record opens with a class identity in brackets, so two openings mean two records,
        // even after three registrations.
        QCOMPARE(text.count(QStringLiteral("[{")), 2);
        // The whole Sorvel record is compared as one text, including the order of its lines and
        // the empty line that ends it.
        const QString sorvel = QStringLiteral(
            "[" BRELLIN_CLSID_SORVEL "]\n"
            "Control=Sorvel\n"
            "Library=%1\n"
            "TypeLibrary=Wistrel {F62DB74E-27D6-46CB-92E1-6FE0B9045156}\n"
            "TypeLibraryVersion=1.0\n"
            "TypeLibraryLocale=1033\n"
            "TypeLibraryDescription=Brellin invoice control, English edition (Brellin Software)\n"
            "DefaultInterface=_Sorvel {58F20D10-3D26-46F3-A2D0-A42801FC181B}\n"
            "EventInterface=__Sorvel {C52A5BCD-87A0-4116-AB41-6F75E162B5B9}\n"
            "PropertyPage=InvoiceFile {4BB7EA5A-CCAA-41EE-AC6A-28F32DA6858B}\n"
            "PropertyPageInterface=_InvoiceFile {9002E643-5266-465D-8246-09EACD17F62D}\n"
            "PropertyPage=InvoiceOptions {7AFFAAFB-B60E-41C9-9A6B-92CE267027D1}\n"
            "PropertyPageInterface=_InvoiceOptions {0748D56C-A428-4857-9FCB-4EC949A948AF}\n\n")
                                   .arg(QFileInfo(m_sorvel.path).canonicalFilePath());
        QVERIFY2(text.contains(sorvel), qPrintable(text));
        const qsizetype tarvelStart = text.indexOf(QStringLiteral("[" BRELLIN_CLSID_TARVEL "]"));
        QVERIFY(tarvelStart >= 0);
        // Of the Tarvel record only the parts that set it apart are compared: its library path,
        // its type library and its own property page.
        QVERIFY(text.contains(QStringLiteral("Control=Tarvel\nLibrary=%1\nTypeLibrary=Pandrel "
                                             "{89888C05-B899-4D7F-8325-8FB8BA6F1F8B}\n")
                                  .arg(QFileInfo(m_tarvel.path).canonicalFilePath())));
        QVERIFY(text.contains(QStringLiteral(
            "PropertyPage=InvoiceOptions {C05BE494-E29D-40D3-9D4F-9459F80996DB}\n")));
        // Cutting the Sorvel record out of the text gives what must remain after Sorvel
        // unregisters, so its removal may not disturb a byte of the other record.
        const QString tarvelRecord = QString(text).remove(sorvel);

        QCOMPARE(m_sorvel.unregisterServer(), BRELLIN_S_OK);
        QCOMPARE(QString::fromUtf8(registryText()), tarvelRecord);
        // Unregistering a library that has no record left also counts as success.
        QCOMPARE(m_sorvel.unregisterServer(), BRELLIN_S_OK);
        QCOMPARE(m_tarvel.unregisterServer(), BRELLIN_S_OK);
        QCOMPARE(registryText(), QByteArray());
    }

    void classObjects()
    {
        // Starts out as something other than null, so that the null found after the refused
        // request proves that the library cleared it.
        void *object = reinterpret_cast<void *>(1);
        QCOMPARE(m_sorvel.getClassObject(BRELLIN_CLSID_TARVEL, &object),
            BRELLIN_CLASS_E_CLASSNOTAVAILABLE);
        QCOMPARE(object, nullptr);
        // These four calls separate the errors: a well-formed but unknown identity, a text that is
        // no identity, no identity at all, and no place for the result.
        QCOMPARE(m_tarvel.getClassObject("{00000000-0000-0000-C000-000000000046}", &object),
            BRELLIN_CLASS_E_CLASSNOTAVAILABLE);
        QCOMPARE(m_tarvel.getClassObject("not an identity", &object), BRELLIN_E_INVALIDARG);
        QCOMPARE(m_tarvel.getClassObject(nullptr, &object), BRELLIN_E_POINTER);
        QCOMPARE(m_tarvel.getClassObject(BRELLIN_CLSID_TARVEL, nullptr), BRELLIN_E_POINTER);
        // Case and braces do not matter.
        QCOMPARE(
            m_sorvel.getClassObject("599d1511-9919-41a4-893b-4c5dbd478f7d", &object), BRELLIN_S_OK);
        // The library handed out a reference, which must go back even though the test has no use
        // for the factory.
        static_cast<Brellin::ClassFactory *>(object)->release();

        QWidget form;
        for (const auto &[library, classId, className] :
            { std::tuple { &m_tarvel, BRELLIN_CLSID_TARVEL, "Tarvel" },
                std::tuple { &m_sorvel, BRELLIN_CLSID_SORVEL, "Sorvel" } }) {
            Brellin::ClassFactory *factory = factoryOf(*library, classId);
            QVERIFY(factory);
            QWidget *control = factory->createInstance(&form);
            QVERIFY(control);
            QCOMPARE(control->parentWidget(), &form);
            // The class name carries no namespace, so a host sees Tarvel or Sorvel as it stands.
            QCOMPARE(QString::fromLatin1(control->metaObject()->className()),
                QString::fromLatin1(className));
            QVERIFY(qobject_cast<Brellin::PersistPropertyBag *>(control));
            factory->release();
            // Deleting a child takes it out of its parent, so the form does not delete it a second
            // time.
            delete control;
        }
    }

    // Each factory answers with its edition's member order.
    void memberTables()
    {
        Brellin::ClassFactory *tarvel = factoryOf(m_tarvel, BRELLIN_CLSID_TARVEL);
        Brellin::ClassFactory *sorvel = factoryOf(m_sorvel, BRELLIN_CLSID_SORVEL);
        QCOMPARE(tarvel->memberCount(), 66);
        QCOMPARE(sorvel->memberCount(), 66);
        // Position 11 shows the difference: Tarvel has the writing member of FieldsNameColor
        // there, Sorvel the reading member of TotalCaptionColor. The latter name stands at
        // position 36 in Tarvel.
        QCOMPARE(QString::fromLatin1(tarvel->member(11).name), QStringLiteral("FieldsNameColor"));
        QCOMPARE(tarvel->member(11).kind, int(BRELLIN_MEMBER_PUT));
        QCOMPARE(QString::fromLatin1(sorvel->member(11).name), QStringLiteral("TotalCaptionColor"));
        QCOMPARE(sorvel->member(11).kind, int(BRELLIN_MEMBER_GET));
        QCOMPARE(QString::fromLatin1(tarvel->member(36).name), QStringLiteral("TotalCaptionColor"));
        QCOMPARE(QString::fromLatin1(sorvel->member(36).name), QStringLiteral("InvoiceTitle"));
        QCOMPARE(sorvel->member(37).dispatchId, 0x60030013);
        QCOMPARE(
            QString::fromLatin1(sorvel->member(24).description), QStringLiteral("About Brellin."));
        QCOMPARE(QString::fromLatin1(sorvel->member(38).name), QStringLiteral("SellerName"));
        // Positions run from 0 to 65. One past the end and one before the start both give an entry
        // that is empty, with position 0 or a null name, instead of failing.
        QCOMPARE(sorvel->member(66).position, 0);
        QCOMPARE(sorvel->member(-1).name, nullptr);
        tarvel->release();
        sorvel->release();
    }

    // A property set through one edition leaves the other edition's settings alone; controls
    // of the same edition share theirs.
    void editionsKeepTheirOwnSettings()
    {
        // Owns the three controls below and deletes them when the test ends, so none is left to
        // keep a library in use.
        QWidget form;
        QWidget *tarvel = newControl(m_tarvel, BRELLIN_CLSID_TARVEL, &form);
        QWidget *sorvel = newControl(m_sorvel, BRELLIN_CLSID_SORVEL, &form);
        QWidget *sorvel2 = newControl(m_sorvel, BRELLIN_CLSID_SORVEL, &form);
        QVERIFY(tarvel && sorvel && sorvel2);
        // The default texts already differ by edition before any property is set.
        QCOMPARE(tarvel->property("InvoicesNumber").toString(), QStringLiteral("عدد الفواتير"));
        QCOMPARE(
            sorvel->property("InvoicesNumber").toString(), QStringLiteral("Number of Invoices"));

        // Set on one Sorvel control and read from the other, while the Tarvel control must still
        // have no path.
        QVERIFY(sorvel->setProperty("InvoiceDatabaseFile", QStringLiteral("/english.db")));
        QCOMPARE(
            sorvel2->property("InvoiceDatabaseFile").toString(), QStringLiteral("/english.db"));
        QCOMPARE(tarvel->property("InvoiceDatabaseFile").toString(), QString());
        // Now the other way round: a change in Tarvel must not reach Sorvel, nor disturb the path
        // set there before.
        QVERIFY(tarvel->setProperty("InvoiceImage", QStringLiteral("/arabic.png")));
        QCOMPARE(sorvel->property("InvoiceImage").toString(), QString());
        QCOMPARE(
            sorvel2->property("InvoiceDatabaseFile").toString(), QStringLiteral("/english.db"));
        QVERIFY(tarvel->metaObject() != sorvel->metaObject()->superClass());
        QCOMPARE(QString::fromLatin1(tarvel->metaObject()->superClass()->className()),
            QStringLiteral("Brellin::InvoiceControl"));
    }

    // The orders window counts as a window of the library while it is open.
    void ordersWindowKeepsTheLibrary()
    {
        Brellin::Test::TestDatabase database;
        database.addStandardRows();
        QWidget form;
        QWidget *control = newControl(m_sorvel, BRELLIN_CLSID_SORVEL, &form);
        QVERIFY(control->setProperty("InvoiceDatabaseFile", database.path()));
        // The about window comes first; close it as the user would.
        bool aboutSeen = false;
        // Looks for the visible about window and, as long as there is none, asks to be called
        // again in 10 ms. It is a std::function because it has to name itself in that request,
        // which a plain auto lambda cannot do.
        std::function<void()> closeAbout = [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("frmAbout") && window->isVisible()) {
                    aboutSeen = true;
                    window->close();
                    return;
                }
            }
            QTimer::singleShot(10, closeAbout);
        };
        // Queued before the call, because aboutSeen is checked right after it: the about window
        // must be opened and closed while ViewInvoice is still running.
        QTimer::singleShot(0, closeAbout);
        QVERIFY(QMetaObject::invokeMethod(control, "ViewInvoice"));
        QVERIFY(aboutSeen);
        QWidget *orders = nullptr;
        // The orders window is a top-level window, so it is looked for in the application and not
        // among the control's children.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("frmOrders") && window->isVisible())
                orders = window;
        }
        QVERIFY(orders);
        // With the control gone, the orders window alone must account for the library still being
        // in use.
        delete control;
        QCOMPARE(m_sorvel.canUnloadNow(), BRELLIN_S_FALSE);
        // The pointer turns null if the window deletes itself on closing. Waiting for 0 ms lets
        // pending events run first, so that the check below sees the outcome.
        QPointer<QWidget> guard(orders);
        orders->close();
        QTest::qWait(0);
        if (guard) // not discarded on close: the host's last reference goes
            delete guard.data();
        QCOMPARE(m_sorvel.canUnloadNow(), BRELLIN_S_OK);
    }

    void canUnload()
    {
        for (const auto &[library, classId] : { std::pair { &m_tarvel, BRELLIN_CLSID_TARVEL },
                 std::pair { &m_sorvel, BRELLIN_CLSID_SORVEL } }) {
            // Holds only if the tests before this one have given back their factories, controls,
            // windows and locks.
            QCOMPARE(library->canUnloadNow(), BRELLIN_S_OK);
            Brellin::ClassFactory *factory = factoryOf(*library, classId);
            QCOMPARE(library->canUnloadNow(), BRELLIN_S_FALSE); // a factory is out
            QWidget form;
            QWidget *control = factory->createInstance(&form);
            // The factory goes before the next check, so that the control is the one thing left
            // holding the library.
            factory->release();
            QCOMPARE(library->canUnloadNow(), BRELLIN_S_FALSE); // a control is alive
            delete control;
            QCOMPARE(library->canUnloadNow(), BRELLIN_S_OK);

            factory = factoryOf(*library, classId);
            factory->lockServer(true);
            // The lock belongs to the library and not to the factory it was set through, so it
            // outlasts the release.
            factory->release();
            QCOMPARE(library->canUnloadNow(), BRELLIN_S_FALSE); // locked
            factory = factoryOf(*library, classId);
            factory->lockServer(false);
            // The count must stop at zero. If it fell to -1, the next lock would raise it only to
            // 0 and the library would seem free while locked.
            factory->lockServer(false); // one unlock too many changes nothing
            factory->release();
            QCOMPARE(library->canUnloadNow(), BRELLIN_S_OK);
        }
    }

    // Copies of both libraries loaded as a host loads libraries a registry names: each load
    // gives its own edition, also when a file gets the descriptor number that a library still
    // loaded was loaded under (the English one opened twice and unloaded once).
    void trustedLoadsKeepTheirEditions()
    {
        // Holds the copies, whose permissions the test can set without touching the built
        // libraries.
        QTemporaryDir dir;
        using Brellin::Edition;
        const auto copy = [&](const char *built, const QString &name) {
            const QString path = dir.filePath(name);
            QFile::copy(QString::fromLatin1(built), path);
            // Replaces the permissions taken over from the built file. Access for the owner alone
            // leaves no one else able to write the copy, which a trusted load would refuse.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return path;
        };
        const QString sorvel = copy(SORVEL_LIBRARY, QStringLiteral("Sorvel.so"));
        const QString tarvel = copy(TARVEL_LIBRARY, QStringLiteral("Tarvel.so"));
        // Creates a control only to learn which edition answers, and deletes it again so that it
        // does not stand in the way of the later unload.
        const auto className = [](Brellin::EditionLibrary &library) {
            auto control = library.createControl(nullptr);
            if (!control)
                return QByteArray();
            // The QByteArray makes its own copy of the name. The original text lies in the library
            // and would be gone once that is unloaded.
            const QByteArray name = (*control)->metaObject()->className();
            delete *control;
            return name;
        };
        // The same file is opened twice, so that the library stays in memory when one of the two
        // is unloaded.
        auto first = Brellin::EditionLibrary::open(
            Edition::Sorvel, sorvel, Brellin::LibraryCheck::Trusted);
        auto second = Brellin::EditionLibrary::open(
            Edition::Sorvel, sorvel, Brellin::LibraryCheck::Trusted);
        // The error may be read only from an open that failed, hence the choice of an empty text
        // when the first one succeeded.
        QVERIFY2(first && second, qPrintable(first ? QString() : first.error().text));
        QCOMPARE(className(*first), QByteArray("Sorvel"));
        QVERIFY(first->unload()); // still loaded for the second
        // A new file gets the lowest free descriptor number, which can be the one the first load
        // used. A lookup that went by this number would find the English library still held by the
        // second and return that instead of the Arabic one.
        auto arabic = Brellin::EditionLibrary::open(
            Edition::Tarvel, tarvel, Brellin::LibraryCheck::Trusted);
        QVERIFY2(arabic, qPrintable(arabic ? QString() : arabic.error().text));
        QCOMPARE(className(*arabic), QByteArray("Tarvel"));
        // The second English load is asked again, as neither the unload of the first nor the load
        // of the other edition may change what it serves.
        QCOMPARE(className(*second), QByteArray("Sorvel"));
        QVERIFY(arabic->unload());
        QVERIFY(second->unload());
    }
};

QTEST_MAIN(tst_EditionLibraries)
#include "tst_editionlibraries.moc"
