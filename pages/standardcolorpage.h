#pragma once

#include "propertypage.h"

#include <QHash>

class QComboBox;
class QListWidget;

namespace Brellin {

// StandardColor: the standard colour page. Lists the colour properties of the selected
// controls and offers the standard colours and the system colours for each; colours are
// platform colour values (0x00BBGGRR, high byte set for system colours).
class StandardColorPage final : public PropertyPage {
    Q_OBJECT

public:
    explicit StandardColorPage(QWidget *parent = nullptr);

    QString caption() const override;

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    void fillPalette();
    void showProperty();
    void colourChosen();

    QListWidget *m_lstProperties;
    QComboBox *m_cmbColorSet;
    QListWidget *m_lstColors;
    QHash<QString, uint> m_values; // the colour of each property as edited
    QHash<QString, uint> m_original; // as read from the control
    bool m_showing = false;
};

} // namespace Brellin
