/*
 * Makes a certificate authority and a server certificate with OpenSSL and returns both, with the
 * server's key, as PEM text. The authority is finished first, because the server certificate takes
 * its issuer name, its authority key identifier and its signature from it. Both certificates get
 * their extensions before they are signed, since a later change would break the signature. The
 * authority's private key is not returned: it is freed when generate ends, so no further
 * certificate can be signed with it.
 */
#include "Certificates.h"

#include <QHostAddress>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace zeltra::tls {

namespace {

// The free function is part of the type, so an owner needs no deleter passed in and cannot be
// given the wrong one.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Cert = Owned<X509, X509_free>;
using Bio = Owned<BIO, BIO_free_all>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("certificate: ") + what + " failed");
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(bool(key), "EVP_EC_gen");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    // Values such as "hash" are computed from these two: the key identifier from the subject's
    // key, the authority's identifier from the issuer.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "X509V3_EXT_conf_nid");
    // X509_add_ext stores a copy, so the original is still ours to free; -1 appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert newCertificate(EVP_PKEY* key, const QByteArray& commonName, int days) {
    Cert cert(X509_new());
    check(bool(cert), "X509_new");
    // Versions count from zero, so 2 means X.509 v3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "RAND_bytes");
    serial[0] &= 0x7f;  // a positive number
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // Counted from now, not from the start date: 30 days are 2,592,000 seconds ahead.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(days) * 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.constData()), -1,
                               -1, 0);
    return cert;
}

QByteArray pem(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM_write_bio_X509");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The QByteArray copies the bytes, which belong to the BIO and go with it on return.
    return QByteArray(data, size);
}

QByteArray pem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    // The null cipher writes the key unencrypted, so a reader needs no passphrase.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM_write_bio_PrivateKey");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

}  // namespace

Generated generate(const QStringList& names, int days) {
    const Key authorityKey = newKey();
    const Cert authority =
        newCertificate(authorityKey.get(), "Zeltra sandbox certificate authority", days);
    X509_set_issuer_name(authority.get(), X509_get_subject_name(authority.get()));
    addExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server's "keyid:always" copies this identifier and fails without it.
    addExtension(authority.get(), authority.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(authority.get(), authorityKey.get(), EVP_sha256()) > 0, "X509_sign");

    const Key key = newKey();
    const Cert server = newCertificate(key.get(), names.value(0, "localhost").toUtf8(), days);
    X509_set_issuer_name(server.get(), X509_get_subject_name(authority.get()));
    QStringList alternatives;
    for (const QString& name : names)
        alternatives.append((QHostAddress(name).isNull() ? "DNS:" : "IP:") + name);
    addExtension(server.get(), authority.get(), NID_subject_alt_name,
                 alternatives.join(QLatin1Char(',')).toUtf8().constData());
    addExtension(server.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), authority.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(server.get(), authority.get(), NID_ext_key_usage, "serverAuth");
    addExtension(server.get(), authority.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), authorityKey.get(), EVP_sha256()) > 0, "X509_sign");

    return {pem(authority.get()), pem(server.get()), pem(key.get())};
}

}  // namespace zeltra::tls
