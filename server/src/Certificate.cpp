/*
 * Makes sure a certificate and key pair exists in the data directory and hands back both paths.
 * ensureSelfSignedCertificate reuses the pair when both files are there; otherwise make builds a
 * new pair in memory and writeFile stores each part. A file step that fails ends in a
 * std::runtime_error through require.
 */
#include "server/src/Certificate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "server/tls/SelfSignedCertificate.h"

namespace scores {

namespace {

constexpr char kCertName[] = "scores-cert.pem";
constexpr char kKeyName[] = "scores-key.pem";
constexpr long kValidSeconds = 10L * 365 * 24 * 3600;

void require(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("self-signed certificate: ") + step + " failed");
}

// Written beside the target and renamed over it, so a crash never leaves half a file.
void writeFile(const std::string& path, const std::string& text, mode_t mode) {
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    require(fd >= 0, "creating a file");
    // The umask cuts the mode given to open, and a leftover .tmp file keeps its old mode, so
    // fchmod sets the exact bits before the text goes in. A short write counts as a failure.
    bool ok = ::fchmod(fd, mode) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed step.
    ok = ::close(fd) == 0 && ok;
    require(ok && ::rename(temporary.c_str(), path.c_str()) == 0, "writing a file");
}

void make(const std::string& certPath, const std::string& keyPath) {
    const SelfSignedPem pem = makeSelfSignedPem("Luck Burrow local score service",
                                                "IP:127.0.0.1,DNS:localhost", kValidSeconds);
    // The key first: a certificate on disk always has its key beside it.
    writeFile(keyPath, pem.key, 0600);
    writeFile(certPath, pem.certificate, 0644);
}

}  // namespace

CertificateFiles ensureSelfSignedCertificate(const std::string& dataDir) {
    CertificateFiles files{(std::filesystem::path(dataDir) / kCertName).string(),
                           (std::filesystem::path(dataDir) / kKeyName).string()};
    // With only one of the two present, both are made anew, since a key fits only its own
    // certificate.
    if (std::filesystem::exists(files.certPath) && std::filesystem::exists(files.keyPath))
        return files;
    make(files.certPath, files.keyPath);
    files.made = true;
    return files;
}

}  // namespace scores
