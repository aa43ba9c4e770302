#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

// The card tests' peers: the identity-card emulator (tools/idcard_emulator)
// and a pcscd of the test's own in the foreground, whose virtual reader
// (vsmartcard-vpcd) connects to the emulator on 127.0.0.1. Nothing listens
// beyond 127.0.0.1: the daemon takes its socket from us (socket activation)
// at the path that tests/main.cpp gives the PC/SC client in
// PCSCLITE_CSOCK_NAME, in a folder of the test process. Tests that use it belong to a suite named
// CardPeer..., which CTest runs one at a time.
class CardPeer
{
  public:
    CardPeer();
    ~CardPeer(); // stops the daemon, then the emulator

    // Starts the emulator with a fixture of tests/support/idcard and its options.
    bool startCard(const QString &fixture, const QStringList &options = {});
    // Starts the daemon: with the virtual reader pointed at the emulator, or
    // with no reader at all.
    bool startDaemon(bool withReader = true);
    // Lets a card started with --freeze-at-photo-chunk answer again.
    void thawCard();
    // Waits until the daemon's first reader reports a card.
    bool waitForCard();
    // True when no program holds the card: an exclusive connection succeeds.
    bool cardIsFree();
    // Whether the daemon still runs (the vpcd of Debian 12 takes it down
    // when the card's connection drops).
    bool daemonRunning();

    static QString fixturePath(const QString &name);

    QString error; // why the last start failed, with the daemon's log

  private:
    void stopDaemon();
    QTemporaryDir m_dir;
    QProcess m_card;
    int m_port = 0;
    pid_t m_daemon = -1;
};
