#include "platform/hosting/controlserver.h"

#include <QTest>
#include <QWidget>

using namespace Brellin;

namespace {

// A window class of this program, as the orders or about window is one of a library.
class SomeWindow : public QWidget {
    Q_OBJECT
};

} // namespace

// What keeps a library from unloading.
class tst_ControlServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowsAndLocksKeepTheLibrary()
    {
        QCOMPARE(canUnloadNow(), BRELLIN_S_OK);
        QWidget plain; // a class of Qt's own, not of this program
        QCOMPARE(canUnloadNow(), BRELLIN_S_OK);
        {
            SomeWindow window;
            QCOMPARE(liveLibraryWidgets(), 1);
            QCOMPARE(canUnloadNow(), BRELLIN_S_FALSE);
        }
        QCOMPARE(canUnloadNow(), BRELLIN_S_OK);
        {
            ServerLock lock;
            QCOMPARE(canUnloadNow(), BRELLIN_S_FALSE);
        }
        QCOMPARE(canUnloadNow(), BRELLIN_S_OK);
    }

    void libraryPath() { QCOMPARE(serverLibraryPath(), QCoreApplication::applicationFilePath()); }
};

QTEST_MAIN(tst_ControlServer)
#include "tst_controlserver.moc"
