#include "FileIOU.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ErrorsU.h"
#include "core/StringU.h"

namespace corvina {

namespace fs = std::filesystem;

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool TLineReader::Next(std::string& line) {
    line.clear();
    std::streambuf* buf = Input.rdbuf();
    if (!buf || !Input.good()) return false;
    bool any = false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            Input.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            if (buf->sgetc() == '\n') buf->sbumpc();
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

namespace {

std::string SystemMessage(int error) {
    return error ? std::error_code(error, std::generic_category()).message() : std::string();
}

std::string CannotWrite(const std::string& target, int error) {
    std::string text = FormatText("Cannot write file \"%s\".", target.c_str());
    if (error) text += " " + SystemMessage(error);
    return text;
}

// Six letters or digits, as mkstemp uses; a fresh draw for every name.
std::string RandomSuffix(std::random_device& random) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Letters) - 2);
    std::string out(6, '\0');
    for (char& c : out) c = Letters[pick(random)];
    return out;
}

// Flushes a folder, so that a rename inside it survives a crash.
int SyncFolder(const std::string& file) {
    std::string folder = fs::path(file).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (::fsync(fd) != 0) error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the rename is done all the same.
    return error == EINVAL || error == ENOTSUP ? 0 : error;
}

} // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::string& target) : Target(target) {
    // The name is unique, not fixed: two writers of one target (two program
    // instances, or an auto-save and a save) must not write into the same file, and
    // a leftover of a killed writer must not be taken over. 0666 lets the umask
    // decide the rights, as for any file the program creates.
    std::random_device random;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        Temp = Target + "." + RandomSuffix(random);
        Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = Fd < 0 ? errno : 0;
    }
    if (Fd < 0) {
        Temp.clear();
        throw ECorvinaError(FormatText("Cannot create file \"%s\". %s", Target.c_str(),
                                       SystemMessage(error).c_str()));
    }
    // A replaced file keeps its rights.
    struct stat old {};
    if (::stat(Target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(Fd, old.st_mode & 07777);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (!Committed) Discard();
}

void TAtomicFileWriter::Discard() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    if (!Temp.empty()) ::unlink(Temp.c_str());
    Temp.clear();
}

void TAtomicFileWriter::Fail(const std::string& message) {
    Discard();
    throw ECorvinaError(message);
}

void TAtomicFileWriter::Write(std::string_view data) {
    if (Committed) return;
    if (Fd < 0) throw ECorvinaError(CannotWrite(Target, 0));
    while (!data.empty()) {
        const ssize_t n = ::write(Fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(CannotWrite(Target, errno));
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
}

void TAtomicFileWriter::Commit() {
    if (Committed) return;
    if (Fd < 0) throw ECorvinaError(CannotWrite(Target, 0));
    // The data must be on the disk before the name points at it.
    if (::fsync(Fd) != 0) Fail(CannotWrite(Target, errno));
    const int fd = Fd;
    Fd = -1;
    if (::close(fd) != 0) Fail(CannotWrite(Target, errno));
    if (::rename(Temp.c_str(), Target.c_str()) != 0) {
        const int error = errno;
        Fail(FormatText("Cannot replace file \"%s\". %s", Target.c_str(),
                        SystemMessage(error).c_str()));
    }
    Committed = true;
    Temp.clear();
    if (const int error = SyncFolder(Target)) throw ECorvinaError(CannotWrite(Target, error));
}

void WriteFileAtomically(const std::string& target, std::string_view content) {
    TAtomicFileWriter writer(target);
    writer.Write(content);
    writer.Commit();
}

} // namespace corvina
