#pragma once

#include <QTableWidget>

// The host's property list: one row per property of the control, read from its
// QMetaObject, edited in place (texts, switches, colours as &H00BBGGRR&) or, for the font,
// through a font dialog. A property that the control edits on one of its property pages has
// a browse button that opens that page. Every edit goes through the control's setter.
class PropertyList : public QTableWidget {
    Q_OBJECT

public:
    explicit PropertyList(QWidget *parent = nullptr);

    void setControl(QObject *control);
    // Reads every row again from the control.
    void refresh();
    // Reads one property's row again.
    void refreshProperty(const QString &name);

    static QString colourText(uint colour);
    static bool parseColour(const QString &text, uint *colour);

private:
    void fillRow(int row);
    void commit(QTableWidgetItem *item);
    void editFont(int row);
    void browse(int row);

    QObject *m_control = nullptr;
    QList<QByteArray> m_names;
    bool m_filling = false;
};
