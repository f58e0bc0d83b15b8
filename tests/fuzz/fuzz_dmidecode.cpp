// The DMI tool's output: no crash, and a product name or serial number found is a piece of it.
#include "FuzzTarget.h"

#include "zubase/system/Hardware_p.h"

void fuzz(const QByteArray& inBytes)
{
    QString product = QStringLiteral("N/A"), serial = product, bios = product;
    ZuBase::parseDmiDecodeOutput(inBytes, product, serial, bios);
    for (const QString& found : {product, serial})
        check(found == QLatin1String("N/A") || inBytes.contains(found.toLatin1()));
}
