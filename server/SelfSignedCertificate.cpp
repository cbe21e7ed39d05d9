/*
 * Makes a P-256 key and a certificate signed by that same key, and writes both as PEM files.
 * EnsureSelfSignedPair builds everything in memory before it opens a file, so a failed generation
 * leaves the disk untouched. OpenSSL objects that outlive one step sit in unique_ptrs, and the
 * errors checked here leave through Fail as std::runtime_error.
 */
#include "server/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace server {

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("cannot make a self-signed certificate: " + what);
}

// The certificate is given as both issuer and subject because it signs itself. The value "hash" is
// computed from its public key, so the key has to be set before extensions are added.
void AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) Fail("bad extension " + value);
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so the original is still ours to free.
    X509_EXTENSION_free(ext);
}

// A name such as "cafe" is all hex digits but has no dot or colon, so it counts as a DNS name.
bool IsAddress(const std::string& host) {
    return host.find_first_not_of("0123456789.:abcdefABCDEF") == host.npos && host.find_first_of(".:") != host.npos;
}

std::string SubjectAltNames(const std::string& listenHost) {
    std::string names = "DNS:localhost,IP:127.0.0.1,IP:::1";
    // A wildcard tells the socket to take every interface; no client connects to it by that name,
    // so it adds nothing to the list.
    bool wildcard = listenHost.empty() || listenHost == "0.0.0.0" || listenHost == "::";
    if (!wildcard && listenHost != "localhost" && listenHost != "127.0.0.1" && listenHost != "::1")
        names += (IsAddress(listenHost) ? ",IP:" : ",DNS:") + listenHost;
    return names;
}

CertPtr MakeCertificate(EVP_PKEY* key, const std::string& listenHost) {
    CertPtr cert(X509_new());
    // The field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7F;  // a positive serial number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour in the past tolerates a client whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 825);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("hopvault-server"), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // CA:TRUE and keyCertSign let a client load this certificate as its own trust root.
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    AddExtension(cert.get(), NID_subject_alt_name, SubjectAltNames(listenHost));
    // The signature covers all the fields above, so it has to come last.
    if (X509_sign(cert.get(), key, EVP_sha256()) == 0) Fail("signing failed");
    return cert;
}

// Opens a new file with `mode` (refusing to follow an existing one) for PEM writing.
FILE* CreateFile(const std::filesystem::path& path, mode_t mode) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, mode);
    if (fd < 0) Fail("cannot write " + path.string());
    // The umask trims the mode given to open, and an existing file keeps its old one; this sets it
    // exactly.
    fchmod(fd, mode);
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        Fail("cannot write " + path.string());
    }
    return f;
}

}  // namespace

bool EnsureSelfSignedPair(const std::filesystem::path& certFile, const std::filesystem::path& keyFile,
                          const std::string& listenHost) {
    // A key and certificate only work together, so when either is missing both are made anew.
    if (std::filesystem::exists(certFile) && std::filesystem::exists(keyFile)) return false;
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) Fail("key generation failed");
    CertPtr cert = MakeCertificate(key.get(), listenHost);
    if (certFile.has_parent_path()) std::filesystem::create_directories(certFile.parent_path());
    if (keyFile.has_parent_path()) std::filesystem::create_directories(keyFile.parent_path());
    FILE* k = CreateFile(keyFile, 0600);
    bool keyOk = PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose flushes buffered data and can fail on a full disk. It stands first so that it runs
    // even after a failed write.
    keyOk = (fclose(k) == 0) && keyOk;
    FILE* c = CreateFile(certFile, 0644);
    bool certOk = PEM_write_X509(c, cert.get()) == 1;
    certOk = (fclose(c) == 0) && certOk;
    if (!keyOk || !certOk) Fail("writing the pair failed");
    return true;
}

}  // namespace server
