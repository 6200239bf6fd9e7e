// The programs of the component hold database addresses with their passwords: none of them
// leaves a core file of its memory, whatever the limits it was started with.

#include "apps/demodb/demogenerator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Brellin;

namespace {

// Part of the address that each data row passes, so the process under test holds a password in its
// memory.
const QString kPassword = QStringLiteral("C0reS3cret");

// The core file size limit of a running process, from /proc; -1 when it cannot be read.
qint64 coreLimit(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith("Max core file size")) {
            // Collapsing the padding makes the columns splittable: "Max core file size 0 unlimited
            // bytes" puts the soft limit, 0, at index 4, after the four words of the name. The
            // soft limit is the one the kernel applies to a dump.
            const QList<QByteArray> fields = line.simplified().split(' ');
            // RLIM_INFINITY has all bits set, so as a qint64 "unlimited" comes back as -1 too.
            // Either meaning differs from 0 and keeps the caller's wait going.
            return fields.size() > 4 && fields[4] == "unlimited" ? RLIM_INFINITY
                                                                 : fields.value(4).toLongLong();
        }
    }
    return -1;
}

// Whether the kernel writes core files by a plain name into the process's folder.
bool coreFilesInTheFolder()
{
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    if (!pattern.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = pattern.readAll().trimmed();
    // A leading '|' hands the dump to a program and a '/' puts it at a path, so neither leaves a
    // file to look for here. "core" or "core.%p" gives true.
    return !text.isEmpty() && !text.startsWith('|') && !text.contains('/');
}

// A server on 127.0.0.1 that lets a connection in and never answers: a program waits there with
// the address in its memory.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is still 0 at bind, so the kernel picks a free one and getsockname reads it
        // back. A failure at any step leaves m_port at 0, which the test checks before it uses the
        // server.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_fd, 4) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }
    // Whether a client has connected (the kernel completed its connection).
    bool reached() const
    {
        // A listening socket is readable while a connection waits to be accepted. Nothing here
        // accepts it, and the zero timeout makes this a check that returns at once.
        pollfd wait { m_fd, POLLIN, 0 };
        return ::poll(&wait, 1, 0) == 1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace

// Each row starts one program with core files allowed, waits until the program has brought its own
// limit down to 0, then ends it with SIGSEGV and looks for a core file in its working folder.
class TestCoreFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noCoreFileOfAProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // %1: the address of a server, %2: a file
        const QString address = QStringLiteral("postgresql://clerk:") + kPassword
            + QStringLiteral("@127.0.0.1:%1/orders?sslmode=disable");
        QTest::newRow("demo host, en")
            << BRELLIN_DEMOHOST
            << QStringList { QStringLiteral("--form"), QStringLiteral("%2/host.frm"),
                   QStringLiteral("--database"), address };
        QTest::newRow("demo host, ar")
            << BRELLIN_DEMOHOST
            << QStringList { QStringLiteral("--arabic"), QStringLiteral("--form"),
                   QStringLiteral("%2/host.frm"), QStringLiteral("--database"), address };
        QTest::newRow("brellin-export")
            << BRELLIN_EXPORT_TOOL
            << QStringList { QStringLiteral("--database"), address, QStringLiteral("--order"),
                   QStringLiteral("10248"), QStringLiteral("--output"),
                   QStringLiteral("%2/invoice.pdf") };
        QTest::newRow("brellin-gendb")
            << BRELLIN_GENDB << QStringList { QStringLiteral("--output"), address };
        QTest::newRow("brellin-import")
            << BRELLIN_IMPORT
            << QStringList { QStringLiteral("--from"), QStringLiteral("%2/source.db"),
                   QStringLiteral("--to"), address };
    }

    void noCoreFileOfAProgram()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        Demo::GeneratorOptions one;
        one.orders = 1;
        Demo::generateDemoDatabase(dir.filePath(QStringLiteral("source.db")), one);
        SilentServer server;
        QVERIFY(server.port() > 0);
        // QString::arg would not do here: it fills the lowest marker present, so the port would
        // land in the "%2" of "%2/host.frm".
        for (QString &argument : arguments)
            argument = argument.replace(QStringLiteral("%1"), QString::number(server.port()))
                           .replace(QStringLiteral("%2"), dir.path());

        QProcess process;
        process.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // Started as a user who wants core files would start it.
        process.setChildProcessModifier([] {
            // This runs in the child between fork and exec, and limits survive exec, so the
            // program begins with these values.
            struct rlimit any {
                RLIM_INFINITY, RLIM_INFINITY
            };
            // Raising the hard limit needs privilege. Without it, the soft limit goes up to the
            // existing hard one, which any process may do.
            if (::setrlimit(RLIMIT_CORE, &any) != 0) {
                ::getrlimit(RLIMIT_CORE, &any);
                any.rlim_cur = any.rlim_max;
                ::setrlimit(RLIMIT_CORE, &any);
            }
        });
        process.start(program, arguments);
        QVERIFY(process.waitForStarted());
        // The demo host rows go straight to the limit check, without waiting for a connection.
        const bool waitsOnTheServer = program != QStringLiteral(BRELLIN_DEMOHOST);
        if (waitsOnTheServer)
            QTRY_VERIFY_WITH_TIMEOUT(server.reached(), 60000);
        // Polled, because the limit set before exec stays in force until the program lowers it.
        QTRY_COMPARE_WITH_TIMEOUT(coreLimit(process.processId()), qint64(0), 20000);

        QCOMPARE(::kill(pid_t(process.processId()), SIGSEGV), 0);
        QVERIFY(process.waitForFinished(60000));
        // Proves that the signal ended the program; after an ordinary exit, a missing core file
        // would show nothing.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        if (coreFilesInTheFolder())
            QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("core*") }, QDir::Files),
                QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCoreFiles)
#include "tst_corefiles.moc"
