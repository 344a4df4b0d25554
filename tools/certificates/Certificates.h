#pragma once

#include <QByteArray>
#include <QStringList>

namespace zeltra::tls {

// A certificate authority made for one run and a server certificate it
// signed, all PEM: what a shop's private authority gives its ERP server.
struct Generated {
    QByteArray authorityPem;    // the certificate to trust (servers/caCertificates)
    QByteArray certificatePem;  // the server's, for `names`
    QByteArray keyPem;          // the server certificate's private key
};

// Makes them for `names` (host names and IP addresses), valid from an hour
// ago for `days` days. Throws std::runtime_error when OpenSSL fails.
Generated generate(const QStringList& names, int days = 30);

}  // namespace zeltra::tls
