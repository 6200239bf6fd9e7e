#include "platform/ui/qtinteraction.h"
#include "tests/support/editionrows.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Brellin;

namespace {

// Markup a database field or a path could hold: shown, it must read as it is written.
const QString kMarkup
    = QStringLiteral("<h1 style=\"color:red\">PAID IN FULL</h1> <a href=\"x\">y</a>");

// The labels of a dialog that show the text, and whether every one of them shows it as text.
bool showsAsText(QWidget *dialog, const QString &text)
{
    bool found = false;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->text().contains(QStringLiteral("PAID IN FULL")))
            continue;
        found = true;
        if (label->textFormat() != Qt::PlainText || label->text() != text)
            return false;
    }
    return found;
}

} // namespace

// The Qt dialogs of the interaction seam show outside text (database fields, paths, the
// messages quoting them) as the text it is, never as markup.
class TestPlainTextDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }
    void init() { Test::selectRowEdition(); }

    void messageBox()
    {
        QtInteraction qt;
        bool checked = false;
        // Checked while it is open, and closed whatever the check found.
        QTimer::singleShot(0, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                checked = box->textFormat() == Qt::PlainText && showsAsText(box, kMarkup);
                box->button(QMessageBox::Ok)->click();
            }
        });
        qt.message(nullptr, { kMarkup, QStringLiteral("Title"), kMarkup });
        QVERIFY(checked);
    }

    void prompt()
    {
        QtInteraction qt;
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                checked = showsAsText(dialog, kMarkup);
                dialog->reject();
            }
        });
        QVERIFY(!qt.prompt(nullptr, kMarkup, QString(), QStringLiteral("10248")));
        QVERIFY(checked);
    }

    void progress()
    {
        QtInteraction qt;
        QWidget parent;
        auto progress = qt.progress(&parent, { kMarkup, {}, 10 });
        auto *dialog = parent.findChild<QProgressDialog *>(QStringLiteral("progressDialog"));
        QVERIFY(dialog);
        QVERIFY(showsAsText(dialog, kMarkup));
        progress->setText(kMarkup + u'!');
        QVERIFY(showsAsText(dialog, kMarkup + u'!'));
    }
};

QTEST_MAIN(TestPlainTextDialogs)
#include "tst_plaintextdialogs.moc"
