#pragma once

#include <QByteArray>

// The bytes of an .accdb made into those of one encrypted with a password:
// an encoding key in the masked header and, after it, an encryption header
// of the agile scheme (length 8, version 4.4, flags 0x40).
inline QByteArray withPasswordEncryption(QByteArray accdb)
{
    accdb[0x3e] = char(accdb[0x3e] ^ 0x5a);
    const QByteArray encryptionHeader = QByteArray::fromHex("08000400040040000000");
    accdb.replace(0x299, encryptionHeader.size(), encryptionHeader);
    return accdb;
}
