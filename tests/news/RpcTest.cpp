// The news call's request text and the rules that turn an answer into results.
#include <gtest/gtest.h>

#include "news/RpcU.h"

using namespace corvina::news;

namespace {

// Walks Results from index 1 through Count(), so records are numbered from one here. The pairs
// come back in stored order, so a whole case can be compared with a single EXPECT_EQ.
std::vector<std::pair<std::string, std::string>> ResultsOf(const TRPCClass& rpc) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 1; i <= rpc.Results.Count(); ++i)
        out.emplace_back(rpc.Results.GetRecord(i)->Name, rpc.Results.GetRecord(i)->Value);
    return out;
}

// Stands for the XML parser: hands back fixed items and records what it was given.
struct TFakeParser {
    // Written into the caller's output vector on every call, whatever xml was passed.
    std::vector<std::string> Items;
    // Returned by the fake as the parse outcome; false is how a case makes the answer count as not
    // well-formed.
    bool Ok = true;
    // Keeps the last xml text handed over; it stays empty when the parser is never reached, which
    // RpcCall uses to tell whether CallMethod got as far as parsing.
    std::string Seen;
    // The returned lambda captures this, so the fake must outlive every call that uses the
    // function.
    TXmlTextsFunction Function() {
        return [this](const std::string& xml, std::vector<std::string>& items) {
            Seen = xml;
            items = Items;
            return Ok;
        };
    }
};

} // namespace

// With no parameters the request keeps the fixed spacing between tags. Each AddString then adds
// one param in call order, with <, & and > written as &lt;, &amp; and &gt;.
TEST(RpcRequest, TextWithoutAndWithParameters) {
    TRPCClass rpc;
    rpc.MethodName = "news";
    EXPECT_EQ(rpc.RequestText(), "<?xml version=\"1.0\"?> <methodCall> \t<methodName>news"
                                 "</methodName>   <params>    </params> </methodCall>");
    rpc.Params.AddString("first");
    rpc.Params.AddString("a<b & c>d");
    EXPECT_EQ(rpc.RequestText(),
              "<?xml version=\"1.0\"?> <methodCall> \t<methodName>news</methodName>   <params> "
              "<param><value><string>first</string></value></param>"
              "<param><value><string>a&lt;b &amp; c&gt;d</string></value></param>"
              "   </params> </methodCall>");
}

// Items are read as name/value pairs. A name of faultCode in any letter case is stored as
// "faultCode" and becomes the only result, and the same goes for ResponseErrorMessage. A fault
// name with no value still counts, with an empty value, although an ordinary odd last item is
// dropped.
TEST(RpcResults, PairingRules) {
    using R = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::vector<std::string> Items;
        R Expected;
    } cases[] = {
        {{}, {}},
        {{"News"}, {}}, // an empty news string: the odd last item is dropped
        {{"News", "Hello"}, {{"News", "Hello"}}},
        {{"a", "1", "b", "2", "c"}, {{"a", "1"}, {"b", "2"}}},
        {{"faultCode", "4", "faultString", "Too many parameters"}, {{"faultCode", "4"}}},
        {{"News", "x", "FAULTCODE", "7"}, {{"faultCode", "7"}}},
        {{"News", "x", "faultcode"}, {{"faultCode", ""}}},
        {{"ResponseErrorMessage", "down", "News", "x"}, {{"ResponseErrorMessage", "down"}}},
        {{"responseerrormessage"}, {{"ResponseErrorMessage", ""}}},
        // A fault wins over a ResponseErrorMessage that comes first.
        {{"ResponseErrorMessage", "m", "faultCode", "1"}, {{"faultCode", "1"}}},
        // Only whole items count.
        {{"faultCodes", "1", "xResponseErrorMessage", "2"},
         {{"faultCodes", "1"}, {"xResponseErrorMessage", "2"}}},
    };
    for (const auto& c : cases) {
        TRPCClass rpc;
        rpc.StoreResults(c.Items);
        EXPECT_EQ(ResultsOf(rpc), c.Expected) << ::testing::PrintToString(c.Items);
    }
}

