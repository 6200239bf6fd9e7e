#pragma once

#include "brellin/propertybag.h"
#include "editions/controlproperties.h"
#include "platform/core/numberrules.h"
#include "platform/hosting/controlserver.h"
#include "state/invoicesettings.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <type_traits>

class QLabel;

namespace Brellin {

// How the control stores a property of each kind.
template <PropertyKind kind>
using PropertyStorage = std::conditional_t<kind == PropertyKind::Font, QFont,
    std::conditional_t<kind == PropertyKind::Flag, Truth,
        std::conditional_t<kind == PropertyKind::Colour || kind == PropertyKind::FontColour,
            OleColor, QString>>>;

// A setter's parameter: classes by reference, numbers and switches by value.
template <typename T> using PropertyArgument = std::conditional_t<std::is_class_v<T>, const T &, T>;

// The invoice control a host places on its form: the properties that style the invoice
// reports and name the database, their persistence in the host's property bag, and
// ViewInvoice, which opens the orders window. Every property value is copied at once into
// the process-wide InvoiceSettings, where the orders window and the reports find it.
// Each edition derives its own class (Tarvel, Sorvel) so that the control bears the
// edition's class name.
//
// Types as the host sees them: texts QString, booleans bool, colours uint in the platform's
// colour format (0x00BBGGRR, high byte set for system colours), the title font QFont.
class InvoiceControl : public QWidget, public PersistPropertyBag {
    Q_OBJECT
    Q_INTERFACES(Brellin::PersistPropertyBag)
    Q_CLASSINFO("DefaultProperty", "InvoiceDatabaseFile")

    // Every property: its Qt property, getter and setter (see editions/controlproperties.h).
    // Each setter stores the value, copies it into InvoiceSettings (TitleForeColor does not:
    // the title colour reaches the settings with TitleFont or when properties are read) and
    // tells the host with propertyChanged(name). The path getters answer with what
    // InvoiceSettings holds (another control may have set it) and keep that value.
#define BRELLIN_DECLARE_PROPERTY(Name, Type, ...)                                                  \
    Q_PROPERTY(Type Name READ Name WRITE set##Name)                                                \
public:                                                                                            \
    Type Name() const;                                                                             \
    void set##Name(PropertyArgument<Type> value);
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_DECLARE_PROPERTY)
#undef BRELLIN_DECLARE_PROPERTY

public:
    ~InvoiceControl() override;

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
    // Copies the title font and the colours that go with it into InvoiceSettings.
    void copyTitleFontToSettings();
    // Copies the two paths into InvoiceSettings.
    void copyPathsToSettings();
    // Keeps the control at the size of its icon.
    void fitToIcon();

    // The stored value of each property, m_ followed by its name.
#define BRELLIN_PROPERTY_FIELD(Name, Type, Kind, ...)                                              \
    mutable PropertyStorage<PropertyKind::Kind> m_##Name {};
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_PROPERTY_FIELD)
#undef BRELLIN_PROPERTY_FIELD

    QLabel *m_image1 = nullptr;
    ServerLock m_serverLock;
};

} // namespace Brellin
