// Whose request it is. Behind a proxy every connection comes from the
// proxy, so the address rate limits are keyed on would be one for all
// players; the proxy names the player in X-Forwarded-For. That header is
// anyone's to write, so it is believed only when the connection comes from
// a configured proxy (--trusted-proxy), and then read from the right: the
// nearest address that is not itself a trusted proxy is the client.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace server {

class TrustedProxies {
public:
    // Addresses, written as the listen address is ("10.0.0.5", "::1");
    // false with the bad entry in `error` when one is not an address.
    bool Add(const std::string& address, std::string& error);
    bool Trusts(const std::string& address) const;
    bool Empty() const { return addresses_.empty(); }

    // The client of a request that came from `peer` with this header value.
    std::string ClientOf(const std::string& peer, std::string_view forwardedFor) const;

private:
    std::vector<std::string> addresses_;  // in the canonical form
};

// The canonical text of an IP address (IPv4-mapped IPv6 as plain IPv4);
// empty when `text` is not one.
std::string CanonicalAddress(std::string_view text);

}  // namespace server
