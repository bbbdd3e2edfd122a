#pragma once
// The news answer's XML parser, over QXmlStreamReader (Qt Core only, so that the
// fuzz target builds it without the widgets).
#include <string>
#include <vector>

namespace corvina::ui {

// The text content of every element of `xml`, in document order: each run of
// character data between two tags (CDATA and decoded references included) is one
// item, and runs of only white space are skipped. False when the text is not
// well-formed XML; `items` then holds what came before the error.
bool CollectXmlTexts(const std::string& xml, std::vector<std::string>& items);

} // namespace corvina::ui
