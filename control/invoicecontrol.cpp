#include "invoicecontrol.h"

#include "about/aboutpictures.h"
#include "about/aboutwindows.h"
#include "control/processstate.h"
#include "editions/control_edition.h"
#include "orders/ordersentry.h"
#include "pages/accessconversion.h"
#include "pages/propertypagesite.h"
#include "platform/core/failure.h"
#include "platform/data/databaseaddress.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace Brellin {

namespace {

// The icon child's designed place and the control's designed size, in twips.
constexpr Twips kImage1Place = {0, 0, 510, 510};
constexpr int kDesignedWidth = 540;
constexpr int kDesignedHeight = 540;

const QString kNoDatabaseMessage = QStringLiteral("The Database file of the Invoice not set.");

// The font's size in whole points, halves to even (8.25 gives 8, 10.5 gives 10, 11.5 gives 12).
std::int16_t wholePoints(const QFont &font)
{
    double size = font.pointSizeF();
    if (size <= 0) // a font given in pixels
        size = QFontInfo(font).pointSizeF();
    return toInt16(std::clamp(roundHalfEven(size), 0.0, 32767.0)).value_or(0);
}

// Colours are stored in the bag as 32-bit integers.
QVariant colourValue(OleColor colour)
{
    return QVariant(qint32(colour));
}

OleColor colourOf(const QVariant &value)
{
    return OleColor(quint32(value.toLongLong()));
}

} // namespace

InvoiceControl::InvoiceControl(QWidget *parent) : QWidget(parent)
{
    // The control measures its children in twips (see platform/ui/twips.h).
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_image1->setLineWidth(1);
    placeInTwips(m_image1, kImage1Place);
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->setPixmap(controlIconPicture(m_image1->contentsRect().size()));
    m_titleFont = font();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sizeInTwips(this, kDesignedWidth, kDesignedHeight);
    fitToIcon();
}

InvoiceControl::~InvoiceControl() = default;

QFont InvoiceControl::ambientFont() const
{
    if (const QWidget *container = parentWidget())
        return container->font();
    return QApplication::font();
}

// Getters ------------------------------------------------------------------------------

QString InvoiceControl::InvoiceDatabaseFile() const
{
    m_databaseFile = InvoiceSettings().InvoiceDatabaseFile;
    // A server address's password is for the connection only: hosts, property lists and
    // forms see the address without it.
    return ServerAddress::withoutPassword(m_databaseFile);
}

QString InvoiceControl::InvoiceImage() const
{
    m_imageFile = InvoiceSettings().InvoiceImage;
    return m_imageFile;
}

// Setters: store, copy into the settings, tell the host ---------------------------------

void InvoiceControl::setInvoiceDatabaseFile(const QString &NewFile)
{
    m_databaseFile = NewFile;
    InvoiceSettings().InvoiceDatabaseFile = m_databaseFile;
    Q_EMIT propertyChanged(QStringLiteral("InvoiceDatabaseFile"));
}

void InvoiceControl::setInvoiceTitle(const QString &NewInvoiceTitle)
{
    m_title = NewInvoiceTitle;
    InvoiceSettings().InvoiceTitle = m_title;
    Q_EMIT propertyChanged(QStringLiteral("InvoiceTitle"));
}

void InvoiceControl::setInvoiceSubTitle1(const QString &NewInvoiceSubTitle1)
{
    m_subTitles[0] = NewInvoiceSubTitle1;
    InvoiceSettings().SubTitles[0] = m_subTitles[0];
    Q_EMIT propertyChanged(QStringLiteral("InvoiceSubTitle1"));
}

void InvoiceControl::setInvoiceSubTitle2(const QString &NewInvoiceSubTitle2)
{
    m_subTitles[1] = NewInvoiceSubTitle2;
    InvoiceSettings().SubTitles[1] = m_subTitles[1];
    Q_EMIT propertyChanged(QStringLiteral("InvoiceSubTitle2"));
}

void InvoiceControl::setInvoiceSubTitle3(const QString &NewInvoiceSubTitle3)
{
    m_subTitles[2] = NewInvoiceSubTitle3;
    InvoiceSettings().SubTitles[2] = m_subTitles[2];
    Q_EMIT propertyChanged(QStringLiteral("InvoiceSubTitle3"));
}

void InvoiceControl::setInvoiceImage(const QString &NewFile)
{
    m_imageFile = NewFile;
    InvoiceSettings().InvoiceImage = m_imageFile;
    Q_EMIT propertyChanged(QStringLiteral("InvoiceImage"));
}

