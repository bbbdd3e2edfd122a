#pragma once
// The news line's texts; the XML-RPC request and the rules that turn an answer into
// results follow with the news service.

namespace corvina::news {

inline constexpr const char* NewsErrorText =
    "An error occurred whilst trying to retrieve the latest news...";
inline constexpr const char* NewsPrefix = "LATEST NEWS : ";

} // namespace corvina::news
