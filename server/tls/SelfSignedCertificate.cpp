/*
 * Builds an EC key and an X.509 certificate signed with that same key, and returns both as PEM
 * text. makeSelfSignedPem fills the certificate in a fixed order: public key and names first, then
 * the extensions, which may read them, and the signature last, since it covers everything before
 * it. Each OpenSSL result that can fail goes through require, which throws with the name of the
 * step. The smart pointers free the OpenSSL objects on that path as well as on success.
 */
#include "server/tls/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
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

void require(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("self-signed certificate: ") + step + " failed");
}

void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject. The "hash" value of the subject key identifier
    // is computed from the subject's public key, so the key must be set before this is called.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension is freed here either way. The result is checked
    // only afterwards, or a throw would leak it.
    bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    require(added, "adding an extension");
}

std::string pemText(BIO* bio) {
    char* data = nullptr;
    // This points into the BIO's own buffer, which has no closing NUL, so the text is copied by
    // size while the BIO is alive.
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace

SelfSignedPem makeSelfSignedPem(const std::string& commonName, const std::string& altNames,
                                long validSeconds) {
    KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation");
    CertPtr cert(X509_new());
    require(cert != nullptr, "allocation");

    uint64_t serial = 0;
    require(RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) == 1, "serial");
    serial >>= 2;  // positive and well inside a long
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    require(X509_set_version(cert.get(), 2) == 1, "version");
    require(ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()),
                                   static_cast<int64_t>(serial)) == 1,
            "serial");
    // Both times are offsets from now. The hour in the past lets a client with a slightly slow
    // clock accept the certificate; validSeconds of 86400 ends it one day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validSeconds);
    require(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    X509_NAME* name = X509_get_subject_name(cert.get());
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>(commonName.c_str()),
                                       -1, -1, 0) == 1,
            "subject");
    require(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    // keyCertSign fits its role as its own CA, and digitalSignature lets the key sign in a TLS
    // handshake.
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    addExtension(cert.get(), NID_subject_alt_name, altNames);
    // X509_sign returns the signature's length, not 1, on success.
    require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    require(certBio && keyBio, "allocation");
    require(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "writing the certificate");
    // No cipher and no passphrase are given, so the key's PEM is unencrypted.
    require(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                     nullptr) == 1,
            "writing the key");
    return SelfSignedPem{pemText(certBio.get()), pemText(keyBio.get())};
}

}  // namespace scores
