#pragma once
// Temporary folders and whole-file helpers for the file tests.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDirU.h"
#include "core/ErrorsU.h"

namespace corvina::testing {

namespace fs = std::filesystem;

using testutil::ReadAll;
using testutil::TTempDir;
using testutil::WriteAll;

inline std::string DataFile(const std::string& name) {
    return std::string(CORVINA_TEST_DATA) + "/files/" + name;
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

enum class TSaveOutcome { Raised, Succeeded, OtherError, Crashed };

// Runs `save` in a child process whose files may not grow beyond `limit` bytes, so
// that its writes fail as they do on a full disk.
inline TSaveOutcome SaveWithFileSizeLimit(rlim_t limit, const std::function<void()>& save) {
    const pid_t pid = ::fork();
    if (pid < 0) return TSaveOutcome::Crashed;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        try {
            save();
        } catch (const ECorvinaError&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return TSaveOutcome::Crashed;
    switch (WEXITSTATUS(status)) {
    case 0:
        return TSaveOutcome::Raised;
    case 1:
        return TSaveOutcome::Succeeded;
    default:
        return TSaveOutcome::OtherError;
    }
}

} // namespace corvina::testing
