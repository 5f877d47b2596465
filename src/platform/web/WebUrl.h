#pragma once
// Checks and masking of web addresses.

#include <string>

namespace Arena::WebUrl {

/// True for a well-formed http or https address with a host, no user name or
/// password before the host, and no spaces or control characters; else false
/// and why (one line, without the address).
bool IsWebAddress(const std::string& url, std::string* why = nullptr);
/// The address as it may be logged or traced: every secret setting value
/// (plain or escaped) and the values of query keys such as "key", "token",
/// "dev_key" or "secret" replaced by "***"; so are the values of keys that
/// carry an id of the device or the player ("ifa", "deviceid", "gaid", ...),
/// the key kept ("ifa=***"; an empty value stays empty).
std::string Masked(const std::string& url);
/// True when the address's host is a loopback, private, link-local or
/// unspecified IP address (IPv4 or IPv6, written as such) or a name of this
/// machine ("localhost", "*.localhost"). False for other names and for an
/// address that does not parse.
bool IsPrivateHost(const std::string& url);
/// The same test for an IP address written as text ("10.0.0.1", "::1").
bool IsPrivateIp(const std::string& ip);

}  // namespace Arena::WebUrl
