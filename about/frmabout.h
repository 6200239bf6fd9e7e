#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Brellin {

// frmAbout: the about window. Presents the product, the tables and fields that a database
// must have, and the maker; its OK button closes it.
class FrmAbout : public QWidget {
    Q_OBJECT

public:
    explicit FrmAbout(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_picture2;
    QLabel *m_lblDemo;
    QLabel *m_picture1;
    QLabel *m_lblRem;
    QLabel *m_lblAbout;
    QPushButton *m_cmdOK;
};

} // namespace Brellin
