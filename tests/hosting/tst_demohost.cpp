/*
 * Runs the demo host's loader, form and property list against both edition libraries. Global data
 * rows name a library, its class identity and its class name, and the test functions fetch what
 * they need from them. Most tests load the library into a ControlLibrary, create a control on a
 * HostForm's surface and hand it to placeControl, which restores the control from the form file or
 * sets it up as new. The results are then read from three sides: the control's properties, the
 * rows of the list and the text of the saved file. Most form files lie in one temporary folder,
 * under a subfolder named after the edition, which keeps the two editions apart.
 */
#include "controllibrary.h"
#include "hostform.h"
#include "propertylist.h"
#include "tests/support/hostileaddresses.h"
#include "tests/support/plantedlink.h"
#include "tests/support/toolrun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using Brellin::Test::fileContents;

// The demo host keeps its control's properties in its form file from one start to the next.
class tst_DemoHost : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Searches the rows from the top for the name in column 0 and returns the value cell in column
    // 1. Callers use the result at once, so they must ask for a property that the list holds.
    static QTableWidgetItem *valueOf(PropertyList *list, const QString &name)
    {
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, 0)->text() == name)
                return list->item(row, 1);
        }
        // Null means that no row has the name.
        return nullptr;
    }

private Q_SLOTS:
    // Global rows repeat the whole set of test functions. A function with rows of its own runs for
    // each pair, so the 8 kinds of registeredLibraryMustBeTrusted make 16 runs with the two
    // editions.
    void initTestCase_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("classId");
        QTest::addColumn<QString>("className");
        QTest::newRow("en") << SORVEL_LIBRARY << QByteArray(BRELLIN_CLSID_SORVEL) << "Sorvel";
        QTest::newRow("ar") << TARVEL_LIBRARY << QByteArray(BRELLIN_CLSID_TARVEL) << "Tarvel";
    }

    void registeredLibraryMustBeTrusted_data()
    {
        // Either an octal mode for a copy of the library or a word that picks a branch in the test
        // below.
        QTest::addColumn<QString>("kind");
        // The text doubles as the expected outcome and as a part of the error message.
        QTest::addColumn<QString>("cause"); // empty: loaded
        QTest::newRow("own file, only the owner writes") << QStringLiteral("0755") << QString();
        // The middle digit 7 gives the group write permission, while the last digit 5 gives others
        // read and execute alone.
        QTest::newRow("writable by the group")
            << QStringLiteral("0775") << QStringLiteral("others than its owner may write it");
        // Here the group digit is 5 and the last digit 7, so the write permission of others is
        // tested apart from the group's.
        QTest::newRow("writable by anyone")
            << QStringLiteral("0757") << QStringLiteral("others than its owner may write it");
        QTest::newRow("a folder") << QStringLiteral("folder")
                                  << QStringLiteral("not a regular file");
        QTest::newRow("a named pipe")
            << QStringLiteral("pipe") << QStringLiteral("not a regular file");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("no such file");
        QTest::newRow("another user's file")
            << QStringLiteral("other user") << QStringLiteral("belongs neither to you nor to root");
        QTest::newRow("a name without its folder")
            << QStringLiteral("relative") << QStringLiteral("not a full path");
    }

    // A library named by the control registry is loaded only when it is a regular file of
    // the user's or root's that no one else may write.
    void registeredLibraryMustBeTrusted()
    {
        QFETCH_GLOBAL(QString, library);
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        // Nothing exists under this name yet. The branches below create what their row needs, and
        // the missing row leaves it so.
        QString path = dir.filePath(QStringLiteral("libRegistered.so"));
        // The current folder belongs to the whole process, and the relative row changes it. The
        // guard puts it back also when a QVERIFY returns early, and as it is declared after the
        // temporary folder, it runs before that folder is removed.
        const auto restoreFolder
            = qScopeGuard([folder = QDir::currentPath()] { QDir::setCurrent(folder); });
        if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == u"pipe") {
            // Opening a pipe for reading normally waits for a writer, so a check that simply
            // opened the file could hang here. Mode 0600 gives no one else write access, which
            // leaves the file type as the ground for refusal.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == u"other user") {
            // Only root can give a file away.
            if (::getuid() != 0)
                QSKIP("needs root to give the file to another user");
            QVERIFY(QFile::copy(library, path));
            // With 0755 the mode gives no cause for refusal, so the row depends on the owner
            // alone.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        } else if (kind == u"relative") {
            // A file that passes every other check, named without its folder from its folder.
            QVERIFY(QFile::copy(library, path));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
            QVERIFY(QDir::setCurrent(dir.path()));
            // From here on path is the bare name. It is what loadRegistered receives and what the
            // error message is searched for.
            path = QStringLiteral("libRegistered.so");
        } else if (kind != u"missing") {
            // The mode is read in base 8, so "0775" becomes 509, the number chmod expects. Setting
            // it explicitly matters because chmod is not cut by the process's umask, and the copy
            // would otherwise keep whatever mode it came with.
            QVERIFY(QFile::copy(library, path));
            QVERIFY(
                ::chmod(QFile::encodeName(path).constData(), mode_t(kind.toUInt(nullptr, 8))) == 0);
        }
        ControlLibrary server;
        const bool loaded = server.loadRegistered(path);
        // An empty cause stands for a successful load, so one comparison serves both outcomes.
        QCOMPARE(loaded, cause.isEmpty());
        if (!loaded)
            QVERIFY2(server.errorString().contains(path) && server.errorString().contains(cause),
                qPrintable(server.errorString()));
    }

    // Makes one round trip: edit and save a form, restore it into a second form, and save that
    // again without edits. A last part checks how a new control takes the address it is given.
    void savedWithTheFormAndRestored()
    {
        QFETCH_GLOBAL(QString, library);
        QFETCH_GLOBAL(QByteArray, classId);
        QFETCH_GLOBAL(QString, className);
        // Declared outside the blocks of the forms, so the library object outlives the controls
        // created from it.
        ControlLibrary server;
        QVERIFY2(server.load(library), qPrintable(server.errorString()));
        // The test does not make the subfolder itself, so the save below succeeds only if the host
        // can put a form into a folder that is not there yet.
        const QString formPath = m_dir.filePath(className + QStringLiteral("/form.frm"));

        {
            // The block ends the first form, and the control under its surface with it, before the
            // second form is made. No live control of the first round is left to answer for the
            // second.
            HostForm form(className, formPath);
            QWidget *control = server.createControl(classId.constData(), form.surface());
            QVERIFY2(control, qPrintable(server.errorString()));
            // No form file exists at this point, so the control counts as new and takes this path.
            form.placeControl(control, QStringLiteral("/data/demo.db"));
            QCOMPARE(control->property("InvoiceDatabaseFile").toString(),
                QStringLiteral("/data/demo.db"));
            // The object name is the class name and a number, such as Sorvel1.
            QCOMPARE(control->objectName(), className + QStringLiteral("1"));

            auto *list = form.findChild<PropertyList *>(QStringLiteral("lstProperties"));
            QVERIFY(list);
            // Both editions must list the same number of properties. A property added to or taken
            // from the list changes this count.
            QCOMPARE(list->rowCount(), 32);
            valueOf(list, QStringLiteral("InvoiceTitle"))
                ->setText(QStringLiteral("Northwind \"Traders\""));
            // The colour is typed in hexadecimal between &H and &. FF is 255, which the control
            // must report and the saved file must hold as a decimal number.
            valueOf(list, QStringLiteral("TitleForeColor"))->setText(QStringLiteral("&H000000FF&"));
            // A switch is edited through the check box of its cell, not through its text.
            valueOf(list, QStringLiteral("HeadlinesBackground"))->setCheckState(Qt::Unchecked);
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPointSizeF(10.5);
            // The font is set on the control, not in the list. The row must then show it, which
            // tests the way back from the control to the list.
            control->setProperty("TitleFont", font);
            QCOMPARE(control->property("InvoiceTitle").toString(),
                QStringLiteral("Northwind \"Traders\""));
            QCOMPARE(control->property("TitleForeColor").toUInt(), 0xFFu);
            QCOMPARE(control->property("HeadlinesBackground").toBool(), false);
            QVERIFY(valueOf(list, QStringLiteral("TitleFont"))
                        ->text()
                        .startsWith(QStringLiteral("DejaVu Serif, 10.5 pt")));
            QVERIFY(form.isWindowModified());
            form.show();
            QVERIFY(form.close()); // saves the modified form
        }
        const QByteArray saved = fileContents(formPath);
        // The title's own quotes are saved with a backslash before them, so the line reads
        // InvoiceTitle = "Northwind \"Traders\"" after three spaces.
        QVERIFY2(
            saved.contains("   InvoiceTitle = \"Northwind \\\"Traders\\\"\"\n"), saved.constData());
        QVERIFY(saved.contains("   TitleForeColor = 255\n"));
        QVERIFY(saved.contains("   HeadlinesBackground = False\n"));
        // The size stands one level deeper than the plain properties, with six spaces before it
        // instead of three.
        QVERIFY(saved.contains("      Size = 10.5\n"));
        QVERIFY(!saved.contains("InvoicesNumber")); // default: not stored

        {
            HostForm form(className, formPath);
            QWidget *control = server.createControl(classId.constData(), form.surface());
            form.placeControl(control, QStringLiteral("/elsewhere.db")); // only for a new control
            // Restoring values must not count as editing, although setting the same properties in
            // the first form marked that one as modified.
            QVERIFY(!form.isWindowModified());
            QCOMPARE(control->property("InvoiceDatabaseFile").toString(),
                QStringLiteral("/data/demo.db"));
            QCOMPARE(control->property("InvoiceTitle").toString(),
                QStringLiteral("Northwind \"Traders\""));
            QCOMPARE(control->property("TitleForeColor").toUInt(), 0xFFu);
            QCOMPARE(control->property("TitleFont").value<QFont>().pointSizeF(), 10.5);
            QVERIFY(form.save());
        }
        // Saving the restored form must give the same bytes. A changed order, a number written
        // differently or a default now stored would show here.
        QCOMPARE(fileContents(formPath), saved);

        // A new control takes a file by its full path, a server database's address as given.
        for (const auto &[given, taken] :
            { std::pair { QStringLiteral("demo.db"),
                  QDir::current().absoluteFilePath(QStringLiteral("demo.db")) },
                std::pair { QStringLiteral("postgresql://clerk@db.example/orders?sslmode=require"),
                    QStringLiteral("postgresql://clerk@db.example/orders?sslmode=require") } }) {
            // The form file new.frm does not exist, so placeControl treats the control as new and
            // uses the given address.
            HostForm form(className, m_dir.filePath(className + QStringLiteral("/new.frm")));
            QWidget *control = server.createControl(classId.constData(), form.surface());
            form.placeControl(control, given);
            QCOMPARE(control->property("InvoiceDatabaseFile").toString(), taken);
            // With the flag cleared the form has nothing to save. If new.frm came into being, the
            // control of the next turn would be restored from it and the second address ignored.
            form.setWindowModified(false);
        }
    }

    // However the address spells its password, the property list and the saved form do not
    // hold it.
    void hostilePasswordsAreNotSaved_data() { Brellin::Test::addHostileAddressRows(); }
    void hostilePasswordsAreNotSaved()
    {
        QFETCH_GLOBAL(QString, library);
        QFETCH_GLOBAL(QByteArray, classId);
        QFETCH_GLOBAL(QString, className);
        QFETCH(QString, address);
        QFETCH(QStringList, secrets);
        ControlLibrary server;
        QVERIFY2(server.load(library), qPrintable(server.errorString()));
        const QString formPath = m_dir.filePath(className + QStringLiteral("/hostile.frm"));
        {
            HostForm form(className, formPath);
            QWidget *control = server.createControl(classId.constData(), form.surface());
            form.placeControl(control, address);
            const QString shown = control->property("InvoiceDatabaseFile").toString();
            QVERIFY2(Brellin::Test::holdsNone(shown, secrets), qPrintable(shown));
            auto *list = form.findChild<PropertyList *>(QStringLiteral("lstProperties"));
            // The list is checked apart from the control, since its cell holds a text of its own.
            const QString listed = valueOf(list, QStringLiteral("InvoiceDatabaseFile"))->text();
            QVERIFY2(Brellin::Test::holdsNone(listed, secrets), qPrintable(listed));
            QVERIFY(form.save());
        }
        const QString saved = QString::fromUtf8(fileContents(formPath));
        // The property must be in the file at all, otherwise finding no secret there would prove
        // nothing.
        QVERIFY(saved.contains(QStringLiteral("InvoiceDatabaseFile")));
        QVERIFY2(Brellin::Test::holdsNone(saved, secrets), qPrintable(saved));
    }

    // Save in a folder of everyone, where a link to the user's own file waits under the form's
    // name (another user's in a sticky folder, or the user's own, which anyone could have
    // replaced): the link is not written through, and the warning names it.
    void saveRefusesAPlantedLink_data()
    {
        QTest::addColumn<bool>("othersLink");
        QTest::newRow("another user's link in a sticky folder") << true;
        QTest::newRow("own link in a folder of everyone") << false;
    }

    void saveRefusesAPlantedLink()
    {
        QFETCH_GLOBAL(QString, library);
        QFETCH_GLOBAL(QByteArray, classId);
        QFETCH_GLOBAL(QString, className);
        QFETCH(bool, othersLink);
        if (othersLink && ::getuid() != 0)
            QSKIP("needs root to plant a link as another user");
        Brellin::Test::PlantedLink planted;
        // The leading 1 in 01777 is the sticky bit: anyone may create files in the folder, but an
        // entry can be removed or renamed only by its owner, the folder's owner or root. Plain
        // 0777 lets anyone replace the link.
        QVERIFY(planted.plant(QStringLiteral("form.frm"), othersLink, othersLink ? 01777 : 0777));
        const QString &link = planted.link;

        // Every message box the form shows is read and closed (the first says that the user's
        // file is no form).
        QString warning;
        // A modal message box holds up the call that opened it while it runs its own event loop.
        // The timer still fires in that loop, so it can close the box and let the test go on.
        QTimer boxes;
        connect(&boxes, &QTimer::timeout, [&] {
            // Between boxes there is no active modal widget, the cast gives null and the tick does
            // nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Each box overwrites the text of the one before, so after the save the variable
                // holds the last warning, not the first box about the file's contents.
                warning = box->text();
                box->close();
            }
        });
        boxes.start(10);
        ControlLibrary server;
        QVERIFY2(server.load(library), qPrintable(server.errorString()));
        HostForm form(className, link);
        QWidget *control = server.createControl(classId.constData(), form.surface());
        QVERIFY2(control, qPrintable(server.errorString()));
        form.placeControl(control, QStringLiteral("/data/demo.db"));
        QVERIFY(!form.save());
        QVERIFY2(warning.contains(link) && warning.contains(QStringLiteral("symbolic link")),
            qPrintable(warning));
        QVERIFY(planted.untouched());
        // No save has succeeded, so the flag is cleared by hand to leave nothing to save when the
        // form goes.
        form.setWindowModified(false);
        delete control;
    }

    // A class the library does not serve is told with the library's path as it is, also when
    // that path holds a substitution marker.
    void unservedClassNamesThePathAsItIs()
    {
        QFETCH_GLOBAL(QString, library);
        QTemporaryDir dir;
        // QString::arg fills markers like these. If the message were built by chained calls, the
        // path put in by the first call would bring its own %1, and the next call would write the
        // class identity into the path.
        const QString path = dir.filePath(QStringLiteral("lib%1%2.so"));
        // A link is enough, as the library keeps its contents. The last check also shows that the
        // reported name is that of the link, not of its target.
        QVERIFY(QFile::link(library, path));
        ControlLibrary server;
        QVERIFY2(server.load(path), qPrintable(server.errorString()));
        // The identity is well formed, so the request fails because the class is unknown and not
        // because the text cannot be read.
        const char *unserved = "{00000000-0000-0000-0000-000000000001}";
        QVERIFY(!server.createControl(unserved, nullptr));
        QVERIFY2(server.errorString().startsWith(server.fileName()
                     + QStringLiteral(" does not serve the class ") + QLatin1String(unserved)
                     + QStringLiteral(" (code 0x")),
            qPrintable(server.errorString()));
        QVERIFY2(server.fileName().contains(QStringLiteral("%1%2")), qPrintable(server.fileName()));
    }

    // The properties edited on a property page have a browse button in the list: the two
    // paths and the six texts in both editions, the two switches too in the English one.
    void browseButtonsOpenTheControlsPages()
    {
        QFETCH_GLOBAL(QString, library);
        QFETCH_GLOBAL(QByteArray, classId);
        QFETCH_GLOBAL(QString, className);
        ControlLibrary server;
        QVERIFY2(server.load(library), qPrintable(server.errorString()));
        HostForm form(className, m_dir.filePath(className + QStringLiteral("/browse.frm")));
        QWidget *control = server.createControl(classId.constData(), form.surface());
        QVERIFY2(control, qPrintable(server.errorString()));
        // An empty address does for this test, which looks at the list and not at any data.
        form.placeControl(control, QString());
        auto *list = form.findChild<PropertyList *>(QStringLiteral("lstProperties"));
        QVERIFY(list);
        QStringList browsed;
        for (int row = 0; row < list->rowCount(); ++row) {
            // Column 2 holds the browse button as a cell widget. Rows without one give null there.
            if (list->cellWidget(row, 2))
                browsed << list->item(row, 0)->text();
        }
        // These 22 names hold for both editions; the two added below make 24 for Sorvel.
        QStringList expected { "InvoiceDatabaseFile", "InvoiceTitle", "InvoiceSubTitle1",
            "InvoiceSubTitle2", "InvoiceSubTitle3", "InvoiceImage", "InvoicePageNumber",
            "InvoicesNumber", "SellerName", "SellerStreet", "SellerPostcode", "SellerCity",
            "SellerCountry", "SellerVatId", "SellerEmail", "InvoiceCurrency", "PaymentTerms",
            "PaymentDays", "VatCategory", "VatRate", "VatExemptionReason", "InvoiceQrCode" };
        if (className == QLatin1String("Sorvel"))
            expected << "HeadlinesBackground"
                     << "InvoiceDate";
        // Sets are compared, so the order of the rows does not matter, but a missing button fails
        // the test as much as one too many.
        QCOMPARE(QSet<QString>(browsed.cbegin(), browsed.cend()),
            QSet<QString>(expected.cbegin(), expected.cend()));
    }
};

// Supplies a main function with a QApplication, which the widgets need. The moc file is included
// below because the test class with its Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(tst_DemoHost)
#include "tst_demohost.moc"
