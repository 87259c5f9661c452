// The server's reading of what a client sends: the body's JSON (nesting bounded), the bearer
// token, the database path, and the access rules over all of it. Nothing may crash, a token
// not signed by the key never verifies, and what the rules let through is well-formed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/DbRules.h"
#include "rules/Ids.h"
#include "server/HttpJson.h"
#include "server/TokenSigner.h"

using namespace Velmoor::Tambrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Server::TokenSigner signer(std::string(32, 'k'));
    const std::string input(reinterpret_cast<const char*>(data), size);
    // First line: the path; second: the uid; the rest: the body.
    const auto nl1 = input.find('\n');
    const std::string path = input.substr(0, nl1);
    const auto nl2 = nl1 == std::string::npos ? std::string::npos : input.find('\n', nl1 + 1);
    const std::string uid = nl1 == std::string::npos ? "" : input.substr(nl1 + 1, nl2 == std::string::npos ? std::string::npos : nl2 - nl1 - 1);
    const std::string body = nl2 == std::string::npos ? "" : input.substr(nl2 + 1);

    if (signer.Verify(input, 0)) __builtin_trap();  // forging needs the key

    auto seg = Rules::SplitDbPath(path);
    for (const auto& s : seg)
        if (!Rules::IsValidId(s)) __builtin_trap();

    auto value = Server::ParseJsonBody(body);
    for (auto op : {Rules::DbOp::Read, Rules::DbOp::Write, Rules::DbOp::Query, Rules::DbOp::Increment}) {
        Rules::DbAccess a(op, path, uid);
        a.value = value ? &*value : nullptr;
        a.bytes = body.size();
        a.orderBy = uid;
        auto v = Rules::CheckDbAccess(a);
        if (v && seg.empty()) __builtin_trap();  // an allowed request always has a valid path
        if (v && op == Rules::DbOp::Write && !value) __builtin_trap();
    }
    return 0;
}