void InvoiceControl::setTitleFont(const QFont &NewTitleFont)
{
    m_titleFont = NewTitleFont;
    copyTitleFontToSettings();
    InvoiceSettings().TitleForeColor = m_titleForeColor;
    Q_EMIT propertyChanged(QStringLiteral("TitleFont"));
}

void InvoiceControl::setTitleForeColor(uint NewTitleForeColor)
{
    // Stored only: the title colour reaches InvoiceSettings with the title font.
    m_titleForeColor = NewTitleForeColor;
    Q_EMIT propertyChanged(QStringLiteral("TitleForeColor"));
}

void InvoiceControl::setSubTitleForeColor(uint NewSubTitleForeColor)
{
    m_subTitleForeColor = NewSubTitleForeColor;
    InvoiceSettings().SubTitleForeColor = m_subTitleForeColor;
    Q_EMIT propertyChanged(QStringLiteral("SubTitleForeColor"));
}

void InvoiceControl::setDateForeColor(uint NewDateForeColor)
{
    m_dateForeColor = NewDateForeColor;
    InvoiceSettings().DateForeColor = m_dateForeColor;
    Q_EMIT propertyChanged(QStringLiteral("DateForeColor"));
}

void InvoiceControl::setFieldsNameColor(uint NewFieldsNameColor)
{
    m_fieldsNameColor = NewFieldsNameColor;
    InvoiceSettings().FieldsNameColor = m_fieldsNameColor;
    Q_EMIT propertyChanged(QStringLiteral("FieldsNameColor"));
}

void InvoiceControl::setTotalCaptionColor(uint NewTotalColor)
{
    m_totalCaptionColor = NewTotalColor;
    InvoiceSettings().TotalCaptionColor = m_totalCaptionColor;
    Q_EMIT propertyChanged(QStringLiteral("TotalCaptionColor"));
}

void InvoiceControl::setHeadlinesBackground(bool NewHeadlinesBackground)
{
    m_headlinesBackground = toTruth(NewHeadlinesBackground);
    InvoiceSettings().HeadlinesBackground = m_headlinesBackground;
    Q_EMIT propertyChanged(QStringLiteral("HeadlinesBackground"));
}

void InvoiceControl::setPageNumberColor(uint NewPageNumberColor)
{
    m_pageNumberColor = NewPageNumberColor;
    InvoiceSettings().PageNumberColor = m_pageNumberColor;
    Q_EMIT propertyChanged(QStringLiteral("PageNumberColor"));
}

void InvoiceControl::setInvoicesNumberColor(uint NewInvoicesNumberColor)
{
    m_invoicesNumberColor = NewInvoicesNumberColor;
    InvoiceSettings().InvoicesNumberColor = m_invoicesNumberColor;
    Q_EMIT propertyChanged(QStringLiteral("InvoicesNumberColor"));
}

void InvoiceControl::setInvoicePageNumber(const QString &NewInvPageNumber)
{
    m_invoicePageNumber = NewInvPageNumber;
    InvoiceSettings().InvoicePageNumber = m_invoicePageNumber;
    Q_EMIT propertyChanged(QStringLiteral("InvoicePageNumber"));
}

void InvoiceControl::setInvoicesNumber(const QString &NewInvoicesNumber)
{
    m_invoicesNumber = NewInvoicesNumber;
    InvoiceSettings().InvoicesNumber = m_invoicesNumber;
    Q_EMIT propertyChanged(QStringLiteral("InvoicesNumber"));
}

void InvoiceControl::setInvoiceDate(bool NewInvoiceDate)
{
    m_invoiceDate = toTruth(NewInvoiceDate);
    InvoiceSettings().InvoiceDate = m_invoiceDate;
    Q_EMIT propertyChanged(QStringLiteral("InvoiceDate"));
}

void InvoiceControl::copyTitleFontToSettings()
{
    InvoiceSettingsRecord &settings = InvoiceSettings();
    settings.TitleFontName = m_titleFont.family();
    settings.TitleFontSize = wholePoints(m_titleFont);
    settings.TitleFontBold = toTruth(m_titleFont.bold());
    settings.TitleFontItalic = toTruth(m_titleFont.italic());
    settings.TitleFontStrikethrough = toTruth(m_titleFont.strikeOut());
    settings.TitleFontUnderline = toTruth(m_titleFont.underline());
}

