// brellin-consumer: a host of both editions of the invoice control, built only from the
// installed package. For each edition it loads the library, creates a control on a form,
// sets a property and reads it back, calls AboutBox and closes the about window as a user
// would, deletes the control and checks that the library may then be unloaded. A missing
// library and a class the library does not serve come back as error values.
// Exits with 0 when every step did what it should, else prints what failed.

#include <brellin/editionlibrary.h>

#include <QApplication>
#include <QTimer>
#include <QVariant>

#include <cstdio>

namespace {

int g_failures = 0;

void check(bool condition, const char *edition, const char *what)
{
    std::printf("%s: %s: %s\n", edition, what, condition ? "ok" : "FAILED");
    if (!condition)
        ++g_failures;
}

void exercise(Brellin::Edition edition, const char *name, const QString &path)
{
    auto library = Brellin::EditionLibrary::open(edition, path);
    check(library.ok(), name, "library loads");
    if (!library) {
        std::printf("  %s\n", qPrintable(library.error().text));
        return;
    }

    QWidget form;
    auto control = library->createControl(&form);
    check(control.ok(), name, "control is created");
    if (!control) {
        std::printf("  %s\n", qPrintable(control.error().text));
        return;
    }

    const QString title = QStringLiteral("Invoices of the consumer");
    (*control)->setProperty("InvoiceTitle", title);
    check((*control)->property("InvoiceTitle").toString() == title, name, "property is set");

    // The about box is modal: the answer of this script is to close it once it shows.
    bool aboutShown = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            aboutShown = true;
            modal->close();
        }
    });
    closer.start();
    const bool invoked = QMetaObject::invokeMethod(*control, "AboutBox");
    closer.stop();
    check(invoked && aboutShown, name, "AboutBox shows the about window");

    check(!library->canUnloadNow(), name, "library stays while its control lives");
    delete *control;
    check(library->canUnloadNow(), name, "library may unload after the control is gone");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    auto missing = Brellin::EditionLibrary::open(
        Brellin::Edition::Sorvel, QStringLiteral("/nonexistent/libSorvel.so.1"));
    check(!missing && missing.error().kind == Brellin::LoadErrorKind::LibraryMissing, "loader",
        "a missing library is an error value");

    // The English edition's class asked of the Arabic edition's library.
    auto other = Brellin::EditionLibrary::open(
        Brellin::Edition::Sorvel, QStringLiteral(CONSUMER_TARVEL_LIBRARY));
    check(other.ok(), "loader", "the other edition's library loads");
    if (other) {
        auto control = other->createControl(nullptr);
        check(!control && control.error().kind == Brellin::LoadErrorKind::ClassNotAvailable,
            "loader", "a class the library does not serve is an error value");
    }

    exercise(Brellin::Edition::Sorvel, "Sorvel", QStringLiteral(CONSUMER_SORVEL_LIBRARY));
    exercise(Brellin::Edition::Tarvel, "Tarvel", QStringLiteral(CONSUMER_TARVEL_LIBRARY));
    return g_failures == 0 ? 0 : 1;
}
