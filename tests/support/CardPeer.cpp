/*
 * Runs a card emulator as a child QProcess and a pcscd as a forked child, then checks through the
 * PC/SC client what that daemon reports. The emulator prints its port, which goes into the reader
 * configuration, so startCard has to come before startDaemon when a reader is wanted. The daemon
 * inherits an already listening socket, and its output goes to a log that waitForCard quotes on
 * failure. The daemon's pid is the shared state: above zero means a child that has not been reaped
 * yet.
 */
#include "support/CardPeer.h"

#include <PCSC/winscard.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

const char *const VpcdDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";
const char *const ReaderName = "Vorn Test Reader";

// The test program points the PC/SC client at a socket in a folder of its
// own (tests/main.cpp); the test daemon listens there.
QString socketPath()
{
    return QFile::decodeName(qgetenv("PCSCLITE_CSOCK_NAME"));
}

// A listening Unix socket at path, or -1.
int listenAt(const QString &path)
{
    // A socket file left by an earlier daemon would make bind fail, as the path would already
    // exist.
    QFile::remove(path);
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The comparison is >= so that a terminating null always fits in sun_path after the name.
    if (s < 0 || name.size() >= static_cast<int>(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(s, 16) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// Runs pcscd in the foreground with the listening socket as fd 3, as
// systemd's socket activation hands it over; its output goes to log.
pid_t spawnDaemon(int listening, const QString &configDir, const QString &log)
{
    const QByteArray config = QFile::encodeName(configDir), logName = QFile::encodeName(log);
    char *const argv[] = {const_cast<char *>("pcscd"), const_cast<char *>("-f"), const_cast<char *>("-c"),
                          const_cast<char *>(config.constData()), nullptr};
    std::vector<QByteArray> env;
    // Inherited LISTEN_ variables are dropped, or the daemon could find two conflicting values for
    // the same name.
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "LISTEN_", 7) != 0)
            env.emplace_back(*e);
    env.emplace_back("LISTEN_FDS=1");
    // The pid is known only after the fork, so the child completes this buffer in place. The
    // prefix takes 11 characters, which leaves 21 for the digits and the null.
    char listenPid[32] = "LISTEN_PID=";
    std::vector<char *> envp;
    // These pointers lead into the byte arrays of env, which must not change or go away before
    // execve.
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(listenPid);
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: only async-signal-safe calls until exec.
    char digits[16];
    int n = 0;
    // The digits come out lowest first: pid 4071 is stored as 1, 7, 0, 4, and the loop below
    // copies them backwards behind the prefix.
    for (pid_t self = getpid(); self > 0; self /= 10)
        digits[n++] = static_cast<char>('0' + self % 10);
    char *p = listenPid + 11;
    while (n > 0)
        *p++ = digits[--n];
    *p = '\0';
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Socket activation counts descriptors from 3, so the single one announced by LISTEN_FDS=1 has
    // to sit there.
    dup2(listening, 3);
    const int out = open(logName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    execve("/usr/sbin/pcscd", argv, envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which exit would run and flush a second time.
    _exit(127);
}

} // namespace

CardPeer::CardPeer()
{
    m_card.setProgram(QStringLiteral(VORN_IDCARD_EMULATOR));
}

CardPeer::~CardPeer()
{
    // The daemon goes first, since its reader is connected to the emulator.
    stopDaemon();
    if (m_card.state() != QProcess::NotRunning) {
        m_card.terminate();
        if (!m_card.waitForFinished(3000))
            m_card.kill();
        m_card.waitForFinished(3000);
    }
}

QString CardPeer::fixturePath(const QString &name)
{
    return QStringLiteral(VORN_SOURCE_DIR "/tests/support/idcard/") + name;
}

bool CardPeer::startCard(const QString &fixture, const QStringList &options)
{
    m_card.setArguments(QStringList{QStringLiteral("--fixture"), fixturePath(fixture)} + options);
    m_card.start();
    // The first output doubles as the sign that the emulator is up; its first line is the port.
    if (!m_card.waitForReadyRead(5000)) {
        error =
            QStringLiteral("the emulator did not start: ") + QString::fromUtf8(m_card.readAllStandardError());
        return false;
    }
    // Text that is not a number converts to 0, which the return value reports as failure.
    m_port = m_card.readLine().trimmed().toInt();
    return m_port > 0;
}

void CardPeer::thawCard()
{
    m_card.write("\n");
    m_card.waitForBytesWritten(3000);
}

bool CardPeer::startDaemon(bool withReader)
{
    if (!QFile::exists(QStringLiteral("/usr/sbin/pcscd")) || !QFile::exists(QLatin1String(VpcdDriver))) {
        error = QStringLiteral("pcscd or vsmartcard-vpcd is not installed (tools/setup-debian.sh --tests)");
        return false;
    }
    // The folder is made even without a reader, so the daemon is given an empty configuration
    // instead of the system's own.
    const QString config = m_dir.path() + QStringLiteral("/reader.conf.d");
    QDir().mkpath(config);
    if (withReader) {
        QFile conf(config + QStringLiteral("/vpcd"));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write(QStringLiteral("FRIENDLYNAME \"%1\"\nDEVICENAME 127.0.0.1:%2\nLIBPATH %3\n")
                       .arg(QLatin1String(ReaderName))
                       .arg(m_port)
                       .arg(QLatin1String(VpcdDriver))
                       .toUtf8());
    }
    if (socketPath().isEmpty()) {
        error = QStringLiteral("PCSCLITE_CSOCK_NAME is not set");
        return false;
    }
    // Listening starts before the fork, so a client can connect at once and waits in the queue
    // until the daemon accepts.
    const int listening = listenAt(socketPath());
    if (listening < 0) {
        error = QStringLiteral("cannot listen at ") + socketPath();
        return false;
    }
    m_daemon = spawnDaemon(listening, config, m_dir.path() + QStringLiteral("/pcscd.log"));
    // The child holds its own copy; closing ours lets the socket end with the daemon.
    close(listening);
    // This proves only that the fork worked. A failed execve shows up later as an exited child in
    // daemonRunning.
    return m_daemon > 0;
}

bool CardPeer::waitForCard()
{
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
        error = QStringLiteral("no daemon");
        return false;
    }
    bool present = false;
    QElapsedTimer clock;
    clock.start();
    while (!present && clock.elapsed() < 10000) {
        // The list holds null-terminated names one after another, so using the buffer as a plain
        // string picks the first reader.
        char readers[1024] = {};
        DWORD length = sizeof readers;
        if (SCardListReaders(context, nullptr, readers, &length) == SCARD_S_SUCCESS) {
            SCARD_READERSTATE state{};
            state.szReader = readers;
            state.dwCurrentState = SCARD_STATE_UNAWARE;
            // With the state given as unaware and a timeout of 0, the call returns the present
            // state at once; the waiting is done by this loop.
            present = SCardGetStatusChange(context, 0, &state, 1) == SCARD_S_SUCCESS &&
                      (state.dwEventState & SCARD_STATE_PRESENT);
        }
        if (!present)
            QThread::msleep(50);
    }
    SCardReleaseContext(context);
    if (!present) {
        QFile log(m_dir.path() + QStringLiteral("/pcscd.log"));
        log.open(QIODevice::ReadOnly);
        error = QStringLiteral("no card in the reader; pcscd: ") + QString::fromUtf8(log.readAll());
    }
    return present;
}

bool CardPeer::cardIsFree()
{
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    char readers[1024] = {};
    DWORD length = sizeof readers;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    // The && order matters: the connection is tried only once the list has supplied a reader name.
    const bool free =
        SCardListReaders(context, nullptr, readers, &length) == SCARD_S_SUCCESS &&
        SCardConnect(context, readers, SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card,
                     &protocol) == SCARD_S_SUCCESS;
    if (free)
        SCardDisconnect(card, SCARD_LEAVE_CARD);
    SCardReleaseContext(context);
    return free;
}

bool CardPeer::daemonRunning()
{
    // waitpid gives 0 while the child runs. Anything else clears the pid, so that stopDaemon
    // cannot signal an unrelated process that was given the same number.
    if (m_daemon > 0 && waitpid(m_daemon, nullptr, WNOHANG) != 0)
        m_daemon = -1; // gone, and now reaped
    return m_daemon > 0;
}

void CardPeer::stopDaemon()
{
    if (m_daemon <= 0)
        return;
    kill(m_daemon, SIGTERM);
    QElapsedTimer clock;
    clock.start();
    // Polling leaves five seconds for an orderly end. After SIGKILL the wait may block, as that
    // signal cannot be ignored.
    while (waitpid(m_daemon, nullptr, WNOHANG) == 0) {
        if (clock.elapsed() > 5000) {
            kill(m_daemon, SIGKILL);
            waitpid(m_daemon, nullptr, 0);
            break;
        }
        QThread::msleep(20);
    }
    m_daemon = -1;
    QFile::remove(socketPath());
}
