/*
 * Draws random integers and floats from one lazily created generator, seeded from the clock until
 * Seed replaces its state. Generator itself takes no lock, so its callers hold Lock while they use
 * it.
 */
#include "core/Shared.h"

#include <chrono>

namespace Velmoor::Tambrel {

std::mt19937& RandomExtension::Generator() {
    static std::mt19937 g(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
}

std::mutex& RandomExtension::Lock() {
    static std::mutex m;
    return m;
}

int RandomExtension::GetRandomNumber(int min, int max) {
    if (max <= min) return min;
    std::lock_guard<std::mutex> lock(Lock());
    // The distribution includes both ends, hence max - 1: for (0, 3) it yields 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(Generator()));
}

float RandomExtension::GetRandomNumber(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    double u;
    {
        std::lock_guard<std::mutex> lock(Lock());
        u = std::generate_canonical<double, 53>(Generator());
    }
    // Some standard libraries can round generate_canonical up to 1.0, which would reach the
    // excluded bound.
    if (u >= 1.0) u = 0.0;
    float v = static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * u);
    return v >= max ? min : v;  // rounding to float must not reach the excluded bound
}

void RandomExtension::Seed(unsigned seed) {
    std::lock_guard<std::mutex> lock(Lock());
    Generator().seed(seed);
}

}  // namespace Velmoor::Tambrel
