#pragma once
// A new key and a self-signed certificate for it, in PEM, made with the OpenSSL API: the score
// service's own certificate when none is given, and the loopback test servers' certificates.

#include <string>

namespace scores {

struct SelfSignedPem {
    std::string certificate;
    std::string key;
};

/// A P-256 key and a certificate that is its own CA for serverAuth, valid from an hour ago for
/// validSeconds, under commonName for the subject alternative names altNames (such as
/// "IP:127.0.0.1,DNS:localhost"). Throws std::runtime_error naming the step that failed.
SelfSignedPem makeSelfSignedPem(const std::string& commonName, const std::string& altNames,
                                long validSeconds);

}  // namespace scores
