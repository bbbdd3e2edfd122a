/*
 * The news line's XML-RPC exchange. RequestText builds a methodCall from MethodName and the string
 * Params. CallMethod posts it through the supplied function and passes the answer to TakeAnswer.
 * TakeAnswer sets Failed for an HTML page or text the parser rejects; otherwise StoreResults turns
 * the element texts into Results. GetResult and HasResult then read Results by name, ignoring
 * case, and ShownNews and MarqueeText build what the strip displays.
 */
#include "RpcU.h"

#include <algorithm>

namespace corvina::news {

namespace {

// A string parameter reaches the server unchanged, whatever characters it holds.
std::string EscapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Quotes need no escaping inside element text, so every other character is copied as it
        // is.
        default:
            out += c;
        }
    }
    return out;
}

// Index of the first item equal to `name` ignoring case, or -1 when none matches.
int FindItem(const std::vector<std::string>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (SameTextAscii(items[i], name)) return static_cast<int>(i);
    return -1;
}

} // namespace

std::string TRPCClass::RequestText() const {
    std::string params;
    // Params is 1-based, so the loop runs from 1 to Count inclusive.
    for (int i = 1; i <= Params.Count(); ++i)
        params +=
            "<param><value><string>" + EscapeXml(*Params.Get(i)) + "</string></value></param>";
    return "<?xml version=\"1.0\"?> <methodCall> \t<methodName>" + MethodName +
           "</methodName>   <params> " + params + "   </params> </methodCall>";
}

void TRPCClass::CallMethod(const TPostFunction& post, const TXmlTextsFunction& texts) {
    // Both are reset before the post, so a transport failure leaves Failed set and no results from
    // an earlier call.
    Results.Clear();
    Failed = false;
    std::string answer;
    if (!post(ServerAddress, RequestText(), answer)) {
        Failed = true;
        return;
    }
    TakeAnswer(answer, texts);
}

void TRPCClass::TakeAnswer(const std::string& answer, const TXmlTextsFunction& texts) {
    Results.Clear();
    Failed = false;
    // Character references are left to the XML parser: decoding them first would turn
    // news that holds "&lt;b&gt;" into markup, or an "&amp;" into a broken document.
    std::vector<std::string> items;
    if (IsHtmlAnswer(answer) || !texts(answer, items)) {
        Failed = true;
        return;
    }
    StoreResults(items);
}

void TRPCClass::StoreResults(const std::vector<std::string>& items) {
    Results.Clear();
    // The value is the item after the name, or empty when the name is the last item; for example,
    // {"faultCode","4"} gives at 0 and value "4".
    const auto single = [&](const char* name, int at) {
        const size_t next = static_cast<size_t>(at) + 1;
        Results.AddRecord(std::make_unique<TRPCReturnResult>(
            TRPCReturnResult{name, next < items.size() ? items[next] : std::string()}));
    };
    // faultCode is checked before ResponseErrorMessage, and either one alone replaces all
    // name/value pairs.
    if (const int at = FindItem(items, "faultCode"); at >= 0) {
        single("faultCode", at);
        return;
    }
    if (const int at = FindItem(items, "ResponseErrorMessage"); at >= 0) {
        single("ResponseErrorMessage", at);
        return;
    }
    // Pairs are read from item 0; an odd trailing item is dropped, so {"a","1","b"} stores only a
    // = 1.
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        Results.AddRecord(
            std::make_unique<TRPCReturnResult>(TRPCReturnResult{items[i], items[i + 1]}));
}

std::string TRPCClass::GetResult(std::string_view name) const {
    for (int i = 1; i <= Results.Count(); ++i)
        if (const TRPCReturnResult* r = Results.GetRecord(i); SameTextAscii(r->Name, name))
            return r->Value;
    return {};
}

bool TRPCClass::HasResult(std::string_view name) const {
    for (int i = 1; i <= Results.Count(); ++i)
        if (SameTextAscii(Results.GetRecord(i)->Name, name)) return true;
    return false;
}

bool IsHtmlAnswer(std::string_view answer) {
    // ASCII only: the answer's other bytes stay as they are, whatever the locale.
    std::string lower(answer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower.find("<body>") != std::string::npos;
}

std::string ShownNews(const std::string& text, const TRPCClass& rpc) {
    // A non-empty text is shown even when a fault came with it.
    if (text.empty() && (rpc.HasResult("faultCode") || rpc.HasResult("ResponseErrorMessage")))
        return NewsErrorText;
    return text;
}

std::string MarqueeText(const std::string& news) {
    return std::string(NewsLeadBlanks, ' ') + NewsPrefix + news;
}

} // namespace corvina::news
