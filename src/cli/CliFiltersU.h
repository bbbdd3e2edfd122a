#pragma once
// The lottery filter flags of corvina-cli optimize (and preset save).
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CliArgsU.h"

namespace corvina {
class TFilterSettings;
}

namespace corvina::cli {

extern const std::set<std::string> FilterValued;
extern const std::set<std::string> FilterSwitches;

// Sets the filters named by the flags; the settings' parameters (v, k, balls, m, t)
// must be set first, since they bound the values. Raises EUsage on values outside
// the filter's range.
void ApplyFilterFlags(const TArgs& args, TFilterSettings& f);

// "21-25,28" -> allowed values within [lo, hi]; items are single values or FROM-TO.
// `word` turns one end of an item into a value (numbers, or pattern texts), -1 if none.
std::vector<bool> ParseValueList(const std::string& flag, const std::string& text, int lo, int hi,
                                 const std::function<int(const std::string&)>& word);

} // namespace corvina::cli
