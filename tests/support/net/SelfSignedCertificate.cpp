// Self-signed certificates made at test time, so no key is ever committed.

#include "server/tls/SelfSignedCertificate.h"

#include <openssl/rand.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/net/LoopbackHttpsServer.h"

namespace testnet {

Certificate makeSelfSignedCertificate(const std::string& altName) {
    // A distinct name per certificate, so a client trusting another one finds no issuer at all.
    uint64_t nonce = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&nonce), sizeof nonce) != 1)
        throw std::runtime_error("self-signed certificate: name failed");
    char commonName[64];
    std::snprintf(commonName, sizeof commonName, "Loopback test %016llx",
                  static_cast<unsigned long long>(nonce));
    scores::SelfSignedPem pem = scores::makeSelfSignedPem(commonName, altName, 7 * 24 * 3600);
    return Certificate{std::move(pem.certificate), std::move(pem.key)};
}

}  // namespace testnet
