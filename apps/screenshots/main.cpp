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
#include "platform/core/coredumps.h"
#include "platform/core/failure.h"
#include "platform/core/safesavefile.h"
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
#include <optional>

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
    SafeSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !window->grab().save(&out, "PNG") || !out.commit()) {
        fail(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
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

// What the command line asks for.
struct PictureOptions {
    QString edition; // "en" or "ar"
    QString databaseFile;
    QString formFile;
    QString outputFolder;
};

// Reads the command line; tells what is missing or wrong and gives nothing then.
std::optional<PictureOptions> readOptions(const QApplication &app)
{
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
        return std::nullopt;
    }
    const QString name = parser.value(edition);
    if (name != u"en" && name != u"ar") {
        fail(QStringLiteral("--edition is en or ar, not '%1'.").arg(name));
        return std::nullopt;
    }
    return PictureOptions { name, parser.value(database), parser.value(settings),
        parser.value(output) };
}

void selectEditionNamed(const QString &name)
{
    selectEdition(name == u"ar" ? EditionId::Arabic : EditionId::English);
    if (name == u"ar")
        QApplication::setLayoutDirection(Qt::RightToLeft);
}

// The first control of the form file, whose settings the pictures show; tells why there is
// none.
std::optional<FormControl> settingsOfForm(const QString &formFile)
{
    QString error;
    const auto form = loadFormFile(formFile, &error);
    if (!form || form->isEmpty()) {
        fail(QStringLiteral("cannot read the form file '%1': %2")
                 .arg(formFile, form ? QStringLiteral("it holds no control") : error));
        return std::nullopt;
    }
    return form->first();
}

// An invoice of a few lines shows the window best: the Next button moves on to one. The
// controls are found by their design names, as a user finds them by what they show.
void moveToInvoiceOfSomeLines(const QTableView &lines, QPushButton &next)
{
    for (int i = 0; i < 100 && lines.model()->rowCount() < 4; ++i)
        next.click();
}

// The picture of the orders window, loaded and shown as ViewInvoice does.
struct OrdersPicture {
    bool saved = false;
    std::optional<OrderNumber> order; // the order the window showed; none: told why
};

OrdersPicture takeOrdersPicture(const QString &databaseFile, const QString &file)
{
    OrdersPicture picture;
    QWidget *orders = loadOrdersWindow();
    if (!orders || isTrue(ProcessState().LoadFailed)) {
        fail(QStringLiteral("the orders window did not open over %1").arg(databaseFile));
        return picture;
    }
    orders->show();
    const auto *lines = orders->findChild<QTableView *>(QStringLiteral("datGrid"));
    auto *next = orders->findChild<QPushButton *>(QStringLiteral("cmdNext"));
    const auto *shownOrder = orders->findChild<QLabel *>(QStringLiteral("lblOrderID"));
    if (!lines || !next || !shownOrder) {
        fail(QStringLiteral("the orders window lacks its lines, Next button or order number"));
        return picture;
    }
    moveToInvoiceOfSomeLines(*lines, *next);
    picture.saved = savePicture(orders, file);
    bool isNumber = false;
    const auto order = OrderNumber(shownOrder->text().trimmed().toLongLong(&isNumber));
    unloadOrdersWindow();
    if (!isNumber)
        fail(QStringLiteral("%1 holds no order").arg(databaseFile));
    else
        picture.order = order;
    return picture;
}

// The first page of the order's invoice, in its preview window, which the interaction
// photographs as it opens; false when the report could not be made (told why).
bool showReportPicture(PictureInteraction &pictures, const QString &databaseFile, OrderNumber order,
    const QString &file)
{
    try {
        Connection connection;
        connection.open(databaseFile);
        InvoiceReport &report = prepareOrderInvoice(connection, order);
        pictures.modalPicture = file;
        report.report().show();
    } catch (const Failure &failure) {
        fail(failure.description());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can hold a password.
    Brellin::keepMemoryOutOfCoreFiles();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brellin-screenshots"));
    PictureInteraction pictures;
    setInteraction(&pictures);

    const std::optional<PictureOptions> options = readOptions(app);
    if (!options)
        return 2;
    selectEditionNamed(options->edition);
    const std::optional<FormControl> settings = settingsOfForm(options->formFile);
    if (!settings)
        return 1;
    SettingsControl control;
    control.load(settings->bag);
    InvoiceSettings().InvoiceDatabaseFile = options->databaseFile;

    const QDir folder(options->outputFolder);
    if (!folder.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("cannot create the folder %1").arg(folder.path()));
        return 1;
    }
    const QString &name = options->edition;
    const OrdersPicture orders = takeOrdersPicture(
        options->databaseFile, folder.filePath(QStringLiteral("orders-%1.png").arg(name)));
    if (!orders.order)
        return 1;
    if (!showReportPicture(pictures, options->databaseFile, *orders.order,
            folder.filePath(QStringLiteral("report-%1.png").arg(name))))
        return 1;
    return orders.saved && pictures.pictureSaved ? 0 : 1;
}
