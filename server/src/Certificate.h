#pragma once
// The service's own TLS certificate when none is given: self-signed, for 127.0.0.1 and
// localhost, made once in the data directory and kept there (the key readable by the owner only).

#include <string>

namespace scores {

struct CertificateFiles {
    std::string certPath;
    std::string keyPath;
    bool made = false;  ///< made just now rather than found
};

/// The certificate and key in dataDir, made when absent; throws std::runtime_error on failure.
CertificateFiles ensureSelfSignedCertificate(const std::string& dataDir);

}  // namespace scores