void InvoiceControl::CopyToSettings()
{
    InvoiceSettingsRecord &settings = InvoiceSettings();
    settings.InvoiceTitle = m_title;
    copyTitleFontToSettings();
    settings.TitleForeColor = m_titleForeColor;
    settings.SubTitles = m_subTitles;
    settings.SubTitleForeColor = m_subTitleForeColor;
    settings.HeadlinesBackground = m_headlinesBackground;
    settings.FieldsNameColor = m_fieldsNameColor;
    settings.TotalCaptionColor = m_totalCaptionColor;
    settings.InvoiceDate = m_invoiceDate;
    settings.DateForeColor = m_dateForeColor;
    settings.InvoicePageNumber = m_invoicePageNumber;
    settings.PageNumberColor = m_pageNumberColor;
    settings.InvoicesNumber = m_invoicesNumber;
    settings.InvoicesNumberColor = m_invoicesNumberColor;
}

// Methods ------------------------------------------------------------------------------

void InvoiceControl::ViewInvoice()
{
    Interaction &ui = interaction();
    try {
        ui.setPointer(Pointer::Busy);
        if (isTrue(ProcessState().OrdersWindowOpen)) {
            // Already open (from this or another control): bring it forward, nothing more.
            if (QWidget *window = ordersWindow()) {
                if (window->windowState() & Qt::WindowMinimized)
                    window->setWindowState(Qt::WindowNoState);
                centerOnScreen(window);
                window->activateWindow();
                window->setFocus(Qt::OtherFocusReason);
            }
            ui.setPointer(Pointer::Default);
            return;
        }
        // An Access database is offered for conversion once; on Yes the control goes on with
        // the new SQLite file, which its property then names. Declined, nothing changes.
        if (const QString file = InvoiceSettings().InvoiceDatabaseFile;
            isAccessDatabasePath(file) && QFileInfo(file).isFile()) {
            ui.setPointer(Pointer::Default);
            if (const QString converted = offerAccessConversion(this, file); !converted.isEmpty())
                setInvoiceDatabaseFile(converted);
            ui.setPointer(Pointer::Busy);
        }
        // A path made of blanks counts as set: the connection then reports the fault.
        if (!InvoiceSettings().InvoiceDatabaseFile.isEmpty()) {
            const QPointer<QWidget> window = loadOrdersWindow();
            ui.setPointer(Pointer::Default);
            showAboutWindow();
            if (isTrue(ProcessState().LoadFailed)) {
                unloadOrdersWindow();
            } else if (window) {
                if (window->parentWidget()) // modeless, with no owner window
                    window->setParent(nullptr, window->windowFlags() | Qt::Window);
                window->show();
            }
            return;
        }
        ui.setPointer(Pointer::Default);
        showMessage(this, kNoDatabaseMessage);
    } catch (const Failure &failure) {
        ui.setPointer(Pointer::Default);
        showMessage(this, failure.description());
    } catch (const std::exception &failure) {
        ui.setPointer(Pointer::Default);
        showMessage(this, QString::fromLocal8Bit(failure.what()));
    }
}

void InvoiceControl::AboutBox()
{
    try {
        showAboutWindow();
    } catch (const Failure &failure) {
        showMessage(this, failure.description());
    } catch (const std::exception &failure) {
        showMessage(this, QString::fromLocal8Bit(failure.what()));
    }
}

void InvoiceControl::ShowPropertyPages()
{
    try {
        showPropertyPageSite({this}, this);
    } catch (const Failure &failure) {
        showMessage(this, failure.description());
    } catch (const std::exception &failure) {
        showMessage(this, QString::fromLocal8Bit(failure.what()));
    }
}

QString InvoiceControl::PropertyPageOf(const QString &propertyName) const
{
    return propertyBrowsePage(propertyName);
}

void InvoiceControl::ShowPropertyPage(const QString &page)
{
    try {
        showPropertyPageSite({this}, this, page);
    } catch (const Failure &failure) {
        showMessage(this, failure.description());
    } catch (const std::exception &failure) {
        showMessage(this, QString::fromLocal8Bit(failure.what()));
    }
}

// Persistence --------------------------------------------------------------------------

void InvoiceControl::initNew()
{
    m_databaseFile.clear();
    m_title.clear();
    for (QString &subTitle : m_subTitles)
        subTitle.clear();
    m_imageFile.clear();
    m_titleFont = ambientFont();
    m_titleForeColor = 0;
    m_subTitleForeColor = 0;
    m_dateForeColor = 0;
    m_fieldsNameColor = 0;
    m_totalCaptionColor = 0;
    m_headlinesBackground = True;
    m_pageNumberColor = 0;
    m_invoicesNumberColor = 0;
    m_invoicePageNumber = defaultInvoicePageNumber();
    m_invoicesNumber = defaultInvoicesNumber();
    m_invoiceDate = True;
    // Only the two paths reach the settings; the style fields keep what they hold.
    InvoiceSettings().InvoiceDatabaseFile = m_databaseFile;
    InvoiceSettings().InvoiceImage = m_imageFile;
}

