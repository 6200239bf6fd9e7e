// Every writer of the component and its tools, asked to write into a folder that others may
// write to, where a symbolic link to the user's own file waits under the name it writes:
// planted by another user (the nobody account) in a sticky folder of everyone, or the user's
// own in a folder of everyone (which anyone could have replaced). The user's file is never
// changed, the write is refused with a message naming the link, and nothing is left behind.

#include "platform/hosting/formfile.h"
#include "platform/report/report.h"
#include "tests/support/editionrows.h"
#include "tests/support/plantedlink.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Brellin;

namespace {

// What a writer said when it ran: whether it wrote, and its message.
struct Outcome {
    bool written = false;
    QString message;
};

Outcome runTool(const QString &program, const QStringList &arguments,
    const QList<std::pair<QString, QString>> &environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return { false, QStringLiteral("did not finish") };
    return { process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
        QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput()) };
}

// A report of one page with one line of text.
void design(Report &report)
{
    ReportSection &head = report.addSection(QStringLiteral("Head"), SectionKind::ReportHeader, 500);
    ReportControl &title = head.addControl(QStringLiteral("lblTitle"), ControlKind::Label);
    title.Caption = QStringLiteral("Invoice 10248");
    title.Width = 6000;
    title.Height = 300;
}

// Writes a file at path by one of the writers; its name in the rows.
using Writer = std::function<Outcome(const QString &path, const QString &scratch)>;

Outcome exportDialog(const QString &path, const QString &)
{
    Test::ScriptedInteraction ui;
    ui.fileAnswers.push_back(FileAnswer { path, 0 });
    Report report;
    design(report);
    Outcome outcome;
    report.onError = [&](const QString &text) { outcome.message = text; };
    outcome.written = report.exportReport() == Report::Outcome::Done;
    return outcome;
}

Outcome printToFile(const QString &path, const QString &)
{
    Test::ScriptedInteraction ui;
    ui.printAnswers.push_back(true);
    ui.printFile = path;
    Report report;
    design(report);
    Outcome outcome;
    report.onError = [&](const QString &text) { outcome.message = text; };
    outcome.written = report.printReport(true) == Report::Outcome::Done;
    return outcome;
}

Outcome formFile(const QString &path, const QString &)
{
    FormControl control { QStringLiteral("Sorvel"), QStringLiteral("Sorvel1"), {} };
    control.bag.setValue(QStringLiteral("InvoiceTitle"), QStringLiteral("Saved"));
    Outcome outcome;
    outcome.written = saveFormFile(path, { control }, &outcome.message);
    return outcome;
}

Outcome exportTool(const QString &path, const QString &)
{
    Test::TestDatabase db;
    db.addStandardRows();
    return runTool(QStringLiteral(BRELLIN_EXPORT_TOOL),
        { QStringLiteral("--database"), db.path(), QStringLiteral("--edition"), editionTag(),
            QStringLiteral("--order"), QStringLiteral("3"), QStringLiteral("--output"), path });
}

Outcome gendb(const QString &path, const QString &)
{
    QStringList arguments { QStringLiteral("--output"), path, QStringLiteral("--orders"),
        QStringLiteral("3"), QStringLiteral("--force") };
    if (currentEdition() == EditionId::Arabic)
        arguments.append(QStringLiteral("--arabic"));
    return runTool(QStringLiteral(BRELLIN_GENDB), arguments);
}

// The demo host's arguments for the edition of the row.
QStringList demoHost(QStringList arguments)
{
    if (currentEdition() == EditionId::Arabic)
        arguments.prepend(QStringLiteral("--arabic"));
    return arguments;
}

Outcome registration(const QString &path, const QString &)
{
    return runTool(QStringLiteral(BRELLIN_DEMOHOST), demoHost({ QStringLiteral("--register") }),
        { { QStringLiteral("BRELLIN_CONTROL_REGISTRY"), path } });
}

Outcome screenshot(const QString &path, const QString &scratch)
{
    return runTool(QStringLiteral(BRELLIN_DEMOHOST),
        demoHost({ QStringLiteral("--form"), scratch + QStringLiteral("/host.frm"),
            QStringLiteral("--screenshot"), path }),
        { { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen") } });
}

} // namespace

class TestSharedFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }
    void init() { Test::selectRowEdition(); }

    void plantedLinkIsNotWrittenThrough_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("name"); // the file the writer is asked to write
        QTest::addColumn<bool>("othersLink");
        const QList<std::tuple<const char *, Writer, const char *>> writers {
            { "export dialog", exportDialog, "invoice.pdf" },
            { "print to a PDF file", printToFile, "printed.pdf" },
            { "form file", formFile, "host.frm" },
            { "brellin-export", exportTool, "invoice.pdf" },
            { "brellin-gendb", gendb, "orders.db" },
            { "demo host --register", registration, "controls.registry" },
            { "demo host --screenshot", screenshot, "form.png" },
        };
        for (const auto &[label, writer, name] : writers) {
            QTest::addRow("%s, another user's link in a sticky folder", label)
                << writer << QString::fromLatin1(name) << true;
            QTest::addRow("%s, own link in a folder of everyone", label)
                << writer << QString::fromLatin1(name) << false;
        }
    }

    void plantedLinkIsNotWrittenThrough()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, name);
        QFETCH(bool, othersLink);
        if (othersLink && ::getuid() != 0)
            QSKIP("needs root to plant a link as another user");
        Test::PlantedLink planted;
        QVERIFY(planted.plant(name, othersLink, othersLink ? 01777 : 0777));
        const Outcome outcome = writer(planted.link, planted.home);
        QVERIFY2(!outcome.written, qPrintable(outcome.message));
        QVERIFY2(
            outcome.message.contains(u'\'' + planted.link + QStringLiteral("' is a symbolic link")),
            qPrintable(outcome.message));
        QVERIFY(planted.untouched());
    }
};

QTEST_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
