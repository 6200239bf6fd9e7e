#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QMetaProperty;

namespace Brellin {

// The names of the control's own writable properties that accepts takes, in declaration
// order (what the colour and font pages list); empty without a control.
QStringList writableProperties(
    const QObject *control, const std::function<bool(const QMetaProperty &)> &accepts);

// How a page writes a property of a control. By default through QObject::setProperty, so the
// control's setter runs; a form designer passes its own writer so that the change is
// recorded with the form (and still reaches the setter).
using PropertyWriter
    = std::function<void(QObject *control, const char *name, const QVariant &value)>;

// A property page: a widget that edits some properties of the selected controls. The page
// site sends it two notifications, selection changed (the page is shown or the selection
// changes) and apply changes (OK or Apply while the page is marked changed), and reads the
// changed mark that the page sets.
class PropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit PropertyPage(QWidget *parent = nullptr);

    // The page's caption on its tab.
    virtual QString caption() const = 0;

    // The site's notifications.
    void setSelectedControls(const QList<QObject *> &controls);
    // Applies the page's values when it is marked changed, then clears the mark.
    void apply();

    QList<QObject *> selectedControls() const;
    bool changed() const { return m_changed; }
    void setChanged(bool changed);

    void setPropertyWriter(PropertyWriter writer) { m_writer = std::move(writer); }

Q_SIGNALS:
    void changedChanged(bool changed);

protected:
    // What the page does on each notification.
    virtual void selectionChanged() = 0;
    virtual void applyChanges() = 0;

    // Names the page, gives it its caption as its accessible name and its designed size; the
    // pages stand left to right in both editions. Called from the constructor of a final page
    // class, so that caption() is already the page's own.
    void setUpPage(const QString &objectName);
    // The first selected control, which the pages read and write; nullptr when none.
    QObject *firstControl() const;
    void writeProperty(QObject *control, const char *name, const QVariant &value) const;
    // Makes the page's font smaller, in half points down to 6, until every caption fits its
    // designed width: the places were made for a smaller screen font than most systems use.
    void fitFontToCaptions();

private:
    QList<QPointer<QObject>> m_controls;
    PropertyWriter m_writer;
    bool m_changed = false;
};

} // namespace Brellin
