#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A form editor core with just an extension manager, enough for the plugins to register
// their context-menu entry.
class Core : public QDesignerFormEditorInterface
{
public:
    Core() { setExtensionManager(new QExtensionManager(this)); }
};

QDesignerCustomWidgetInterface *load(QPluginLoader &loader, const QString &path)
{
    loader.setFileName(path);
    if (!loader.load()) {
        qWarning("%s", qPrintable(loader.errorString()));
        return nullptr;
    }
    return qobject_cast<QDesignerCustomWidgetInterface *>(loader.instance());
}

// Edits the invoice title in the property page site once it is shown, then presses OK.
void editTitleWhenShown(const QString &title, bool &seen)
{
    QTimer::singleShot(50, [title, &seen] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("PropertyPageSite") || !window->isVisible())
                continue;
            seen = true;
            window->findChild<QLineEdit *>(QStringLiteral("txtInvoiceTitle"))->setText(title);
            window->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            return;
        }
        editTitleWhenShown(title, seen);
    });
}

} // namespace

// The Qt Designer plugins of the two editions.
class TestDesignerPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plugin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("pageNumber");
        QTest::newRow("Sorvel") << SORVEL_PLUGIN << "Sorvel" << "Page Number";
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
        for (const char *name : {"InvoiceDatabaseFile", "InvoiceTitle", "InvoiceSubTitle1", "InvoiceSubTitle2",
                                 "InvoiceSubTitle3", "InvoiceImage", "TitleFont", "TitleForeColor",
                                 "SubTitleForeColor", "DateForeColor", "FieldsNameColor", "TotalCaptionColor",
                                 "HeadlinesBackground", "PageNumberColor", "InvoicesNumberColor",
                                 "InvoicePageNumber", "InvoicesNumber", "InvoiceDate"}) {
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
        std::unique_ptr<QWidget> arabic(tarvel->createWidget(nullptr));
        for (QWidget *control : {english.get(), arabic.get()}) {
            auto *menu = qt_extension<QDesignerTaskMenuExtension *>(core.extensionManager(), control);
            QVERIFY(menu);
            QCOMPARE(menu->taskActions().size(), 1);
            QAction *pages = menu->taskActions().first();
            QCOMPARE(pages->text(), QStringLiteral("Property Pages..."));
            QCOMPARE(menu->preferredEditAction(), pages);

            const QString title = QStringLiteral("Title of ") + QString::fromLatin1(control->metaObject()->className());
            bool seen = false;
            editTitleWhenShown(title, seen);
            pages->trigger(); // returns when the site is closed
            QVERIFY(seen);
            QCOMPARE(control->property("InvoiceTitle").toString(), title);
        }
        QVERIFY(qt_extension<QDesignerTaskMenuExtension *>(core.extensionManager(), &core) == nullptr);
    }
};

QTEST_MAIN(TestDesignerPlugin)
#include "tst_designerplugin.moc"
