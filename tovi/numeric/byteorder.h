// The byte-order codes of Tovi's buffer control vectors: 1 most
// significant byte first, 2 least significant byte first; the machine's
// own code is the second.
#pragma once
#include <bit>

constexpr int TOVI_BYTEORDER_HILO = 1;
constexpr int TOVI_BYTEORDER_LOHI = 2;
constexpr int TOVI_BYTEORDER_NATIVE =
    std::endian::native == std::endian::little ? TOVI_BYTEORDER_LOHI : TOVI_BYTEORDER_HILO;
