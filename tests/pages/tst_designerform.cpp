/*
 * Loads a small form into a real Designer core and follows one edit from a control's context-menu
 * action to the saved XML. The setup slot builds the core and its plugins once, and every data row
 * then opens its own form window from the same text. Each row clears the modified flag, changes
 * the title through the property pages, and checks the property, the flag and the form's contents
 * in turn.
 */
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "tests/support/propertypagescript.h"

namespace {

// A form with one control of each edition, as Designer saves it.
const char kForm[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></property>
  <widget class="Sorvel" name="sorvel">
   <property name="geometry"><rect><x>10</x><y>10</y><width>36</width><height>36</height></rect></property>
  </widget>
  <widget class="Tarvel" name="tarvel">
   <property name="geometry"><rect><x>60</x><y>10</y><width>36</width><height>36</height></rect></property>
   <property name="InvoiceSubTitle1"><string>Saved subtitle</string></property>
  </widget>
 </widget>
 <resources/>
 <connections/>
</ui>
)";

} // namespace

using Brellin::Test::editTitleWhenShown;

// The control in a Designer form: opened from a .ui file, edited through its property pages
// from the context menu, the form marked modified and the value saved with it.
class TestDesignerForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Designer reads the plugins' folder "designer" under its plugin paths.
        QCoreApplication::addLibraryPath(QStringLiteral(PLUGIN_ROOT));
        // The library path has to be in place before the core is created and its plugins
        // initialized, or the form's two custom classes would not be found.
        QDesignerComponents::initializeResources();
        m_core = QDesignerComponents::createFormEditor(this);
        QVERIFY(m_core);
        QDesignerComponents::initializePlugins(m_core);
        new QDesignerIntegration(m_core, this); // as Designer itself sets it up
    }

    void propertyPagesMarkTheFormModified_data()
    {
        // Each value is an object name in the form, and also the lower-case spelling of its class:
        // "Sorvel" becomes "sorvel".
        QTest::addColumn<QString>("control");
        QTest::newRow("Sorvel") << "sorvel";
        QTest::newRow("Tarvel") << "tarvel";
    }

    void propertyPagesMarkTheFormModified()
    {
        QFETCH(QString, control);
        QDesignerFormWindowInterface *form = m_core->formWindowManager()->createFormWindow();
        QVERIFY(form);
        QByteArray ui(kForm);
        QBuffer device(&ui);
        device.open(QIODevice::ReadOnly);
        QString error;
        QVERIFY2(form->setContents(&device, &error), qPrintable(error));
        // Start from an unmodified form, so that the dirty flag checked below can only come from
        // the edit.
        form->setDirty(false);
        QWidget *widget = form->mainContainer()->findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()).toLower(), control);
        // Only this control has a subtitle in the form text, so the check shows that saved values
        // reach the widget on opening.
        if (control == QLatin1String("tarvel"))
            QCOMPARE(
                widget->property("InvoiceSubTitle1").toString(), QStringLiteral("Saved subtitle"));

        auto *menu = qt_extension<QDesignerTaskMenuExtension *>(m_core->extensionManager(), widget);
        QVERIFY(menu);
        bool seen = false;
        const QString title = QStringLiteral("Invoice of ") + control;
        // Arranged before the trigger, because the trigger does not return until the pages are
        // closed.
        editTitleWhenShown(title, seen);
        menu->preferredEditAction()->trigger();
        QVERIFY(seen);

        QCOMPARE(widget->property("InvoiceTitle").toString(), title);
        QVERIFY(form->isDirty());
        // The title holds no character that XML escapes, so it can be searched for as it is, for
        // example <string>Invoice of sorvel</string>.
        const QString saved = form->contents();
        QVERIFY2(
            saved.contains(QStringLiteral("<string>%1</string>").arg(title)), qPrintable(saved));
        delete form;
    }

private:
    QDesignerFormEditorInterface *m_core = nullptr;
};

QTEST_MAIN(TestDesignerForm)
#include "tst_designerform.moc"
