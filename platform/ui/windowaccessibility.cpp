#include "windowaccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <cstring>

namespace Brellin {

namespace {

// A top-level plain widget as a window: its role follows how it is shown at the moment.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) { }

    QAccessible::Role role() const override
    {
        const QWidget *w = widget();
        if (w->windowType() == Qt::ToolTip)
            return QAccessible::ToolTip;
        if (w->windowModality() != Qt::NonModal || w->windowType() == Qt::Dialog)
            return QAccessible::Dialog;
        return QAccessible::Window;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->windowType() == Qt::ToolTip) {
            // A tip only shows a text: it takes no focus and is never the active window.
            s.focusable = false;
            s.focused = false;
            s.active = false;
        }
        return s;
    }
};

bool isPlainWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return true;
    default:
        return false; // popups, the desktop, sub-windows
    }
}

// The first class of Qt's own among a widget's classes.
const char *qtClassOf(const QMetaObject *meta)
{
    for (; meta; meta = meta->superClass()) {
        const char *name = meta->className();
        if (name[0] == 'Q' && !std::strchr(name, ':'))
            return name;
    }
    return "";
}

// Asked for each class of an object from the most derived one up: answers at the object's
// own class for a window of a class of ours made straight from QWidget, which Qt would give
// no window role.
QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType()
        || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (!isPlainWindow(w) || std::strcmp(qtClassOf(w->metaObject()), "QWidget") != 0)
        return nullptr;
    return new WindowAccessible(w);
}

} // namespace

void exposeWindowRoles()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(windowFactory);
}

} // namespace Brellin
