#include "server/src/Certificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace scores {

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

constexpr char kCertName[] = "scores-cert.pem";
constexpr char kKeyName[] = "scores-key.pem";
constexpr long kValidSeconds = 10L * 365 * 24 * 3600;

void require(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("self-signed certificate: ") + step + " failed");
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "extension");
    bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    require(added, "adding an extension");
}

std::string pemText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

// Written beside the target and renamed over it, so a crash never leaves half a file.
void writeFile(const std::string& path, const std::string& text, mode_t mode) {
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    require(fd >= 0, "creating a file");
    bool ok = ::fchmod(fd, mode) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    require(ok && ::rename(temporary.c_str(), path.c_str()) == 0, "writing a file");
}

void make(const std::string& certPath, const std::string& keyPath) {
    KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation");
    CertPtr cert(X509_new());
    require(cert != nullptr, "allocation");
    uint64_t serial = 0;
    require(RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) == 1, "serial");
    serial >>= 2;
    require(X509_set_version(cert.get(), 2) == 1, "version");
    require(ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()),
                                   static_cast<int64_t>(serial)) == 1,
            "serial");
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
    require(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert.get());
    require(X509_NAME_add_entry_by_txt(
                name, "CN", MBSTRING_ASC,
                reinterpret_cast<const unsigned char*>("Luck Burrow local score service"), -1, -1,
                0) == 1,
            "subject");
    require(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    require(certBio && keyBio, "allocation");
    require(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "writing the certificate");
    require(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                     nullptr) == 1,
            "writing the key");
    // The key first: a certificate on disk always has its key beside it.
    writeFile(keyPath, pemText(keyBio.get()), 0600);
    writeFile(certPath, pemText(certBio.get()), 0644);
}

}  // namespace

CertificateFiles ensureSelfSignedCertificate(const std::string& dataDir) {
    CertificateFiles files{(std::filesystem::path(dataDir) / kCertName).string(),
                           (std::filesystem::path(dataDir) / kKeyName).string()};
    if (std::filesystem::exists(files.certPath) && std::filesystem::exists(files.keyPath))
        return files;
    make(files.certPath, files.keyPath);
    files.made = true;
    return files;
}

}  // namespace scores
