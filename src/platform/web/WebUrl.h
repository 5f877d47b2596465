#pragma once
// Checks and masking of web addresses.

#include <string>

namespace Arena::WebUrl {

/// True for a well-formed http or https address with a host and no spaces or
/// control characters; else false and why (one line, without the address).
bool IsWebAddress(const std::string& url, std::string* why = nullptr);
/// The address as it may be logged or traced: every secret setting value
/// (plain or escaped) and the values of query keys such as "key", "token",
/// "dev_key" or "secret" replaced by "***".
std::string Masked(const std::string& url);

}  // namespace Arena::WebUrl
