/*
 * Puts MIDI test files together in memory. A Track collects event bytes through chained calls, and
 * Smf wraps each track body in a chunk behind the header, giving a byte vector ready for the
 * reader. Nothing is validated, so malformed files can be built the same way.
 */
#pragma once
// Builds small MIDI files byte by byte for the reader's tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace miditest {

using Bytes = std::vector<uint8_t>;

// Splits v into 7-bit groups from the low end, then writes them in reverse so that the highest
// comes first with its continuation bit set: 200 becomes 0x81 0x48. Five slots are enough for 32
// bits.
inline void PutVlq(Bytes& out, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) out.push_back(tmp[--n]);
}

inline void PutBe(Bytes& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// id must point to at least four characters; the length counts the body alone.
inline Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    PutBe(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Event bytes of one track; the caller writes status bytes (or leaves them out for running status).
class Track {
public:
    Track& Ev(uint32_t delta, std::initializer_list<uint8_t> bytes) {
        PutVlq(body_, delta);
        body_.insert(body_.end(), bytes);
        return *this;
    }
    Track& Meta(uint32_t delta, uint8_t type, const Bytes& data) {
        PutVlq(body_, delta);
        body_.push_back(0xFF);
        body_.push_back(type);
        PutVlq(body_, uint32_t(data.size()));
        body_.insert(body_.end(), data.begin(), data.end());
        return *this;
    }
    Track& Tempo(uint32_t delta, uint32_t us) { return Meta(delta, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}); }
    Track& TimeSig(uint32_t delta, uint8_t num, uint8_t pow2) { return Meta(delta, 0x58, {num, pow2, 24, 8}); }
    Track& Name(const std::string& s) { return Meta(0, 0x03, Bytes(s.begin(), s.end())); }
    Track& End(uint32_t delta = 0) { return Meta(delta, 0x2F, {}); }
    Track& Raw(std::initializer_list<uint8_t> bytes) {
        body_.insert(body_.end(), bytes);
        return *this;
    }
    const Bytes& Body() const { return body_; }

private:
    Bytes body_;
};

inline Bytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
    Bytes body;
    PutBe(body, format, 2);
    PutBe(body, tracks, 2);
    PutBe(body, division, 2);
    return Chunk("MThd", body);
}

// The header's track count is the vector's size; a test that needs a wrong count calls Header and
// Chunk itself.
inline Bytes Smf(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
    Bytes out = Header(format, uint16_t(tracks.size()), division);
    for (const auto& t : tracks) {
        Bytes c = Chunk("MTrk", t.Body());
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

}  // namespace miditest
