/*
 * Lets the developer pick a new value for each colour property listed. The list and the start
 * values come from the first control; picks are kept in m_values, and applying writes those that
 * differ from m_original to every selected control. Filling and re-selecting the colour list fires
 * the same signal as a user's pick, so m_showing is raised around it to keep colourChosen from
 * taking it as an edit. Changing the colour set rebuilds the palette and then looks up the current
 * property's colour again.
 */
#include "standardcolorpage.h"

#include "editions/pages_edition.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaProperty>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include <array>

namespace Brellin {

namespace {

// The top bit marks a system colour, and the low byte is then its index: 0x8000000F is entry 15,
// Button Face.
constexpr uint kSystemColour = 0x80000000u;

// A colour of the palette list with its caption.
struct NamedColour {
    const char *name;
    uint value;
};

// Explicit colours, 0x00BBGGRR.
constexpr std::array<NamedColour, 16> kStandardColours { {
    { "Black", 0x000000 },
    { "White", 0xFFFFFF },
    { "Red", 0x0000FF },
    { "Green", 0x00FF00 },
    { "Blue", 0xFF0000 },
    { "Yellow", 0x00FFFF },
    { "Magenta", 0xFF00FF },
    { "Cyan", 0xFFFF00 },
    { "Dark Red", 0x000080 },
    { "Dark Green", 0x008000 },
    { "Dark Blue", 0x800000 },
    { "Olive", 0x008080 },
    { "Purple", 0x800080 },
    { "Teal", 0x808000 },
    { "Gray", 0x808080 },
    { "Silver", 0xC0C0C0 },
} };

// System colours by their index, with the palette role that shows them here.
struct SystemColour {
    const char *name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// An entry's position is its index in the colour value, which fillPalette builds and swatchColour
// reads back, so moving or inserting entries would give the captions other values.
constexpr std::array<SystemColour, 25> kSystemColours { {
    { "Scroll Bars", QPalette::Active, QPalette::Button },
    { "Desktop", QPalette::Active, QPalette::Dark },
    { "Active Title Bar", QPalette::Active, QPalette::Highlight },
    { "Inactive Title Bar", QPalette::Inactive, QPalette::Mid },
    { "Menu Bar", QPalette::Active, QPalette::Window },
    { "Window Background", QPalette::Active, QPalette::Base },
    { "Window Frame", QPalette::Active, QPalette::Shadow },
    { "Menu Text", QPalette::Active, QPalette::WindowText },
    { "Window Text", QPalette::Active, QPalette::Text },
    { "Active Title Bar Text", QPalette::Active, QPalette::HighlightedText },
    { "Active Border", QPalette::Active, QPalette::Button },
    { "Inactive Border", QPalette::Inactive, QPalette::Button },
    { "Application Workspace", QPalette::Active, QPalette::Mid },
    { "Highlight", QPalette::Active, QPalette::Highlight },
    { "Highlight Text", QPalette::Active, QPalette::HighlightedText },
    { "Button Face", QPalette::Active, QPalette::Button },
    { "Button Shadow", QPalette::Active, QPalette::Dark },
    { "Disabled Text", QPalette::Disabled, QPalette::Text },
    { "Button Text", QPalette::Active, QPalette::ButtonText },
    { "Inactive Title Bar Text", QPalette::Inactive, QPalette::Text },
    { "Button Highlight", QPalette::Active, QPalette::Light },
    { "Button Dark Shadow", QPalette::Active, QPalette::Shadow },
    { "Button Light Shadow", QPalette::Active, QPalette::Midlight },
    { "ToolTip Text", QPalette::Active, QPalette::ToolTipText },
    { "ToolTip", QPalette::Active, QPalette::ToolTipBase },
} };

// A system colour is looked up in the application's palette, and an index past the table, such as
// 25, gives black. An explicit colour has red in its low byte: Cyan, 0xFFFF00, becomes red 0,
// green 255, blue 255.
QColor swatchColour(uint value)
{
    if (value & kSystemColour) {
        const uint index = value & 0xFFu;
        if (index < kSystemColours.size()) {
            const SystemColour &colour = kSystemColours[index];
            return QApplication::palette().color(colour.group, colour.role);
        }
        return Qt::black;
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QIcon swatch(uint value)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(swatchColour(value));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one past the given width and height, so 15 by 11 frames the
    // whole 16 by 12 pixmap.
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// The colour properties of a control (32-bit values named ...Color), in declaration order.
QStringList colourProperties(const QObject *control)
{
    return writableProperties(control, [](const QMetaProperty &property) {
        // The type test leaves out a property that is named like a colour but holds another type,
        // such as QColor; the page handles its values as plain integers.
        return QLatin1String(property.name()).endsWith(QLatin1String("Color"))
            && (property.typeId() == QMetaType::UInt || property.typeId() == QMetaType::Int
                || property.typeId() == QMetaType::LongLong);
    });
}

constexpr int kValueRole = Qt::UserRole + 1;

} // namespace

StandardColorPage::StandardColorPage(QWidget *parent) : PropertyPage(parent)
{
    setUpPage(QStringLiteral("StandardColor"));

    m_lstProperties = new QListWidget(this);
    m_lstProperties->setObjectName(QStringLiteral("lstProperties"));
    m_lstProperties->setAccessibleName(QStringLiteral("Properties"));
    m_cmbColorSet = new QComboBox(this);
    m_cmbColorSet->setObjectName(QStringLiteral("cmbColorSet"));
    m_cmbColorSet->addItems(
        { QStringLiteral("Standard Colors"), QStringLiteral("Windows System Colors") });
    m_lstColors = new QListWidget(this);
    m_lstColors->setObjectName(QStringLiteral("lstColors"));
    m_lstColors->setAccessibleName(QStringLiteral("Colors"));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Properties:"), this));
    left->addWidget(m_lstProperties);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("Color Set:"), m_cmbColorSet);
    right->addRow(m_lstColors);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Connected after the two sets are added, so that adding them fills nothing; the first fill is
    // the call at the end of the constructor. A refill drops the highlighted colour, hence the
    // second step.
    connect(m_cmbColorSet, &QComboBox::currentIndexChanged, this, [this] {
        fillPalette();
        showProperty();
    });
    connect(
        m_lstProperties, &QListWidget::currentRowChanged, this, &StandardColorPage::showProperty);
    connect(m_lstColors, &QListWidget::currentItemChanged, this, &StandardColorPage::colourChosen);
    fillPalette();
}

QString StandardColorPage::caption() const
{
    return PagesEdition::colorPageCaption();
}

void StandardColorPage::fillPalette()
{
    m_showing = true;
    m_lstColors->clear();
    // Index 1 is the system set, added second in the constructor; every other index shows the
    // explicit colours.
    if (m_cmbColorSet->currentIndex() == 1) {
        for (std::size_t i = 0; i < kSystemColours.size(); ++i) {
            const uint value = kSystemColour | uint(i);
            auto *item = new QListWidgetItem(swatch(value), QLatin1String(kSystemColours[i].name));
            item->setData(kValueRole, value);
            m_lstColors->addItem(item);
        }
    } else {
        for (const NamedColour &colour : kStandardColours) {
            auto *item = new QListWidgetItem(swatch(colour.value), QLatin1String(colour.name));
            item->setData(kValueRole, colour.value);
            m_lstColors->addItem(item);
        }
    }
    m_showing = false;
}

void StandardColorPage::selectionChanged()
{
    m_showing = true;
    m_values.clear();
    m_original.clear();
    m_lstProperties->clear();
    if (QObject *control = firstControl()) {
        for (const QString &name : colourProperties(control)) {
            // Going through a signed 64-bit value keeps all 32 bits of a signed property:
            // -2147483643 becomes 0x80000005, Window Background.
            const uint value = uint(control->property(name.toLatin1().constData()).toLongLong());
            m_values.insert(name, value);
            m_original.insert(name, value);
            m_lstProperties->addItem(name);
        }
    }
    m_showing = false;
    if (m_lstProperties->count() > 0)
        m_lstProperties->setCurrentRow(0);
    // Covers an empty property list too, where no row is selected and an old highlight has to go.
    showProperty();
    setChanged(false);
}

void StandardColorPage::showProperty()
{
    const QListWidgetItem *property = m_lstProperties->currentItem();
    m_showing = true;
    // A colour outside the set on show leaves no row highlighted: 0x80000005 finds no match among
    // the standard colours.
    m_lstColors->setCurrentItem(nullptr);
    if (property) {
        const uint value = m_values.value(property->text());
        for (int i = 0; i < m_lstColors->count(); ++i) {
            if (m_lstColors->item(i)->data(kValueRole).toUInt() == value) {
                m_lstColors->setCurrentRow(i);
                break;
            }
        }
    }
    m_showing = false;
}

void StandardColorPage::colourChosen()
{
    if (m_showing)
        return;
    const QListWidgetItem *property = m_lstProperties->currentItem();
    const QListWidgetItem *colour = m_lstColors->currentItem();
    if (!property || !colour)
        return;
    // Picking the original colour again still marks the page changed, but applyChanges then finds
    // nothing to write for that property.
    m_values.insert(property->text(), colour->data(kValueRole).toUInt());
    setChanged(true);
}

void StandardColorPage::applyChanges()
{
    // Only the colours that were changed; the platform's standard page edits every selected
    // control.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        // This matters with several controls: writing an unedited property would spread the first
        // control's colour to the others.
        if (m_original.value(it.key()) == it.value())
            continue;
        for (QObject *control : selectedControls())
            writeProperty(
                control, it.key().toLatin1().constData(), QVariant::fromValue(it.value()));
        // Reached only when all the writes for this property returned. One that throws leaves the
        // property due at the next Apply, while a finished property is not written again.
        m_original.insert(it.key(), it.value());
    }
}

} // namespace Brellin
