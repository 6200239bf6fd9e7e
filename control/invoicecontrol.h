#pragma once

#include "brellin/propertybag.h"
#include "control/invoicesettings.h"
#include "platform/core/numberrules.h"
#include "platform/hosting/controlserver.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;

namespace Brellin {

// The invoice control a host places on its form: the properties that style the invoice
// reports and name the database, their persistence in the host's property bag, and
// ViewInvoice, which opens the orders window. Every property value is copied at once into
// the process-wide InvoiceSettings, where the orders window and the reports find it.
// Each edition derives its own class (Tarvel, Sorvel) so that the control bears the
// edition's class name.
//
// Types as the host sees them: texts QString, booleans bool, colours uint in the platform's
// colour format (0x00BBGGRR, high byte set for system colours), the title font QFont.
class InvoiceControl : public QWidget, public PersistPropertyBag
{
    Q_OBJECT
    Q_INTERFACES(Brellin::PersistPropertyBag)
    Q_CLASSINFO("DefaultProperty", "InvoiceDatabaseFile")

    Q_PROPERTY(QString InvoiceDatabaseFile READ InvoiceDatabaseFile WRITE setInvoiceDatabaseFile)
    Q_PROPERTY(QString InvoiceTitle READ InvoiceTitle WRITE setInvoiceTitle)
    Q_PROPERTY(QString InvoiceSubTitle1 READ InvoiceSubTitle1 WRITE setInvoiceSubTitle1)
    Q_PROPERTY(QString InvoiceSubTitle2 READ InvoiceSubTitle2 WRITE setInvoiceSubTitle2)
    Q_PROPERTY(QString InvoiceSubTitle3 READ InvoiceSubTitle3 WRITE setInvoiceSubTitle3)
    Q_PROPERTY(QString InvoiceImage READ InvoiceImage WRITE setInvoiceImage)
    Q_PROPERTY(QFont TitleFont READ TitleFont WRITE setTitleFont)
    Q_PROPERTY(uint TitleForeColor READ TitleForeColor WRITE setTitleForeColor)
    Q_PROPERTY(uint SubTitleForeColor READ SubTitleForeColor WRITE setSubTitleForeColor)
    Q_PROPERTY(uint DateForeColor READ DateForeColor WRITE setDateForeColor)
    Q_PROPERTY(uint FieldsNameColor READ FieldsNameColor WRITE setFieldsNameColor)
    Q_PROPERTY(uint TotalCaptionColor READ TotalCaptionColor WRITE setTotalCaptionColor)
    Q_PROPERTY(bool HeadlinesBackground READ HeadlinesBackground WRITE setHeadlinesBackground)
    Q_PROPERTY(uint PageNumberColor READ PageNumberColor WRITE setPageNumberColor)
    Q_PROPERTY(uint InvoicesNumberColor READ InvoicesNumberColor WRITE setInvoicesNumberColor)
    Q_PROPERTY(QString InvoicePageNumber READ InvoicePageNumber WRITE setInvoicePageNumber)
    Q_PROPERTY(QString InvoicesNumber READ InvoicesNumber WRITE setInvoicesNumber)
    Q_PROPERTY(bool InvoiceDate READ InvoiceDate WRITE setInvoiceDate)

public:
    ~InvoiceControl() override;

    // The path getters answer with what InvoiceSettings holds (another control may have set
    // it) and keep that value in this control.
    QString InvoiceDatabaseFile() const;
    QString InvoiceImage() const;
    QString InvoiceTitle() const { return m_title; }
    QString InvoiceSubTitle1() const { return m_subTitles[0]; }
    QString InvoiceSubTitle2() const { return m_subTitles[1]; }
    QString InvoiceSubTitle3() const { return m_subTitles[2]; }
    QFont TitleFont() const { return m_titleFont; }
    uint TitleForeColor() const { return m_titleForeColor; }
    uint SubTitleForeColor() const { return m_subTitleForeColor; }
    uint DateForeColor() const { return m_dateForeColor; }
    uint FieldsNameColor() const { return m_fieldsNameColor; }
    uint TotalCaptionColor() const { return m_totalCaptionColor; }
    bool HeadlinesBackground() const { return isTrue(m_headlinesBackground); }
    uint PageNumberColor() const { return m_pageNumberColor; }
    uint InvoicesNumberColor() const { return m_invoicesNumberColor; }
    QString InvoicePageNumber() const { return m_invoicePageNumber; }
    QString InvoicesNumber() const { return m_invoicesNumber; }
    bool InvoiceDate() const { return isTrue(m_invoiceDate); }

