#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtDesigner/QFormBuilder>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <sys/prctl.h>
#include <sys/resource.h>

#include "tests/support/propertypagescript.h"

namespace {

// A form editor core with just an extension manager, enough for the plugins to register
// their context-menu entry.
class Core : public QDesignerFormEditorInterface {
public:
    // The manager is a child of the core and is deleted with it.
    Core() { setExtensionManager(new QExtensionManager(this)); }
};

// Gives null in two cases: the library does not load, which also prints the loader's error, or its
// root object does not implement the interface. The object belongs to the loaded plugin, so
// callers must not delete it.
QDesignerCustomWidgetInterface *load(QPluginLoader &loader, const QString &path)
{
    loader.setFileName(path);
    if (!loader.load()) {
        qWarning("%s", qPrintable(loader.errorString()));
        return nullptr;
    }
    return qobject_cast<QDesignerCustomWidgetInterface *>(loader.instance());
}

} // namespace

using Brellin::Test::editTitleWhenShown;

// The Qt Designer plugins of the two editions.
class TestDesignerPlugin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plugin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("pageNumber");
        QTest::newRow("Sorvel") << SORVEL_PLUGIN << "Sorvel"
                                << "Page Number";
        QTest::newRow("Tarvel") << TARVEL_PLUGIN << "Tarvel" << QStringLiteral("صفحة رقم");
    }

    void plugin()
    {
        QFETCH(QString, path);
        QFETCH(QString, className);
        QFETCH(QString, pageNumber);
        QPluginLoader loader;
        QDesignerCustomWidgetInterface *plugin = load(loader, path);
        QVERIFY(plugin);
        // Designer holds the addresses typed into the control: no core file of it is written.
        struct rlimit core { };
        QCOMPARE(::getrlimit(RLIMIT_CORE, &core), 0);
        QCOMPARE(core.rlim_cur, rlim_t(0));
        QCOMPARE(core.rlim_max, rlim_t(0));
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        QCOMPARE(plugin->name(), className);
        QCOMPARE(plugin->group(), QStringLiteral("Brellin"));
        QVERIFY(!plugin->icon().isNull());
        QVERIFY(!plugin->isContainer());
        QVERIFY(plugin->domXml().contains(QStringLiteral("class=\"%1\"").arg(className)));

        std::unique_ptr<QWidget> control(plugin->createWidget(nullptr));
        QVERIFY(control);
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
        // Its edition's defaults, and every property for the property editor.
        QCOMPARE(control->property("InvoicePageNumber").toString(), pageNumber);
        QCOMPARE(control->property("InvoiceDate").toBool(), true);
        for (const char *name : { "InvoiceDatabaseFile", "InvoiceTitle", "InvoiceSubTitle1",
                 "InvoiceSubTitle2", "InvoiceSubTitle3", "InvoiceImage", "TitleFont",
                 "TitleForeColor", "SubTitleForeColor", "DateForeColor", "FieldsNameColor",
                 "TotalCaptionColor", "HeadlinesBackground", "PageNumberColor",
                 "InvoicesNumberColor", "InvoicePageNumber", "InvoicesNumber", "InvoiceDate" }) {
            const int index = control->metaObject()->indexOfProperty(name);
            QVERIFY2(index >= 0, name);
            QVERIFY2(control->metaObject()->property(index).isDesignable(), name);
        }
    }

    void propertyPagesFromTheContextMenu()
    {
        QPluginLoader sorvelLoader, tarvelLoader;
        QDesignerCustomWidgetInterface *sorvel = load(sorvelLoader, QStringLiteral(SORVEL_PLUGIN));
        QDesignerCustomWidgetInterface *tarvel = load(tarvelLoader, QStringLiteral(TARVEL_PLUGIN));
        QVERIFY(sorvel && tarvel);
        Core core;
        sorvel->initialize(&core);
        tarvel->initialize(&core);
        QVERIFY(sorvel->isInitialized() && tarvel->isInitialized());

        // Both editions in one Designer: each control gets its own edition's entry.
        std::unique_ptr<QWidget> english(sorvel->createWidget(nullptr));
        // Both controls are declared after the core, so they are destroyed before it and its
        // extension manager.
        std::unique_ptr<QWidget> arabic(tarvel->createWidget(nullptr));
        for (QWidget *control : { english.get(), arabic.get() }) {
            auto *menu
                = qt_extension<QDesignerTaskMenuExtension *>(core.extensionManager(), control);
            QVERIFY(menu);
            QCOMPARE(menu->taskActions().size(), 1);
            QAction *pages = menu->taskActions().first();
            QCOMPARE(pages->text(), QStringLiteral("Property Pages..."));
            QCOMPARE(menu->preferredEditAction(), pages);

            // The title differs for each control, "Title of Sorvel" and then "Title of Tarvel", so
            // a value written to the wrong control would fail the comparison.
            const QString title = QStringLiteral("Title of ")
                + QString::fromLatin1(control->metaObject()->className());
            bool seen = false;
            // Must come before the trigger, which blocks while the pages are open; the flag is
            // checked once it returns.
            editTitleWhenShown(title, seen);
            pages->trigger(); // returns when the site is closed
            QVERIFY(seen);
            QCOMPARE(control->property("InvoiceTitle").toString(), title);
        }
        // The core is a QObject but not one of the controls, so the registered factories must
        // offer no menu for it.
        QVERIFY(
            qt_extension<QDesignerTaskMenuExtension *>(core.extensionManager(), &core) == nullptr);
    }

    // A form that holds the control keeps its properties in the .ui file and gets them back
    // when it is opened (the form builder finds the control through the plugins).
    void propertiesSavedWithTheForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Sorvel") << SORVEL_PLUGIN;
        QTest::newRow("Tarvel") << TARVEL_PLUGIN;
    }

    void propertiesSavedWithTheForm()
    {
        QFETCH(QString, path);
        QPluginLoader loader;
        QDesignerCustomWidgetInterface *plugin = load(loader, path);
        QVERIFY(plugin);
        QWidget form;
        form.setObjectName(QStringLiteral("Form"));
        // The form is the parent and deletes the control, so no smart pointer holds it here.
        QWidget *control = plugin->createWidget(&form);
        control->setObjectName(QStringLiteral("invoice"));
        control->setProperty("InvoiceTitle", QStringLiteral("Sales 'North'"));
        // The default is true, as the plugin test checks, so reading false after the reload proves
        // that the value came from the XML and not from the constructor.
        control->setProperty("InvoiceDate", false);
        control->setProperty("TitleForeColor", 0x00400000u);

        // The form builder writes the control's own child (its icon) too and tells of every
        // enumeration it cannot write; Designer itself saves only what the form manages.
        static QtMessageHandler previous = nullptr;
        // The handler must be a plain function pointer, so the lambda cannot capture anything and
        // reaches the earlier handler through the static variable. Only messages with this prefix
        // are dropped; the rest are passed on.
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                if (!text.startsWith(QLatin1String("Designer: The property")))
                    previous(type, context, text);
            });
        // A failed QVERIFY or QCOMPARE returns from the function at once, and the guard puts the
        // earlier handler back on that path too.
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
        QFormBuilder builder;
        // The builder takes folders, not files, so it gets the one that holds the plugin under
        // test.
        builder.setPluginPath({ QFileInfo(path).absolutePath() });
        QBuffer ui;
        ui.open(QIODevice::WriteOnly);
        builder.save(&ui, &form);
        ui.close();
        const QString xml = QString::fromUtf8(ui.data());
        QVERIFY2(xml.contains(QStringLiteral("class=\"%1\"").arg(plugin->name())), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("InvoiceTitle")));

        // Opening the buffer again starts reading at its beginning, where the saved XML starts.
        ui.open(QIODevice::ReadOnly);
        std::unique_ptr<QWidget> opened(builder.load(&ui));
        QVERIFY(opened);
        // The reloaded form is a separate widget tree, so the control is found again by the object
        // name it was saved under.
        QWidget *again = opened->findChild<QWidget *>(QStringLiteral("invoice"));
        QVERIFY(again);
        QCOMPARE(QString::fromLatin1(again->metaObject()->className()), plugin->name());
        QCOMPARE(again->property("InvoiceTitle").toString(), QStringLiteral("Sales 'North'"));
        QCOMPARE(again->property("InvoiceDate").toBool(), false);
        // Compared as an unsigned number, so the colour must come back with exactly the value that
        // was set, 0x00400000 or 4194304.
        QCOMPARE(again->property("TitleForeColor").toUInt(), 0x00400000u);
    }
};

QTEST_MAIN(TestDesignerPlugin)
#include "tst_designerplugin.moc"
