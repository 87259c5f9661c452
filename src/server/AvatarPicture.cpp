/*
 * Draws an account's picture from its uid alone: a hash of the uid picks the foreground colour and
 * a mirrored pattern of cells, which are painted into RGBA rows, compressed with zlib and wrapped
 * in PNG chunks. The same uid gives the same image, so changing the hash or the use of its bytes
 * changes existing pictures.
 */
#include "server/AvatarPicture.h"

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Velmoor::Tambrel::Server {

namespace {

constexpr int Size = 128;

void Put32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xff));
}

// The length counts the data alone, while the CRC covers type and data, as PNG requires. type must
// have four characters.
void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    png += body;
    Put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string DrawAvatarPng(const std::string& uid) {
    std::array<unsigned char, 16> h{};
    crypto_generichash(h.data(), h.size(), reinterpret_cast<const unsigned char*>(uid.data()), uid.size(), nullptr, 0);
    const uint8_t fg[3] = {static_cast<uint8_t>(150 + h[0] % 100), static_cast<uint8_t>(110 + h[1] % 120),
                           static_cast<uint8_t>(90 + h[2] % 140)};
    const uint8_t bg[3] = {46, 36, 92};
    // 5 x 5 cells, mirrored left to right.
    bool cell[5][5];
    // The low three bits of h[3] to h[7] each fill a row: 5 is binary 101, giving on, off, on,
    // off, on.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) cell[y][x] = cell[y][4 - x] = (h[3 + y] >> x) & 1;

    std::string raw;
    raw.reserve(static_cast<size_t>(Size) * (Size * 4 + 1));
    for (int y = 0; y < Size; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < Size; ++x) {
            const float dx = x + 0.5f - Size / 2.f, dy = y + 0.5f - Size / 2.f;
            const bool inside = dx * dx + dy * dy <= (Size / 2.f) * (Size / 2.f);
            const int cx = (x - 14) / 20, cy = (y - 14) / 20;
            // Five cells of 20 pixels leave a margin of 14 on each side. The x >= 14 test is
            // needed because division truncates toward zero: (0 - 14) / 20 is 0, which would
            // stretch the first cell over the margin.
            const bool block = x >= 14 && y >= 14 && cx < 5 && cy < 5 && cell[cy][cx];
            const uint8_t* c = block ? fg : bg;
            raw.push_back(static_cast<char>(c[0]));
            raw.push_back(static_cast<char>(c[1]));
            raw.push_back(static_cast<char>(c[2]));
            raw.push_back(static_cast<char>(inside ? 255 : 0));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("picture compression failed");
    // compressBound gave an upper limit; compress2 has set packedSize to the bytes really used.
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, Size);
    Put32(ihdr, Size);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace Velmoor::Tambrel::Server
