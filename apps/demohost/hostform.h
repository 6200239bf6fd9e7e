#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class PropertyList;

// The demo host's form: one control of the chosen edition on a form surface, the property
// list, and buttons that call the control's methods by name. The control's properties are
// saved with the form to its form file and restored at the next start.
class HostForm : public QWidget {
    Q_OBJECT

public:
    HostForm(const QString &className, const QString &formPath, QWidget *parent = nullptr);

    // The surface the control is placed on (its container).
    QWidget *surface() const { return m_surface; }
    // Places the control: loads its properties from the form file, or initialises a new
    // control (with the database given, if any: a file path, made absolute, or a server
    // database's address). Messages describe any problem.
    void placeControl(QWidget *control, const QString &databasePath);
    bool save();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void onPropertyChanged(const QString &name);

private:
    void setModified(bool modified);
    void showStatus();

    QString m_className;
    QString m_controlName;
    QString m_formPath;
    QWidget *m_surface = nullptr;
    QWidget *m_control = nullptr;
    PropertyList *m_properties = nullptr;
    QLabel *m_status = nullptr;
    bool m_modified = false;
    // The form file could not be read: it is only overwritten by an explicit Save.
    bool m_keepDamagedFile = false;
};
