// The demo host: places one invoice control of the chosen edition on its form, loading the
// edition library at run time and creating the control only through its entry points.

#include "brellin/controlserver.h"
#include "controllibrary.h"
#include "hostform.h"
#include "platform/core/coredumps.h"
#include "platform/core/displaytext.h"
#include "platform/core/safesavefile.h"
#include "platform/hosting/controlregistry.h"
#include "platform/ui/windowaccessibility.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// One edition the demo host can place: its class identity and the library this build made.
struct Edition {
    const char *classId;
    QString className;
    QString builtLibrary;
};

// The library to load: the one named on the command line, else the one this build made,
// else the one the control registry names for the class (which must pass the registered
// library's checks).
struct LibraryChoice {
    QString path;
    bool registered = false;
};

LibraryChoice libraryPath(const QString &given, const Edition &edition)
{
    if (!given.isEmpty())
        return { given };
    if (QFileInfo::exists(edition.builtLibrary))
        return { edition.builtLibrary };
    const auto record = Brellin::findRegistryRecord(
        Brellin::controlRegistryPath(), QString::fromLatin1(edition.classId));
    if (record)
        return { record->value(QStringLiteral("Library")), true };
    return { edition.builtLibrary };
}

int fail(const QString &message, bool gui)
{
    // Control characters escaped: a path or a library's message cannot drive the terminal.
    std::fprintf(stderr, "brellin-demohost: %s\n",
        Brellin::DisplayText::forTerminal(message, true).toLocal8Bit().constData());
    if (gui)
        QMessageBox::critical(nullptr, QStringLiteral("Brellin demo host"), message);
    return 1;
}

// Registering needs no display: those runs get a core application only.
bool registryRun(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--register" || arg == "--unregister" || arg == "-register"
            || arg == "-unregister")
            return true;
    }
    return false;
}

// What the command line asks for.
struct HostOptions {
    bool arabic = false;
    std::optional<QString> form; // the form file; none: the edition's own in the data folder
    QString database;
    QString library;
    bool doRegister = false;
    bool doUnregister = false;
    std::optional<QString> screenshot; // the picture to write before quitting
};

HostOptions readOptions(QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A form holding one Brellin invoice control."));
    parser.addHelpOption();
    const QCommandLineOption arabic(QStringLiteral("arabic"),
        QStringLiteral("Use the Arabic edition (Tarvel) instead of the English one (Sorvel)."));
    const QCommandLineOption form(QStringLiteral("form"),
        QStringLiteral("The form file that keeps the control's properties."),
        QStringLiteral("path"));
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("Database given to a new control: a file path or a postgresql:// URI."),
        QStringLiteral("path"));
    const QCommandLineOption library(QStringLiteral("library"),
        QStringLiteral("The edition library to load."), QStringLiteral("path"));
    const QCommandLineOption doRegister(QStringLiteral("register"),
        QStringLiteral("Register the edition library in the control registry and quit."));
    const QCommandLineOption doUnregister(QStringLiteral("unregister"),
        QStringLiteral("Remove the edition library from the control registry and quit."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Write a picture of the form into the PNG file and quit, leaving the form "
                       "file as it was."),
        QStringLiteral("png"));
    parser.addOptions({ arabic, form, database, library, doRegister, doUnregister, screenshot });
    parser.process(app);

    HostOptions options;
    options.arabic = parser.isSet(arabic);
    if (parser.isSet(form))
        options.form = parser.value(form);
    options.database = parser.value(database);
    options.library = parser.value(library);
    options.doRegister = parser.isSet(doRegister);
    options.doUnregister = parser.isSet(doUnregister);
    if (parser.isSet(screenshot))
        options.screenshot = parser.value(screenshot);
    return options;
}

Edition editionOf(bool arabic)
{
    return arabic ? Edition { BRELLIN_CLSID_TARVEL, QStringLiteral("Tarvel"),
        QStringLiteral(BRELLIN_BUILT_TARVEL) }
                  : Edition { BRELLIN_CLSID_SORVEL, QStringLiteral("Sorvel"),
                        QStringLiteral(BRELLIN_BUILT_SORVEL) };
}

// Registers or unregisters the loaded library and tells the outcome; the program's exit status.
int changeRegistration(ControlLibrary &server, const QString &path, bool registering)
{
    const BrellinResult result = registering ? server.registerServer() : server.unregisterServer();
    if (result != BRELLIN_S_OK)
        return fail(QStringLiteral("%1 failed with code 0x%2 (registry %3).")
                        .arg(registering ? QStringLiteral("Registration")
                                         : QStringLiteral("Unregistration"))
                        .arg(quint32(result), 8, 16, QLatin1Char('0'))
                        .arg(Brellin::controlRegistryPath()),
            false);
    std::printf("%s %s in %s\n",
        Brellin::DisplayText::forTerminal(QFileInfo(path).fileName()).toLocal8Bit().constData(),
        registering ? "registered" : "unregistered",
        Brellin::DisplayText::forTerminal(Brellin::controlRegistryPath())
            .toLocal8Bit()
            .constData());
    return 0;
}

QString formPathOf(const HostOptions &options, const Edition &edition)
{
    if (options.form)
        return *options.form;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + edition.className.toLower() + QStringLiteral(".frm");
}

// Once the form has painted: its picture, then the end without closing (and saving) it.
void takePictureOnceShown(HostForm &window, const QString &file)
{
    QTimer::singleShot(0, &window, [&window, file] {
        Brellin::SafeSaveFile out(file);
        const bool saved
            = out.open(QIODevice::WriteOnly) && window.grab().save(&out, "PNG") && out.commit();
        if (!saved)
            std::fprintf(stderr, "brellin-demohost: cannot write %s: %s\n",
                Brellin::DisplayText::forTerminal(file).toLocal8Bit().constData(),
                qPrintable(out.errorString()));
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

// The form with the control on it, until the user closes it; the program's exit status.
int runForm(QCoreApplication &app, ControlLibrary &server, const Edition &edition,
    const HostOptions &options)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brellin demo host"));
    // The form is announced as a window, as the control's own windows are.
    Brellin::exposeWindowRoles();
    if (options.arabic)
        QApplication::setLayoutDirection(Qt::RightToLeft);

    const QString formPath = formPathOf(options, edition);
    HostForm window(edition.className, QDir::cleanPath(QFileInfo(formPath).absoluteFilePath()));
    QWidget *control = server.createControl(edition.classId, window.surface());
    if (!control)
        return fail(server.errorString(), true);
    window.placeControl(control, options.database);
    window.show();
    if (options.screenshot)
        takePictureOnceShown(window, *options.screenshot);
    const int result = app.exec();
    delete control; // before the library's code goes away
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can hold a password.
    Brellin::keepMemoryOutOfCoreFiles();
    const std::unique_ptr<QCoreApplication> application(
        registryRun(argc, argv) ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("brellin-demohost"));

    const HostOptions options = readOptions(app);
    const Edition edition = editionOf(options.arabic);
    const bool gui = !options.doRegister && !options.doUnregister;

    ControlLibrary server;
    const LibraryChoice choice = libraryPath(options.library, edition);
    if (!(choice.registered ? server.loadRegistered(choice.path) : server.load(choice.path)))
        return fail(server.errorString(), gui);
    if (!gui)
        return changeRegistration(server, choice.path, options.doRegister);
    return runForm(app, server, edition, options);
}
