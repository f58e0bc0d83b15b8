// Date, time, environment and filler helpers: no crash, no hang, and a bounded expansion.
#include "FuzzTarget.h"

#include "zubase/ZuConvert.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("ZU_A", "alpha");
    qputenv("ZU_GROW", "%ZU_GROW%x");
    qputenv("ZU_P", "%ZU_Q%");
    qputenv("ZU_Q", "${ZU_P}");
    qputenv("ZU_PCT", "50%");
    return 0;
}

void fuzz(const QByteArray& inBytes)
{
    const QString text = QString::fromUtf8(inBytes);
    Zu::timeFromString(text);
    Zu::dateToString(Zu::dateFromString(text), Zu::Format::FormatMonthName);
    Zu::replaceFillers(text, QStringLiteral("-/"), QLatin1Char(' '));
    // At most kMaxEnvironmentReplacements values, none longer than "%ZU_GROW%x".
    const QString expanded = Zu::expandEnvironmentVariables(text);
    check(expanded.size() <= text.size() + 10 * Zu::kMaxEnvironmentReplacements);
    if (!text.contains(QLatin1Char('%')) && !text.contains(QLatin1String("${")))
        check(expanded == text);
}
