#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Brellin {

// frmMyAbout: the notice shown before every report output. Its one button first replaces
// the usage notice by the credits, then closes the window.
class FrmMyAbout : public QWidget {
    Q_OBJECT

public:
    explicit FrmMyAbout(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void command1Clicked();
    // Sets the label's text, fits the label to it and keeps it on the window's centre line.
    void setLabelText(const QString &text);

    QLabel *m_label1;
    QPushButton *m_command1;
    bool m_creditsShown = false;
};

} // namespace Brellin
