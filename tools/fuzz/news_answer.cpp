// The news answer as it comes from a server: the HTML test, the XML parser and the
// result rules. Refused answers hold no results; parsed ones hold a single error
// result or the items in pairs, and GetResult finds what was stored.
#include "FuzzSupport.h"
#include "news/RpcU.h"
#include "ui/NewsXmlU.h"

using namespace corvina;
using namespace corvina::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer = AsText(data, size);
    std::vector<std::string> items;
    const bool wellFormed = ui::CollectXmlTexts(answer, items);
    for (const std::string& item : items)
        Require(item.find_first_not_of(" \t\r\n") != std::string::npos, "no blank items");

    news::TRPCClass rpc;
    rpc.TakeAnswer(answer, ui::CollectXmlTexts);
    Require(rpc.Failed == (!wellFormed || news::IsHtmlAnswer(answer)),
            "failed exactly when refused");
    if (rpc.Failed) {
        Require(rpc.Results.Count() == 0, "a refused answer holds no results");
        return 0;
    }
    const bool error = rpc.HasResult("faultCode") || rpc.HasResult("ResponseErrorMessage");
    if (error) {
        Require(rpc.Results.Count() == 1, "an error result stands alone");
    } else {
        Require(rpc.Results.Count() == static_cast<int>(items.size() / 2), "every complete pair");
        for (int i = 1; i <= rpc.Results.Count(); ++i) {
            const news::TRPCReturnResult* r = rpc.Results.GetRecord(i);
            Require(r->Name == items[2 * (i - 1)] && r->Value == items[2 * (i - 1) + 1],
                    "pairs in document order");
        }
    }
    if (rpc.Results.Count() > 0) {
        const news::TRPCReturnResult* first = rpc.Results.GetRecord(1);
        Require(rpc.GetResult(first->Name) == first->Value, "the first result is found by name");
    }
    return 0;
}
