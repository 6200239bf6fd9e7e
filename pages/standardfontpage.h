#pragma once

#include "propertypage.h"

#include <QFont>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;

namespace Brellin {

// StandardFont: the standard font page. Edits the font properties of the selected controls
// (the control has one, TitleFont): face, size, bold, italic, strikethrough, underline, with
// a sample of the result.
class StandardFontPage final : public PropertyPage {
    Q_OBJECT

public:
    explicit StandardFontPage(QWidget *parent = nullptr);

    QString caption() const override;

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    // Shows the font of the chosen property in the editors.
    void showFont(const QFont &font);
    // The font the editors describe now.
    QFont editedFont() const;
    void edited();

    QComboBox *m_cmbProperties;
    QFontComboBox *m_cmbFont;
    QComboBox *m_cmbSize;
    QCheckBox *m_chkBold;
    QCheckBox *m_chkItalic;
    QCheckBox *m_chkStrikethrough;
    QCheckBox *m_chkUnderline;
    QLabel *m_lblSample;
    QFont m_font; // the font being edited
    bool m_showing = false; // editors being filled, not edited
};

} // namespace Brellin
