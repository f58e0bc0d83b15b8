#pragma once

// The entry point of every harness: inputs go to its fuzz(); check() stops on a broken property.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

void fuzz(const QByteArray& inBytes);

inline void check(bool inHolds)
{
    if (!inHolds)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    fuzz(QByteArray(reinterpret_cast<const char*>(inData), int(inSize)));
    return 0;
}
