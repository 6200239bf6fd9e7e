#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QObject>

namespace Brellin {

// Makes the edition's invoice control available in Qt Designer: in the widget box (group
// "Brellin", with the control's icon), with its properties in the property editor, and with
// its property pages in the control's context menu.
class InvoiceControlPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit InvoiceControlPlugin(QObject *parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface *core) override;
    QString domXml() const override;

    // Whether the object is a control of this plugin's edition.
    static bool isOwnControl(const QObject *object);

private:
    bool m_initialized = false;
};

} // namespace Brellin
