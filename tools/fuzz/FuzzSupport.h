#pragma once
// Shared pieces of the fuzz targets: the input as text, a per-process scratch folder
// for the readers that take a file name, and a check that stops the run loudly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace corvina::fuzz {

inline std::string AsText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken property is a finding like a crash: abort so that libFuzzer keeps the input.
inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A folder under the temporary folder, one per process, removed at exit.
class TScratchFolder {
  public:
    TScratchFolder()
        : Path(std::filesystem::temp_directory_path() /
               ("corvina-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(Path);
    }
    ~TScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // Writes content into the named file of the folder (replacing it) and returns
    // the file's path.
    std::string Put(const std::string& name, std::string_view content) const {
        const std::string file = (Path / name).string();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        Require(static_cast<bool>(out), "writing the scratch file");
        return file;
    }

    const std::filesystem::path Path;
};

inline const TScratchFolder& Scratch() {
    static const TScratchFolder folder;
    return folder;
}

} // namespace corvina::fuzz
