/*
 * Compares two JSON values in two steps: the kind of value decides first, and only values of the
 * same kind are compared by content. The sort looks up the named child in both nodes, passes the
 * two pointers on with null standing for a missing child, and turns to the keys only when the
 * comparison reports a tie.
 */
#include "rules/DbOrder.h"

#include <algorithm>

namespace Velmoor::Tambrel::Rules {

namespace {

// False and true have ranks of their own, so two booleans are settled without a content
// comparison. Objects and arrays share rank 5 and tie with one another.
int Rank(const nlohmann::json* v) {
    if (!v || v->is_null()) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 2 : 1;
    if (v->is_number()) return 3;
    if (v->is_string()) return 4;
    return 5;
}

const nlohmann::json* ChildOf(const nlohmann::json& node, const std::string& child) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(child);
    return it == node.end() ? nullptr : &*it;
}

// nlohmann keeps non-negative parsed integers as unsigned and built ones as signed.
int CompareIntegers(const nlohmann::json& a, const nlohmann::json& b) {
    // The unsigned test comes first: a stored value above INT64_MAX would read as negative through
    // int64_t.
    auto negative = [](const nlohmann::json& v) { return !v.is_number_unsigned() && v.get<int64_t>() < 0; };
    bool na = negative(a), nb = negative(b);
    if (na != nb) return na ? -1 : 1;
    if (na) {
        auto x = a.get<int64_t>(), y = b.get<int64_t>();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Neither value is negative here, so uint64_t holds both exactly, and a signed 5 equals an
    // unsigned 5.
    auto x = a.get<uint64_t>(), y = b.get<uint64_t>();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

int CompareDbValues(const nlohmann::json* a, const nlohmann::json* b) {
    int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) {
        // Integers compare exactly; a mix with a double compares as doubles.
        if (a->is_number_integer() && b->is_number_integer()) return CompareIntegers(*a, *b);
        double x = a->get<double>(), y = b->get<double>();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ra == 4) {
        int c = a->get_ref<const std::string&>().compare(b->get_ref<const std::string&>());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return 0;
}

void SortByChild(std::vector<DbChild>& children, const std::string& child) {
    std::stable_sort(children.begin(), children.end(), [&](const DbChild& x, const DbChild& y) {
        int c = CompareDbValues(ChildOf(x.second, child), ChildOf(y.second, child));
        if (c != 0) return c < 0;
        return x.first < y.first;
    });
}

}  // namespace Velmoor::Tambrel::Rules
