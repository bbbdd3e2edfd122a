#pragma once
// Text lines with any line end, and file writes that never leave a half-written file.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace corvina {

// Lines of a text: a line ends at CR LF, at LF or at a lone CR; a last line without
// an end counts as a line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The same rule, line by line from a stream, so large files need not be held whole.
class TLineReader {
  public:
    explicit TLineReader(std::istream& input) : Input(input) {}
    // False when the input is exhausted (or a read error occurred: see Failed).
    bool Next(std::string& line);
    bool Failed() const { return Input.bad(); }

  private:
    std::istream& Input;
};

// Writes into a temporary file of its own, "<target>.XXXXXX" in the target's folder,
// and renames it over the target on Commit. Until Commit succeeds the target keeps
// its old content; a writer that fails, or is destroyed without Commit, removes its
// temporary file. Commit flushes the file to disk before the rename and the folder
// after it, so that after a crash or a power loss the target is either the old file
// or the new one, never a part of it. Failures raise ECorvinaError; a folder that
// cannot be flushed raises after the target was replaced, since the new content is
// then not sure to survive a crash.
class TAtomicFileWriter {
  public:
    explicit TAtomicFileWriter(const std::string& target);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    void Write(std::string_view data);
    void Commit();

    // This writer's temporary file; it exists from the constructor to Commit.
    const std::string& TempName() const { return Temp; }

  private:
    void Discard();
    [[noreturn]] void Fail(const std::string& message);
    std::string Target;
    std::string Temp;
    int Fd = -1;
    bool Committed = false;
};

void WriteFileAtomically(const std::string& target, std::string_view content);

} // namespace corvina
