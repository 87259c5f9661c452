/*
 * Builds the server's settings from defaults, the environment and the command line, in rising
 * order of precedence. Module defaults go into the options map first, which also makes their names
 * known to the argument loop; the Redis address and the key are resolved only after the loop, once
 * the final choice is known. Bad input of any kind ends in std::invalid_argument, whose text is
 * meant for the user.
 */
#include "server/ServerSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Velmoor::Tambrel::Server {

namespace {

// Both bounds are inclusive. Text that is no number and a number too big for int make std::stoi
// throw; they fall through to the same message as a value out of range.
int ToInt(const std::string& name, const std::string& value, int lo, int hi) {
    try {
        size_t used = 0;
        int v = std::stoi(value, &used);
        // stoi stops at the first character it cannot use: "80x" gives 80 with used = 2, but the
        // size is 3, so it is refused.
        if (used == value.size() && v >= lo && v <= hi) return v;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument("--" + name + " needs a whole number from " + std::to_string(lo) + " to " +
                                std::to_string(hi));
}

std::string ReadKeyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read the key file");
    std::ostringstream s;
    s << in.rdbuf();
    // Editors and shell commands often end a file with a newline. Trailing line ends and spaces
    // are dropped so that they do not become part of the key; leading ones stay.
    std::string key = s.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
    return key;
}

// A variable set to an empty string counts as unset, so the caller falls back to its default.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

const std::string& ServerSettings::Option(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) throw std::out_of_range("no server option --" + name);
    return it->second;
}

// The lower bound is one above the smallest int, so -2147483648 is refused.
int ServerSettings::IntOption(const std::string& name) const { return ToInt(name, Option(name), -2147483647, 2147483647); }

ServerSettings ParseServerSettings(const std::vector<std::string>& args, const std::vector<OptionSpec>& moduleOptions) {
    ServerSettings s;
    for (const auto& o : moduleOptions) s.options[o.name] = o.defaultValue;
    std::string redisText = Env("TAMBREL_REDIS") ? Env("TAMBREL_REDIS") : "127.0.0.1:6379";
    std::string keyFile = Env("TAMBREL_TOKEN_KEY_FILE") ? Env("TAMBREL_TOKEN_KEY_FILE") : "";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--debug") {
            s.debug = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) throw std::invalid_argument("unexpected argument: " + a);
        std::string name = a.substr(2), value;
        // Accepts both "--port 80" and "--port=80". Only the first '=' splits, so "--name=a=b"
        // gives the value "a=b".
        auto eq = name.find('=');
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else {
            if (i + 1 >= args.size()) throw std::invalid_argument("--" + name + " needs a value");
            // Takes the next argument whatever it looks like, even if it starts with "--", and
            // moves the loop past it.
            value = args[++i];
        }
        // The built-in names are tested first, so a module option with one of these names would
        // not receive its value from the command line.
        if (name == "port") s.port = ToInt(name, value, 0, 65535);
        else if (name == "host") s.host = value;
        else if (name == "redis") redisText = value;
        else if (name == "key-file") keyFile = value;
        else if (name == "threads") s.threads = ToInt(name, value, 1, 256);
        else if (name == "max-body") s.maxBodyBytes = static_cast<size_t>(ToInt(name, value, 1024, 16 << 20));
        else if (s.options.count(name)) s.options[name] = value;
        else throw std::invalid_argument("unknown option --" + name);
    }
    try {
        s.redis = RedisAddress::Parse(redisText);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("the Redis address is not valid: ") + e.what());
    }
    // Must follow the parse, which assigns the whole address and would overwrite a password set
    // earlier.
    if (const char* pw = Env("TAMBREL_REDIS_PASSWORD")) s.redis.password = pw;
    // A key file, from the option or the environment, wins over TAMBREL_TOKEN_KEY, which is then
    // not read at all.
    if (!keyFile.empty()) s.tokenKey = ReadKeyFile(keyFile);
    else if (const char* k = Env("TAMBREL_TOKEN_KEY")) s.tokenKey = k;
    if (s.tokenKey.empty())
        throw std::invalid_argument("no token-signing key: give --key-file FILE or set TAMBREL_TOKEN_KEY_FILE");
    if (s.tokenKey.size() < 32) throw std::invalid_argument("the token-signing key needs at least 32 bytes");
    return s;
}

std::string ServerUsage(const std::vector<OptionSpec>& moduleOptions) {
    std::ostringstream o;
    o << "usage: tambrel-server [options]\n"
         "       tambrel-server load-remote-config FILE [--redis ADDR]   replace the remote values with a JSON file's\n"
         "  --host ADDR        address to listen on (127.0.0.1)\n"
         "  --port N           port to listen on, 0 for any free one (8480)\n"
         "  --redis ADDR       Redis as host:port or unix:/path (env TAMBREL_REDIS; 127.0.0.1:6379)\n"
         "  --key-file FILE    token-signing key, at least 32 bytes (env TAMBREL_TOKEN_KEY_FILE or TAMBREL_TOKEN_KEY)\n"
         "  --threads N        request threads, one per open connection (64)\n"
         "  --max-body BYTES   largest request body (65536)\n"
         "  --debug            debug log lines\n";
    for (const auto& m : moduleOptions) o << "  --" << m.name << " V  " << m.help << " (" << m.defaultValue << ")\n";
    return o.str();
}

}  // namespace Velmoor::Tambrel::Server
