#pragma once
// The news line's XML-RPC call: the request text, the rules that turn an answer into
// results, and the texts the news line shows. The HTTP client and the XML parser are
// the desktop program's; they come in as functions, so this layer stays without Qt.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BaseStoreU.h"

namespace corvina::news {

inline constexpr const char* NewsErrorText =
    "An error occurred whilst trying to retrieve the latest news...";
inline constexpr const char* NewsPrefix = "LATEST NEWS : ";
// Blanks before the prefix: the text enters the strip from its right-hand side.
inline constexpr int NewsLeadBlanks = 240;
inline constexpr const char* NewsMethod = "news";
// There is no news server yet. The ".invalid" top-level domain never resolves, so the
// default address cannot reach anybody's machine; CORVINA_NEWS_URL points elsewhere.
inline constexpr const char* DefaultNewsServer = "https://news.corvina.invalid/RPC2";

struct TRPCReturnResult {
    std::string Name;
    std::string Value;
};

// Posts `body` (Content-Type: text/xml) to `address`; false on any transport error,
// else `answer` holds the answer's body.
using TPostFunction =
    std::function<bool(const std::string& address, const std::string& body, std::string& answer)>;
// The text content of every element of an XML text, in document order, white space
// skipped; false when the text is not well-formed XML.
using TXmlTextsFunction =
    std::function<bool(const std::string& xml, std::vector<std::string>& items)>;

class TRPCClass {
  public:
    std::string ServerAddress;
    std::string MethodName;
    TStringStore Params; // string parameters, in call order
    TRecordStore<TRPCReturnResult> Results;
    bool Failed = false;

    // The methodCall text posted to the server.
    std::string RequestText() const;
    // Posts the request and fills Results and Failed from the answer.
    void CallMethod(const TPostFunction& post, const TXmlTextsFunction& texts);
    // Results and Failed from an answer's raw text (what CallMethod does after the post).
    void TakeAnswer(const std::string& answer, const TXmlTextsFunction& texts);
    // Results from the collected texts: a fault, a ResponseErrorMessage, or name/value pairs.
    void StoreResults(const std::vector<std::string>& items);

    // The Value of the first result named `name` (without regard to case); empty when none.
    std::string GetResult(std::string_view name) const;
    bool HasResult(std::string_view name) const;
};

// An HTML page instead of XML: the answer holds "<body>" in any case.
bool IsHtmlAnswer(std::string_view answer);

// The news the line shows for a fetch's text: the error text when the text is empty
// and the server answered with a fault or a ResponseErrorMessage.
std::string ShownNews(const std::string& text, const TRPCClass& rpc);
// What the marquee scrolls: the lead blanks, the prefix, the news.
std::string MarqueeText(const std::string& news);

} // namespace corvina::news
