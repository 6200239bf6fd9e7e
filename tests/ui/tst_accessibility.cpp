#include "about/frmabout.h"
#include "about/frmmoving.h"
#include "about/frmmyabout.h"
#include "control/invoicecontrol.h"
#include "orders/flexgrid.h"
#include "orders/frmfind.h"
#include "orders/frmorders.h"
#include "orders/frmrem.h"
#include "orders/ordersentry.h"
#include "pages/propertypagesite.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/windowaccessibility.h"
#include "reports/frmchoice.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Brellin;

namespace {

// A control made for its property pages.
class PagesControl final : public InvoiceControl {
public:
    PagesControl() : InvoiceControl(nullptr) { initNew(); }
};

// True for a widget the user works with: one that takes the focus or is pressed, clicked or
// typed into. The parts of a composite control (a list's text field, a view's scroll bars)
// are left to the control they belong to.
bool isInteractive(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return false;
    }
    if (qobject_cast<const QAbstractSlider *>(w) && w->parentWidget()
        && w->parentWidget()->inherits("QAbstractScrollArea"))
        return false;
    if (qobject_cast<const QAbstractSlider *>(w) && w->parentWidget()
        && w->parentWidget()->parentWidget()
        && w->parentWidget()->parentWidget()->inherits("QAbstractScrollArea"))
        return false;
    if (qobject_cast<const QTabBar *>(w) && qobject_cast<const QTabWidget *>(w->parentWidget()))
        return false;
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton *>(w);
}

// The name a screen reader gives the widget: its own, else its label's (a label whose buddy
// it is), else what the widget shows. A list's shown value is its value, not its name.
QString accessibleName(QWidget *w, const QWidget *window)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    const auto labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() == w)
            return label->text();
    }
    if (qobject_cast<QComboBox *>(w))
        return {};
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

bool isArabicLetter(QChar c)
{
    return c.script() == QChar::Script_Arabic && c.isLetter();
}

// Every shown interactive widget of the window without an accessible name in words (in Arabic
// where the window speaks the Arabic edition's language throughout), and every picture-only
// button without a tool tip, by object name.
QStringList unnamedWidgets(QWidget *window, bool arabicExpected = false)
{
    QStringList faults;
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (w->isWindow() || !w->isVisibleTo(window) || !isInteractive(w, window))
            continue;
        const QString who = window->objectName() + u'.'
            + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName());
        const QString name = accessibleName(w, window);
        if (!std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
            faults.append(who + QStringLiteral(": no accessible name in words: ") + name);
        else if (arabicExpected && !std::any_of(name.begin(), name.end(), isArabicLetter))
            faults.append(who + QStringLiteral(": an accessible name not in Arabic: ") + name);
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->text().isEmpty() && !b->icon().isNull() && b->toolTip().isEmpty())
                faults.append(who + QStringLiteral(": a picture without a tool tip"));
        }
    }
    return faults;
}

// The shown, enabled controls of the window the user works with, by object name.
QSet<QString> keyboardTargets(QWidget *window)
{
    QSet<QString> targets;
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isWindow() && w->isVisibleTo(window) && w->isEnabled() && isInteractive(w, window))
            targets.insert(w->objectName());
    }
    return targets;
}

