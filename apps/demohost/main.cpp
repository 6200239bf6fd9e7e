// The demo host: places one invoice control of the chosen edition on its form, loading the
// edition library at run time and creating the control only through its entry points.

#include "brellin/controlserver.h"
#include "controllibrary.h"
#include "hostform.h"
#include "platform/hosting/controlregistry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>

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
    std::fprintf(stderr, "brellin-demohost: %s\n", qPrintable(message));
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

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> application(
        registryRun(argc, argv) ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("brellin-demohost"));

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

    const bool isArabic = parser.isSet(arabic);
    const Edition edition = isArabic ? Edition { BRELLIN_CLSID_TARVEL, QStringLiteral("Tarvel"),
        QStringLiteral(BRELLIN_BUILT_TARVEL) }
                                     : Edition { BRELLIN_CLSID_SORVEL, QStringLiteral("Sorvel"),
                                           QStringLiteral(BRELLIN_BUILT_SORVEL) };
    const bool gui = !parser.isSet(doRegister) && !parser.isSet(doUnregister);

    ControlLibrary server;
    const LibraryChoice choice = libraryPath(parser.value(library), edition);
    const QString &path = choice.path;
    if (!(choice.registered ? server.loadRegistered(path) : server.load(path)))
        return fail(server.errorString(), gui);

    if (parser.isSet(doRegister) || parser.isSet(doUnregister)) {
        const bool registering = parser.isSet(doRegister);
        const BrellinResult result
            = registering ? server.registerServer() : server.unregisterServer();
        if (result != BRELLIN_S_OK)
            return fail(QStringLiteral("%1 failed with code 0x%2 (registry %3).")
                            .arg(registering ? QStringLiteral("Registration")
                                             : QStringLiteral("Unregistration"))
                            .arg(quint32(result), 8, 16, QLatin1Char('0'))
                            .arg(Brellin::controlRegistryPath()),
                false);
        std::printf("%s %s in %s\n", qPrintable(QFileInfo(path).fileName()),
            registering ? "registered" : "unregistered",
            qPrintable(Brellin::controlRegistryPath()));
        return 0;
    }

    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brellin demo host"));
    if (isArabic)
        QApplication::setLayoutDirection(Qt::RightToLeft);

    const QString formPath = parser.isSet(form)
        ? parser.value(form)
        : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
            + edition.className.toLower() + QStringLiteral(".frm");

    HostForm window(edition.className, QDir::cleanPath(QFileInfo(formPath).absoluteFilePath()));
    QWidget *control = server.createControl(edition.classId, window.surface());
    if (!control)
        return fail(server.errorString(), true);
    window.placeControl(control, parser.value(database));
    window.show();
    if (parser.isSet(screenshot)) {
        // Once the form has painted: its picture, then the end without closing (and saving) it.
        QTimer::singleShot(0, &window, [&] {
            const QString file = parser.value(screenshot);
            const bool saved = window.grab().save(file, "PNG");
            if (!saved)
                std::fprintf(stderr, "brellin-demohost: cannot write %s\n", qPrintable(file));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    const int result = app.exec();
    delete control; // before the library's code goes away
    return result;
}
