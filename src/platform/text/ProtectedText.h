#pragma once

#include <QString>

// Secrets kept in settings files (the database password of Config.ini) are stored encrypted with
// a key bound to this computer, so the file alone does not give the secret away and any user of
// the computer can still read it. The key is derived from the machine id (/etc/machine-id, else
// /var/lib/dbus/machine-id, else the host name).
//
// Stored form: "enc1:" followed by base64 of nonce || secretbox ciphertext.
namespace ProtectedText
{

// The stored form of a clear text; a new random nonce each call. Empty only when the crypto
// library cannot be started.
QString protect(const QString &clear);

// The clear text of a stored value. A value without the prefix (a clear value from an older file)
// comes back unchanged; a protected value that cannot be decrypted (written on another computer,
// or damaged) gives the empty text.
QString unprotect(const QString &stored);

// True when the value is in the stored form, i.e. carries the prefix.
bool isProtected(const QString &value);

// Makes the key come from this file (then the host name) instead of the system's machine-id
// files. An empty path restores the normal look-up.
void setMachineIdPathForTesting(const QString &path);

} // namespace ProtectedText
