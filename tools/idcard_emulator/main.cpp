// An emulated Thai identity card for pcscd's virtual reader (vsmartcard-vpcd),
// for tests and for trying the card fill-in by hand.
//
//   idcard_emulator --fixture FILE [--set KEY=VALUE]... [--protocol 0|1]
//                   [--generation old|new] [--status-only] [--pull-out-at-photo-chunk N]
//                   [--freeze-at-photo-chunk N]
//
// The fixture is UTF-8 text of "key=value" lines: citizen_id, thai_name and
// english_name ("prefix#first#middle#last"), birth_date (YYYYMMDD, Buddhist
// era), gender, address (the eight "#"-separated parts) and photo (a file of
// 5,118 bytes beside the fixture). --set replaces one key.
//
// --freeze-at-photo-chunk N: the card stops answering at the read of the
// photo's chunk N (0 to 20), as a frozen card does, the first time it is
// read; a line on standard input thaws it and the read goes on.
//
// The emulator listens on 127.0.0.1 only, on two consecutive free ports, and
// prints the first. vpcd, pointed at it with DEVICENAME "127.0.0.1:PORT",
// connects to it (no listening socket of its own) and opens two readers, on
// PORT and PORT + 1. The second gets a card without the identity
// application: the vpcd of Debian 12 takes pcscd down when a reader's
// connection fails or drops.
#include "CardImage.h"
#include "VpcdLink.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace
{

QMap<QString, QString> readFixture(const QString &path, bool &ok)
{
    QMap<QString, QString> fixture;
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && !line.startsWith(QLatin1Char('#')))
            fixture.insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    return fixture;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "idcard_emulator: %s\n", qPrintable(message));
    return 2;
}

// Two listening sockets on consecutive ports; false when none were found.
bool listenOnPair(int sockets[2])
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        sockets[0] = VpcdLink::listenOnLoopback(0);
        if (sockets[0] < 0)
            return false;
        sockets[1] = VpcdLink::listenOnLoopback(VpcdLink::boundPort(sockets[0]) + 1);
        if (sockets[1] >= 0)
            return true;
        close(sockets[0]);
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    CardImage card;
    QString fixturePath;
    QMap<QString, QString> overrides;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (arg == QLatin1String("--fixture"))
            fixturePath = args.value(++i);
        else if (arg == QLatin1String("--set") && next.contains(QLatin1Char('=')))
            overrides.insert(next.section(QLatin1Char('='), 0, 0), args[++i].section(QLatin1Char('='), 1));
        else if (arg == QLatin1String("--protocol") &&
                 (next == QLatin1String("0") || next == QLatin1String("1")))
            card.t1 = args[++i] == QLatin1String("1");
        else if (arg == QLatin1String("--generation") &&
                 (next == QLatin1String("old") || next == QLatin1String("new")))
            card.olderGeneration = args[++i] == QLatin1String("old");
        else if (arg == QLatin1String("--status-only"))
            card.statusOnly = true;
        else if (arg == QLatin1String("--pull-out-at-photo-chunk"))
            card.pullOutAtPhotoChunk = args.value(++i).toInt();
        else if (arg == QLatin1String("--freeze-at-photo-chunk"))
            card.freezeAtPhotoChunk = args.value(++i).toInt();
        else
            return fail(QStringLiteral("unknown option %1").arg(arg));
    }
    if (card.olderGeneration && card.t1)
        return fail(QStringLiteral("a card of the older generation offers T=0 only"));
    bool read = false;
    QMap<QString, QString> fixture = readFixture(fixturePath, read);
    if (!read)
        return fail(QStringLiteral("cannot read the fixture %1").arg(fixturePath));
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        fixture.insert(it.key(), it.value());
    const QString error = card.load(fixture, QFileInfo(fixturePath).absolutePath());
    if (!error.isEmpty())
        return fail(error);

    int sockets[2];
    if (!listenOnPair(sockets))
        return fail(QStringLiteral("no free pair of ports on 127.0.0.1"));
    std::printf("%d\n", VpcdLink::boundPort(sockets[0]));
    std::fflush(stdout);

    CardImage otherCard = card;
    otherCard.hasApplet = false;
    otherCard.pullOutAtPhotoChunk = -1;
    otherCard.freezeAtPhotoChunk = -1;
    std::thread other([&] { VpcdLink::serve(sockets[1], otherCard); });
    // Each line on standard input thaws a frozen card; the thread ends with the input.
    std::thread([] {
        for (int c = std::getchar(); c != EOF; c = std::getchar())
            if (c == '\n')
                VpcdLink::thaw();
    }).detach();
    VpcdLink::serve(sockets[0], card);
    // The card was pulled out: the emulator stays until it is stopped.
    other.join();
    return 0;
}
