/*
 * Brings IP addresses into one canonical text and works out which address a proxied request
 * belongs to. Add and ClientOf both pass text through CanonicalAddress, so Trusts can compare
 * plain strings; a peer handed to Trusts or ClientOf must already be in that form.
 */
#include "server/ClientAddress.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace server {

std::string CanonicalAddress(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(std::string(text), ec);
    if (ec) return "";
    // On a dual-stack socket an IPv4 peer can show as ::ffff:a.b.c.d; turned into a.b.c.d it
    // matches the same address written plainly.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

bool TrustedProxies::Add(const std::string& address, std::string& error) {
    std::string canonical = CanonicalAddress(address);
    if (canonical.empty()) {
        error = "not an IP address: " + address;
        return false;
    }
    addresses_.push_back(canonical);
    return true;
}

bool TrustedProxies::Trusts(const std::string& address) const {
    return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

std::string TrustedProxies::ClientOf(const std::string& peer, std::string_view forwardedFor) const {
    if (!Trusts(peer)) return peer;
    std::string client = peer;
    // Each round takes the rightmost entry off. With P and Q trusted, peer P and header "X, C, Q"
    // give Q, then C, and stop there, so X is not read.
    while (!forwardedFor.empty()) {
        size_t comma = forwardedFor.rfind(',');
        std::string_view last = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        std::string address = CanonicalAddress(last);
        if (address.empty()) break;  // garbage from further out: keep the last address that was sound
        client = address;
        if (!Trusts(address)) break;
    }
    return client;
}

}  // namespace server
