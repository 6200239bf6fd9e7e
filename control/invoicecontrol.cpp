#include "invoicecontrol.h"

#include "about/aboutpictures.h"
#include "about/aboutwindows.h"
#include "editions/control_edition.h"
#include "orders/ordersentry.h"
#include "pages/accessconversion.h"
#include "pages/propertypagesite.h"
#include "platform/core/failure.h"
#include "platform/data/databaseaddress.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowaccessibility.h"
#include "platform/ui/windowplacement.h"
#include "state/processstate.h"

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
constexpr Twips kImage1Place = { 0, 0, 510, 510 };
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

using Kind = PropertyKind;

constexpr bool isPath(Kind kind)
{
    return kind == Kind::Address || kind == Kind::Path;
}

// A setter copies its value into InvoiceSettings at once, except for the title font and its
// colours, which go together.
constexpr bool copiedBySetter(Kind kind)
{
    return kind != Kind::Font && kind != Kind::FontColour;
}

// The style values go into InvoiceSettings together when properties are read; the paths go on
// their own.
constexpr bool isStyle(Kind kind)
{
    return !isPath(kind) && kind != Kind::Font;
}

// field = value where the condition holds for the property's kind.
template <bool condition, typename Field, typename Value>
void assignIf(Field &field, const Value &value)
{
    if constexpr (condition)
        field = value;
}

// A property's value as given by the host, as the control keeps it.
template <Kind kind, typename Value> PropertyStorage<kind> storedValue(const Value &value)
{
    if constexpr (kind == Kind::Flag)
        return toTruth(value);
    else
        return PropertyStorage<kind>(value);
}

// A property's value as a setter keeps it. Hosts and the property pages write the database
// address back as the getter answers it, without its password: the same address keeps the
// password it was given.
template <Kind kind, typename Value, typename Field>
PropertyStorage<kind> setValue(const Value &value, const Field &setting)
{
    if constexpr (kind == Kind::Address) {
        if (value != setting && value == ServerAddress::withoutPassword(setting))
            return setting;
    }
    return storedValue<kind>(value);
}

// A kept value as the getter answers it; the paths are read back from InvoiceSettings first.
template <Kind kind, typename Field>
auto answeredValue(PropertyStorage<kind> &stored, const Field &setting)
{
    if constexpr (isPath(kind))
        stored = setting;
    if constexpr (kind == Kind::Address)
        // A server address's password is for the connection only: hosts, property lists and
        // forms see the address without it.
        return ServerAddress::withoutPassword(stored);
    else if constexpr (kind == Kind::Flag)
        return isTrue(stored);
    else
        return stored;
}

// A kept value as the property bag holds it: colours as 32-bit integers, switches as
// booleans, the database address without its password.
template <Kind kind> QVariant bagValue(const PropertyStorage<kind> &stored)
{
    if constexpr (kind == Kind::Address)
        return ServerAddress::withoutPassword(stored);
    else if constexpr (kind == Kind::Colour || kind == Kind::FontColour)
        return colourValue(stored);
    else if constexpr (kind == Kind::Flag)
        return isTrue(stored);
    else
        return stored;
}

// A value read from the property bag; what cannot be read as a font gives the default font.
template <Kind kind>
PropertyStorage<kind> fromBag(const QVariant &value, const PropertyStorage<kind> &fallback)
{
    if constexpr (kind == Kind::Colour || kind == Kind::FontColour)
        return colourOf(value);
    else if constexpr (kind == Kind::Flag)
        return toTruth(value.toBool());
    else if constexpr (kind == Kind::Font)
        return value.canConvert<QFont>() ? value.value<QFont>() : fallback;
    else
        return value.toString();
}

} // namespace

