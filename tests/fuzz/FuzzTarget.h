#pragma once

// The entry point every harness shares: each input goes to the harness's fuzz() as bytes, and
// check() stops the run where a property the harness relies on does not hold.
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