void InvoiceControl::load(const PropertyBag &bag)
{
    const QString empty;
    auto text = [&](const char *key) { return bag.readProperty(QLatin1String(key), empty).toString(); };
    auto colour = [&](const char *key) { return colourOf(bag.readProperty(QLatin1String(key), colourValue(0))); };
    auto flag = [&](const char *key) { return toTruth(bag.readProperty(QLatin1String(key), true).toBool()); };

    m_databaseFile = text("InvoiceDatabaseFile");
    m_title = text("InvoiceTitle");
    m_subTitles[0] = text("InvoiceSubTitle1");
    m_subTitles[1] = text("InvoiceSubTitle2");
    m_subTitles[2] = text("InvoiceSubTitle3");
    m_imageFile = text("InvoiceImage");
    const QVariant font = bag.readProperty(QStringLiteral("TitleFont"), ambientFont());
    m_titleFont = font.canConvert<QFont>() ? font.value<QFont>() : ambientFont();
    m_titleForeColor = colour("TitleForeColor");
    m_subTitleForeColor = colour("SubTitleForeColor");
    m_dateForeColor = colour("DateForeColor");
    m_fieldsNameColor = colour("FieldsNameColor");
    m_totalCaptionColor = colour("TotalCaptionColor");
    m_headlinesBackground = flag("HeadlinesBackground");
    m_pageNumberColor = colour("PageNumberColor");
    m_invoicesNumberColor = colour("InvoicesNumberColor");
    m_invoicePageNumber = bag.readProperty(QStringLiteral("InvoicePageNumber"), defaultInvoicePageNumber()).toString();
    m_invoicesNumber = bag.readProperty(QStringLiteral("InvoicesNumber"), defaultInvoicesNumber()).toString();
    m_invoiceDate = flag("InvoiceDate");

    InvoiceSettings().InvoiceDatabaseFile = m_databaseFile;
    InvoiceSettings().InvoiceImage = m_imageFile;
    CopyToSettings();
    update();
}

void InvoiceControl::save(PropertyBag &bag)
{
    m_databaseFile = InvoiceSettings().InvoiceDatabaseFile;
    m_imageFile = InvoiceSettings().InvoiceImage;

    const QString empty;
    auto text = [&](const char *key, const QString &value) {
        bag.writeProperty(QLatin1String(key), value, empty);
    };
    auto colour = [&](const char *key, OleColor value) {
        bag.writeProperty(QLatin1String(key), colourValue(value), colourValue(0));
    };
    auto flag = [&](const char *key, Truth value) {
        bag.writeProperty(QLatin1String(key), isTrue(value), true);
    };

    text("InvoiceDatabaseFile", ServerAddress::withoutPassword(m_databaseFile));
    text("InvoiceTitle", m_title);
    text("InvoiceSubTitle1", m_subTitles[0]);
    text("InvoiceSubTitle2", m_subTitles[1]);
    text("InvoiceSubTitle3", m_subTitles[2]);
    text("InvoiceImage", m_imageFile);
    bag.writeProperty(QStringLiteral("TitleFont"), m_titleFont, ambientFont());
    colour("TitleForeColor", m_titleForeColor);
    colour("SubTitleForeColor", m_subTitleForeColor);
    colour("DateForeColor", m_dateForeColor);
    colour("FieldsNameColor", m_fieldsNameColor);
    colour("TotalCaptionColor", m_totalCaptionColor);
    flag("HeadlinesBackground", m_headlinesBackground);
    colour("PageNumberColor", m_pageNumberColor);
    colour("InvoicesNumberColor", m_invoicesNumberColor);
    bag.writeProperty(QStringLiteral("InvoicePageNumber"), m_invoicePageNumber, defaultInvoicePageNumber());
    bag.writeProperty(QStringLiteral("InvoicesNumber"), m_invoicesNumber, defaultInvoicesNumber());
    flag("InvoiceDate", m_invoiceDate);
}

// Sizing -------------------------------------------------------------------------------

QSize InvoiceControl::sizeHint() const
{
    return m_image1 ? m_image1->size() : QWidget::sizeHint();
}

QSize InvoiceControl::minimumSizeHint() const
{
    return sizeHint();
}

void InvoiceControl::fitToIcon()
{
    try {
        if (m_image1 && size() != m_image1->size())
            resize(m_image1->size());
    } catch (...) {
        // Fitting the control to its icon never stops the host.
    }
}

void InvoiceControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToIcon();
}

void InvoiceControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitToIcon();
}

} // namespace Brellin
