/*
 * Builds a null-terminated argv, starts the program and leaves a detached thread to wait for it,
 * so no zombie remains.
 */
#include "platform/host/Spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace eng {

bool SpawnDetached(const std::vector<std::string>& args, std::string* error) {
    if (args.empty()) return false;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    // These pointers refer into copy, which must stay unchanged until the spawn call returns.
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns the error number itself instead of setting errno.
        if (error) *error = std::strerror(rc);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace eng
