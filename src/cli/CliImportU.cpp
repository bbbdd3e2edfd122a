// corvina-cli import: what the import window's Test proposes for a covering file.
#include <cstdio>
#include <filesystem>

#include "CliArgsU.h"
#include "CliCommandsU.h"
#include "TerminalHostU.h"
#include "optimizer/CoverImportU.h"
#include "optimizer/ProgramU.h"

namespace corvina::cli {

// Returns normally only when the model's test passes; otherwise raises EUsage, adding the
// analysis's fail reason or "no blocks found" when the reader showed no message of its own. A
// compressed name is chosen with 2, any other with 1.
void TestCoveringFile(TCoverImportModel& model, const std::string& path) {
    // With an error_code, is_regular_file does not throw, so a filesystem error is reported as a
    // missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw EUsage("the file '" + path + "' does not exist");
    model.SetUp(SourceFile);
    model.ChooseFile(path, IsCompressedName(path) ? 2 : 1);
    if (model.Test()) return;
    const TFileAnalyseClass& a = model.Analysis;
    // The reader's own message has been shown already.
    if (!a.ErrorText.empty()) throw EUsage("'" + path + "' is not a covering");
    throw EUsage("'" + path + "' is not a covering: " +
                 (a.FailReason.empty() ? std::string("no blocks found") : a.FailReason));
}

// Only --test FILE is accepted; any positional argument or a missing --test raises EUsage.
int ImportCommand(const std::vector<std::string>& argv) {
    TArgs args(argv, {"test"}, {});
    if (!args.Positional.empty()) throw EUsage("unexpected argument '" + args.Positional[0] + "'");
    if (!args.Has("test")) throw EUsage("import needs --test FILE");
    TTerminalHost host;
    host.Quiet = true;
    TProgram p(host, "", 1);
    TCoverImportModel model(p);
    TestCoveringFile(model, args.Text("test"));
    std::printf("v=%d k=%s t=%d m=%d b=%s\n", model.V, model.K.c_str(), model.T, model.M,
                model.B.c_str());
    std::string numbers;
    // Number n is read from SelectedFlags[n - 1]: flags set at indices 0 and 4 print "numbers
    // 1,5".
    for (int n = 1; n <= 100; ++n)
        if (model.Analysis.SelectedFlags[n - 1])
            numbers += (numbers.empty() ? "" : ",") + std::to_string(n);
    std::printf("numbers %s\n%s\n", numbers.c_str(), model.ValidText.c_str());
    // Exit code 0 when the model would enable the import, 1 when it would not.
    return model.ImportEnabled ? 0 : 1;
}

} // namespace corvina::cli
