// brellin-screenshots: takes pictures of the real windows of one edition, offscreen, for the
// README: the orders window over a database in browse mode on an invoice of a few lines,
// and the first page of that invoice's report, in the report's preview window. The control's
// settings come from a form file, as the demo host reads them.
//
//   brellin-screenshots --edition en|ar --database FILE --settings FORM --output DIR
//
// Writes DIR/orders-<edition>.png and DIR/report-<edition>.png.

#include "control/invoicecontrol.h"
#include "editions/edition.h"
#include "orders/ordersentry.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/hosting/formfile.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/interaction.h"
#include "reports/invoiceexport.h"
#include "reports/invoicereport.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include <cstdio>

using namespace Brellin;

namespace {

void fail(const QString &text)
{
    std::fprintf(stderr, "brellin-screenshots: %s\n", text.toLocal8Bit().constData());
}

// Lets the windows lay themselves out and paint.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool savePicture(QWidget *window, const QString &file)
{
    settle();
    if (!window->grab().save(file, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// No one answers here: a message is printed and answered with its first button, and a modal
// window is photographed and closed at once.
class PictureInteraction final : public Interaction {
public:
    QString modalPicture; // where the next modal window goes
    bool pictureSaved = false;

    MessageAnswer message(QWidget *, const MessageRequest &request) override
    {
        fail(request.text + (request.detail.isEmpty() ? QString() : u'\n' + request.detail));
        switch (request.buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::No;
        case MessageButtons::RetryCancel:
            return MessageAnswer::Cancel;
        default:
            return MessageAnswer::Ok;
        }
    }
    std::optional<QString> prompt(
        QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void showModal(QWidget *window) override
    {
        window->show();
        if (!modalPicture.isEmpty())
            pictureSaved = savePicture(window, modalPicture);
        window->close();
        settle();
    }
    std::optional<FileAnswer> openFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    std::optional<FileAnswer> saveFile(QWidget *, const FileRequest &) override
    {
        return std::nullopt;
    }
    bool printDialog(QWidget *, QPrinter *) override { return false; }
    void setPointer(Pointer pointer) override { m_pointer = pointer; }
    Pointer pointer() const override { return m_pointer; }
    void processEvents() override { QApplication::processEvents(); }

private:
    Pointer m_pointer = Pointer::Default;
};

// The control's own reading of a property bag puts the settings where the windows read them.
class SettingsControl final : public InvoiceControl {
public:
    SettingsControl() : InvoiceControl(nullptr) { }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brellin-screenshots"));
    PictureInteraction pictures;
    setInteraction(&pictures);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Takes pictures of the orders window and of a report page, offscreen."));
    parser.addHelpOption();
    const QCommandLineOption edition(QStringLiteral("edition"),
        QStringLiteral("en (Sorvel, default) or ar (Tarvel)."), QStringLiteral("EDITION"),
        QStringLiteral("en"));
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("The order database (SQLite)."), QStringLiteral("FILE"));
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("A form file whose first control gives the settings."),
        QStringLiteral("FORM"));
    const QCommandLineOption output(QStringLiteral("output"),
        QStringLiteral("The folder the pictures go into."), QStringLiteral("DIR"));
    parser.addOptions({ edition, database, settings, output });
    parser.process(app);

    if (!parser.isSet(database) || !parser.isSet(settings) || !parser.isSet(output)) {
        fail(QStringLiteral("give --database, --settings and --output (see --help)."));
        return 2;
    }
    const QString name = parser.value(edition);
    if (name != u"en" && name != u"ar") {
        fail(QStringLiteral("--edition is en or ar, not '%1'.").arg(name));
        return 2;
    }
    selectEdition(name == u"ar" ? EditionId::Arabic : EditionId::English);
    if (name == u"ar")
        QApplication::setLayoutDirection(Qt::RightToLeft);

    QString error;
    const auto form = loadFormFile(parser.value(settings), &error);
    if (!form || form->isEmpty()) {
        fail(
            QStringLiteral("cannot read the form file '%1': %2")
                .arg(parser.value(settings), form ? QStringLiteral("it holds no control") : error));
        return 1;
    }
    SettingsControl control;
    control.load(form->first().bag);
    const QString databaseFile = parser.value(database);
    InvoiceSettings().InvoiceDatabaseFile = databaseFile;

    const QDir folder(parser.value(output));
    if (!folder.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("cannot create the folder %1").arg(folder.path()));
        return 1;
    }

    // The orders window, loaded and shown as ViewInvoice does.
    QWidget *orders = loadOrdersWindow();
    if (!orders || isTrue(ProcessState().LoadFailed)) {
        fail(QStringLiteral("the orders window did not open over %1").arg(databaseFile));
        return 1;
    }
    orders->show();
    // An invoice of a few lines shows the window best: the Next button moves on to one. The
    // controls are found by their design names, as a user finds them by what they show.
    const auto *lines = orders->findChild<QTableView *>(QStringLiteral("datGrid"));
    auto *next = orders->findChild<QPushButton *>(QStringLiteral("cmdNext"));
    const auto *shownOrder = orders->findChild<QLabel *>(QStringLiteral("lblOrderID"));
    if (!lines || !next || !shownOrder) {
        fail(QStringLiteral("the orders window lacks its lines, Next button or order number"));
        return 1;
    }
    for (int i = 0; i < 100 && lines->model()->rowCount() < 4; ++i)
        next->click();
    const bool ordersSaved
        = savePicture(orders, folder.filePath(QStringLiteral("orders-%1.png").arg(name)));
    bool isNumber = false;
    const auto order = OrderNumber(shownOrder->text().trimmed().toLongLong(&isNumber));
    unloadOrdersWindow();
    if (!isNumber) {
        fail(QStringLiteral("%1 holds no order").arg(databaseFile));
        return 1;
    }

    // The first page of the invoice of the order the window showed, in its preview window.
    try {
        Connection connection;
        connection.open(databaseFile);
        InvoiceReport &report = prepareOrderInvoice(connection, order);
        pictures.modalPicture = folder.filePath(QStringLiteral("report-%1.png").arg(name));
        report.report().show();
    } catch (const Failure &failure) {
        fail(failure.description());
        return 1;
    }
    return ordersSaved && pictures.pictureSaved ? 0 : 1;
}
