// brellin-displayprobe: opens the display that the environment names (DISPLAY,
// WAYLAND_DISPLAY, QT_QPA_PLATFORM), as the demo host would, and quits at once. Exit status 0
// when it could be opened; otherwise 1, with Qt's reason on standard error.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt reports a display it cannot open with a fatal message and then aborts. The probe ends
// before that, so its caller gets a plain answer rather than a crash.
void report(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type == QtFatalMsg)
        std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(report);
    QGuiApplication app(argc, argv);
    return 0;
}