InvoiceControl::InvoiceControl(QWidget *parent) : QWidget(parent)
{
    // The windows the control opens (and the host's own) are announced as windows.
    exposeWindowRoles();
    // The control measures its children in twips (see platform/ui/twips.h).
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_image1->setLineWidth(1);
    placeInTwips(m_image1, kImage1Place);
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->setPixmap(controlIconPicture(m_image1->contentsRect().size()));
    m_TitleFont = font();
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

// Getters and setters: a setter stores, copies into the settings, tells the host ----------

#define BRELLIN_DEFINE_ACCESSORS(Name, Type, Kind_, Setting, ...)                                  \
    Type InvoiceControl::Name() const                                                              \
    {                                                                                              \
        return answeredValue<Kind::Kind_>(m_##Name, InvoiceSettings().Setting);                    \
    }                                                                                              \
                                                                                                   \
    void InvoiceControl::set##Name(PropertyArgument<Type> value)                                   \
    {                                                                                              \
        m_##Name = setValue<Kind::Kind_>(value, InvoiceSettings().Setting);                        \
        assignIf<copiedBySetter(Kind::Kind_)>(InvoiceSettings().Setting, m_##Name);                \
        if constexpr (Kind::Kind_ == Kind::Font)                                                   \
            copyTitleFontToSettings();                                                             \
        Q_EMIT propertyChanged(QStringLiteral(#Name));                                             \
    }
BRELLIN_CONTROL_PROPERTIES(BRELLIN_DEFINE_ACCESSORS)
#undef BRELLIN_DEFINE_ACCESSORS

void InvoiceControl::copyTitleFontToSettings()
{
    InvoiceSettingsRecord &settings = InvoiceSettings();
    settings.TitleFontName = m_TitleFont.family();
    settings.TitleFontSize = wholePoints(m_TitleFont);
    settings.TitleFontBold = toTruth(m_TitleFont.bold());
    settings.TitleFontItalic = toTruth(m_TitleFont.italic());
    settings.TitleFontStrikethrough = toTruth(m_TitleFont.strikeOut());
    settings.TitleFontUnderline = toTruth(m_TitleFont.underline());
#define BRELLIN_COPY_FONT_COLOUR(Name, Type, Kind_, Setting, ...)                                  \
    assignIf<Kind::Kind_ == Kind::FontColour>(settings.Setting, m_##Name);
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_COPY_FONT_COLOUR)
#undef BRELLIN_COPY_FONT_COLOUR
}

void InvoiceControl::CopyToSettings()
{
    InvoiceSettingsRecord &settings = InvoiceSettings();
#define BRELLIN_COPY_STYLE(Name, Type, Kind_, Setting, ...)                                        \
    assignIf<isStyle(Kind::Kind_)>(settings.Setting, m_##Name);
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_COPY_STYLE)
#undef BRELLIN_COPY_STYLE
    copyTitleFontToSettings();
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
            isAccessDatabaseFile(file)) {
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
                // The window the user asked for takes the keyboard, not the host's form.
                window->activateWindow();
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
        showPropertyPageSite({ this }, this);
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
        showPropertyPageSite({ this }, this, page);
    } catch (const Failure &failure) {
        showMessage(this, failure.description());
    } catch (const std::exception &failure) {
        showMessage(this, QString::fromLocal8Bit(failure.what()));
    }
}

// Persistence --------------------------------------------------------------------------

void InvoiceControl::initNew()
{
#define BRELLIN_INIT_PROPERTY(Name, Type, Kind_, Setting, Default, ...)                            \
    m_##Name = storedValue<Kind::Kind_>(Type(Default));
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_INIT_PROPERTY)
#undef BRELLIN_INIT_PROPERTY
    // Only the two paths reach the settings; the style fields keep what they hold.
    copyPathsToSettings();
}

void InvoiceControl::load(const PropertyBag &bag)
{
#define BRELLIN_LOAD_PROPERTY(Name, Type, Kind_, Setting, Default, ...)                            \
    {                                                                                              \
        const PropertyStorage<Kind::Kind_> fallback = storedValue<Kind::Kind_>(Type(Default));     \
        m_##Name = fromBag<Kind::Kind_>(                                                           \
            bag.readProperty(QStringLiteral(#Name), bagValue<Kind::Kind_>(fallback)), fallback);   \
    }
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_LOAD_PROPERTY)
#undef BRELLIN_LOAD_PROPERTY

    copyPathsToSettings();
    CopyToSettings();
    update();
}

void InvoiceControl::save(PropertyBag &bag)
{
    const InvoiceSettingsRecord &settings = InvoiceSettings();
#define BRELLIN_SAVE_PROPERTY(Name, Type, Kind_, Setting, Default, ...)                            \
    assignIf<isPath(Kind::Kind_)>(m_##Name, settings.Setting);                                     \
    bag.writeProperty(QStringLiteral(#Name), bagValue<Kind::Kind_>(m_##Name),                      \
        bagValue<Kind::Kind_>(storedValue<Kind::Kind_>(Type(Default))));
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_SAVE_PROPERTY)
#undef BRELLIN_SAVE_PROPERTY
}

void InvoiceControl::copyPathsToSettings()
{
    InvoiceSettingsRecord &settings = InvoiceSettings();
#define BRELLIN_COPY_PATH(Name, Type, Kind_, Setting, ...)                                         \
    assignIf<isPath(Kind::Kind_)>(settings.Setting, m_##Name);
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_COPY_PATH)
#undef BRELLIN_COPY_PATH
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
