#pragma once

// What the benchmarks share about the stand-in's generated fleets.

#include <QString>

// The address of the index-th device of a generator whose first address is 127.<second>.0.1: the host
// part counts up from 1, skipping 0 and 255.
inline QString generatedAddress(int second, int index)
{
    return QStringLiteral("127.%1.%2.%3").arg(second).arg(index / 254).arg(index % 254 + 1);
}
