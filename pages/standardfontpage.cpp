/*
 * Edits one font property at a time and shows a sample of the result. The editors are filled from
 * the first control's font, which is kept in m_font as the base; each edit lays the editors' state
 * over that base for the sample, and applying writes the same result to every selected control.
 * Filling the editors fires their change signals too, so m_showing is raised meanwhile to keep
 * edited from marking the page changed.
 */
#include "standardfontpage.h"

#include "editions/pages_edition.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaProperty>
#include <QVBoxLayout>

namespace Brellin {

namespace {

// The font properties of a control, in declaration order.
QStringList fontProperties(const QObject *control)
{
    return writableProperties(control,
        [](const QMetaProperty &property) { return property.typeId() == QMetaType::QFont; });
}

} // namespace

StandardFontPage::StandardFontPage(QWidget *parent) : PropertyPage(parent)
{
    setUpPage(QStringLiteral("StandardFont"));

    m_cmbProperties = new QComboBox(this);
    m_cmbProperties->setObjectName(QStringLiteral("cmbProperties"));
    m_cmbFont = new QFontComboBox(this);
    m_cmbFont->setObjectName(QStringLiteral("cmbFont"));
    m_cmbSize = new QComboBox(this);
    m_cmbSize->setObjectName(QStringLiteral("cmbSize"));
    m_cmbSize->setEditable(true);
    for (int size : { 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72 })
        m_cmbSize->addItem(QString::number(size));
    m_chkBold = new QCheckBox(QStringLiteral("Bold"), this);
    m_chkBold->setObjectName(QStringLiteral("chkBold"));
    m_chkItalic = new QCheckBox(QStringLiteral("Italic"), this);
    m_chkItalic->setObjectName(QStringLiteral("chkItalic"));
    m_chkStrikethrough = new QCheckBox(QStringLiteral("Strikeout"), this);
    m_chkStrikethrough->setObjectName(QStringLiteral("chkStrikethrough"));
    m_chkUnderline = new QCheckBox(QStringLiteral("Underline"), this);
    m_chkUnderline->setObjectName(QStringLiteral("chkUnderline"));
    m_lblSample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_lblSample->setObjectName(QStringLiteral("lblSample"));
    m_lblSample->setAlignment(Qt::AlignCenter);
    m_lblSample->setFrameShape(QFrame::Box);
    // 700 twips are just under half an inch, at 1440 to the inch.
    m_lblSample->setMinimumHeight(twipsToPixelsY(700));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Properties:"), m_cmbProperties);
    form->addRow(QStringLiteral("Font:"), m_cmbFont);
    form->addRow(QStringLiteral("Size:"), m_cmbSize);
    auto *effects = new QGroupBox(QStringLiteral("Effects"), this);
    auto *effectsLayout = new QHBoxLayout(effects);
    for (QCheckBox *box : { m_chkBold, m_chkItalic, m_chkStrikethrough, m_chkUnderline })
        effectsLayout->addWidget(box);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(effects);
    layout->addWidget(m_lblSample, 1);

    // Connected once the sizes are in place, so that adding them does not count as an edit.
    connect(m_cmbFont, &QFontComboBox::currentFontChanged, this, &StandardFontPage::edited);
    connect(m_cmbSize, &QComboBox::currentTextChanged, this, &StandardFontPage::edited);
    for (QCheckBox *box : { m_chkBold, m_chkItalic, m_chkStrikethrough, m_chkUnderline })
        connect(box, &QCheckBox::toggled, this, &StandardFontPage::edited);
    // Clearing the list can report an empty name, which is no property to read. Choosing another
    // property reloads the editors from the first control.
    connect(m_cmbProperties, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (QObject *control = firstControl(); control && !name.isEmpty())
            showFont(control->property(name.toLatin1().constData()).value<QFont>());
    });
}

QString StandardFontPage::caption() const
{
    return PagesEdition::fontPageCaption();
}

void StandardFontPage::selectionChanged()
{
    m_showing = true;
    m_cmbProperties->clear();
    m_cmbProperties->addItems(fontProperties(firstControl()));
    m_showing = false;
    if (QObject *control = firstControl(); control && m_cmbProperties->count() > 0)
        showFont(control->property(m_cmbProperties->currentText().toLatin1().constData())
                     .value<QFont>());
    // Comes last, since a freshly loaded font holds no edit.
    setChanged(false);
}

void StandardFontPage::showFont(const QFont &font)
{
    m_showing = true;
    m_font = font;
    m_cmbFont->setCurrentFont(font);
    // A font sized in pixels has a point size of -1; editedFont does not take that as a size, so
    // the pixel size in m_font stays.
    m_cmbSize->setCurrentText(QString::number(font.pointSizeF()));
    m_chkBold->setChecked(font.bold());
    m_chkItalic->setChecked(font.italic());
    m_chkStrikethrough->setChecked(font.strikeOut());
    m_chkUnderline->setChecked(font.underline());
    m_lblSample->setFont(font);
    m_showing = false;
}

QFont StandardFontPage::editedFont() const
{
    // Starting from m_font keeps the attributes that have no editor here, such as letter spacing.
    QFont font = m_font;
    font.setFamily(m_cmbFont->currentFont().family());
    bool ok = false;
    // The C locale matches QString::number in showFont, so 10.5 reads back as 10.5 whatever the
    // system's decimal sign. Text that is no number, or a size such as 0 or 3000, leaves the size
    // of m_font.
    const double size = QLocale::c().toDouble(m_cmbSize->currentText().trimmed(), &ok);
    if (ok && size > 0 && size <= 2048)
        font.setPointSizeF(size);
    font.setBold(m_chkBold->isChecked());
    font.setItalic(m_chkItalic->isChecked());
    font.setStrikeOut(m_chkStrikethrough->isChecked());
    font.setUnderline(m_chkUnderline->isChecked());
    return font;
}

void StandardFontPage::edited()
{
    if (m_showing)
        return;
    m_lblSample->setFont(editedFont());
    setChanged(true);
}

void StandardFontPage::applyChanges()
{
    const QString name = m_cmbProperties->currentText();
    // The name is empty when the list holds no font property, and there is nothing to write.
    if (name.isEmpty())
        return;
    // The whole font is written, not just the edited attribute, so controls whose fonts differed
    // end up with the same one.
    const QFont font = editedFont();
    // The edited font becomes the new base, so a later unusable size falls back to it rather than
    // to the font first loaded.
    m_font = font;
    // The platform's standard page edits every selected control.
    for (QObject *control : selectedControls())
        writeProperty(control, name.toLatin1().constData(), font);
}

} // namespace Brellin
