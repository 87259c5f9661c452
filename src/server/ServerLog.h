#pragma once
// Log lines of the server on stderr, one whole line at a time from any thread. Never given a
// token, a password, the signing key or the Redis address.
#include <string>

namespace Velmoor::Tambrel::Server::ServerLog {

void SetDebug(bool on);
bool DebugEnabled();
void Info(const std::string& line);
void Error(const std::string& line);
void Debug(const std::string& line);

}  // namespace Velmoor::Tambrel::Server::ServerLog