// The controls the Tab key reaches from the focused one, going once round the window.
QSet<QString> reachedByTab(QWidget *window)
{
    QSet<QString> reached;
    for (int i = 0; i < 200; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        // A control whose focus goes to an inner widget counts as reached.
        for (QWidget *w = focus; w && w != window; w = w->parentWidget()) {
            if (w->focusProxy() == focus || w == focus)
                reached.insert(w->objectName());
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return reached;
}

} // namespace

// Every window of the component, as a screen reader meets it: each control the user works
// with has a name in the edition's language, and each picture-only button a tool tip.
class TestAccessibility : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Test::ScriptedInteraction> ui;

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        Test::selectRowEdition();
        ui = std::make_unique<Test::ScriptedInteraction>();
    }

    void cleanup()
    {
        Test::discardOrdersWindow();
        ui.reset();
    }

    void ordersWindowInBothModes()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        OrdersWindowAccess w = Test::openOrdersWindow(db.path());
        QVERIFY(w);
        const bool arabic = editionIsRightToLeft();
        QStringList faults = unnamedWidgets(w, arabic);
        w->cmdEdit_Click();
        QVERIFY(w->isEditing());
        faults += unnamedWidgets(w, arabic);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every button, field and list of the orders window is reached with Tab (and pressed with
    // Space), in browse mode and while editing.
    void ordersWindowByKeyboardAlone()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        OrdersWindowAccess w = Test::openOrdersWindow(db.path());
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Space presses the focused button.
        QCOMPARE(w->rsBrowse()->absolutePosition(), 1);
        w->cmdNext->setFocus();
        QTest::keyClick(w->cmdNext, Qt::Key_Space);
        QCOMPARE(w->rsBrowse()->absolutePosition(), 2);
        for (bool editing : { false, true }) {
            if (editing)
                w->cmdEdit_Click();
            w->cmdClose->isVisible() && w->cmdClose->isEnabled() ? w->cmdClose->setFocus()
                                                                 : w->cmdUpdate->setFocus();
            const QSet<QString> targets = keyboardTargets(w);
            QVERIFY(targets.size() > 8);
            const QSet<QString> missed = targets - reachedByTab(w);
            QVERIFY2(
                missed.isEmpty(), qPrintable(QStringList(missed.begin(), missed.end()).join(u' ')));
        }
    }

    // The buttons' access keys (the English edition's "&" letters) lead each to one button, in
    // browse mode and while editing, and Edit and Cancel are pressed from the keyboard: by
    // their access key where the edition gives one, else by Tab's focus and Space.
    void ordersWindowAccessKeys()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        OrdersWindowAccess w = Test::openOrdersWindow(db.path());
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const bool captionsCarryKeys = !editionIsRightToLeft();
        auto checkKeys = [&] {
            QHash<int, QString> owner;
            for (QPushButton *b : w.widget()->findChildren<QPushButton *>()) {
                if (!b->isVisibleTo(w) || !b->isEnabled() || b->text().isEmpty())
                    continue;
                const QKeySequence key = QKeySequence::mnemonic(b->text());
                if (key.isEmpty()) {
                    QVERIFY2(
                        !captionsCarryKeys, qPrintable(b->objectName() + u" has no access key"));
                    continue;
                }
                const int k = key[0].toCombined();
                QVERIFY2(!owner.contains(k),
                    qPrintable(
                        b->objectName() + u" and " + owner.value(k) + u" share " + key.toString()));
                owner.insert(k, b->objectName());
            }
        };
        auto press = [&](QPushButton *b) {
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            if (!key.isEmpty()) {
                QTest::keySequence(QApplication::focusWidget(), key);
            } else {
                b->setFocus(Qt::TabFocusReason);
                QTest::keyClick(b, Qt::Key_Space);
            }
        };
        // An access key presses its button as a click would, after the button's short flash.
        checkKeys();
        press(w->cmdEdit);
        QTRY_VERIFY(w->isEditing());
        checkKeys();
        press(w->cmdCancel);
        QTRY_VERIFY(!w->isEditing());
    }

    void dialogsAndNoticeWindows()
    {
        QStringList faults;
        frmFind find;
        find.show();
        faults += unnamedWidgets(&find);
        ProcessState().OutputKind = 1;
        frmChoice choice;
        choice.show();
        faults += unnamedWidgets(&choice);
        FrmAbout about;
        about.show();
        faults += unnamedWidgets(&about);
        FrmMyAbout notice;
        notice.show();
        faults += unnamedWidgets(&notice);
        FrmMoving credits;
        credits.show();
        faults += unnamedWidgets(&credits);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void propertyPages()
    {
        PagesControl control;
        QStringList faults;
        ui->modalScripts[QStringLiteral("PropertyPageSite")] = [&](QWidget *site) {
            auto *tabs = site->findChild<QTabWidget *>();
            QVERIFY(tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                faults += unnamedWidgets(site);
            }
            site->close();
        };
        showPropertyPageSite({ &control }, nullptr);
        QCOMPARE(ui->modalWindows, QStringList { QStringLiteral("PropertyPageSite") });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Each window is announced by its kind and title: a frame, a dialog while modal, the tip a
    // tool tip that never takes the focus.
    void windowRolesAndTitles()
    {
        exposeWindowRoles();
        Test::TestDatabase db;
        db.addStandardRows();
        OrdersWindowAccess w = Test::openOrdersWindow(db.path());
        QVERIFY(w);
        auto roleOf = [](QWidget *window) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
            return iface ? iface->role() : QAccessible::NoRole;
        };
        auto titleOf = [](QWidget *window) {
            return QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name);
        };
        QCOMPARE(roleOf(w), QAccessible::Window);
        QCOMPARE(titleOf(w), w.widget()->windowTitle());
        FrmAbout about;
        about.setWindowModality(Qt::ApplicationModal);
        about.show();
        QCOMPARE(roleOf(&about), QAccessible::Dialog);
        QCOMPARE(titleOf(&about), about.windowTitle());
        QVERIFY(!titleOf(&about).isEmpty());
        frmRem *tip = frmRem::instance(w);
        tip->show();
        QCOMPARE(roleOf(tip), QAccessible::ToolTip);
        QVERIFY(!QAccessible::queryAccessibleInterface(tip)->state().focusable);
        tip->close();
    }

    // Each value of the orders window is read with its caption, in browse mode and while
    // editing; the line grid's cells and its floating editors are named by their column's
    // heading.
    void valuesAndCellsAreReadWithTheirCaptions()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        OrdersWindowAccess w = Test::openOrdersWindow(db.path());
        QVERIFY(w);
        auto captionOf = [](QWidget *value) {
            const auto labels
                = QAccessible::queryAccessibleInterface(value)->relations(QAccessible::Label);
            return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
        };
        const QList<QPair<QWidget *, QLabel *>> browse = { { w->lblOrderID, w->lblLabels[0] },
            { w->lblOrderDate, w->lblLabels[1] }, { w->lblCustomerName, w->lblLabels[2] },
            { w->lblSalesName, w->lblLabels[3] }, { w->lblFreight, w->lblLabels[4] },
            { w->lblRequiredDate, w->lblLabels[5] }, { w->lblCity, w->lblLabels[6] },
            { w->lblPhone, w->lblLabels[7] }, { w->lblSUbtotal, w->lblLabels[8] },
            { w->lblTotal, w->lblLabels[9] }, { w->lblStatus, w->Label1 } };
        for (const auto &[value, caption] : browse)
            QCOMPARE(captionOf(value), caption->text());
        w->cmdEdit_Click();
        QVERIFY(w->isEditing());
        const QList<QPair<QWidget *, QLabel *>> editing = { { w->cmbCustomer, w->lblLabels[2] },
            { w->cmbEmployee, w->lblLabels[3] }, { w->txtFreight, w->lblLabels[4] },
            { w->OrdDate, w->lblLabels[1] }, { w->WantedDate, w->lblLabels[5] },
            { w->tmpCity, w->lblLabels[6] }, { w->lblAutoNum, w->lblLabels[0] } };
        for (const auto &[value, caption] : editing)
            QCOMPARE(captionOf(value), caption->text());

        auto *table = w->flxGrid->findChild<QTableWidget *>();
        QVERIFY(table);
        QAccessibleTableInterface *cells
            = QAccessible::queryAccessibleInterface(table)->tableInterface();
        QVERIFY(cells);
        auto *grid = static_cast<FlexGrid *>(w.widget()->findChild<QWidget *>(u"flxGrid"_qs));
        for (int col = 2; col < grid->cols(); ++col) {
            QAccessibleInterface *cell = cells->cellAt(0, col - 1);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), grid->textMatrix(0, col));
            QCOMPARE(cell->text(QAccessible::Description), grid->textMatrix(1, col));
        }
        // A floating editor opened over a cell carries the cell's heading.
        grid->setCol(4);
        w->txtCell->show();
        QCOMPARE(w->txtCell->accessibleName(), grid->textMatrix(0, 4));
        w->txtCell->hide();
    }

    void reportPreview()
    {
        Report report;
        report.Name = QStringLiteral("rptTest");
        ReportPreview preview(&report);
        preview.show();
        const QStringList faults = unnamedWidgets(&preview, editionIsRightToLeft());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
