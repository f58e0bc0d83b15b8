// Cipher frames: no crash, a failure gives nothing, and what decrypts makes a round trip.
#include "FuzzTarget.h"

#include "zubase/SimpleCrypt.h"

#include <QString>

void fuzz(const QByteArray& inBytes)
{
    SimpleCrypt crypt(Q_UINT64_C(0x0c2ad4a4acb9f023));
    const QByteArray plain = crypt.decryptToByteArray(inBytes);
    if (crypt.lastError() != SimpleCrypt::NoError)
        check(plain.isEmpty());
    else
        check(crypt.decryptToByteArray(crypt.encryptToByteArray(plain)) == plain);
    crypt.decryptToString(QString::fromLatin1(inBytes)); // the same bytes taken as Base64 text
}
