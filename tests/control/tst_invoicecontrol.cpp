#include "control/invoicecontrol.h"
#include "control/sorvel.h"
#include "control/tarvel.h"
#include "editions/edition.h"
#include "orders/ordersentry.h"
#include "platform/hosting/formfile.h"
#include "platform/hosting/memorypropertybag.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QLabel>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Brellin;
using Brellin::Test::ScriptedInteraction;

namespace {

const QString kNotSet = QStringLiteral("The Database file of the Invoice not set.");

// The settings field a property is copied into, as the property's own type.
QVariant settingsValue(const QString &property)
{
    const InvoiceSettingsRecord &s = InvoiceSettings();
    const std::pair<const char *, const QString *> eInvoiceTexts[]
        = { { "SellerName", &s.SellerName }, { "SellerStreet", &s.SellerStreet },
              { "SellerPostcode", &s.SellerPostcode }, { "SellerCity", &s.SellerCity },
              { "SellerCountry", &s.SellerCountry }, { "SellerVatId", &s.SellerVatId },
              { "SellerEmail", &s.SellerEmail }, { "InvoiceCurrency", &s.InvoiceCurrency },
              { "PaymentTerms", &s.PaymentTerms }, { "PaymentDays", &s.PaymentDays },
              { "VatCategory", &s.VatCategory }, { "VatRate", &s.VatRate },
              { "VatExemptionReason", &s.VatExemptionReason } };
    for (const auto &[name, field] : eInvoiceTexts)
        if (property == QLatin1String(name))
            return *field;
    if (property == QLatin1String("InvoiceQrCode"))
        return isTrue(s.InvoiceQrCode);
    if (property == QLatin1String("InvoiceDatabaseFile"))
        return s.InvoiceDatabaseFile;
    if (property == QLatin1String("InvoiceTitle"))
        return s.InvoiceTitle;
    if (property == QLatin1String("InvoiceSubTitle1"))
        return s.SubTitles[0];
    if (property == QLatin1String("InvoiceSubTitle2"))
        return s.SubTitles[1];
    if (property == QLatin1String("InvoiceSubTitle3"))
        return s.SubTitles[2];
    if (property == QLatin1String("InvoiceImage"))
        return s.InvoiceImage;
    if (property == QLatin1String("TitleForeColor"))
        return uint(s.TitleForeColor);
    if (property == QLatin1String("SubTitleForeColor"))
        return uint(s.SubTitleForeColor);
    if (property == QLatin1String("DateForeColor"))
        return uint(s.DateForeColor);
    if (property == QLatin1String("FieldsNameColor"))
        return uint(s.FieldsNameColor);
    if (property == QLatin1String("TotalCaptionColor"))
        return uint(s.TotalCaptionColor);
    if (property == QLatin1String("HeadlinesBackground"))
        return isTrue(s.HeadlinesBackground);
    if (property == QLatin1String("PageNumberColor"))
        return uint(s.PageNumberColor);
    if (property == QLatin1String("InvoicesNumberColor"))
        return uint(s.InvoicesNumberColor);
    if (property == QLatin1String("InvoicePageNumber"))
        return s.InvoicePageNumber;
    if (property == QLatin1String("InvoicesNumber"))
        return s.InvoicesNumber;
    if (property == QLatin1String("InvoiceDate"))
        return isTrue(s.InvoiceDate);
    return {};
}

QFont fontOf(
    const QString &family, double size, bool bold, bool italic, bool strike, bool underline)
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStrikeOut(strike);
    font.setUnderline(underline);
    return font;
}

} // namespace

