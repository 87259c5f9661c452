#pragma once
// Starts a desktop program with a fixed argument list, without a shell, and reaps it in the
// background. argv[0] is looked up in PATH.
#include <string>
#include <vector>

namespace eng {

// False (with the reason in `error`) when the program could not be started.
bool SpawnDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

}  // namespace eng
