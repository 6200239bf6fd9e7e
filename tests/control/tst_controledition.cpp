#include "editions/control_edition.h"
#include "editions/edition.h"
#include "tests/support/editionrows.h"

#include <QMultiHash>
#include <QTest>

using namespace Brellin;

// The type information and identities of the control class in each edition.
class tst_ControlEdition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }
    void init() { Test::selectRowEdition(); }

    void slots_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("setterParameter");
        QTest::addColumn<int>("dispatchId");
        const int get = BRELLIN_MEMBER_GET, put = BRELLIN_MEMBER_PUT;
        // Rows apply to the edition named by their tag; "*" to both.
        QTest::newRow("first slot") << "*" << 1 << "InvoiceDate" << get << "" << 0x68030011;
        QTest::newRow("setter parameter")
            << "*" << 4 << "InvoicePageNumber" << put << "NewInvPageNumber" << 0x68030010;
        QTest::newRow("field names get")
            << "*" << 11 << "FieldsNameColor" << get << "" << 0x6803000C;
        QTest::newRow("ar field names put")
            << "ar" << 12 << "FieldsNameColor" << put << "NewFieldsNameColor" << 0x6803000C;
        QTest::newRow("ar total put")
            << "ar" << 13 << "TotalCaptionColor" << put << "NewTotalColor" << 0x6803000B;
        QTest::newRow("en total get moved up")
            << "en" << 12 << "TotalCaptionColor" << get << "" << 0x6803000B;
        QTest::newRow("en field names put")
            << "en" << 13 << "FieldsNameColor" << put << "NewFieldsNameColor" << 0x6803000C;
        QTest::newRow("en total put")
            << "en" << 14 << "TotalCaptionColor" << put << "NewTotalColor" << 0x6803000B;
        QTest::newRow("ar font by reference")
            << "ar" << 23 << "TitleFont" << int(BRELLIN_MEMBER_PUTREF) << "NewTitleFont"
            << 0x68030006;
        QTest::newRow("en font by reference")
            << "en" << 24 << "TitleFont" << int(BRELLIN_MEMBER_PUTREF) << "NewTitleFont"
            << 0x68030006;
        QTest::newRow("ar about box")
            << "ar" << 24 << "AboutBox" << int(BRELLIN_MEMBER_METHOD) << "" << -552;
        QTest::newRow("en about box")
            << "en" << 25 << "AboutBox" << int(BRELLIN_MEMBER_METHOD) << "" << -552;
        QTest::newRow("ar database put")
            << "ar" << 27 << "InvoiceDatabaseFile" << put << "NewFile" << 0x68030005;
        QTest::newRow("en image put")
            << "en" << 29 << "InvoiceImage" << put << "NewFile" << 0x68030004;
        QTest::newRow("ar title put")
            << "ar" << 36 << "InvoiceTitle" << put << "NewInvoiceTitle" << 0x68030003;
        QTest::newRow("ar total get last")
            << "ar" << 37 << "TotalCaptionColor" << get << "" << 0x6803000B;
        QTest::newRow("en title put")
            << "en" << 37 << "InvoiceTitle" << put << "NewInvoiceTitle" << 0x68030003;
        QTest::newRow("view invoice")
            << "*" << 38 << "ViewInvoice" << int(BRELLIN_MEMBER_METHOD) << "" << 0x60030013;
        // The e-invoice's properties follow ViewInvoice, the same in both editions.
        QTest::newRow("seller name get") << "*" << 39 << "SellerName" << get << "" << 0x68030012;
        QTest::newRow("seller name put")
            << "*" << 40 << "SellerName" << put << "NewSellerName" << 0x68030012;
        QTest::newRow("QR code put last")
            << "*" << 66 << "InvoiceQrCode" << put << "NewInvoiceQrCode" << 0x6803001F;
    }
    void slots()
    {
        QFETCH(QString, tag);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, setterParameter);
        QFETCH(int, dispatchId);
        if (tag != QLatin1String("*") && tag != editionTag())
            QSKIP("row of the other edition");
        const auto members = controlMembers();
        QCOMPARE(int(members.size()), 66);
        const BrellinMember &member = members[std::size_t(position - 1)];
        QCOMPARE(member.position, position);
        QCOMPARE(QString::fromLatin1(member.name), name);
        QCOMPARE(member.kind, kind);
        QCOMPARE(QString::fromLatin1(member.setterParameter), setterParameter);
        QCOMPARE(member.dispatchId, dispatchId);
    }

    // Every property has exactly one getter and one setter, with the same dispatch id, and the
    // slots count up from 1.
    void everyPropertyOnceEachWay()
    {
        QHash<QString, int> kinds;
        QHash<QString, int> ids;
        int expected = 1;
        for (const BrellinMember &member : controlMembers()) {
            QCOMPARE(member.position, expected++);
            const QString name = QString::fromLatin1(member.name);
            QVERIFY2(!(kinds.value(name) & member.kind), qPrintable(name));
            kinds[name] |= member.kind;
            if (ids.contains(name))
                QCOMPARE(ids.value(name), member.dispatchId);
            ids[name] = member.dispatchId;
        }
        QCOMPARE(kinds.size(), 34);
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
            if (it.key() == QLatin1String("AboutBox") || it.key() == QLatin1String("ViewInvoice"))
                QCOMPARE(it.value(), int(BRELLIN_MEMBER_METHOD));
            else if (it.key() == QLatin1String("TitleFont"))
                QCOMPARE(it.value(), BRELLIN_MEMBER_GET | BRELLIN_MEMBER_PUTREF);
            else
                QCOMPARE(it.value(), BRELLIN_MEMBER_GET | BRELLIN_MEMBER_PUT);
        }
    }

    void identities()
    {
        const ControlIdentities &ids = controlIdentities();
        const bool arabic = currentEdition() == EditionId::Arabic;
        QCOMPARE(QString::fromLatin1(ids.controlClass.name), arabic ? "Tarvel" : "Sorvel");
        QCOMPARE(QString::fromLatin1(ids.controlClass.id),
            arabic ? BRELLIN_CLSID_TARVEL : BRELLIN_CLSID_SORVEL);
        QCOMPARE(QString::fromLatin1(ids.typeLibrary.name), arabic ? "Pandrel" : "Wistrel");
        QCOMPARE(QString::fromLatin1(ids.typeLibrary.id),
            arabic ? "{89888C05-B899-4D7F-8325-8FB8BA6F1F8B}"
                   : "{F62DB74E-27D6-46CB-92E1-6FE0B9045156}");
        QCOMPARE(QString::fromLatin1(ids.defaultInterface.name), arabic ? "_Tarvel" : "_Sorvel");
        QCOMPARE(QString::fromLatin1(ids.eventInterface.name), arabic ? "__Tarvel" : "__Sorvel");
        QCOMPARE(QString::fromLatin1(ids.invoiceOptionsPageInterface.id),
            arabic ? "{0A9B5ECD-C879-46AE-9083-B18E41AF03FA}"
                   : "{0748D56C-A428-4857-9FCB-4EC949A948AF}");
    }

    void defaultsAndPages()
    {
        const bool arabic = currentEdition() == EditionId::Arabic;
        QCOMPARE(defaultInvoicePageNumber(),
            arabic ? QStringLiteral("صفحة رقم") : QStringLiteral("Page Number"));
        QCOMPARE(defaultInvoicesNumber(),
            arabic ? QStringLiteral("عدد الفواتير") : QStringLiteral("Number of Invoices"));
        QCOMPARE(propertyBrowsePage(QStringLiteral("InvoiceImage")), QStringLiteral("InvoiceFile"));
        QCOMPARE(
            propertyBrowsePage(QStringLiteral("InvoicesNumber")), QStringLiteral("InvoiceOptions"));
        QCOMPARE(propertyBrowsePage(QStringLiteral("InvoiceDate")),
            arabic ? QString() : QStringLiteral("InvoiceOptions"));
        QCOMPARE(propertyBrowsePage(QStringLiteral("TitleFont")), QString());
    }
};

QTEST_GUILESS_MAIN(tst_ControlEdition)
#include "tst_controledition.moc"
