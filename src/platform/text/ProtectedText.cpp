/*
 * Encrypts and decrypts texts with libsodium's secretbox under a key that is rebuilt from the
 * machine id for each call and wiped right after use. protect writes the nonce, then the MAC and
 * ciphertext, and unprotect takes the same layout apart, so both must change together. libsodium
 * has to be started before either uses it, which sodiumReady sees to. The path set for testing is
 * shared state and is guarded by a mutex.
 */
#include "platform/text/ProtectedText.h"

#include <QByteArray>
#include <QFile>
#include <QSysInfo>

#include <sodium.h>

#include <mutex>

namespace
{

const QLatin1String kPrefix("enc1:");
// Keys the hash, so that this key differs from any other use of the machine id.
constexpr char kContext[] = "vorn/settings/protected-text/v1";
// The hash needs a key of at least this length; the 1 leaves out the closing zero byte. A changed
// context gives another key, and values stored before would no longer open.
static_assert(sizeof kContext - 1 >= crypto_generichash_KEYBYTES_MIN);

std::mutex g_pathMutex;
QString g_machineIdPathForTesting;

bool sodiumReady()
{
    // sodium_init gives 1 when the library is already started, so just a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray readMachineId(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming keeps a line break at the file's end from changing the key.
    return file.read(4096).trimmed();
}

QByteArray machineId()
{
    QStringList paths;
    {
        // The lock covers the copying of the path, not the file reads that follow.
        std::lock_guard lock(g_pathMutex);
        if (!g_machineIdPathForTesting.isEmpty())
            paths << g_machineIdPathForTesting;
    }
    if (paths.isEmpty())
        paths << QStringLiteral("/etc/machine-id") << QStringLiteral("/var/lib/dbus/machine-id");
    for (const QString &path : paths) {
        const QByteArray id = readMachineId(path);
        if (!id.isEmpty())
            return id;
    }
    return QSysInfo::machineHostName().toUtf8();
}

// Not copyable, so the wiping destructor leaves no second copy of the key behind.
struct Key {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    Key()
    {
        const QByteArray id = machineId();
        crypto_generichash(bytes, sizeof bytes, reinterpret_cast<const unsigned char *>(id.constData()),
                           std::size_t(id.size()), reinterpret_cast<const unsigned char *>(kContext),
                           sizeof kContext - 1);
    }
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
};

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
}

} // namespace

namespace ProtectedText
{

QString protect(const QString &clear)
{
    if (!sodiumReady())
        return {};
    QByteArray message = clear.toUtf8();
    // 24 bytes of nonce and 16 of MAC come before the text's length: 5 bytes of text make a box of
    // 45.
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    {
        const Key key;
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char *>(message.constData()),
                              std::size_t(message.size()), nonce, key.bytes);
    }
    wipe(message);
    return kPrefix + QString::fromLatin1(box.toBase64());
}

QString unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return stored;
    if (!sodiumReady())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray &box = *decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Keeps the sizes below from going negative; a box of exactly this size holds an empty text.
    if (box.size() < overhead)
        return {};

    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray message(box.size() - overhead, '\0');
    int rc;
    {
        const Key key;
        rc = crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            std::size_t(box.size()) - crypto_secretbox_NONCEBYTES, nonce, key.bytes);
    }
    // The MAC check fails alike for a wrong key and for altered bytes, so the two cannot be told
    // apart here.
    if (rc != 0)
        return {};
    const QString clear = QString::fromUtf8(message);
    wipe(message);
    return clear;
}

bool isProtected(const QString &value)
{
    return value.startsWith(kPrefix);
}

void setMachineIdPathForTesting(const QString &path)
{
    std::lock_guard lock(g_pathMutex);
    g_machineIdPathForTesting = path;
}

} // namespace ProtectedText
