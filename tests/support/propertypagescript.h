#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace Brellin::Test {

// Answers the property page site that a Designer action opens modally: once the site is
// shown, its invoice title is set to the given text on the page that holds it and OK is
// pressed; seen tells that the site was found.
inline void editTitleWhenShown(const QString &title, bool &seen)
{
    QTimer::singleShot(50, [title, &seen] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("PropertyPageSite") || !window->isVisible())
                continue;
            seen = true;
            auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabPages"));
            auto *edit = window->findChild<QLineEdit *>(QStringLiteral("txtInvoiceTitle"));
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(edit))
                    tabs->setCurrentIndex(i);
            }
            edit->setText(title);
            window->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            return;
        }
        editTitleWhenShown(title, seen);
    });
}

} // namespace Brellin::Test