    // Each setter stores the value, copies it into InvoiceSettings (TitleForeColor does not:
    // the title colour reaches the settings with TitleFont or when properties are read) and
    // tells the host with propertyChanged(name).
    void setInvoiceDatabaseFile(const QString &NewFile);
    void setInvoiceTitle(const QString &NewInvoiceTitle);
    void setInvoiceSubTitle1(const QString &NewInvoiceSubTitle1);
    void setInvoiceSubTitle2(const QString &NewInvoiceSubTitle2);
    void setInvoiceSubTitle3(const QString &NewInvoiceSubTitle3);
    void setInvoiceImage(const QString &NewFile);
    void setTitleFont(const QFont &NewTitleFont);
    void setTitleForeColor(uint NewTitleForeColor);
    void setSubTitleForeColor(uint NewSubTitleForeColor);
    void setDateForeColor(uint NewDateForeColor);
    void setFieldsNameColor(uint NewFieldsNameColor);
    void setTotalCaptionColor(uint NewTotalColor);
    void setHeadlinesBackground(bool NewHeadlinesBackground);
    void setPageNumberColor(uint NewPageNumberColor);
    void setInvoicesNumberColor(uint NewInvoicesNumberColor);
    void setInvoicePageNumber(const QString &NewInvPageNumber);
    void setInvoicesNumber(const QString &NewInvoicesNumber);
    void setInvoiceDate(bool NewInvoiceDate);

    // Opens the orders window over InvoiceSettings.InvoiceDatabaseFile, or brings the open
    // one forward.
    Q_INVOKABLE void ViewInvoice();
    // Shows the about window modally.
    Q_INVOKABLE void AboutBox();
    // Shows the property pages for this control.
    Q_INVOKABLE void ShowPropertyPages();
    // The property page that the browse button of a property in the host's property list
    // opens ("InvoiceFile" or "InvoiceOptions"), or empty when the property is edited in place.
    Q_INVOKABLE QString PropertyPageOf(const QString &propertyName) const;
    // Shows the property pages with the given one in front (a property's browse button).
    Q_INVOKABLE void ShowPropertyPage(const QString &page);

    // Persistence in the host's property bag.
    void initNew() override;
    void load(const PropertyBag &bag) override;
    void save(PropertyBag &bag) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A property changed through its setter; the host marks its form as modified.
    void propertyChanged(const QString &name);

protected:
    explicit InvoiceControl(QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The container's ambient font: the font of the widget that holds the control.
    QFont ambientFont() const;
    // Copies every style value into InvoiceSettings.
    void CopyToSettings();
    void copyTitleFontToSettings();
    // Keeps the control at the size of its icon.
    void fitToIcon();

    // Instance fields in declaration order.
    mutable QString m_databaseFile;
    QString m_title;
    std::array<QString, 3> m_subTitles;
    mutable QString m_imageFile;
    QFont m_titleFont;
    OleColor m_titleForeColor = 0;
    OleColor m_subTitleForeColor = 0;
    OleColor m_dateForeColor = 0;
    OleColor m_fieldsNameColor = 0;
    OleColor m_totalCaptionColor = 0;
    Truth m_headlinesBackground = False;
    OleColor m_pageNumberColor = 0;
    OleColor m_invoicesNumberColor = 0;
    QString m_invoicePageNumber;
    QString m_invoicesNumber;
    Truth m_invoiceDate = False;

    QLabel *m_image1 = nullptr;
    ServerLock m_serverLock;
};

} // namespace Brellin