// Name lookup ignores case and stops at the first match, so "NEWS"/"second" is never returned. An
// unknown name gives an empty string, and HasResult checks names, not values.
TEST(RpcResults, GetResultIgnoresCaseAndTakesTheFirst) {
    TRPCClass rpc;
    rpc.StoreResults({"News", "first", "NEWS", "second", "Other", "o"});
    EXPECT_EQ(rpc.GetResult("news"), "first");
    EXPECT_EQ(rpc.GetResult("OTHER"), "o");
    EXPECT_EQ(rpc.GetResult("missing"), "");
    EXPECT_TRUE(rpc.HasResult("other"));
    EXPECT_FALSE(rpc.HasResult("first"));
}

// Failed is expected when the post reports false, when the answer holds a body tag in any letter
// case, or when the parser returns false. The parser is only reached in the first and last two
// cases.
TEST(RpcCall, AnswersTransportAndHtml) {
    const struct {
        const char* Name;
        bool Posted;
        std::string Answer;
        bool ParserOk;
        bool Failed;
        bool Parsed;
    } cases[] = {
        {"answer", true, "<methodResponse/>", true, false, true},
        {"transport error", false, "", true, true, false},
        {"html page", true, "<html><BODY>Not found</BODY></html>", true, true, false},
        {"html page, mixed case", true, "<html><Body>", true, true, false},
        {"escaped body is no page", true, "<s>&lt;body&gt;</s>", true, false, true},
        {"not well-formed", true, "<a>", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeParser parser;
        parser.Items = {"News", "text"};
        parser.Ok = c.ParserOk;
        TRPCClass rpc;
        rpc.ServerAddress = "http://127.0.0.1:9/RPC2";
        rpc.MethodName = "news";
        // Stale results are stored first to show that CallMethod drops old results on every path,
        // success or failure.
        rpc.StoreResults({"stale", "result"});
        std::string postedTo, postedBody;
        rpc.CallMethod(
            [&](const std::string& address, const std::string& body, std::string& answer) {
                postedTo = address;
                postedBody = body;
                answer = c.Answer;
                return c.Posted;
            },
            parser.Function());
        EXPECT_EQ(postedTo, rpc.ServerAddress);
        EXPECT_EQ(postedBody, rpc.RequestText());
        EXPECT_EQ(rpc.Failed, c.Failed);
        // The parser gets the answer as it came, references and all.
        EXPECT_EQ(parser.Seen, c.Parsed ? c.Answer : "");
        // In the not-well-formed case the parser still fills items, yet no result survives,
        // because a failed call keeps nothing.
        EXPECT_EQ(rpc.GetResult("News"), c.Failed ? "" : "text");
        EXPECT_FALSE(rpc.HasResult("stale"));
    }
}

// In these cases non-empty text is shown as it is. Empty text shows NewsErrorText when the results
// hold a fault or a ResponseErrorMessage, and is otherwise empty.
TEST(NewsLine, ShownTextAndMarquee) {
    const struct {
        std::string Text;
        std::vector<std::string> Items;
        std::string Shown;
    } cases[] = {
        {"Draw tonight", {"News", "Draw tonight"}, "Draw tonight"},
        {"", {}, ""},
        {"", {"faultCode", "4", "faultString", "x"}, NewsErrorText},
        {"", {"ResponseErrorMessage", "busy"}, NewsErrorText},
        {"", {"Other", "1"}, ""},
    };
    for (const auto& c : cases) {
        TRPCClass rpc;
        rpc.StoreResults(c.Items);
        EXPECT_EQ(ShownNews(c.Text, rpc), c.Shown) << c.Text;
    }
    // The text follows 240 spaces and the "LATEST NEWS : " prefix.
    const std::string marquee = MarqueeText("Hi");
    EXPECT_EQ(marquee, std::string(240, ' ') + "LATEST NEWS : Hi");
}