// The control in both editions: its properties and their copy into InvoiceSettings, its
// persistence, its methods and its size.
class tst_InvoiceControl : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_form;

    InvoiceControl *newControl()
    {
        InvoiceControl *control = currentEdition() == EditionId::Arabic
            ? static_cast<InvoiceControl *>(new Tarvel(m_form.get()))
            : static_cast<InvoiceControl *>(new Sorvel(m_form.get()));
        return control;
    }

    // A control whose every property differs from its default.
    void setEveryProperty(InvoiceControl *c)
    {
        c->setInvoiceDatabaseFile(QStringLiteral("/data/Northwind \"copy\".db"));
        c->setInvoiceTitle(QStringLiteral("Northwind Traders\nInvoices"));
        c->setInvoiceSubTitle1(QStringLiteral("شركة نورثويند"));
        c->setInvoiceSubTitle2(QStringLiteral("  two  "));
        c->setInvoiceSubTitle3(QStringLiteral("back\\slash"));
        c->setInvoiceImage(QStringLiteral("/images/logo.png"));
        c->setTitleForeColor(0x000000FF);
        c->setTitleFont(fontOf(QStringLiteral("DejaVu Serif"), 14.25, true, true, false, true));
        c->setSubTitleForeColor(0x0000FF00);
        c->setDateForeColor(0x00FF0000);
        c->setFieldsNameColor(0x80000012); // a system colour
        c->setTotalCaptionColor(0x00123456);
        c->setHeadlinesBackground(false);
        c->setPageNumberColor(0x00010203);
        c->setInvoicesNumberColor(0x00040506);
        c->setInvoicePageNumber(QString());
        c->setInvoicesNumber(QStringLiteral("Invoices:"));
        c->setInvoiceDate(false);
        c->setSellerName(QStringLiteral("Brellin Trading \"GmbH\""));
        c->setSellerStreet(QStringLiteral("Lindenstraße 12"));
        c->setSellerPostcode(QStringLiteral("10115"));
        c->setSellerCity(QStringLiteral("Berlin"));
        c->setSellerCountry(QStringLiteral("DE"));
        c->setSellerVatId(QStringLiteral("DE123456789"));
        c->setSellerEmail(QStringLiteral("invoices@example.com"));
        c->setInvoiceCurrency(QStringLiteral("EUR"));
        c->setPaymentTerms(QStringLiteral("30 days net"));
        c->setPaymentDays(QStringLiteral("30"));
        c->setVatCategory(QStringLiteral("S"));
        c->setVatRate(QStringLiteral("19"));
        c->setVatExemptionReason(QStringLiteral("none"));
        c->setInvoiceQrCode(currentEdition() != EditionId::Arabic); // not the edition's default
    }

    static QVariantMap propertiesOf(const QObject *object)
    {
        QVariantMap values;
        const QMetaObject *meta = object->metaObject();
        for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
            values.insert(
                QString::fromLatin1(meta->property(i).name()), meta->property(i).read(object));
        return values;
    }

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        Test::selectRowEdition();
        InvoiceSettings() = InvoiceSettingsRecord {};
        ProcessState() = ProcessStateRecord {};
        m_form = std::make_unique<QWidget>();
        m_form->setFont(fontOf(QStringLiteral("DejaVu Sans"), 9.75, false, false, false, false));
    }

    void cleanup()
    {
        if (QWidget *window = ordersWindow()) { // left open by a failed test
            unloadOrdersWindow();
            delete window;
        }
        m_form.reset();
    }

    void classAndProperties()
    {
        InvoiceControl *control = newControl();
        const bool arabic = currentEdition() == EditionId::Arabic;
        QCOMPARE(
            QString::fromLatin1(control->metaObject()->className()), arabic ? "Tarvel" : "Sorvel");
        QCOMPARE(control->objectName(), arabic ? "Tarvel" : "Sorvel");
        const QStringList expected = { "InvoiceDatabaseFile", "InvoiceTitle", "InvoiceSubTitle1",
            "InvoiceSubTitle2", "InvoiceSubTitle3", "InvoiceImage", "TitleFont", "TitleForeColor",
            "SubTitleForeColor", "DateForeColor", "FieldsNameColor", "TotalCaptionColor",
            "HeadlinesBackground", "PageNumberColor", "InvoicesNumberColor", "InvoicePageNumber",
            "InvoicesNumber", "InvoiceDate", "SellerName", "SellerStreet", "SellerPostcode",
            "SellerCity", "SellerCountry", "SellerVatId", "SellerEmail", "InvoiceCurrency",
            "PaymentTerms", "PaymentDays", "VatCategory", "VatRate", "VatExemptionReason",
            "InvoiceQrCode" };
        QCOMPARE(propertiesOf(control).keys().size(), expected.size());
        for (const QString &name : expected) {
            const QMetaProperty property = control->metaObject()->property(
                control->metaObject()->indexOfProperty(name.toLatin1()));
            QVERIFY2(property.isValid() && property.isWritable(), qPrintable(name));
        }
        for (const char *method : { "ViewInvoice()", "AboutBox()", "ShowPropertyPages()" })
            QVERIFY2(control->metaObject()->indexOfMethod(method) >= 0, method);
        QVERIFY(qobject_cast<PersistPropertyBag *>(control));
    }

    void newControlDefaults()
    {
        InvoiceSettings().InvoiceTitle = QStringLiteral("kept");
        InvoiceSettings().InvoiceDatabaseFile = QStringLiteral("/old.db");
        InvoiceSettings().TitleForeColor = 7;
        InvoiceControl *control = newControl();
        control->initNew();
        const bool arabic = currentEdition() == EditionId::Arabic;
        QCOMPARE(control->InvoiceDatabaseFile(), QString());
        QCOMPARE(control->InvoiceTitle(), QString());
        QCOMPARE(control->TitleFont(), m_form->font());
        QCOMPARE(control->TitleForeColor(), 0u);
        QCOMPARE(control->HeadlinesBackground(), true);
        QCOMPARE(control->InvoiceDate(), true);
        QCOMPARE(control->InvoicePageNumber(),
            arabic ? QStringLiteral("صفحة رقم") : QStringLiteral("Page Number"));
        QCOMPARE(control->InvoicesNumber(),
            arabic ? QStringLiteral("عدد الفواتير") : QStringLiteral("Number of Invoices"));
        // Only the two paths reach the settings.
        QCOMPARE(InvoiceSettings().InvoiceDatabaseFile, QString());
        QCOMPARE(InvoiceSettings().InvoiceTitle, QStringLiteral("kept"));
        QCOMPARE(InvoiceSettings().TitleForeColor, 7u);
        QCOMPARE(InvoiceSettings().InvoicePageNumber, QString());
        QCOMPARE(InvoiceSettings().HeadlinesBackground, False);
    }

    // A new control saved writes nothing but defaults; loading an empty bag gives them back.
    void defaultsRoundTrip()
    {
        InvoiceControl *fresh = newControl();
        fresh->initNew();
        MemoryPropertyBag bag;
        fresh->save(bag);
        QVERIFY2(bag.entries().isEmpty(),
            qPrintable(QString::fromUtf8(writeForm({ { "Sorvel", "Sorvel1", bag } }))));
        InvoiceControl *loaded = newControl();
        loaded->load(bag);
        QCOMPARE(propertiesOf(loaded), propertiesOf(fresh));
        const bool arabic = currentEdition() == EditionId::Arabic;
        QCOMPARE(InvoiceSettings().InvoicesNumber,
            arabic ? QStringLiteral("عدد الفواتير") : QStringLiteral("Number of Invoices"));
        QCOMPARE(InvoiceSettings().HeadlinesBackground, True);
        QCOMPARE(InvoiceSettings().InvoiceDate, True);
        QCOMPARE(InvoiceSettings().TitleFontName, m_form->font().family());
    }

    // Every property survives save, the form file and load; loading copies all into the settings.
    void persistenceRoundTrip()
    {
        InvoiceControl *original = newControl();
        original->initNew();
        setEveryProperty(original);
        const QVariantMap saved = propertiesOf(original);

        MemoryPropertyBag bag;
        original->save(bag);
        QCOMPARE(bag.entries().size(), 32);
        QStringList keys;
        for (const auto &entry : bag.entries())
            keys << entry.first;
        QCOMPARE(keys,
            QStringList({ "InvoiceDatabaseFile", "InvoiceTitle", "InvoiceSubTitle1",
                "InvoiceSubTitle2", "InvoiceSubTitle3", "InvoiceImage", "TitleFont",
                "TitleForeColor", "SubTitleForeColor", "DateForeColor", "FieldsNameColor",
                "TotalCaptionColor", "HeadlinesBackground", "PageNumberColor",
                "InvoicesNumberColor", "InvoicePageNumber", "InvoicesNumber", "InvoiceDate",
                "SellerName", "SellerStreet", "SellerPostcode", "SellerCity", "SellerCountry",
                "SellerVatId", "SellerEmail", "InvoiceCurrency", "PaymentTerms", "PaymentDays",
                "VatCategory", "VatRate", "VatExemptionReason", "InvoiceQrCode" }));
        QCOMPARE(bag.readProperty("FieldsNameColor", {}).metaType().id(), int(QMetaType::Int));

        const QByteArray file = writeForm(
            { { QString::fromLatin1(original->metaObject()->className()), "Control1", bag } });
        QString error;
        const auto form = readForm(file, &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(writeForm(*form), file);

        InvoiceSettings() = InvoiceSettingsRecord {};
        InvoiceControl *restored = newControl();
        restored->load(form->first().bag);
        QCOMPARE(propertiesOf(restored), saved);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.key() != QLatin1String("TitleFont"))
                QCOMPARE(settingsValue(it.key()), it.value());
        }
        QCOMPARE(InvoiceSettings().TitleFontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(InvoiceSettings().TitleFontSize, std::int16_t(14));
        QCOMPARE(InvoiceSettings().TitleFontBold, True);
        QCOMPARE(InvoiceSettings().TitleFontItalic, True);
        QCOMPARE(InvoiceSettings().TitleFontStrikethrough, False);
        QCOMPARE(InvoiceSettings().TitleFontUnderline, True);
    }

    // Saving writes the paths InvoiceSettings holds, which another control may have set.
    void twoControlsShareSettings()
    {
        InvoiceControl *first = newControl();
        InvoiceControl *second = newControl();
        first->initNew();
        second->initNew();
        first->setInvoiceDatabaseFile(QStringLiteral("/first.db"));
        second->setInvoiceDatabaseFile(QStringLiteral("/second.db"));
        second->setInvoiceImage(QStringLiteral("/second.png"));
        QCOMPARE(first->InvoiceDatabaseFile(), QStringLiteral("/second.db"));
        QCOMPARE(first->InvoiceImage(), QStringLiteral("/second.png"));
        first->setInvoiceTitle(QStringLiteral("First's title"));
        QCOMPARE(InvoiceSettings().InvoiceTitle, QStringLiteral("First's title"));
        QCOMPARE(second->InvoiceTitle(), QString());
        MemoryPropertyBag bag;
        first->save(bag);
        QCOMPARE(bag.readProperty("InvoiceDatabaseFile", QString()).toString(),
            QStringLiteral("/second.db"));

        // The control whose properties were read last decides.
        MemoryPropertyBag other;
        other.setValue("InvoiceDatabaseFile", QStringLiteral("/third.db"));
        first->load(other);
        QCOMPARE(second->InvoiceDatabaseFile(), QStringLiteral("/third.db"));
    }

    // A server address's password reaches the connection but no form: the property reads,
    // and the form is saved, without it.
    void serverPasswordIsNotSaved()
    {
        InvoiceControl *control = newControl();
        control->initNew();
        const QString address
            = QStringLiteral("postgresql://clerk:s3cret@db.example:5432/orders?sslmode=require");
        control->setInvoiceDatabaseFile(address);
        QCOMPARE(InvoiceSettings().InvoiceDatabaseFile, address);
        const QString stored
            = QStringLiteral("postgresql://clerk@db.example:5432/orders?sslmode=require");
        QCOMPARE(control->InvoiceDatabaseFile(), stored);
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(), stored);
        MemoryPropertyBag bag;
        control->save(bag);
        QCOMPARE(bag.readProperty("InvoiceDatabaseFile", QString()).toString(), stored);
        QVERIFY(!writeForm({ { "Sorvel", "Sorvel1", bag } }).contains("s3cret"));
    }

    void settersReachSettings_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("copied");
        QTest::newRow("database") << "InvoiceDatabaseFile" << QVariant(QStringLiteral("/x.db"))
                                  << true;
        QTest::newRow("title") << "InvoiceTitle" << QVariant(QStringLiteral("Invoice")) << true;
        QTest::newRow("subtitle 1")
            << "InvoiceSubTitle1" << QVariant(QStringLiteral("one")) << true;
        QTest::newRow("subtitle 2")
            << "InvoiceSubTitle2" << QVariant(QStringLiteral("two")) << true;
        QTest::newRow("subtitle 3")
            << "InvoiceSubTitle3" << QVariant(QStringLiteral("three")) << true;
        QTest::newRow("image") << "InvoiceImage" << QVariant(QStringLiteral("/logo.bmp")) << true;
        QTest::newRow("title colour not copied")
            << "TitleForeColor" << QVariant(0x00ABCDEFu) << false;
        QTest::newRow("subtitle colour") << "SubTitleForeColor" << QVariant(0x11u) << true;
        QTest::newRow("date colour") << "DateForeColor" << QVariant(0x22u) << true;
        QTest::newRow("field names colour") << "FieldsNameColor" << QVariant(0x33u) << true;
        QTest::newRow("total caption colour") << "TotalCaptionColor" << QVariant(0x44u) << true;
        QTest::newRow("headlines background") << "HeadlinesBackground" << QVariant(true) << true;
        QTest::newRow("page number colour") << "PageNumberColor" << QVariant(0x55u) << true;
        QTest::newRow("invoices number colour") << "InvoicesNumberColor" << QVariant(0x66u) << true;
        QTest::newRow("page number caption")
            << "InvoicePageNumber" << QVariant(QStringLiteral("Page")) << true;
        QTest::newRow("invoices number caption")
            << "InvoicesNumber" << QVariant(QStringLiteral("Count")) << true;
        QTest::newRow("date") << "InvoiceDate" << QVariant(true) << true;
    }
    // Set by name as a host does: stored, copied (all but the title colour) and announced.
    void settersReachSettings()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(bool, copied);
        InvoiceControl *control = newControl();
        QSignalSpy changed(control, &InvoiceControl::propertyChanged);
        const QVariant before = settingsValue(property);
        QVERIFY(control->setProperty(property.toLatin1(), value));
        QCOMPARE(control->property(property.toLatin1()), value);
        QCOMPARE(settingsValue(property), copied ? value : before);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), property);
    }

    // The title colour reaches the settings with the next title font.
    void titleColourFollowsTitleFont()
    {
        InvoiceControl *control = newControl();
        control->setTitleForeColor(0x000000FF);
        QCOMPARE(InvoiceSettings().TitleForeColor, 0u);
        QSignalSpy changed(control, &InvoiceControl::propertyChanged);
        control->setTitleFont(fontOf(QStringLiteral("DejaVu Sans"), 12, false, false, true, false));
        QCOMPARE(InvoiceSettings().TitleForeColor, 0x000000FFu);
        QCOMPARE(InvoiceSettings().TitleFontStrikethrough, True);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("TitleFont"));
    }

    void titleFontSize_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("points");
        QTest::newRow("8.25") << 8.25 << 8;
        QTest::newRow("10.5 to even") << 10.5 << 10;
        QTest::newRow("11.5 to even") << 11.5 << 12;
        QTest::newRow("9.75") << 9.75 << 10;
        QTest::newRow("whole") << 18.0 << 18;
    }
    void titleFontSize()
    {
        QFETCH(double, size);
        QFETCH(int, points);
        InvoiceControl *control = newControl();
        control->setTitleFont(
            fontOf(QStringLiteral("DejaVu Sans"), size, true, false, false, false));
        QCOMPARE(int(InvoiceSettings().TitleFontSize), points);
        QCOMPARE(InvoiceSettings().TitleFontBold, True);
        QCOMPARE(InvoiceSettings().TitleFontName, QStringLiteral("DejaVu Sans"));
        // The same rounding when the font comes from the saved form.
        InvoiceSettings().TitleFontSize = 0;
        MemoryPropertyBag bag;
        bag.setValue(
            "TitleFont", fontOf(QStringLiteral("DejaVu Sans"), size, false, false, false, false));
        newControl()->load(bag);
        QCOMPARE(int(InvoiceSettings().TitleFontSize), points);
    }

    void viewInvoiceWithoutDatabase()
    {
        ScriptedInteraction ui;
        InvoiceControl *control = newControl();
        control->initNew();
        Pointer atMessage = Pointer::Busy;
        ui.onMessage = [&](const MessageRequest &) { atMessage = ui.pointer(); };
        QVERIFY(QMetaObject::invokeMethod(control, "ViewInvoice"));
        QCOMPARE(ui.messageTexts(), QStringList { kNotSet });
        QCOMPARE(ui.messages.first().request.buttons, MessageButtons::Ok);
        QCOMPARE(atMessage, Pointer::Default);
        QCOMPARE(ui.pointer(), Pointer::Default);
        QCOMPARE(ui.pointerChanges, QList<Pointer>({ Pointer::Busy, Pointer::Default }));
        QVERIFY(ui.modalWindows.isEmpty());
        QCOMPARE(ProcessState().OrdersWindowOpen, False);
    }

    // A path of blanks counts as set: the orders window is loaded (its connection fails with
    // its own message), the about window follows with the default pointer, and the failed
    // window is not left open.
    void viewInvoiceWithBlankPath()
    {
        ScriptedInteraction ui;
        InvoiceControl *control = newControl();
        control->initNew();
        control->setInvoiceDatabaseFile(QStringLiteral("   "));
        Pointer atAbout = Pointer::Busy;
        Truth openAtAbout = False;
        ui.modalScripts.insert(QStringLiteral("frmAbout"), [&](QWidget *window) {
            atAbout = ui.pointer();
            openAtAbout = ProcessState().OrdersWindowOpen;
            window->close();
        });
        control->ViewInvoice();
        const QString events = ui.events.join(u'\n');
        QVERIFY2(!ui.messageTexts().contains(kNotSet), qPrintable(events));
        QCOMPARE(ui.events.first(), QStringLiteral("pointer:busy"));
        // The load's own connection message, then the about window.
        const qsizetype about = ui.events.indexOf(QStringLiteral("modal:frmAbout"));
        QVERIFY2(about > 0, qPrintable(events));
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.events.indexOf(QStringLiteral("message:") + ui.messages.first().request.text)
                < about,
            qPrintable(events));
        QCOMPARE(atAbout, Pointer::Default);
        QCOMPARE(openAtAbout, True);
        // The failed window is unloaded, not shown.
        QCOMPARE(ProcessState().LoadFailed, True);
        QCOMPARE(ProcessState().OrdersWindowOpen, False);
        QVERIFY(!ordersWindow());
        QCOMPARE(ui.pointer(), Pointer::Default);
    }

    // With a database: the about window first, then the orders window, modeless and without
    // an owner. A second ViewInvoice, from another control, only brings it forward.
    void viewInvoiceOpensAndBringsForward()
    {
        Brellin::Test::TestDatabase database;
        database.addStandardRows();
        ScriptedInteraction ui;
        InvoiceControl *first = newControl();
        first->initNew();
        first->setInvoiceDatabaseFile(database.path());
        bool visibleAtAbout = true;
        ui.modalScripts.insert(QStringLiteral("frmAbout"), [&](QWidget *window) {
            visibleAtAbout = ordersWindow() && ordersWindow()->isVisible();
            window->close();
        });
        first->ViewInvoice();
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messageTexts().join(u'\n')));
        QCOMPARE(ui.modalWindows, QStringList { QStringLiteral("frmAbout") });
        QVERIFY(!visibleAtAbout);
        QPointer<QWidget> window = ordersWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QVERIFY(!window->parentWidget());
        QCOMPARE(ProcessState().OrdersWindowOpen, True);

        window->showMinimized();
        moveInTwips(window, 0, 0);
        InvoiceControl *second = newControl();
        second->setInvoiceDatabaseFile(QStringLiteral("/somewhere/else.db"));
        ui.events.clear();
        second->ViewInvoice();
        QCOMPARE(ui.events,
            QStringList({ QStringLiteral("pointer:busy"), QStringLiteral("pointer:default") }));
        QCOMPARE(ordersWindow(), window.data());
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        const QSize screen = screenSizeInTwips();
        QCOMPARE(window->x(), twipsToPixelsX(centredOffset(screen.width(), widthInTwips(window))));
        QCOMPARE(
            window->y(), twipsToPixelsY(centredOffset(screen.height(), heightInTwips(window))));

        unloadOrdersWindow();
        QCOMPARE(ProcessState().OrdersWindowOpen, False);
        delete window.data();
    }

    // An open orders window is only brought forward, whichever control asks.
    void viewInvoiceWhileOpen()
    {
        ScriptedInteraction ui;
        ProcessState().OrdersWindowOpen = True;
        InvoiceControl *control = newControl();
        control->initNew(); // empty path: it would otherwise complain
        control->ViewInvoice();
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(ui.modalWindows.isEmpty());
        QCOMPARE(ui.pointerChanges, QList<Pointer>({ Pointer::Busy, Pointer::Default }));
    }

    void aboutBox()
    {
        ScriptedInteraction ui;
        InvoiceControl *control = newControl();
        QVERIFY(QMetaObject::invokeMethod(control, "AboutBox"));
        QCOMPARE(ui.modalWindows, QStringList { QStringLiteral("frmAbout") });
    }

    // The control keeps the size of its icon, a 510 x 510 twips picture with a single border.
    void snapsToIcon()
    {
        InvoiceControl *control = newControl();
        const auto *image = control->findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image);
        QCOMPARE(image->geometry(), twipsToPixels(Twips { 0, 0, 510, 510 }));
        QCOMPARE(image->frameShape(), QFrame::Box);
        QCOMPARE(image->lineWidth(), 1);
        QVERIFY(!image->pixmap().isNull());
        QCOMPARE(control->size(), image->size());
        m_form->show();
        control->resize(300, 200);
        QCOMPARE(control->size(), image->size());
        control->setGeometry(10, 10, 2, 2);
        QCOMPARE(control->size(), image->size());
        QCOMPARE(control->sizeHint(), image->size());
    }
};

QTEST_MAIN(tst_InvoiceControl)
#include "tst_invoicecontrol.moc"
